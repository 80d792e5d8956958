// Reads the terminal's bytes and hands out the keys they make: waits for
// input (and wakes when the window changes its size), decodes with
// DecodeKey, hands the terminal's replies to whoever asked the terminal, and
// notices when the terminal has gone away.
#pragma once

#include <poll.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"

namespace lora::platform::terminal {

// The clock the terminal's waits go by and the wait itself (poll), so that
// tests can run every timeout on a clock of their own instead of waiting.
struct Waiting {
  using Time = std::chrono::steady_clock::time_point;
  std::function<Time()> now = [] { return std::chrono::steady_clock::now(); };
  std::function<int(pollfd*, nfds_t, int)> poll = [](pollfd* fds, nfds_t n, int ms) { return ::poll(fds, n, ms); };

  // Waits until `fd` is readable or the time `until` has come; whether it is.
  bool Readable(int fd, Time until) const;
};

class KeyReader {
 public:
  using Time = Waiting::Time;

  // Reads from `fd`; `wakeFd` (-1: none) ends a wait when it becomes
  // readable. The timeouts of unfinished sequences go by `waiting`.
  KeyReader(int fd, SequenceTable table, InputCharset charset, int wakeFd = -1, Waiting waiting = {});

  struct Event {
    enum class Kind { Key, Wake, Timeout };
    Kind kind = Kind::Timeout;
    std::string key;
  };

  // The next key, a wake-up, or a timeout after `wait`. Throws SessionEnded
  // when the terminal is gone (the input is at its end or fails).
  Event Next(std::chrono::milliseconds wait);

  // Receives every sequence that is no key (the terminal's replies to a
  // query among them); they are never handed out as keys.
  void OnSequence(std::function<void(std::string_view)> sink) { sequences_ = std::move(sink); }

  const Waiting& Clock() const { return waiting_; }

 private:
  int fd_;
  SequenceTable table_;
  InputCharset charset_;
  int wakeFd_;
  Waiting waiting_;
  std::function<void(std::string_view)> sequences_;
  std::string buffer_;  // read, not yet decoded
  Time last_{};         // when the last bytes arrived
};

}  // namespace lora::platform::terminal
