// The folder at a glance: `--liste` over a folder of 1,000 calculation
// files, from the directory search to the finished table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cli/command_line.h"
#include "core/calc_record.h"
#include "files/calc_file.h"
#include "platform/files.h"
#include "sheet/edition.h"

namespace {

using namespace lora;

class Folder {
 public:
  explicit Folder(int count) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lora-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    platform::FileSystem files(path_);
    for (int i = 0; i < count; ++i) {
      core::CalcRecord record = core::MakeCalcRecord(core::Edition::General);
      record.titleLine = "Titel Nummer " + std::to_string(i);
      record.titleLine.resize(core::TitleLength, ' ');
      record.inputs[0] = 10 + i % 30;
      record.inputs[1] = 500 + 10 * i;
      record.inputs[3] = 40;
      record.inputs[6] = 3000;
      record.inputs[7] = 4;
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
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    int status = cli::RunCommandLine(sheet::GeneralEdition(), {"--liste"}, folder.Path(), cli::Output{sink, sink, 80});
    benchmark::DoNotOptimize(status);
  }
  std::fclose(sink);
}
BENCHMARK(BM_ListThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
