// Time from the start of lorandix to its first screen in a pseudo-terminal,
// one that answers the programs' queries at once and one that answers
// nothing (a serial console, a bare pseudo-terminal, a slow link), and the
// resident memory at the first screen.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/pty_program.h"
#include "tests/temp_dir.h"

namespace {

using lora::testing::PtyProgram;

// The program measured: the one built here, or another build of it
// ($LORA_BENCH_PROGRAM), to compare.
std::string Program() {
  const char* other = std::getenv("LORA_BENCH_PROGRAM");
  return other != nullptr && *other != '\0' ? other : LORANDIX;
}

void FirstScreen(benchmark::State& state, PtyProgram::Replies replies) {
  lora::testing::TempDir dir;
  double rss = 0;
  int runs = 0;
  for (auto _ : state) {
    PtyProgram::Options options;
    options.program = Program();
    options.dir = dir.Path().string();
    options.replies = replies;
    PtyProgram p(options);
    if (!p.Started()) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    if (!p.WaitFor("F10 = Ende", std::chrono::seconds(10))) {
      state.SkipWithError("no first screen");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(p.SinceStart()).count());
    rss += static_cast<double>(p.ResidentKb());
    ++runs;
    p.Signal(SIGTERM);
    p.Wait(std::chrono::seconds(5));
  }
  if (runs > 0) state.counters["rss_kB"] = rss / runs;
}

void BM_FirstScreenAnsweringTerminal(benchmark::State& state) { FirstScreen(state, PtyProgram::Replies::AtOnce); }
void BM_FirstScreenSilentTerminal(benchmark::State& state) { FirstScreen(state, PtyProgram::Replies::None); }

}  // namespace

BENCHMARK(BM_FirstScreenAnsweringTerminal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_FirstScreenSilentTerminal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

BENCHMARK_MAIN();
