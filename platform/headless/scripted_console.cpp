/*
 * Queues scripted steps in one deque and plays them back from ReadKey, which works through the
 * front steps until one gives a key, ends the wait without a key or throws. The builder calls
 * append a step and return the console, so they chain. Present and ShowRaster record the output
 * and share the state that decides whether a raster counts as new.
 */
#include "platform/headless/scripted_console.h"

#include <algorithm>
#include <thread>

namespace lora::platform {

ScriptedConsole::ScriptedConsole(TestClock* clock, std::set<int> modes) : clock_(clock), modes_(std::move(modes)) {}

ScriptedConsole& ScriptedConsole::Key(std::string code) {
  script_.emplace_back(std::move(code));
  return *this;
}

ScriptedConsole& ScriptedConsole::Type(std::string_view cp437) {
  for (char c : cp437) script_.emplace_back(std::string(1, c));
  return *this;
}

ScriptedConsole& ScriptedConsole::Tick(int seconds) {
  script_.emplace_back(TickStep{seconds});
  return *this;
}

ScriptedConsole& ScriptedConsole::Pass(std::chrono::milliseconds time) {
  script_.emplace_back(PassStep{time});
  return *this;
}

ScriptedConsole& ScriptedConsole::Then(std::function<void()> check) {
  script_.emplace_back(std::move(check));
  return *this;
}

ScriptedConsole& ScriptedConsole::Idle(std::function<bool()> until) {
  script_.emplace_back(IdleStep{std::move(until)});
  return *this;
}

ScriptedConsole& ScriptedConsole::EndSession(SessionEnded::Reason reason) {
  script_.emplace_back(EndStep{reason});
  return *this;
}

void ScriptedConsole::Present(const TextScreen& screen) {
  shown_ = screen;
  ++presents_;
  showingRaster_ = false;
  lastRaster_ = nullptr;
  rasterFile_ = {};
}

void ScriptedConsole::ShowRaster(const Raster& raster) {
  // Address and version together tell a change, so a wait loop showing the same raster again adds
  // no copy; after Present even an unchanged one is recorded anew.
  if (!showingRaster_ || lastRaster_ != &raster || lastVersion_ != raster.Version()) rasters_.push_back(raster);
  showingRaster_ = true;
  lastRaster_ = &raster;
  lastVersion_ = raster.Version();
}

std::optional<std::string> ScriptedConsole::ReadKey(std::chrono::milliseconds wait) {
  for (;;) {
    if (script_.empty()) throw ScriptExhausted();
    if (auto* pass = std::get_if<PassStep>(&script_.front())) {
      if (clock_ == nullptr) throw std::logic_error("Pass needs the test clock");
      // With Pass(2500 ms) and waits of 1000 ms, two calls return no key and leave 500 ms; the
      // third moves the clock by 500 and takes the next step with 500 ms of its wait left.
      if (wait < pass->time) {
        clock_->Pass(wait);
        pass->time -= wait;
        return std::nullopt;  // the wait is over, the time goes on
      }
      clock_->Pass(pass->time);
      wait -= pass->time;
      script_.pop_front();
      continue;
    }
    if (auto* idle = std::get_if<IdleStep>(&script_.front()); idle && !idle->until()) {
      using std::chrono::steady_clock;
      // The first look only starts the measurement: time before this step was reached does not
      // count.
      if (idle->last == steady_clock::time_point{}) idle->last = steady_clock::now();
      std::this_thread::sleep_for(std::min(wait, std::chrono::milliseconds(50)));
      const auto now = steady_clock::now();
      if (clock_) clock_->Pass(std::chrono::duration_cast<std::chrono::milliseconds>(now - idle->last));
      // Moves on by the whole milliseconds, not to `now`, so that the cut-off fraction counts at
      // the next look.
      idle->last += std::chrono::duration_cast<std::chrono::milliseconds>(now - idle->last);
      return std::nullopt;
    }
    // Off the script before it acts: a check that adds steps or asks StepsLeft() no longer finds
    // itself there.
    Step step = std::move(script_.front());
    script_.pop_front();
    if (auto* key = std::get_if<std::string>(&step)) return *key;
    if (auto* end = std::get_if<EndStep>(&step)) throw SessionEnded(end->reason);
    if (std::holds_alternative<IdleStep>(step)) continue;
    if (auto* tick = std::get_if<TickStep>(&step)) {
      if (clock_) clock_->Advance(tick->seconds);
      return std::nullopt;
    }
    std::get<std::function<void()>>(step)();
  }
}

void ScriptedConsole::Finish(const TextScreen& screen) {
  shown_ = screen;
  finished_ = true;
  finalLines_ = ScreenLines(screen);
}

}  // namespace lora::platform
