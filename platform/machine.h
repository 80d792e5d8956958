// The PC as the programs see it: the text screen, the keyboard with the
// once-a-second clock tick, display modes, files and the printer ports, over
// one console backend.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/raster.h"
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

  // Enters graphics mode 1, 2, 7 … 13 when the console can show it: the
  // machine then holds a blank raster of the mode (`textRows` 60 asks for
  // mode 12 with 60 text rows), and every wait for a key shows it instead of
  // the text screen. False, and nothing changes, when the mode cannot be
  // entered.
  bool EnterMode(int mode, int textRows = 0);
  // Text mode 0 with 25 or 43 rows: the screen is cleared; a graphics mode
  // is left and its raster dropped.
  void TextMode(int rows);
  // The display mode now: 0 for the text mode.
  int Mode() const { return mode_; }
  // The raster of the graphics mode, or null in the text mode.
  Raster* Graphics() { return raster_.get(); }

  // The colour text is written in on the raster (the text screen has its own).
  void SetGraphicsColour(int colour) { graphicsColour_ = colour; }
  int GraphicsColour() const { return graphicsColour_; }
  // Text at `row`, `col` in the active mode: on the text screen in its
  // current colours (the cursor ends after the text), or on the raster in
  // the graphics colour.
  void PrintAt(int row, int col, std::string_view cp437);

  // The key waiting, or an empty text when there is none. Runs the clock
  // tick when it is due and shows the screen.
  std::string InKey();
  // Waits for a key, running the clock tick once a second meanwhile.
  std::string WaitKey();
  // The key that arrives within `wait`, or an empty text; shows the screen
  // first but never runs the clock tick (the printer service polls the
  // keyboard this way while it waits for the printer).
  std::string PollKey(std::chrono::milliseconds wait);
  // Runs the clock tick when it is due and shows the screen then, without
  // looking at the keyboard: the clock catches up between two texts sent to
  // the printer.
  void CatchUpClock();

  // Printer ports 1 to 3 (LPT1 to LPT3). A port has no printer until one is
  // connected; numbers outside 1 to 3 name a port without a printer. A
  // connected port that waits for a print server listens to the keyboard
  // meanwhile (Esc gives the wait up) and keeps the clock going.
  PrinterPort& Printer(int number);
  void ConnectPrinter(int number, PrinterPort& port);

  // The once-a-second tick: `tick` runs with the time to show whenever a
  // wait for a key finds that a new second has begun, while the ticker is
  // started. A wait for a key wakes at the start of every second, as the
  // clock counts it. Starting the ticker, and a text or graphics mode that
  // clears the screen, shows the time at the next wait, also within the
  // second shown last.
  void SetTicker(std::function<void(const LocalTime&)> tick) { tick_ = std::move(tick); }
  void StartTicker();
  void StopTicker() { tickerOn_ = false; }
  bool TickerRunning() const { return tickerOn_; }

  // Runs before every wait for a key (InKey, WaitKey, PollKey): the moment
  // the program is at rest, where it can note what a signal would cost.
  void SetBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

  // Whether the program holds unsaved work, for the console (see Console).
  void SetUnsavedChangesQuery(std::function<bool()> query) { console_.SetUnsavedChangesQuery(std::move(query)); }

  // The program ends: the console leaves the final screen readable.
  void Finish();

 private:
  // Runs the tick when a new second has begun; whether it ran.
  bool ServiceTicker();
  // How long a wait for a key may last before the next tick is due.
  std::chrono::milliseconds UntilNextTick();
  void Show();
  void BeforeWait();

  Console& console_;
  Clock& clock_;
  FileSystem& files_;
  TextScreen screen_;
  AbsentPrinter noPrinter_;
  std::array<PrinterPort*, 3> printers_{&noPrinter_, &noPrinter_, &noPrinter_};
  int mode_ = 0;
  std::unique_ptr<Raster> raster_;
  int graphicsColour_ = 15;
  std::function<void(const LocalTime&)> tick_;
  std::function<void()> beforeWait_;
  bool tickerOn_ = false;
  bool haveLastTick_ = false;
  LocalTime lastTick_{};
};

}  // namespace lora::platform
