#include "platform/clock.h"

#include <ctime>

namespace lora::platform {

ClockReading SystemClock::Read() {
  // One reading of the real-time clock gives both the second and the part
  // of it (time() may lag behind it by a scheduler tick).
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm tm{};
  localtime_r(&now.tv_sec, &tm);
  return {{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec},
          std::chrono::milliseconds(now.tv_nsec / 1000000)};
}

void TestClock::Advance(int seconds) {
  std::tm tm{};
  tm.tm_year = now_.year - 1900;
  tm.tm_mon = now_.month - 1;
  tm.tm_mday = now_.day;
  tm.tm_hour = now_.hour;
  tm.tm_min = now_.minute;
  tm.tm_sec = now_.second + seconds;
  tm.tm_isdst = 0;
  std::time_t t = timegm(&tm);
  gmtime_r(&t, &tm);
  now_ = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void TestClock::Pass(std::chrono::milliseconds time) {
  const auto total = into_ + time;
  Advance(static_cast<int>(total.count() / 1000));
  into_ = std::chrono::milliseconds(total.count() % 1000);
}

}  // namespace lora::platform
