// The clock: the time of day and today's date.
#pragma once

#include <chrono>

namespace lora::platform {

struct LocalTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const LocalTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Time until the next whole second begins.
  virtual std::chrono::milliseconds UntilNextSecond() = 0;
};

class SystemClock final : public Clock {
 public:
  LocalTime Now() override;
  std::chrono::milliseconds UntilNextSecond() override;
};

// A clock that moves only when told to.
class TestClock final : public Clock {
 public:
  explicit TestClock(LocalTime start = {2026, 12, 23, 9, 30, 0}) : now_(start) {}
  LocalTime Now() override { return now_; }
  std::chrono::milliseconds UntilNextSecond() override { return std::chrono::milliseconds(1000); }
  void Set(LocalTime t) { now_ = t; }
  void Advance(int seconds);

 private:
  LocalTime now_;
};

}  // namespace lora::platform
