/*
 * Lines up several calculations as columns of one comparison, with inputs and constants first and
 * results after them, and writes it as a text table or as CSV. AddToComparison is called once per
 * calculation and appends one value to each row, so the values of a row stand in the order of the
 * files. Both writers then derive the same extra column from the number of files: with two the
 * difference, from three on the sum, with one none. The sums leave out files that ended early,
 * while the difference does not.
 */
#include "cli/comparison.h"

#include <algorithm>

#include "cli/text_table.h"
#include "core/calc_record.h"
#include "core/number_text.h"
#include "platform/cp437.h"

namespace lora::cli {
namespace {

// Money results, summed in the last column (the rows the per-copy view
// divides): revenue, the cost blocks and other revenue, contribution
// margin, overhead, profit, investment, credited royalties.
constexpr const auto& SummedResults = core::MoneyRows;

std::string Figure(const ComparisonRow& row, double value) {
  return row.kind == RowKind::Input ? SheetInput(value) : SheetResult(value);
}

// Looks for a neighbouring pair that differs; a row with fewer than two values therefore counts as
// equal. It compares the numbers themselves, not the text shown for them.
bool AllEqual(const ComparisonRow& row) {
  return std::adjacent_find(row.values.begin(), row.values.end(), std::not_equal_to<>()) == row.values.end();
}

}  // namespace

// Rows are matched by position alone, and their labels come from the first file. The calculations
// added to one comparison must therefore have the same number and order of rows, or values land in
// the wrong row or past the end.
void AddToComparison(Comparison& comparison, const std::string& file, const sheet::Calculation& p, bool endedEarly) {
  const core::CalcRecord& record = p.record;
  // The title stays in code page 437 here; the two writers convert it to UTF-8.
  comparison.files.push_back({file, TrimRight(record.titleLine), endedEarly});
  std::vector<std::pair<ComparisonRow, double>> rows;
  auto input = [](const std::string& label) {
    ComparisonRow row;
    row.label = label;
    row.kind = RowKind::Input;
    return row;
  };
  for (int i = 0; i < p.ed.FieldCount(); ++i) rows.push_back({input(record.inputLabels[i]), record.inputs[i]});
  if (core::HasConstants(p.ed.edition))
    for (int k = core::FirstConstant; k < core::FirstConstant + core::ConstantCount; ++k)
      rows.push_back({input(record.constantLabels[k]), core::InputRange(record.constants[k])});
  // Total finds a result by its index counted from here, so the results must follow without a gap
  // and in the order of their indices.
  comparison.firstResult = rows.size();
  // The results themselves, also where the sheet shows 0 for one beyond
  // its picture: the sums and differences are made of them.
  const std::vector<double> results = sheet::Trial(p).Calculated().values;
  for (int i = 0; i < p.ed.ResultCount(); ++i) {
    ComparisonRow row;
    row.label = p.results.labels[i];
    row.kind = RowKind::Result;
    row.summed = std::find(std::begin(SummedResults), std::end(SummedResults), i) != std::end(SummedResults);
    // A percentage cannot be added up across files; percentOf names the money row whose sum Total
    // sets against the summed revenue instead.
    if (i == core::MarginPercentRow) row.percentOf = core::MarginRow;
    if (i == core::ProfitPercentRow) row.percentOf = core::ProfitRow;
    rows.push_back({row, results[i]});
  }
  // The first file creates the rows still without values; the loop below then adds the values for
  // the first file as for later ones.
  if (comparison.rows.empty())
    for (auto& [row, value] : rows) comparison.rows.push_back(row);
  for (std::size_t r = 0; r < rows.size(); ++r) comparison.rows[r].values.push_back(rows[r].second);
}

// Second file minus first: 120 and 100 give -20. With fewer than two values at() throws, so
// callers check for two files first.
double Difference(const ComparisonRow& row) { return row.values.at(1) - row.values.at(0); }

// Returns false and leaves `total` untouched for a row that has no meaningful total, such as a
// unit price among the inputs.
bool Total(const Comparison& comparison, const ComparisonRow& row, double& total) {
  auto sumOf = [&](const ComparisonRow& r) {
    double s = 0;
    for (std::size_t i = 0; i < r.values.size(); ++i)
      if (!comparison.files[i].endedEarly) s += r.values[i];
    return s;
  };
  auto sum = [&](int resultRow) { return sumOf(comparison.rows[comparison.firstResult + static_cast<std::size_t>(resultRow)]); };
  if (row.summed) {
    total = sumOf(row);
    return true;
  }
  if (row.percentOf >= 0) {
    // As the sheet: a margin only where there is revenue.
    const double revenue = sum(core::RevenueRow);
    // Recomputed from the sums, not averaged: margins of 400 and 600 on revenues of 1000 and 3000
    // give 1000 / 4000, a quarter of PercentBase, where the mean of 40 and 20 percent would be 30.
    // Zero or negative revenue gives 0, also when all files ended early and nothing was summed.
    total = revenue > 0 ? sum(row.percentOf) / revenue * core::PercentBase : 0;
    return true;
  }
  return false;
}

std::string ComparisonTable(const Comparison& comparison, int width) {
  width = std::max(width, 80);
  const std::size_t n = comparison.files.size();
  // At most one of the two is true, so there is never more than one extra column.
  const bool difference = n == 2, total = n >= 3;
  const std::size_t columns = n + (difference || total ? 1 : 0);

  // Every cell's text; the extra column is blank where it means nothing
  // (and, for the difference, where both are equal).
  std::vector<std::string> heads;
  bool anyEndedEarly = false;
  for (const ComparedFile& f : comparison.files) {
    heads.push_back(f.file + (f.endedEarly ? "*" : ""));
    anyEndedEarly = anyEndedEarly || f.endedEarly;
  }
  if (difference) heads.push_back("Differenz");
  if (total) heads.push_back("Summe");
  std::vector<std::vector<std::string>> cells;
  std::vector<std::string> labels;
  std::vector<bool> differ;
  int labelWidth = 0;
  for (const ComparisonRow& row : comparison.rows) {
    std::vector<std::string> line;
    for (double v : row.values) line.push_back(Figure(row, v));
    double t = 0;
    if (difference) line.push_back(AllEqual(row) ? "" : Figure(row, Difference(row)));
    // A row without a total still gets an empty cell, because the loops below index every line by
    // column.
    if (total) line.push_back(Total(comparison, row, t) ? SheetResult(t) : "");
    cells.push_back(std::move(line));
    differ.push_back(!AllEqual(row));
    labels.push_back(PlainLabel(row.label, true));
    labelWidth = std::max(labelWidth, Width(labels.back()));
  }
  std::vector<int> columnWidth(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    int w = Width(heads[c]);
    for (const auto& line : cells) w = std::max(w, Width(line[c]));
    // Two blanks keep neighbouring columns apart, as PadLeft puts them before the widest text.
    columnWidth[c] = w + 2;
  }
  const int headWidth = 2 + labelWidth;  // the mark, a blank, the label

  std::string out = "Vergleich von " + std::to_string(n) + " Kalkulationen\n";
  int nameWidth = 0;
  for (const ComparedFile& f : comparison.files) nameWidth = std::max(nameWidth, Width(f.file));
  for (const ComparedFile& f : comparison.files)
    out += TrimRight(PadRight(f.file, nameWidth) + "  " + platform::Cp437ToUtf8(f.title)) + "\n";
  // Columns that do not fit the width continue in a further block below, which repeats the labels.
  // With width 80, a head of 30 and columns of 14, three fit (72) and the fourth (86) starts the
  // next block. The first column of a block is taken even if it is too wide; otherwise `end` would
  // stay at `first` and the loop would not finish.
  for (std::size_t first = 0; first < columns;) {
    std::size_t end = first;
    int used = headWidth;
    while (end < columns && (end == first || used + columnWidth[end] <= width)) used += columnWidth[end++];
    out += "\n";
    std::string head(static_cast<std::size_t>(headWidth), ' ');
    for (std::size_t c = first; c < end; ++c) head += PadLeft(heads[c], columnWidth[c]);
    out += head + "\n" + std::string(static_cast<std::size_t>(Width(head)), '-') + "\n";
    for (std::size_t r = 0; r < cells.size(); ++r) {
      // The rates and the results begin after a blank line, as on paper.
      if (r > 0 && comparison.rows[r].kind != comparison.rows[r - 1].kind) out += "\n";
      // The mark or its two blanks fill the 2 counted in headWidth, which keeps the figures under
      // their heads.
      std::string line = std::string(differ[r] ? "\u2260 " : "  ") + PadRight(labels[r], labelWidth);
      for (std::size_t c = first; c < end; ++c) line += PadLeft(cells[r][c], columnWidth[c]);
      out += TrimRight(line) + "\n";
    }
    first = end;
  }
  out += "\n\u2260 Werte verschieden\n";
  if (anyEndedEarly)
    out += std::string("* Datei endet zu fr\u00fch, mit 0 gerechnet, was fehlt") + (total ? "; nicht in der Summe" : "") + "\n";
  return out;
}

std::string ComparisonCsv(const Comparison& comparison) {
  const std::size_t n = comparison.files.size();
  std::string out(CsvStart);
  out += CsvText("Datei");
  for (const ComparedFile& f : comparison.files) out += ";" + CsvText(f.file);
  if (n == 2) out += ";" + CsvText("Differenz");
  if (n >= 3) out += ";" + CsvText("Summe");
  out += CsvLineEnd;
  out += CsvText("Titel");
  for (const ComparedFile& f : comparison.files) out += ";" + CsvText(platform::Cp437ToUtf8(f.title));
  // An empty field under the difference or sum, so that this line has as many fields as the
  // others.
  if (n >= 2) out += ";";
  out += CsvLineEnd;
  if (std::any_of(comparison.files.begin(), comparison.files.end(), [](const ComparedFile& f) { return f.endedEarly; })) {
    out += CsvText("Hinweis");
    for (const ComparedFile& f : comparison.files)
      out += ";" + (f.endedEarly ? CsvText(std::string("endet zu fr\u00fch") + (n >= 3 ? ", nicht in der Summe" : "")) : "");
    if (n >= 2) out += ";";
    out += CsvLineEnd;
  }
  for (const ComparisonRow& row : comparison.rows) {
    out += CsvText(PlainLabel(row.label, false));
    for (double v : row.values) out += ";" + Unrounded(v);
    double t = 0;
    // Unlike the table, equal values give a difference of 0 here, not a blank.
    if (n == 2) out += ";" + Unrounded(Difference(row));
    if (n >= 3) out += ";" + (Total(comparison, row, t) ? Unrounded(t) : std::string());
    out += CsvLineEnd;
  }
  return out;
}

}  // namespace lora::cli
