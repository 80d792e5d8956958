// The PC as the programs see it: the text screen, the keyboard with the
// once-a-second clock tick, display modes and files, over one console
// backend.
#pragma once

#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text_screen.h"

namespace lora::platform {

class Machine {
 public:
  Machine(Console& console, Clock& clock, FileSystem& files);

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

  // The once-a-second tick: `tick` runs whenever a wait for a key finds that
  // a new second has begun, while the ticker is started.
  void SetTicker(std::function<void()> tick) { tick_ = std::move(tick); }
  void StartTicker();
  void StopTicker() { tickerOn_ = false; }
  bool TickerRunning() const { return tickerOn_; }

  // The program ends: the console leaves the final screen readable.
  void Finish();

 private:
  void ServiceTicker();

  Console& console_;
  Clock& clock_;
  FileSystem& files_;
  TextScreen screen_;
  std::function<void()> tick_;
  bool tickerOn_ = false;
  bool haveLastTick_ = false;
  LocalTime lastTick_{};
};

}  // namespace lora::platform
