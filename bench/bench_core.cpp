// Speed of the calculation core: the full calculation of both editions on
// the worked example, and the number texts over a spread of values.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/calc_record.h"
#include "core/number_text.h"

namespace {

using namespace lora::core;

CalcRecord Example(Edition edition) {
  CalcRecord record = MakeCalcRecord(edition);
  const std::pair<int, double> inputs[] = {
      {0, 20},   {1, 1000}, {2, 50},    {3, 40},   {4, 0.5},  {5, 1000},
      {6, 3000}, {7, 4},    {13, 10},   {17, 1500}, {18, 200}, {19, 100},
  };
  for (const auto& [index, value] : inputs) record.inputs[index] = value;
  const double rates[] = {7, 10, 5, 20, 10};
  for (int n = 1; n <= 5; ++n) {
    if (edition == Edition::Vga) {
      record.inputs[19 + n] = rates[n - 1];
    } else {
      record.constants[n] = rates[n - 1];
    }
  }
  if (edition == Edition::Vga) record.inputs[25] = 2000;
  return record;
}

void BM_Calculate(benchmark::State& state) {
  const Edition edition = state.range(0) == 0 ? Edition::General : Edition::Vga;
  CalcRecord record = Example(edition);
  ResultTable results = MakeResultTable(edition);
  for (auto _ : state) {
    benchmark::DoNotOptimize(record.inputs.data());
    Calculate(record, results);
    benchmark::DoNotOptimize(results.values.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(edition == Edition::Vga ? "VGA" : "general");
}
BENCHMARK(BM_Calculate)->Arg(0)->Arg(1);

// Only the formula step, as the charts run it once per plotted point.
void BM_CalculateFormulas(benchmark::State& state) {
  CalcRecord record = Example(Edition::General);
  ResultTable results = MakeResultTable(Edition::General);
  for (auto _ : state) {
    benchmark::DoNotOptimize(record.inputs.data());
    CalculateFormulas(record, results);
    benchmark::DoNotOptimize(results.values.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CalculateFormulas);

// 4096 values: magnitudes 1e-20 to 1e20 of both signs, and the money
// amounts and whole numbers a sheet holds.
std::vector<double> Spread() {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> exponent(-20, 20);
  std::uniform_real_distribution<double> money(0, 1000000);
  std::vector<double> values;
  for (int i = 0; i < 4096; ++i) {
    switch (i % 4) {
      case 0: values.push_back(std::pow(10.0, exponent(random))); break;
      case 1: values.push_back(-std::pow(10.0, exponent(random))); break;
      case 2: values.push_back(std::round(money(random) * 100) / 100); break;
      default: values.push_back(std::round(money(random))); break;
    }
  }
  return values;
}

template <std::string (*Format)(double)>
void BM_Format(benchmark::State& state) {
  const std::vector<double> values = Spread();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = Format(values[i++ & 4095]);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK_TEMPLATE(BM_Format, FormatNumber)->Name("BM_FormatNumber");
BENCHMARK_TEMPLATE(BM_Format, FormatInputPicture)->Name("BM_FormatInputPicture");
BENCHMARK_TEMPLATE(BM_Format, FormatResultPicture)->Name("BM_FormatResultPicture");

// Exact half-way values, where the free format looks at the full decimal
// expansion of the double.
void BM_FormatNumberHalfWay(benchmark::State& state) {
  const double values[] = {123456789012345.5, 123456789012344.5, 1234567890123445.0,
                           -98765432109876.5};
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = FormatNumber(values[i++ & 3]);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_FormatNumberHalfWay);

void BM_ReadNumber(benchmark::State& state) {
  std::vector<std::string> lines;
  for (double value : Spread()) lines.push_back(NumberLine(value));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadNumber(lines[i++ & 4095]));
  }
}
BENCHMARK(BM_ReadNumber);

}  // namespace

BENCHMARK_MAIN();
