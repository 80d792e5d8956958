// `--liste` over a folder of 100,000 calculation files, the built program
// run as a user runs it: the time and the peak resident memory, beside an
// awk script that reads the same files and prints a line for each (the
// least a table of the folder costs). $LORA_BENCH_PROGRAM names another
// build of lorandix to compare.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/calc_record.h"
#include "files/calc_file.h"
#include "tests/temp_dir.h"

namespace {

using namespace lora;

constexpr int Files = 100000;

std::string Program() {
  const char* other = std::getenv("LORA_BENCH_PROGRAM");
  return other != nullptr && *other != '\0' ? other : LORANDIX;
}

// The folder, made once for every benchmark of the run.
const std::filesystem::path& Folder() {
  static testing::TempDir dir;
  static const bool made = [] {
    core::CalcRecord record = core::MakeCalcRecord(core::Edition::General);
    record.inputs[1] = 2500;
    record.inputs[3] = 40;
    record.inputs[6] = 3000;
    record.inputs[7] = 4;
    for (int k = 1; k <= 5; ++k) record.constants[k] = 5 + k;
    for (int i = 0; i < Files; ++i) {
      record.titleLine = "Titel Nummer " + std::to_string(i) + " einer Reihe von Sachbuechern";
      record.inputs[0] = 10 + i % 30;
      // Written directly: a save looks for the name in any case, which
      // lists the folder each time.
      std::ofstream(dir / ("T" + std::to_string(i) + ".DAT"), std::ios::binary) << files::CalcFileBytes(record);
    }
    return true;
  }();
  (void)made;
  return dir.Path();
}

// Runs `argv` in the folder with its output to /dev/null; the peak resident
// memory of the child in MB.
double Run(const std::vector<std::string>& argv) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(Folder().c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) ::_exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Measure(benchmark::State& state, const std::vector<std::string>& argv) {
  Folder();
  double peak = 0;
  for (auto _ : state) {
    const double mb = Run(argv);
    if (mb < 0) {
      state.SkipWithError("the command failed");
      return;
    }
    peak = std::max(peak, mb);
  }
  state.counters["peak_MB"] = peak;
}

void BM_ListeTable(benchmark::State& state) { Measure(state, {Program(), "--liste"}); }
void BM_ListeCsv(benchmark::State& state) { Measure(state, {Program(), "--liste", "--csv"}); }
// The awk script: title, price and copies of each file, a line each.
void BM_AwkLineEachFile(benchmark::State& state) {
  Measure(state, {"sh", "-c",
                  "exec awk 'FNR==1{t=$0} FNR==2{p=$1} FNR==3{print FILENAME, t, p, $1; nextfile}' *.DAT"});
}
BENCHMARK(BM_ListeTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListeCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AwkLineEachFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
