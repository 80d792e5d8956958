// Work that a signal must not take with it: the bytes the program would
// lose if it ended now, written on the way out to a new file of a fixed
// name pattern with a free number (PREFIX0001.EXT, PREFIX0002.EXT, …),
// never over an existing entry. Everything the writing needs is prepared
// beforehand, so that a signal handler can write it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lora::platform {

class RescueFile {
 public:
  // Names of `prefix`, `digits` digits and `suffix` in `directory`.
  RescueFile(const std::filesystem::path& directory, std::string_view prefix, int digits, std::string_view suffix);
  // No longer written by a signal.
  ~RescueFile();
  RescueFile(const RescueFile&) = delete;
  RescueFile& operator=(const RescueFile&) = delete;

  // What to write if the program ends now; empty: nothing to rescue.
  void Hold(std::string bytes);
  bool Holding() const { return !held_.empty(); }

  // Writes what is held to the first free name and holds nothing more;
  // the name written, or nullptr (nothing held, no free name, or the
  // write failed, which leaves no file). Async-signal-safe: it calls only
  // pthread_sigmask, openat, write, fsync, close and unlinkat.
  const char* Write();

  // Makes this the rescue that WriteActiveRescue writes.
  void Activate();

 private:
  const char* WriteHeld();

  int dirFd_ = -1;
  std::string held_;
  char name_[64] = {};
  std::size_t digitsAt_ = 0;
  int digits_ = 0;
  std::size_t nameLength_ = 0;
};

// Writes the active rescue, if any (see RescueFile::Write). For a handler of
// a signal that ends the program.
void WriteActiveRescue();

}  // namespace lora::platform
