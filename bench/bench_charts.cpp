// A chart into the raster at ChartStep 1 (about 513 formula steps, the
// fills and the labels), and its conversion for the terminal: sixel and
// true-colour block symbols for a window of 120 x 40 cells of 8 x 16 pixels,
// with the bytes each sends.
#include <benchmark/benchmark.h>

#include "charts/draw_chart.h"
#include "core/calc_record.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/scripted_console.h"
#include "platform/machine.h"
#include "platform/terminal/raster_view.h"
#include "sheet/edition.h"
#include "sheet/program.h"
#include "sheet/sheet.h"

namespace {

using namespace lora;

// The worked example of the calculation in the general edition.
struct Example {
  platform::TestClock clock;
  platform::ScriptedConsole console{&clock};
  platform::FileSystem files{"."};
  platform::Machine machine{console, clock, files};
  sheet::Program p{sheet::GeneralEdition(), machine};
  Example() {
    p.record = core::MakeCalcRecord(core::Edition::General);
    p.results = core::MakeResultTable(core::Edition::General);
    p.keys = sheet::MakeKeyTable();
    const std::pair<int, double> inputs[] = {{0, 20},    {1, 1000}, {2, 50},   {3, 40},    {4, 0.5},  {5, 1000},
                                             {6, 3000},  {7, 4},    {13, 10},  {17, 1500}, {18, 200}, {19, 100}};
    for (auto [i, v] : inputs) p.record.inputs[i] = v;
    const double rates[] = {7, 10, 5, 20, 10};
    for (int n = 1; n <= 5; ++n) p.record.constants[n] = rates[n - 1];
    p.GraphicsMode = 12;
    p.ChartStep = 1;
    sheet::Calculate(p);
  }
};

void BM_DrawChartStep1(benchmark::State& state) {
  Example e;
  platform::Raster raster(*platform::GeometryOfMode(12));
  for (auto _ : state) {
    charts::DrawChartOnto(e.p, {'L', 'G'}, raster);
    benchmark::DoNotOptimize(raster.Pixels().data());
  }
}
BENCHMARK(BM_DrawChartStep1)->Unit(benchmark::kMillisecond);

void Convert(benchmark::State& state, platform::terminal::PixelProtocol protocol) {
  if (!platform::terminal::ChafaAvailable()) {
    state.SkipWithError("libchafa.so.0 is not installed");
    return;
  }
  Example e;
  platform::Raster raster(*platform::GeometryOfMode(12));
  charts::DrawChartOnto(e.p, {'L', 'G'}, raster);
  platform::terminal::TerminalCapabilities caps;
  caps.colours = 256;
  caps.directColour = true;
  caps.pixels = protocol;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = platform::terminal::RasterToTerminal(raster, caps, 120, 39);
    bytes = out ? out->size() : 0;
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ConvertSixel(benchmark::State& state) { Convert(state, platform::terminal::PixelProtocol::Sixel); }
void BM_ConvertSymbols(benchmark::State& state) { Convert(state, platform::terminal::PixelProtocol::None); }
BENCHMARK(BM_ConvertSixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertSymbols)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
