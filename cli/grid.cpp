#include "cli/grid.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cli/named_calculation.h"
#include "cli/number_args.h"
#include "cli/text_table.h"
#include "core/calc_record.h"
#include "platform/cp437.h"

namespace lora::cli {
namespace {

// Halves go away from zero, as std::round does: 17.991 with 2 decimals becomes 17.99, and 0.5 with
// none becomes 1.
double Rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

std::vector<double> Scaled(double value, std::initializer_list<double> percents, int decimals) {
  std::vector<double> values;
  for (double percent : percents) {
    const double v = percent == 100 ? value : Rounded(value * percent / 100, decimals);
    // Beyond what the field takes the sheet would calculate with 0.
    if (v > LargestListValue) continue;
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  }
  return values;
}

bool Whole(double value) { return value == std::round(value); }

// Whether `text` reads back to `value`.
bool Exact(const std::string& text, double value) {
  double read = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
  return ec == std::errc() && read == value;
}

// The decimals of the labels of an axis: at least two, as many as the
// values need to be shown exactly (up to nine), and more where two values
// would still get the same label.
int LabelDecimals(const std::vector<double>& values) {
  constexpr int Least = 2, Exactly = 9, Most = 17;
  int decimals = Least;
  for (double v : values)
    while (decimals < Exactly && !Exact(Fixed(v, decimals), v)) ++decimals;
  auto distinct = [&] {
    for (std::size_t i = 0; i < values.size(); ++i)
      for (std::size_t j = i + 1; j < values.size(); ++j)
        if (values[i] != values[j] && Fixed(values[i], decimals) == Fixed(values[j], decimals)) return false;
    return true;
  };
  while (decimals < Most && !distinct()) ++decimals;
  return decimals;
}

// A threshold of 0 is none.
std::string ThresholdText(double value, int decimals) { return value == 0 ? "-" : Fixed(value, decimals); }

}  // namespace

std::vector<double> DefaultPrices(double price) { return Scaled(price, {80, 90, 100, 110, 120}, 2); }
std::vector<double> DefaultCopies(double copies) { return Scaled(copies, {50, 75, 100, 150, 200}, 0); }

Grid ComputeGrid(const sheet::Calculation& c, std::vector<double> prices, std::vector<double> copies) {
  using core::CopiesSoldField;
  using core::PriceField;
  Grid grid;
  const core::ThresholdRows& t = core::ThresholdRowsOf(c.ed.edition);
  sheet::Trial trial(c);
  auto with = [&](std::initializer_list<std::pair<int, double>> inputs) { return trial.Set(inputs).Calculated().values; };
  grid.filePrice = c.record.inputs[PriceField];
  grid.fileCopies = c.record.inputs[CopiesSoldField];
  for (double price : prices) {
    std::vector<double> row;
    for (double n : copies) row.push_back(with({{PriceField, price}, {CopiesSoldField, n}})[core::ProfitRow]);
    grid.profit.push_back(std::move(row));
    grid.coverI.push_back(with({{PriceField, price}})[t.cover1]);
  }
  for (double n : copies) grid.minPriceI.push_back(with({{CopiesSoldField, n}})[t.minPrice1]);
  grid.prices = std::move(prices);
  grid.copies = std::move(copies);
  return grid;
}

std::string GridTable(const Grid& grid, const std::string& file, const std::string& titleCp437, int width) {
  width = std::max(width, 80);
  const std::size_t rows = grid.prices.size(), columns = grid.copies.size();
  // Texts of the row heads and the cells; a mark after the file's own values.
  auto mark = [](bool own) { return own ? "*" : " "; };
  // Prices with the decimals they need; copies as typed, whole ones
  // without decimals, the others with the decimals they need.
  const int priceDecimals = LabelDecimals(grid.prices);
  std::vector<double> fractions;
  for (double n : grid.copies)
    if (!Whole(n)) fractions.push_back(n);
  const int copiesDecimals = LabelDecimals(fractions);
  auto copiesText = [&](double n) { return Fixed(n, Whole(n) ? 0 : copiesDecimals); };
  std::vector<std::string> rowHeads;
  for (double price : grid.prices) rowHeads.push_back(Fixed(price, priceDecimals) + mark(price == grid.filePrice));
  rowHeads.push_back("Mindest-Lp I ");
  const std::string corner = "Lp \\ Aufl. ";
  int headWidth = Width(corner);
  for (const std::string& h : rowHeads) headWidth = std::max(headWidth, Width(h));

  std::vector<int> columnWidth(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    int w = Width(copiesText(grid.copies[c]));
    for (std::size_t r = 0; r < rows; ++r) w = std::max(w, Width(Fixed(grid.profit[r][c], 0)));
    w = std::max(w, Width(ThresholdText(grid.minPriceI[c], 2)));
    columnWidth[c] = w + 2;  // a blank before, the mark after
  }
  int coverWidth = Width("DA I");
  for (double v : grid.coverI) coverWidth = std::max(coverWidth, Width(ThresholdText(v, 0)));
  coverWidth += 1;  // a blank before, no mark after

  std::string out = file + "  " + platform::Cp437ToUtf8(TrimRight(titleCp437)) + "\n" +
                    "Gewinn je Ladenpreis (Zeilen) und Verkaufsauflage (Spalten)\n";
  auto emit = [&](std::string line) { out += TrimRight(std::move(line)) + "\n"; };
  // Blocks of columns [first, end) side by side as far as the width goes;
  // the Deckungsauflage column ends the last block, or stands in a block of
  // its own where it does not fit.
  struct Block {
    std::size_t first, end;
    int used;
  };
  // A column fits where its figures do: the blank of a mark at the end of a
  // line is not written.
  auto figuresWidth = [&](std::size_t c) { return columnWidth[c] - (grid.copies[c] == grid.fileCopies ? 0 : 1); };
  std::vector<Block> blocks;
  for (std::size_t first = 0; first < columns;) {
    Block block{first, first, headWidth};
    while (block.end < columns && (block.end == first || block.used + figuresWidth(block.end) <= width))
      block.used += columnWidth[block.end++];
    blocks.push_back(block);
    first = block.end;
  }
  if (blocks.empty() || blocks.back().used + coverWidth > width) blocks.push_back({columns, columns, headWidth});
  for (const Block& block : blocks) {
    const bool cover = &block == &blocks.back();
    out += "\n";
    std::string head = PadRight(corner, headWidth);
    for (std::size_t c = block.first; c < block.end; ++c)
      head += PadLeft(copiesText(grid.copies[c]), columnWidth[c] - 1) + mark(grid.copies[c] == grid.fileCopies);
    if (cover) head += PadLeft("DA I", coverWidth);
    emit(head);
    emit(std::string(Width(TrimRight(head)), '-'));
    for (std::size_t r = 0; r <= rows; ++r) {
      std::string line = PadRight(rowHeads[r], headWidth);
      for (std::size_t c = block.first; c < block.end; ++c) {
        if (r == rows) {
          line += PadLeft(ThresholdText(grid.minPriceI[c], 2), columnWidth[c] - 1) + " ";
        } else {
          const bool own = grid.prices[r] == grid.filePrice && grid.copies[c] == grid.fileCopies;
          line += PadLeft(Fixed(grid.profit[r][c], 0), columnWidth[c] - 1) + mark(own);
        }
      }
      if (cover && r < rows) line += PadLeft(ThresholdText(grid.coverI[r], 0), coverWidth);
      emit(line);
    }
  }
  out += "\n";
  for (const std::string& line :
       Wrapped("* Ladenpreis und Verkaufsauflage der Datei. DA I Deckungsauflage I beim Ladenpreis der Zeile, "
               "Mindest-Lp I bei der Verkaufsauflage der Spalte, alles \u00fcbrige wie in der Datei; - keine Schwelle.",
               width))
    emit(line);
  return out;
}

std::string GridCsv(const Grid& grid) {
  std::string out(CsvStart);
  out += CsvText("Ladenpreis / Verkaufsauflage");
  for (double n : grid.copies) out += ";" + Unrounded(n);
  out += ";" + CsvText("Deckungsauflage I");
  out += CsvLineEnd;
  for (std::size_t r = 0; r < grid.prices.size(); ++r) {
    out += Unrounded(grid.prices[r]);
    for (double profit : grid.profit[r]) out += ";" + Unrounded(profit);
    // A threshold of 0 is written as a number here, not as the dash of the table.
    out += ";" + Unrounded(grid.coverI[r]);
    out += CsvLineEnd;
  }
  out += CsvText("Mindest-Lp I");
  for (double v : grid.minPriceI) out += ";" + Unrounded(v);
  // The empty last field stands under Deckungsauflage I, which has no value in this row.
  out += ";";
  out += CsvLineEnd;
  return out;
}

}  // namespace lora::cli
