// The system clock against the system's own real-time clock and local
// time: every field of the date and time, and the second right at its start.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace lora::platform {
namespace {

timespec RealTime() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

// The local time of a second as the C library writes it, and a reading in
// the same form.
std::string Local(std::time_t second) {
  std::tm tm{};
  localtime_r(&second, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}
std::string Text(const LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// A time zone far from UTC for the test (no tzdata needed), so that local
// time and UTC differ.
class SystemClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", "LRX-5:30", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  SystemClock clock;

 private:
  std::optional<std::string> saved_;
};

TEST_F(SystemClockTest, DateAndTimeAreTheSystemsLocalTime) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    SCOPED_TRACE("reading " + std::to_string(attempt + 1));
    const timespec before = RealTime();
    const ClockReading r = clock.Read();
    const timespec after = RealTime();
    if (before.tv_sec != after.tv_sec) continue;  // a second began meanwhile
    EXPECT_EQ(Text(r.time), Local(before.tv_sec));
    EXPECT_GE(r.intoSecond.count(), before.tv_nsec / 1000000);
    EXPECT_LE(r.intoSecond.count(), after.tv_nsec / 1000000);
    return;
  }
  FAIL() << "no reading within one second";
}

// Right at the start of a second the clock already reads that second (the
// C library's time() may still give the one before), and a wait as long as
// the reading says ends in the next second.
TEST_F(SystemClockTest, ASecondIsReadFromItsStartAndTheWaitEndsInTheNext) {
  const std::time_t first = RealTime().tv_sec;
  std::this_thread::sleep_for(std::chrono::nanoseconds(999000000 - RealTime().tv_nsec % 1000000000));
  timespec start = RealTime();
  while (start.tv_sec == first) start = RealTime();
  const ClockReading atStart = clock.Read();
  EXPECT_EQ(Text(atStart.time), Local(start.tv_sec));

  const ClockReading r = clock.Read();
  std::this_thread::sleep_for(r.UntilNextSecond());
  EXPECT_EQ(Text(clock.Now()), Local(start.tv_sec + 1));
}

}  // namespace
}  // namespace lora::platform
