// A clock for the terminal's waits that never waits: a wait with nothing to
// read moves the clock on by its timeout at once.
#pragma once

#include <poll.h>

#include <chrono>
#include <memory>

#include "platform/terminal/key_reader.h"

namespace lora::platform::terminal {

class TestWaiting {
 public:
  TestWaiting() : now_(std::make_shared<Waiting::Time>(std::chrono::steady_clock::time_point{} + std::chrono::hours(1))) {}

  // The waits of a console or key reader on this clock.
  Waiting Clock() const {
    Waiting w;
    auto now = now_;
    w.now = [now] { return *now; };
    w.poll = [now](pollfd* fds, nfds_t n, int ms) {
      const int r = ::poll(fds, n, 0);
      if (r == 0) *now += std::chrono::milliseconds(ms);
      return r;
    };
    return w;
  }

  void Advance(std::chrono::milliseconds by) { *now_ += by; }
  // The time the clock has moved on since `since`.
  std::chrono::milliseconds Since(Waiting::Time since) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(*now_ - since);
  }
  Waiting::Time Now() const { return *now_; }

 private:
  std::shared_ptr<Waiting::Time> now_;
};

}  // namespace lora::platform::terminal
