// A console without a terminal, for tests: keys come from a script, the
// screen is read cell by cell, the display modes that can be entered are a
// setting. Running out of scripted keys throws ScriptExhausted, so that a
// test fails instead of hanging.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"

namespace lora::platform {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the program waited for a key after the last scripted key") {}
};

class ScriptedConsole final : public Console {
 public:
  // `clock` is advanced by Tick(); it may be null when no test ticks.
  explicit ScriptedConsole(TestClock* clock = nullptr, std::set<int> modes = {1, 2, 7, 8, 9, 10, 11, 12, 13});

  // The script, consumed in order while the program waits for keys.
  ScriptedConsole& Key(std::string code);
  ScriptedConsole& Type(std::string_view cp437);          // one key per byte
  ScriptedConsole& Tick(int seconds = 1);                  // the clock moves on
  // Time passes without a key, as long as the program waits: the clock moves
  // on by what each wait asks for until `time` is used up, then the next
  // step follows at that moment.
  ScriptedConsole& Pass(std::chrono::milliseconds time);
  ScriptedConsole& Then(std::function<void()> check);      // runs when reached
  ScriptedConsole& EndSession(SessionEnded::Reason reason);  // the terminal's side ends the session
  // No key, in real time, until `until` holds (asked at every look at the
  // keyboard): each look waits as long as the program asks (at most 50 ms),
  // and the clock moves on by the real time that passes. For waits on
  // something outside the program (a print server).
  ScriptedConsole& Idle(std::function<bool()> until);
  bool ScriptDone() const { return script_.empty(); }
  std::size_t StepsLeft() const { return script_.size(); }

  void SetModes(std::set<int> modes) { modes_ = std::move(modes); }

  // Console
  void Present(const TextScreen& screen) override;
  void ShowRaster(const Raster& raster) override;
  void NoteRasterFile(const RasterFile& file) override { rasterFile_ = file; }
  std::optional<std::string> ReadKey(std::chrono::milliseconds wait) override;
  bool CanEnterMode(int mode) override { return modes_.count(mode) > 0; }
  void TextModeChanged(int rows) override { textModes_.push_back(rows); }
  void SetUnsavedChangesQuery(std::function<bool()> query) override { unsavedQuery_ = std::move(query); }
  void Finish(const TextScreen& screen) override;

  // What the program told the console about its unsaved work (false
  // without a query).
  bool UnsavedChanges() const { return unsavedQuery_ && unsavedQuery_(); }

  // What the program showed.
  int PresentCount() const { return presents_; }
  const TextScreen& Shown() const { return shown_; }
  // Every raster shown, once per change, in order; and whether the last
  // thing shown was a raster rather than the text screen.
  const std::vector<Raster>& Rasters() const { return rasters_; }
  bool ShowingRaster() const { return showingRaster_; }
  // What the program said of the raster's file, until the text screen was
  // presented again.
  const RasterFile& RasterFileNoted() const { return rasterFile_; }
  bool Finished() const { return finished_; }
  // Rows of the final screen up to the last non-blank one, trailing blanks
  // removed, as the terminal backend leaves them in the scrollback.
  const std::vector<std::string>& FinalLines() const { return finalLines_; }
  const std::vector<int>& TextModes() const { return textModes_; }

 private:
  struct TickStep { int seconds; };
  struct PassStep { std::chrono::milliseconds time; };
  struct EndStep { SessionEnded::Reason reason; };
  struct IdleStep {
    std::function<bool()> until;
    std::chrono::steady_clock::time_point last{};  // the last look
  };
  using Step = std::variant<std::string, TickStep, PassStep, EndStep, IdleStep, std::function<void()>>;

  TestClock* clock_;
  std::set<int> modes_;
  std::deque<Step> script_;
  TextScreen shown_;
  std::vector<Raster> rasters_;
  const Raster* lastRaster_ = nullptr;
  std::uint64_t lastVersion_ = 0;
  bool showingRaster_ = false;
  RasterFile rasterFile_;
  int presents_ = 0;
  bool finished_ = false;
  std::vector<std::string> finalLines_;
  std::vector<int> textModes_;
  std::function<bool()> unsavedQuery_;
};

}  // namespace lora::platform
