#include "platform/rescue_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/write_all.h"

namespace lora::platform {
namespace {

std::atomic<RescueFile*> g_active{nullptr};

// Holds every signal off while `change` runs, so that a handler never sees
// what the rescue holds half changed.
template <typename F>
void WithoutSignals(F&& change) {
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  change();
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

RescueFile::RescueFile(const std::filesystem::path& directory, std::string_view prefix, int digits,
                       std::string_view suffix)
    : dirFd_(::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), digits_(std::clamp(digits, 1, 9)) {
  const std::size_t length = prefix.size() + static_cast<std::size_t>(digits_) + suffix.size();
  if (length >= sizeof name_) {
    digits_ = 0;  // a pattern that does not fit writes nothing
    return;
  }
  std::memcpy(name_, prefix.data(), prefix.size());
  digitsAt_ = prefix.size();
  std::memcpy(name_ + digitsAt_ + digits_, suffix.data(), suffix.size());
  nameLength_ = length;
}

RescueFile::~RescueFile() {
  RescueFile* self = this;
  g_active.compare_exchange_strong(self, nullptr);
  if (dirFd_ >= 0) ::close(dirFd_);
}

void RescueFile::Hold(std::string bytes) {
  WithoutSignals([&] { held_.swap(bytes); });
}

void RescueFile::Activate() { g_active.store(this); }

const char* RescueFile::Write() {
  // One writer at a time: a signal that comes while the program writes the
  // rescue itself finds nothing more to write.
  const char* written = nullptr;
  WithoutSignals([&] { written = WriteHeld(); });
  return written;
}

const char* RescueFile::WriteHeld() {
  if (held_.empty() || dirFd_ < 0 || digits_ == 0) return nullptr;
  long last = 1;
  for (int i = 0; i < digits_; ++i) last *= 10;
  for (long number = 1; number < last; ++number) {
    long rest = number;
    for (int i = digits_ - 1; i >= 0; --i, rest /= 10) name_[digitsAt_ + i] = static_cast<char>('0' + rest % 10);
    name_[nameLength_] = '\0';
    const int fd = ::openat(dirFd_, name_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    const bool written = WriteAll(fd, held_.data(), held_.size()) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      ::unlinkat(dirFd_, name_, 0);  // half a calculation would only mislead
      return nullptr;
    }
    held_.clear();  // capacity stays: nothing is freed in a handler
    return name_;
  }
  return nullptr;
}

void WriteActiveRescue() {
  if (RescueFile* rescue = g_active.load()) (void)rescue->Write();
}

}  // namespace lora::platform
