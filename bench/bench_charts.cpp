// A chart into the raster at ChartStep 1 (about 513 formula steps, the
// fills and the labels), and its conversion for the terminal: sixel and
// true-colour block symbols for a window of 120 x 40 cells of 8 x 16 pixels,
// with the bytes each sends. Then, per protocol in the window of the
// general edition (80 x 25, the picture in 80 x 24 cells of 8 x 16 pixels):
// the bytes of the first picture, and the bytes a second while the chart
// stands and the clock ticks in its head line.
#include <benchmark/benchmark.h>

#include "charts/draw_chart.h"
#include "core/calc_record.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/scripted_console.h"
#include "platform/machine.h"
#include "platform/png_picture.h"
#include "platform/terminal/raster_view.h"
#include "sheet/edition.h"
#include "sheet/program.h"
#include "sheet/sheet.h"

namespace {

using namespace lora;

// The worked example of the calculation in the general edition.
struct Example {
  // The order of the members matters: each is built from those above it, the console from the
  // clock, the machine from console, clock and files, and the program from the machine.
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
    // Fields not listed keep what MakeCalcRecord gave them.
    for (auto [i, v] : inputs) p.record.inputs[i] = v;
    const double rates[] = {7, 10, 5, 20, 10};
    // The constants are counted from 1, the array from 0: constant 1 gets 7 and constant 5 gets
    // 10.
    for (int n = 1; n <= 5; ++n) p.record.constants[n] = rates[n - 1];
    // The same mode as the rasters below, which take their geometry from mode 12.
    p.GraphicsMode = 12;
    p.ChartStep = 1;
    // Comes last, since it needs the inputs, the constants and the result table set above.
    sheet::Calculate(p);
  }
};

// The example and the raster are made once outside the timed loop; each iteration draws the whole
// chart over the one before.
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
  // Checked before the loop, so that a machine without the library reports a skipped benchmark and
  // not the time of a conversion that yields nothing.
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
    // 39 rows, one fewer than the 40 of the window.
    auto out = platform::terminal::RasterToTerminal(raster, caps, 120, 39);
    // The size of the latest output, not a sum: the raster does not change between iterations. No
    // output counts as 0 bytes.
    bytes = out ? out->size() : 0;
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ConvertSixel(benchmark::State& state) { Convert(state, platform::terminal::PixelProtocol::Sixel); }
void BM_ConvertSymbols(benchmark::State& state) { Convert(state, platform::terminal::PixelProtocol::None); }
BENCHMARK(BM_ConvertSixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertSymbols)->Unit(benchmark::kMillisecond);

using platform::terminal::PixelProtocol;

// Only the protocol differs between the runs, so that their byte counts can be compared.
platform::terminal::TerminalCapabilities CapsFor(PixelProtocol protocol) {
  platform::terminal::TerminalCapabilities caps;
  caps.colours = 256;
  caps.directColour = true;
  caps.pixels = protocol;
  return caps;
}

// The example lives only as long as the drawing; the caller gets the finished raster by value and
// needs no program to go on using it.
platform::Raster Chart() {
  Example e;
  platform::Raster raster(*platform::GeometryOfMode(12));
  charts::DrawChartOnto(e.p, {'L', 'G'}, raster);
  return raster;
}

void FirstPicture(benchmark::State& state, PixelProtocol protocol) {
  // Only the block symbols depend on this check here; the three pixel protocols run without it.
  if (protocol == PixelProtocol::None && !platform::terminal::ChafaAvailable()) {
    state.SkipWithError("libchafa.so.0 is not installed");
    return;
  }
  const platform::Raster raster = Chart();
  const auto caps = CapsFor(protocol);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A new view in each iteration makes each Update a first picture. A view kept across the loop
    // would measure follow-up updates, which is what StandingChart does.
    platform::terminal::RasterView view(caps);
    auto out = view.Update(raster, 80, 24);
    bytes = out ? out->size() : 0;
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // The same chart encoded once as a PNG, after the timing, as a yardstick for the bytes sent.
  state.counters["png_bytes"] = static_cast<double>(platform::EncodePng(raster).size());
}

// One tick a second: the clock's eight characters in the head line.
void StandingChart(benchmark::State& state, PixelProtocol protocol) {
  if (protocol == PixelProtocol::None && !platform::terminal::ChafaAvailable()) {
    state.SkipWithError("libchafa.so.0 is not installed");
    return;
  }
  platform::Raster raster = Chart();
  platform::terminal::RasterView view(CapsFor(protocol));
  // The first picture goes out before the loop, so its bytes and its time stay out of the figures
  // for the ticks.
  view.Update(raster, 80, 24);
  std::size_t bytes = 0, ticks = 0;
  int second = 0;
  for (auto _ : state) {
    // Runs 1 to 59, then 0, so the text differs from that of the tick before and there is a change
    // to send.
    second = (second + 1) % 60;
    // Padded to two digits, as in "10:25:07", so that the time has eight characters at each tick
    // and covers the same columns.
    const std::string time = "10:25:" + std::string(second < 10 ? "0" : "") + std::to_string(second);
    raster.Text(1, sheet::ClockCol, time, sheet::ChartHeadColour);
    auto out = view.Update(raster, 80, 24);
    bytes += out ? out->size() : 0;
    ++ticks;
    benchmark::DoNotOptimize(out);
  }
  // One iteration stands for one second, so the mean per tick is the rate: 3000 bytes over 10
  // ticks give 300. The test keeps a run without ticks from dividing by zero.
  state.counters["bytes_per_second"] = ticks > 0 ? static_cast<double>(bytes) / static_cast<double>(ticks) : 0;
}

// The second argument only names the run, as in "FirstPicture/symbols"; the third is the protocol
// passed on.
BENCHMARK_CAPTURE(FirstPicture, symbols, PixelProtocol::None)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstPicture, sixel, PixelProtocol::Sixel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstPicture, kitty, PixelProtocol::Kitty)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstPicture, iterm2, PixelProtocol::Iterm2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StandingChart, symbols, PixelProtocol::None)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StandingChart, sixel, PixelProtocol::Sixel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StandingChart, kitty, PixelProtocol::Kitty)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StandingChart, iterm2, PixelProtocol::Iterm2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
