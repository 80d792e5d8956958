#include "platform/machine.h"

namespace lora::platform {

Machine::Machine(Console& console, Clock& clock, FileSystem& files)
    : console_(console), clock_(clock), files_(files) {}

bool Machine::EnterMode(int mode) { return console_.CanEnterMode(mode); }

void Machine::TextMode(int rows) {
  bool changed = rows != screen_.Rows();
  screen_.SetRows(rows);
  if (changed) console_.TextModeChanged(rows);
}

void Machine::StartTicker() {
  tickerOn_ = true;
  haveLastTick_ = false;
}

void Machine::ServiceTicker() {
  if (!tickerOn_ || !tick_) return;
  LocalTime now = clock_.Now();
  if (haveLastTick_ && now == lastTick_) return;
  lastTick_ = now;
  haveLastTick_ = true;
  tick_();
}

std::string Machine::InKey() {
  ServiceTicker();
  console_.Present(screen_);
  return console_.ReadKey(std::chrono::milliseconds(0)).value_or(std::string());
}

std::string Machine::WaitKey() {
  for (;;) {
    ServiceTicker();
    console_.Present(screen_);
    auto wait = tickerOn_ ? clock_.UntilNextSecond() : std::chrono::milliseconds(1000);
    if (auto key = console_.ReadKey(wait)) return *key;
  }
}

std::string Machine::PollKey(std::chrono::milliseconds wait) {
  console_.Present(screen_);
  return console_.ReadKey(wait).value_or(std::string());
}

PrinterPort& Machine::Printer(int number) {
  if (number < 1 || number > 3) return noPrinter_;
  return *printers_[number - 1];
}

void Machine::ConnectPrinter(int number, PrinterPort& port) {
  if (number >= 1 && number <= 3) printers_[number - 1] = &port;
}

void Machine::Finish() { console_.Finish(screen_); }

}  // namespace lora::platform
