// The PC as the programs see it: the text screen, the keyboard with the
// once-a-second clock tick, display modes, files and the printer ports, over
// one console backend.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/text_screen.h"

namespace lora::platform {

class Machine {
 public:
  Machine(Console& console, Clock& clock, FileSystem& files);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }
  Clock& GetClock() { return clock_; }
  FileSystem& Files() { return files_; }
  Console& GetConsole() { return console_; }

  // Display modes: asks whether a graphics mode can be entered.
  bool EnterMode(int mode);
  // Text mode 0 with 25 or 43 rows: the screen is cleared.
  void TextMode(int rows);

  // The key waiting, or an empty text when there is none. Runs the clock
  // tick when it is due and shows the screen.
  std::string InKey();
  // Waits for a key, running the clock tick once a second meanwhile.
  std::string WaitKey();
  // The key that arrives within `wait`, or an empty text; shows the screen
  // first but never runs the clock tick (the printer service polls the
  // keyboard this way while it waits for the printer).
  std::string PollKey(std::chrono::milliseconds wait);

  // Printer ports 1 to 3 (LPT1 to LPT3). A port has no printer until one is
  // connected; numbers outside 1 to 3 name a port without a printer.
  PrinterPort& Printer(int number);
  void ConnectPrinter(int number, PrinterPort& port);

  // The once-a-second tick: `tick` runs whenever a wait for a key finds that
  // a new second has begun, while the ticker is started.
  void SetTicker(std::function<void()> tick) { tick_ = std::move(tick); }
  void StartTicker();
  void StopTicker() { tickerOn_ = false; }
  bool TickerRunning() const { return tickerOn_; }

  // Whether the program holds unsaved work, for the console (see Console).
  void SetUnsavedChangesQuery(std::function<bool()> query) { console_.SetUnsavedChangesQuery(std::move(query)); }

  // The program ends: the console leaves the final screen readable.
  void Finish();

 private:
  void ServiceTicker();

  Console& console_;
  Clock& clock_;
  FileSystem& files_;
  TextScreen screen_;
  AbsentPrinter noPrinter_;
  std::array<PrinterPort*, 3> printers_{&noPrinter_, &noPrinter_, &noPrinter_};
  std::function<void()> tick_;
  bool tickerOn_ = false;
  bool haveLastTick_ = false;
  LocalTime lastTick_{};
};

}  // namespace lora::platform
