#include "platform/machine.h"

#include "platform/keys.h"

namespace lora::platform {

Machine::Machine(Console& console, Clock& clock, FileSystem& files)
    : console_(console), clock_(clock), files_(files) {}

bool Machine::EnterMode(int mode, int textRows) {
  auto geometry = GeometryOfMode(mode, textRows);
  if (!geometry || !console_.CanEnterMode(mode)) return false;
  mode_ = mode;
  raster_ = std::make_unique<Raster>(*geometry);
  haveLastTick_ = false;  // a blank raster: the time is shown again
  graphicsColour_ = geometry->colours == 2 ? 1 : 15;
  return true;
}

void Machine::TextMode(int rows) {
  mode_ = 0;
  raster_.reset();
  haveLastTick_ = false;  // the screen is cleared, the time with it
  bool changed = rows != screen_.Rows();
  screen_.SetRows(rows);
  if (changed) console_.TextModeChanged(rows);
}

void Machine::PrintAt(int row, int col, std::string_view cp437) {
  if (raster_) {
    raster_->Text(row, col, cp437, graphicsColour_);
    return;
  }
  screen_.Locate(row, col);
  screen_.Print(cp437);
}

void Machine::Show() {
  if (raster_)
    console_.ShowRaster(*raster_);
  else
    console_.Present(screen_);
}

void Machine::StartTicker() {
  tickerOn_ = true;
  haveLastTick_ = false;
}

bool Machine::ServiceTicker() {
  if (!tickerOn_ || !tick_) return false;
  const LocalTime now = clock_.Now();
  if (haveLastTick_ && now == lastTick_) return false;
  lastTick_ = now;
  haveLastTick_ = true;
  tick_(now);
  return true;
}

std::chrono::milliseconds Machine::UntilNextTick() {
  if (!tickerOn_ || !tick_) return std::chrono::milliseconds(1000);
  // Read again after the tick and the screen: a second that began
  // meanwhile is shown at once, not a second later.
  const ClockReading now = clock_.Read();
  if (!haveLastTick_ || now.time != lastTick_) return std::chrono::milliseconds(0);
  return now.UntilNextSecond();
}

void Machine::BeforeWait() {
  if (beforeWait_) beforeWait_();
}

std::string Machine::InKey() {
  BeforeWait();
  ServiceTicker();
  Show();
  return console_.ReadKey(std::chrono::milliseconds(0)).value_or(std::string());
}

std::string Machine::WaitKey() {
  BeforeWait();
  for (;;) {
    ServiceTicker();
    Show();
    if (auto key = console_.ReadKey(UntilNextTick())) return *key;
  }
}

std::string Machine::PollKey(std::chrono::milliseconds wait) {
  BeforeWait();
  Show();
  return console_.ReadKey(wait).value_or(std::string());
}

void Machine::CatchUpClock() {
  if (ServiceTicker()) Show();
}

PrinterPort& Machine::Printer(int number) {
  if (number < 1 || number > 3) return noPrinter_;
  return *printers_[number - 1];
}

void Machine::ConnectPrinter(int number, PrinterPort& port) {
  if (number < 1 || number > 3) return;
  printers_[number - 1] = &port;
  // While the port waits for a print server: Esc gives the wait up, other
  // keys are thrown away as in any wait for the printer, and the clock
  // goes on.
  port.SetWaitHook([this] {
    const bool esc = PollKey(std::chrono::milliseconds(0)) == keys::Esc;
    CatchUpClock();
    return !esc;
  });
}

void Machine::Finish() { console_.Finish(screen_); }

}  // namespace lora::platform
