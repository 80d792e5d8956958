// The clock: the time of day and today's date.
#pragma once

#include <chrono>

namespace lora::platform {

struct LocalTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const LocalTime&) const = default;
};

// One look at the clock: the second it is and how far into it. The second
// shown and the wait for the next one are both taken from one reading, so
// that they cannot disagree.
struct ClockReading {
  LocalTime time;
  std::chrono::milliseconds intoSecond{0};  // 0 to 999, rounded down

  // Until the next second begins; never short of it.
  std::chrono::milliseconds UntilNextSecond() const { return std::chrono::milliseconds(1000) - intoSecond; }
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading Read() = 0;
  LocalTime Now() { return Read().time; }
};

// The system's real-time clock in the local time zone.
class SystemClock final : public Clock {
 public:
  ClockReading Read() override;
};

// A clock that moves only when told to.
class TestClock final : public Clock {
 public:
  explicit TestClock(LocalTime start = {2026, 12, 23, 9, 30, 0},
                     std::chrono::milliseconds intoSecond = std::chrono::milliseconds(0))
      : now_(start), into_(intoSecond) {}
  ClockReading Read() override { return {now_, into_}; }
  void Set(LocalTime t, std::chrono::milliseconds intoSecond = std::chrono::milliseconds(0)) {
    now_ = t;
    into_ = intoSecond;
  }
  // Whole seconds on; the part of the second stays.
  void Advance(int seconds);
  // Time goes on by `time`.
  void Pass(std::chrono::milliseconds time);

 private:
  LocalTime now_;
  std::chrono::milliseconds into_;
};

}  // namespace lora::platform
