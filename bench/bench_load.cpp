// The load dialog on a folder of 1000 calculation files: the time from F6
// to the complete catalogue on the screen (directory search, sorting, the
// list, the title line of the highlighted file, the terminal update), and
// the time of one step of the highlight (one title line read, the list
// redrawn and sent). The program runs as in a terminal (xterm-256color,
// output into a file); only the keys come from a script.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/calc_record.h"
#include "files/calc_file.h"
#include "platform/headless/scripted_console.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/terminal/curses_console.h"
#include "shell/main_program.h"

namespace {

using namespace lora;
namespace keys = platform::keys;
using Clock = std::chrono::steady_clock;

constexpr int FileCount = 1000;

// The real console for the screen, the script for the keys.
class TerminalWithScript final : public platform::Console {
 public:
  TerminalWithScript(FILE* out, FILE* in, platform::ScriptedConsole& script)
      : real_(platform::CursesConsole::Options{out, in, "xterm-256color"}), script_(script) {}
  void Present(const platform::TextScreen& screen) override { real_.Present(screen); }
  std::optional<std::string> ReadKey(std::chrono::milliseconds wait) override { return script_.ReadKey(wait); }
  bool CanEnterMode(int mode) override { return real_.CanEnterMode(mode); }
  void TextModeChanged(int rows) override { real_.TextModeChanged(rows); }
  void Finish(const platform::TextScreen& screen) override { real_.Finish(screen); }

 private:
  platform::CursesConsole real_;
  platform::ScriptedConsole& script_;
};

// A folder of 1000 calculation files of the usual size, made once.
const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "lora-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::filesystem::path path(pattern);
    core::CalcRecord r = core::MakeCalcRecord(core::Edition::General);
    for (int i = 0; i < core::FieldCount(core::Edition::General); ++i) r.inputs[i] = 1234.5 + i;
    for (int i = 1; i <= FileCount; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "K%07d.DAT", (i * 7919) % 10000000);  // not in name order on disk
      r.titleLine = "Titel " + std::to_string(i);
      r.titleLine.resize(core::TitleLength, ' ');
      std::ofstream out(path / name, std::ios::binary);
      for (const std::string& line : files::CalcFileLines(r)) out << line << "\r\n";
    }
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return path;
  }();
  return dir;
}

// Runs the general edition once per iteration: `before` keys lead to where
// the measured key is pressed, and the time from that key to the next wait
// for a key (the screen then shown) is the iteration's time.
void MeasureKey(benchmark::State& state, const std::function<void(platform::ScriptedConsole&)>& before,
                const std::string& key) {
  const std::filesystem::path& folder = Folder();
  for (auto _ : state) {
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    platform::TestClock clock;
    platform::ScriptedConsole script{&clock};
    platform::FileSystem files{folder};
    Clock::time_point start;
    std::chrono::duration<double> elapsed{};
    {
      TerminalWithScript console(out, in, script);
      platform::Machine machine(console, clock, files);
      shell::MainProgram program(sheet::GeneralEdition(), machine);
      before(script);
      script.Then([&] { start = Clock::now(); }).Key(key).Then([&] { elapsed = Clock::now() - start; });
      script.Key(keys::Esc).Key(keys::F(10)).Key(keys::Esc);
      program.Run();
      if (!script.ScriptDone()) state.SkipWithError("the script was not used up");
    }
    state.SetIterationTime(elapsed.count());
    std::fclose(out);
    std::fclose(in);
  }
}

void BM_F6ToFullCatalogue(benchmark::State& state) {
  MeasureKey(state, [](platform::ScriptedConsole&) {}, keys::F(6));
}

void BM_OneHighlightStep(benchmark::State& state) {
  MeasureKey(state, [](platform::ScriptedConsole& script) { script.Key(keys::F(6)); }, keys::Up);
}

}  // namespace

BENCHMARK(BM_F6ToFullCatalogue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_OneHighlightStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv) {
  // The output is a file, not a terminal: the size comes from the environment.
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
