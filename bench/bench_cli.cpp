// The command line: `--liste` over a folder of 1,000 calculation files, from
// the directory search to the finished table; the scenarios per file (a
// default grid, a goal seek) and `--vergleich` of 100 files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/calc_record.h"
#include "files/calc_file.h"
#include "platform/files.h"
#include "sheet/edition.h"

namespace {

using namespace lora;

// A temporary folder with the files T0.DAT, T1.DAT and so on, deleted with its contents when the
// object goes. It must therefore outlive the commands that read it.
class Folder {
 public:
  explicit Folder(int count) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lora-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so the pattern is the path of the new
    // folder afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    platform::FileSystem files(path_);
    for (int i = 0; i < count; ++i) {
      core::CalcRecord record = core::MakeCalcRecord(core::Edition::General);
      record.titleLine = "Titel Nummer " + std::to_string(i);
      // Brings the title to its fixed length with blanks.
      record.titleLine.resize(core::TitleLength, ' ');
      // The values vary from file to file: input 0 repeats after 30 files, input 1 keeps rising.
      // File 999 gets 19 and 10490.
      record.inputs[0] = 10 + i % 30;
      record.inputs[1] = 500 + 10 * i;
      record.inputs[3] = 40;
      record.inputs[6] = 3000;
      record.inputs[7] = 4;
      // Royalties credited against a guarantee: the calculation bends.
      record.inputs[13] = 10;
      record.inputs[17] = 1500 + 10 * i;
      for (int k = 1; k <= 5; ++k) record.constants[k] = 5 + k;
      files::WriteCalcFile(record, files, "T" + std::to_string(i) + ".DAT");
    }
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_ListThousandFiles(benchmark::State& state) {
  Folder folder(1000);
  // The output is still produced in full, but no terminal or disk slows the measurement.
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    int status = cli::RunCommandLine(sheet::GeneralEdition(), {"--liste"}, folder.Path(), cli::Output{sink, sink, 80});
    benchmark::DoNotOptimize(status);
  }
  std::fclose(sink);
}
BENCHMARK(BM_ListThousandFiles)->Unit(benchmark::kMillisecond);

// One option on one file, end to end: the file loaded, the answer written.
void RunOn(benchmark::State& state, std::vector<std::string> args) {
  // The folder holds T0.DAT alone, so the arguments must name T0.
  Folder folder(1);
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    int status = cli::RunCommandLine(sheet::GeneralEdition(), args, folder.Path(), cli::Output{sink, sink, 80});
    // A refused or failed option would otherwise pass as a very fast answer.
    if (status != 0) state.SkipWithError("option failed");
    benchmark::DoNotOptimize(status);
  }
  std::fclose(sink);
}

void BM_DefaultGrid(benchmark::State& state) { RunOn(state, {"--tabelle", "T0"}); }
BENCHMARK(BM_DefaultGrid)->Unit(benchmark::kMicrosecond);

void BM_GoalSeekProfit(benchmark::State& state) { RunOn(state, {"--ziel", "T0", "--gewinn", "5000"}); }
BENCHMARK(BM_GoalSeekProfit)->Unit(benchmark::kMicrosecond);

void BM_GoalSeekMargin(benchmark::State& state) { RunOn(state, {"--ziel", "T0", "--spanne", "40"}); }
BENCHMARK(BM_GoalSeekMargin)->Unit(benchmark::kMicrosecond);

// The print-run grid of 10 runs and 7 sell-through levels with the
// printer's quote (a cost per copy and a fixed cost per run) and an
// expected level, end to end: the file loaded, the grid with the copies
// that must sell computed and written.
const std::vector<std::string> PrintRunGridArgs = {
    "--tabelle", "T0", "--druckauflagen", "1000 1500 2000 2500 3000 4000 5000 6000 8000 10000",
    "--stueckkosten", "5,20 4,60 4,10 3,80 3,50 3,10 2,80 2,60 2,30 2,10",
    "--fixkosten", "2500 2500 2600 2600 2700 2800 2900 3000 3200 3400", "--erwartet", "70"};

void BM_PrintRunGridWithQuote(benchmark::State& state) { RunOn(state, PrintRunGridArgs); }
BENCHMARK(BM_PrintRunGridWithQuote)->Unit(benchmark::kMicrosecond);

void BM_PrintRunGridWithQuoteCsv(benchmark::State& state) {
  std::vector<std::string> args = PrintRunGridArgs;
  args.push_back("--csv");
  RunOn(state, args);
}
BENCHMARK(BM_PrintRunGridWithQuoteCsv)->Unit(benchmark::kMicrosecond);

void BM_CompareHundredFiles(benchmark::State& state) {
  Folder folder(100);
  std::vector<std::string> args = {"--vergleich"};
  // Names T0 to T99, just the files that Folder(100) writes.
  for (int i = 0; i < 100; ++i) args.push_back("T" + std::to_string(i));
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    int status = cli::RunCommandLine(sheet::GeneralEdition(), args, folder.Path(), cli::Output{sink, sink, 80});
    if (status != 0) state.SkipWithError("option failed");
    benchmark::DoNotOptimize(status);
  }
  // Time per file in seconds: the rate multiplies 100 by the iterations and divides by the time,
  // and kInvert takes the reciprocal. 50 iterations in 2 seconds are 2500 files a second, shown as
  // 0.0004.
  state.counters["per_file"] = benchmark::Counter(100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  std::fclose(sink);
}
BENCHMARK(BM_CompareHundredFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
