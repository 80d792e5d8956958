// What the terminal backend sends for the typical steps of the sheet, the
// CPU from a key to its echo, and the time from start to the first complete
// sheet. The program runs as it does in a terminal (xterm-256color, output
// into a file whose growth is counted); only the keys come from a script.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/scripted_console.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/terminal/curses_console.h"
#include "shell/main_program.h"
#include "sheet/sheet.h"
#include "tests/temp_dir.h"

namespace {

using namespace lora;
namespace keys = platform::keys;

// The bytes the console has sent into its file so far.
long SentBytes(FILE* out) {
  std::fflush(out);
  struct stat st{};
  fstat(fileno(out), &st);
  return static_cast<long>(st.st_size);
}

// The real console for the screen, the script for the keys.
class MeasuringConsole final : public platform::Console {
 public:
  MeasuringConsole(FILE* out, FILE* in, platform::ScriptedConsole& script)
      : out_(out), real_(platform::CursesConsole::Options{out, in, "xterm-256color"}), script_(script) {}

  void Present(const platform::TextScreen& screen) override {
    long before = Size();
    real_.Present(screen);
    lastBytes_ = Size() - before;
  }
  std::optional<std::string> ReadKey(std::chrono::milliseconds wait) override { return script_.ReadKey(wait); }
  bool CanEnterMode(int mode) override { return real_.CanEnterMode(mode); }
  void TextModeChanged(int rows) override { real_.TextModeChanged(rows); }
  void Finish(const platform::TextScreen& screen) override { real_.Finish(screen); }

  long LastPresentBytes() const { return lastBytes_; }

 private:
  long Size() { return SentBytes(out_); }

  FILE* out_;
  platform::CursesConsole real_;
  platform::ScriptedConsole& script_;
  long lastBytes_ = 0;
};

struct Stop {};

// The streams, clock, script and folder of one run of the general edition:
// a folder of its own, so that no file left elsewhere (a rescued
// calculation named at the start) changes what the run types.
struct Run {
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  platform::TestClock clock;
  platform::ScriptedConsole script{&clock};
  testing::TempDir dir;
  platform::FileSystem files{dir.Path()};

