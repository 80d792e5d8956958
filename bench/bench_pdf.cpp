// The report as a PDF: F8 to LORANDIX.PDF written (the spool file, the PDF
// drawn and written beside it, the print queue's port given it), for both
// editions, the worked example; --pdf, the handout, of the worked example
// in each edition, of the shipped sample (first page, detail items, two
// charts, both grids, the report appendix; target 50 ms and 150 KB) and of
// three titles with their comparison. The counters give the PDF's bytes, and the memory the
// process holds after the first PDF (cairo, fontconfig and the typeface
// loaded) against before it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/calc_record.h"
#include "files/calc_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/scripted_console.h"
#include "platform/machine.h"
#include "print/report.h"
#include "print/report_pdf.h"
#include "sheet/edition.h"
#include "sheet/program.h"
#include "sheet/sheet.h"
#include "tests/temp_dir.h"

namespace {

using namespace lora;

// The worked example of the calculation.
core::CalcRecord WorkedExample(core::Edition edition) {
  core::CalcRecord record = core::MakeCalcRecord(edition);
  record.titleLine = "Beispieltitel: Kalkulation f\x81r ein Buch";
  record.titleLine.resize(core::TitleLength, ' ');
  const std::pair<int, double> inputs[] = {{0, 20},   {1, 1000}, {2, 50},  {3, 40},    {4, 0.5},  {5, 1000},
                                           {6, 3000}, {7, 4},    {13, 10}, {17, 1500}, {18, 200}, {19, 100}};
  for (auto [i, v] : inputs) record.inputs[i] = v;
  const double rates[] = {7, 10, 5, 20, 10};
  for (int n = 1; n <= 5; ++n) {
    if (edition == core::Edition::Vga)
      record.inputs[19 + n] = rates[n - 1];  // the rates are fields of the sheet
    else
      record.constants[n] = rates[n - 1];
  }
  return record;
}

// The default print queue as the program sees it: ready, takes the PDF.
class Queue final : public platform::PrinterPort {
 public:
  std::uint8_t Status() override { return platform::printer_status::Ready; }
  bool Send(std::uint8_t) override { return true; }
  bool TakesPdf() override { return true; }
  platform::PrintEnd PrintPdf(std::string_view pdf) override {
    bytes = pdf.size();
    return platform::PrintEnd::Printed;
  }
  std::size_t bytes = 0;
};

long MaxRssKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void F8ToPdf(benchmark::State& state, const sheet::EditionSettings& edition) {
  // Once per process: before cairo and fontconfig are loaded, and after the
  // first PDF.
  static const long before = MaxRssKb();
  if (!platform::PdfDocument::Available()) {
    state.SkipWithError("cairo or fontconfig cannot be loaded");
    return;
  }
  testing::TempDir folder;
  platform::TestClock clock;
  platform::ScriptedConsole console{&clock};
  platform::FileSystem files{folder.Path()};
  platform::Machine machine{console, clock, files};
  Queue queue;
  machine.ConnectPrinter(1, queue);
  sheet::Program p{edition, machine};
  p.machine.TextMode(edition.screenRows);
  p.keys = sheet::MakeKeyTable();
  p.record = WorkedExample(edition.edition);
  p.results = core::MakeResultTable(edition.edition);
  sheet::Calculate(p);
  print::WriteReport(p);
  static const long after = MaxRssKb();
  for (auto _ : state) {
    print::WriteReport(p);
    benchmark::DoNotOptimize(queue.bytes);
  }
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(folder.Path() / print::PdfFileName));
  state.counters["rss_kB_before"] = static_cast<double>(before);
  state.counters["rss_kB_after_first_pdf"] = static_cast<double>(after);
}

void BM_F8ToPdfGeneral(benchmark::State& state) { F8ToPdf(state, sheet::GeneralEdition()); }
BENCHMARK(BM_F8ToPdfGeneral)->Unit(benchmark::kMillisecond);

void BM_F8ToPdfVgaFivePages(benchmark::State& state) { F8ToPdf(state, sheet::VgaEdition()); }
BENCHMARK(BM_F8ToPdfVgaFivePages)->Unit(benchmark::kMillisecond);

// --pdf end to end: the file loaded, the report and the charts drawn, the
// PDF written.
void PdfOption(benchmark::State& state, const sheet::EditionSettings& edition) {
  if (!platform::PdfDocument::Available()) {
    state.SkipWithError("cairo or fontconfig cannot be loaded");
    return;
  }
  testing::TempDir folder;
  platform::FileSystem files(folder.Path());
  files::WriteCalcFile(WorkedExample(edition.edition), files, "BEISPIEL.DAT");
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    const int status = cli::RunCommandLine(edition, {"--pdf", "BEISPIEL"}, folder.Path(), cli::Output{sink, sink, 80});
    if (status != 0) state.SkipWithError("--pdf failed");
  }
  std::fclose(sink);
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(folder.Path() / "BEISPIEL.PDF"));
}

void BM_PdfOptionGeneral(benchmark::State& state) { PdfOption(state, sheet::GeneralEdition()); }
BENCHMARK(BM_PdfOptionGeneral)->Unit(benchmark::kMillisecond);

void BM_PdfOptionVga(benchmark::State& state) { PdfOption(state, sheet::VgaEdition()); }
BENCHMARK(BM_PdfOptionVga)->Unit(benchmark::kMillisecond);

// The handout of the shipped sample, or of the sample three times over,
// end to end.
void Sample(benchmark::State& state, const sheet::EditionSettings& edition, int titles) {
  if (platform::PdfDocument::DrawingMissing()) {
    state.SkipWithError("cairo, fontconfig or DejaVu Sans cannot be loaded");
    return;
  }
  testing::TempDir folder;
  std::ifstream in(LORA_SAMPLE, std::ios::binary);
  const std::string sample{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args = {"--pdf"};
  for (int i = 1; i <= titles; ++i) {
    const std::string name = "TITEL" + std::to_string(i);
    std::ofstream(folder.Path() / (name + ".DAT"), std::ios::binary) << sample;
    args.push_back(name);
  }
  args.insert(args.end(), {"--datei", "HANDOUT.PDF"});
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    if (cli::RunCommandLine(edition, args, folder.Path(), cli::Output{sink, sink, 80}) != 0)
      state.SkipWithError("--pdf failed");
  }
  std::fclose(sink);
  state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(folder.Path() / "HANDOUT.PDF"));
}

void BM_HandoutOfTheSampleGeneral(benchmark::State& state) { Sample(state, sheet::GeneralEdition(), 1); }
BENCHMARK(BM_HandoutOfTheSampleGeneral)->Unit(benchmark::kMillisecond);

void BM_HandoutOfTheSampleVga(benchmark::State& state) { Sample(state, sheet::VgaEdition(), 1); }
BENCHMARK(BM_HandoutOfTheSampleVga)->Unit(benchmark::kMillisecond);

void BM_HandoutOfThreeTitles(benchmark::State& state) { Sample(state, sheet::GeneralEdition(), 3); }
BENCHMARK(BM_HandoutOfThreeTitles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
