// Reads the terminal's bytes and hands out the keys they make: waits for
// input (and wakes when the window changes its size), decodes with
// DecodeKey, and notices when the terminal has gone away.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/terminal/key_decoder.h"

namespace lora::platform::terminal {

class KeyReader {
 public:
  using Time = std::chrono::steady_clock::time_point;
  using Now = std::function<Time()>;

  // Reads from `fd`; `wakeFd` (-1: none) ends a wait when it becomes
  // readable. `now` is the clock the timeouts of unfinished sequences go by.
  KeyReader(int fd, SequenceTable table, InputCharset charset, int wakeFd = -1,
            Now now = [] { return std::chrono::steady_clock::now(); });

  struct Event {
    enum class Kind { Key, Wake, Timeout };
    Kind kind = Kind::Timeout;
    std::string key;
  };

  // The next key, a wake-up, or a timeout after `wait`. Throws SessionEnded
  // when the terminal is gone (the input is at its end or fails).
  Event Next(std::chrono::milliseconds wait);

 private:
  int fd_;
  SequenceTable table_;
  InputCharset charset_;
  int wakeFd_;
  Now now_;
  std::string buffer_;  // read, not yet decoded
  Time last_{};         // when the last bytes arrived
};

}  // namespace lora::platform::terminal