  ~Run() {
    std::fclose(out);
    std::fclose(in);
  }
};

// Runs the general edition once per iteration. `scenario` scripts what is typed
// and calls `mark` where the bytes of the last screen update are taken; the
// run then stops there (the end dialogs are not measured).
using Scenario = std::function<void(platform::ScriptedConsole& script, sheet::Program& p, MeasuringConsole& console,
                                    const std::function<void()>& mark)>;

void MeasureBytes(benchmark::State& state, const Scenario& scenario) {
  long bytes = 0;
  for (auto _ : state) {
    Run r;
    MeasuringConsole console(r.out, r.in, r.script);
    platform::Machine machine(console, r.clock, r.files);
    shell::MainProgram program(sheet::GeneralEdition(), machine);
    scenario(r.script, program.State(), console, [&] { bytes = console.LastPresentBytes(); });
    r.script.Then([] { throw Stop{}; });
    try {
      program.Run();
    } catch (const Stop&) {
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Bytes sent for the first complete sheet.
void BM_FirstSheetBytes(benchmark::State& state) {
  MeasureBytes(state, [](auto& script, auto&, auto&, const auto& mark) { script.Then(mark); });
}

// Bytes sent for one digit typed into a field.
void BM_TypedDigitBytes(benchmark::State& state) {
  MeasureBytes(state, [](auto& script, auto&, auto&, const auto& mark) { script.Type("2").Then(mark); });
}

// Bytes sent for one tick of the clock in the title row.
void BM_ClockTickBytes(benchmark::State& state) {
  MeasureBytes(state, [](auto& script, auto&, auto&, const auto& mark) { script.Tick(1).Then(mark); });
}

// Bytes sent when Enter stores a value and the sheet is recalculated; with
// the price given, the copies sold change the results.
void BM_RecalculationBytes(benchmark::State& state) {
  MeasureBytes(state, [](auto& script, auto&, auto&, const auto& mark) {
    script.Type("24.80").Key(keys::Enter).Type("2500").Key(keys::Enter).Then(mark);
  });
}

// Bytes sent for RefreshSheet after a full-width page covered the panel, and
// for a RefreshSheet that changes nothing.
void RefreshBytes(benchmark::State& state, bool coverPanel) {
  MeasureBytes(state, [coverPanel](auto& script, sheet::Program& p, MeasuringConsole& console, const auto& mark) {
    script.Type("24.80").Key(keys::Enter).Type("2500").Key(keys::Enter).Then([&p, &console, mark, coverPanel] {
      if (coverPanel) {
        sheet::ClearPanel(p);
        for (int row = p.ed.firstRow; row <= p.ed.lastRow; ++row) {
          p.screen.Locate(row, sheet::LabelCol);
          p.screen.Print(std::string(74, 'x'));
        }
        console.Present(p.screen);
      }
      sheet::RefreshSheet(p);
      console.Present(p.screen);
      mark();
    });
  });
}
void BM_RefreshSheetAfterPageBytes(benchmark::State& state) { RefreshBytes(state, true); }
void BM_RefreshSheetUnchangedBytes(benchmark::State& state) { RefreshBytes(state, false); }

// The keys of BM_KeyToEcho: each call of ReadKey is one iteration, so that
// an iteration is one key from the moment it is read until the program
// waits for the next, its echo on the terminal included.
class KeyLoopConsole final : public platform::Console {
 public:
  KeyLoopConsole(FILE* out, FILE* in, benchmark::State& state)
      : out_(out), real_(platform::CursesConsole::Options{out, in, "xterm-256color"}), state_(state) {}

  void Present(const platform::TextScreen& screen) override { real_.Present(screen); }
  std::optional<std::string> ReadKey(std::chrono::milliseconds) override {
    if (keys_ == 0) startBytes_ = Size();
    if (!state_.KeepRunning()) {
      state_.counters["bytes_per_key"] = static_cast<double>(Size() - startBytes_) / static_cast<double>(keys_);
      throw Stop{};
    }
    ++keys_;
    // Alternately 1 and 2 into the first field: once the field is full,
    // each digit overwrites its last cell, so that every key changes a cell.
    return keys_ % 2 == 0 ? "2" : "1";
  }
  bool CanEnterMode(int mode) override { return real_.CanEnterMode(mode); }
  void TextModeChanged(int rows) override { real_.TextModeChanged(rows); }
  void Finish(const platform::TextScreen& screen) override { real_.Finish(screen); }

 private:
  long Size() { return SentBytes(out_); }

  FILE* out_;
  platform::CursesConsole real_;
  benchmark::State& state_;
  long keys_ = 0;
  long startBytes_ = 0;
};

// CPU from a digit typed into a field to its echo on the terminal: the
// field editor, the virtual screen and its flush through ncurses; and the
// bytes sent per key. Argument 0: the general edition (25 rows), 1: the VGA
// edition (43 rows).
void BM_KeyToEcho(benchmark::State& state) {
  const bool vga = state.range(0) == 1;
  setenv("LINES", vga ? "43" : "25", 1);
  {
    Run r;
    KeyLoopConsole console(r.out, r.in, state);
    platform::Machine machine(console, r.clock, r.files);
    shell::MainProgram program(vga ? sheet::VgaEdition() : sheet::GeneralEdition(), machine);
    try {
      program.Run();
    } catch (const Stop&) {
    }
  }
  setenv("LINES", "25", 1);
  state.SetItemsProcessed(state.iterations());
}

// The keys of BM_PrintRunKeyToGrid: Alt+A, four print runs typed into the
// prompt and Enter, then the grid is shown over the result panel and the
// program waits for the key that puts the sheet back; each iteration is
// one such round on the sample calculation. Argument 0 times it from
// Alt+A (the prompt and the typing included), 1 from the Enter that asks
// for the grid.
class PrintRunKeyConsole final : public platform::Console {
 public:
  PrintRunKeyConsole(FILE* out, FILE* in, benchmark::State& state, bool fromEnter)
      : real_(platform::CursesConsole::Options{out, in, "xterm-256color"}), state_(state), fromEnter_(fromEnter) {}

  void Present(const platform::TextScreen& screen) override {
    real_.Present(screen);
    gridShown_ = screen.RowText(3).find("Gewinn je Druckauflage") != std::string::npos;
  }
  std::optional<std::string> ReadKey(std::chrono::milliseconds) override {
    if (pending_.empty()) {
      // The grid stands (or, the first time, the sheet): a round is over.
      if (rounds_ > 0) {
        if (!gridShown_) state_.SkipWithError("no grid shown");
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
        state_.SetIterationTime(elapsed.count());
      }
      if (!state_.KeepRunning()) throw Stop{};
      if (rounds_++ > 0) pending_.push_back("x");  // the grid goes, the sheet is back
      pending_.push_back(keys::AltA);
      pending_.push_back(keys::AltT);
      for (char c : std::string("2000 3000 5000 8000")) pending_.push_back(std::string(1, c));
      pending_.push_back(keys::Enter);
    }
    std::string key = pending_.front();
    pending_.erase(pending_.begin());
    if (key == (fromEnter_ ? keys::Enter : keys::AltA)) start_ = std::chrono::steady_clock::now();
    return key;
  }
  bool CanEnterMode(int mode) override { return real_.CanEnterMode(mode); }
  void TextModeChanged(int rows) override { real_.TextModeChanged(rows); }
  void Finish(const platform::TextScreen& screen) override { real_.Finish(screen); }

 private:
  platform::CursesConsole real_;
  benchmark::State& state_;
  bool fromEnter_;
  std::vector<std::string> pending_;
  long rounds_ = 0;
  bool gridShown_ = false;
  std::chrono::steady_clock::time_point start_;
};

void BM_PrintRunKeyToGrid(benchmark::State& state) {
  Run r;
  PrintRunKeyConsole console(r.out, r.in, state, state.range(0) == 1);
  platform::Machine machine(console, r.clock, r.files);
  shell::MainProgram program(sheet::GeneralEdition(), machine);
  // The sample's figures: 2500 sold, 120 free copies, detail items and a
  // guarantee that the credited royalties reach within the runs.
  sheet::Program& p = program.State();
  const std::pair<int, double> inputs[] = {{0, 24.8}, {1, 2500}, {2, 120}, {3, 42},   {4, 0.65},  {5, 3500},
                                           {6, 8450}, {7, 3.85}, {14, 10}, {17, 3000}, {18, 600}, {19, 400}};
  for (auto [field, value] : inputs) p.record.inputs[field] = value;
  const double rates[] = {7, 8, 3, 18, 10};
  for (int n = 1; n <= 5; ++n) p.record.constants[n] = rates[n - 1];
  try {
    program.Run();
  } catch (const Stop&) {
  }
}

// Time from start (console, machine, program) to the first complete sheet.
void BM_TimeToFirstSheet(benchmark::State& state) {
  for (auto _ : state) {
    Run r;
    auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    {
      MeasuringConsole console(r.out, r.in, r.script);
      platform::Machine machine(console, r.clock, r.files);
      shell::MainProgram program(sheet::GeneralEdition(), machine);
      r.script.Then([&] {
        elapsed = std::chrono::steady_clock::now() - start;
        throw Stop{};
      });
      try {
        program.Run();
      } catch (const Stop&) {
      }
    }
    state.SetIterationTime(elapsed.count());
  }
}

}  // namespace

BENCHMARK(BM_FirstSheetBytes)->Iterations(3);
BENCHMARK(BM_TypedDigitBytes)->Iterations(3);
BENCHMARK(BM_ClockTickBytes)->Iterations(3);
BENCHMARK(BM_RecalculationBytes)->Iterations(3);
BENCHMARK(BM_RefreshSheetAfterPageBytes)->Iterations(3);
BENCHMARK(BM_RefreshSheetUnchangedBytes)->Iterations(3);
BENCHMARK(BM_KeyToEcho)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrintRunKeyToGrid)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimeToFirstSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
  // The output is a file, not a terminal: the size comes from the environment.
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
