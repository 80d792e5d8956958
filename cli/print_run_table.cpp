/*
 * Writes a finished print-run grid in two forms, as a UTF-8 table for the terminal and as CSV.
 * PrintRunTable first turns the grid into lines of text cells, measures them all, and then prints
 * as many columns side by side as fit, block after block; the copies that must sell, the expected
 * level and the legend follow as wrapped text. PrintRunCsv reads the grid directly and leaves its
 * values unrounded. Both rely on the same indexes: a column's `profit` and the grid's `best` go by
 * level, while the values in `best` and `expectedBest` are column numbers.
 */
#include "cli/print_run_table.h"

#include <algorithm>
#include <charconv>

#include "cli/text_table.h"
#include "platform/cp437.h"

namespace lora::cli {
namespace {

const char* const Corner = "Abverkauf";
const char* const PerCopyHead = "St\u00fcckkosten";
const char* const FixedHead = "Fixkosten";
const char* const BestMark = "*";

// One line of the grid: its head and a text per column, marked or not.
struct Line {
  std::string head;
  // `cells` and `marked` run in parallel, one entry per column of the grid, because emit reads
  // both at the same index.
  std::vector<std::string> cells;
  std::vector<bool> marked;
};

std::string Level(double percent) { return PlainNumber(percent) + " %"; }

// Per run: the copies that must sell, or that they do not within it.
std::string MustSell(const sheet::PrintRunColumn& c) {
  const std::string none = "nicht erreichbar in dieser Auflage";
  std::string text = PlainNumber(c.run) + " (" + PlainNumber(c.forSale) + " verk\u00e4uflich): ";
  // With neither threshold in reach one joint clause says so; otherwise each is worded by itself,
  // and one may read "ab 1200" while the other is out of reach.
  if (!c.marginZero && !c.profitZero) {
    text += "Deckungsbeitrag 0 und Gewinn 0 " + none;
  } else {
    auto part = [&](const char* figure, const std::optional<double>& copies) {
      return std::string(figure) + " 0 " + (copies ? "ab " + PlainNumber(*copies) : none);
    };
    text += part("Deckungsbeitrag", c.marginZero) + ", " + part("Gewinn", c.profitZero);
  }
  // One missing threshold is enough to add the profit at full sell-through, which shows where the
  // run ends even if every copy sells.
  if (!c.marginZero || !c.profitZero) text += " (bei vollem Abverkauf Gewinn " + Fixed(c.fullProfit, 0) + ")";
  return text;
}

// `text` in lines of `width`, the first after `lead`, the others under the
// text after it.
std::string Indented(const std::string& lead, const std::string& text, int width) {
  std::string out;
  const std::string indent(static_cast<std::size_t>(Width(lead)), ' ');
  std::string head = lead;
  // The text keeps at least 20 characters per line however long `lead` is, so a line may then run
  // past `width`.
  for (const std::string& line : Wrapped(text, std::max(20, width - Width(lead)))) {
    out += TrimRight(head + line) + "\n";
    // From the second line on, blanks take the place of `lead`. They are counted in characters and
    // not in bytes, so an umlaut in it does not shift the text.
    head = indent;
  }
  return out;
}

}  // namespace

std::string PlainNumber(double value) {
  // In fixed notation a double can need over 300 characters, 309 digits for the largest, so the
  // buffer is far bigger than usual figures ask for.
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text = ec == std::errc() ? std::string(buffer, end) : Fixed(value, 2);
  // A difference of two values may carry the binary fraction's last
  // digits: two decimals then, as the fields show.
  if (const std::size_t point = text.find('.'); point != std::string::npos && text.size() - point > 5) {
    // The count above includes the point, so up to four decimals stay: 33.3333 is kept, while
    // 0.30000000000000004 becomes "0.30" and then "0.3".
    text = Fixed(value, 2);
    text.erase(text.find_last_not_of('0') + 1);
    // Two decimals are there at this step, so the removal of zeros stops at the point at the
    // latest: "100.00" becomes "100." and then "100", never "1".
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string PrintRunTable(const sheet::PrintRunGrid& grid, const std::string& file, const std::string& titleCp437,
                          int width) {
  width = std::max(width, 80);
  const std::size_t columns = grid.columns.size();
  Line head{Corner, {}, std::vector<bool>(columns, false)};
  for (const sheet::PrintRunColumn& c : grid.columns) head.cells.push_back(PlainNumber(c.run));
  // The levels right-aligned among themselves.
  int levelWidth = 0;
  for (double level : grid.levels) levelWidth = std::max(levelWidth, Width(Level(level)));
  std::vector<Line> levels;
  for (std::size_t l = 0; l < grid.levels.size(); ++l) {
    Line line{PadLeft(Level(grid.levels[l]), levelWidth), {}, {}};
    for (std::size_t c = 0; c < columns; ++c) {
      line.cells.push_back(Fixed(grid.columns[c].profit[l], 0));
      line.marked.push_back(grid.best[l] == c);
    }
    levels.push_back(std::move(line));
  }
  std::vector<Line> costs;
  // `cost` is a pointer to a member, so one lambda builds either cost row. No cell of these rows
  // is marked, as the best run is chosen by level.
  auto costLine = [&](const char* name, double sheet::PrintRunColumn::*cost) {
    Line line{name, {}, std::vector<bool>(columns, false)};
    for (const sheet::PrintRunColumn& c : grid.columns) line.cells.push_back(SheetInput(c.*cost));
    costs.push_back(std::move(line));
  };
  if (grid.perCopyQuoted) costLine(PerCopyHead, &sheet::PrintRunColumn::perCopyCost);
  if (grid.fixedQuoted) costLine(FixedHead, &sheet::PrintRunColumn::fixedCost);

  // Head and column widths are measured over all rows before the first block is printed, so the
  // row heads are equally wide in every block.
  int headWidth = Width(head.head);
  for (const std::vector<Line>* lines : {&levels, &costs})
    for (const Line& line : *lines) headWidth = std::max(headWidth, Width(line.head));
  headWidth += 1;
  std::vector<int> columnWidth(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    int w = Width(head.cells[c]);
    for (const std::vector<Line>* lines : {&levels, &costs})
      for (const Line& line : *lines) w = std::max(w, Width(line.cells[c]));
    columnWidth[c] = w + 2;  // a blank before, the mark after
  }

  std::string out = file + "  " + platform::Cp437ToUtf8(TrimRight(titleCp437)) + "\n";
  out += Indented("", "Gewinn je Abverkauf (Zeilen) und Druckauflage (Spalten), " + PlainNumber(grid.freeCopies) +
                          " Freiexemplare je Druckauflage", width);
  auto emit = [&](const Line& line, std::size_t first, std::size_t end) {
    std::string text = PadRight(line.head, headWidth);
    // If the widest cell has 5 characters, the column has 7: PadLeft fills 6 of them, which leaves
    // a blank before the figure, and the mark or a blank takes the last.
    for (std::size_t c = first; c < end; ++c)
      text += PadLeft(line.cells[c], columnWidth[c] - 1) + (line.marked[c] ? BestMark : " ");
    out += TrimRight(text) + "\n";
  };
  for (std::size_t first = 0; first < columns;) {
    // A block takes columns as long as they fit, but its first one in any case; otherwise `first`
    // would not move on and the loop would not end. With a head of 11, columns of 9 and a width of
    // 80, seven columns use 74, and the eighth would need 83.
    std::size_t end = first;
    int used = headWidth;
    while (end < columns && (end == first || used + columnWidth[end] <= width)) used += columnWidth[end++];
    out += "\n";
    emit(head, first, end);
    // One short of the block's width, so the rule ends under the last digit and leaves out the
    // place of the last mark.
    const std::string rule(static_cast<std::size_t>(used - 1), '-');
    out += rule + "\n";
    for (const Line& line : levels) emit(line, first, end);
    if (!costs.empty()) {
      out += rule + "\n";
      for (const Line& line : costs) emit(line, first, end);
    }
    first = end;
  }

  out += "\nVerkauf n\u00f6tig je Druckauflage (von den verk\u00e4uflichen Exemplaren):\n";
  for (const sheet::PrintRunColumn& c : grid.columns) {
    const std::string text = MustSell(c);
    // The part before the first ": " holds only the run and its copies for sale, so this split
    // puts the continuation lines under the sentence after it.
    const std::size_t colon = text.find(": ") + 2;
    out += Indented("  " + text.substr(0, colon), text.substr(colon), width);
  }
  // Without a column there is nothing for expectedBest to point at.
  if (grid.expected && columns > 0) {
    const sheet::PrintRunColumn& best = grid.columns[grid.expectedBest];
    // Stays empty for a single print run, and the bracket in the sentence is then left out.
    std::string others;
    for (std::size_t c = 0; c < columns; ++c)
      if (c != grid.expectedBest)
        others += (others.empty() ? "" : ", ") + PlainNumber(grid.columns[c].run) + ": " +
                  Fixed(grid.columns[c].expectedProfit, 0);
    out += "\n" + Indented("", "Bei erwartetem Abverkauf von " + Level(*grid.expected) +
                                   " bringt Druckauflage " + PlainNumber(best.run) + " den h\u00f6chsten Gewinn: " +
                                   Fixed(best.expectedProfit, 0) + (others.empty() ? "" : " (" + others + ")") + ".",
                           width);
  }
  std::string legend = std::string(BestMark) +
                       " h\u00f6chster Gewinn der Zeile (bei gleichem die kleinere Druckauflage). Abverkauf in % der "
                       "verk\u00e4uflichen Exemplare, auf ganze Exemplare gerundet; die nicht verkauften sind gedruckt "
                       "und nicht verkauft wie die Freiexemplare.";
  if (grid.perCopyQuoted || grid.fixedQuoted)
    legend += std::string(" ") +
              (grid.perCopyQuoted && grid.fixedQuoted
                   ? "St\u00fcckkosten (Var.Herstellst\u00fcckkosten) und Fixkosten (Fixe Herstellkosten)"
               : grid.perCopyQuoted ? "St\u00fcckkosten (Var.Herstellst\u00fcckkosten)"
                                    : "Fixkosten (Fixe Herstellkosten)") +
              " nach Angebot statt der Datei und ihrer Einzelposten.";
  legend += " Alles \u00fcbrige wie in der Datei.";
  out += "\n" + Indented("", legend, width);
  return out;
}

std::string PrintRunCsv(const sheet::PrintRunGrid& grid) {
  std::string out(CsvStart);
  // Rows without a best run pass an empty `last` and still get its separator, so every row has the
  // same number of fields.
  auto row = [&](const std::string& head, const std::vector<std::string>& cells, const std::string& last) {
    out += head;
    for (const std::string& cell : cells) out += ";" + cell;
    out += ";" + last;
    out += CsvLineEnd;
  };
  auto each = [&](auto value) {
    std::vector<std::string> cells;
    for (const sheet::PrintRunColumn& c : grid.columns) cells.push_back(value(c));
    return cells;
  };
  // Texts go through CsvText, numbers go in without quotes. The semicolon between fields leaves
  // the comma free as decimal mark: 33.3 is written as 33,3.
  row(CsvText("Abverkauf % / Druckauflage"), each([](const auto& c) { return Unrounded(c.run); }),
      CsvText("Beste Druckauflage"));
  // The last cell holds the print run itself and not its column number: with the runs 2000 and
  // 3000, a `best` of 1 gives 3000.
  for (std::size_t l = 0; l < grid.levels.size(); ++l)
    row(Unrounded(grid.levels[l]), each([l](const auto& c) { return Unrounded(c.profit[l]); }),
        Unrounded(grid.columns[grid.best[l]].run));
  row(CsvText("Var.Herstellst\u00fcckkosten"), each([](const auto& c) { return Unrounded(c.perCopyCost); }), "");
  row(CsvText("Fixe Herstellkosten"), each([](const auto& c) { return Unrounded(c.fixedCost); }), "");
  row(CsvText("Verk\u00e4ufliche Exemplare"), each([](const auto& c) { return Unrounded(c.forSale); }), "");
  auto copies = [](const std::optional<double>& n) { return n ? Unrounded(*n) : std::string(); };
  row(CsvText("Verkauf f\u00fcr Deckungsbeitrag 0"), each([&](const auto& c) { return copies(c.marginZero); }), "");
  row(CsvText("Verkauf f\u00fcr Gewinn 0"), each([&](const auto& c) { return copies(c.profitZero); }), "");
  row(CsvText("Gewinn bei vollem Abverkauf"), each([](const auto& c) { return Unrounded(c.fullProfit); }), "");
  if (grid.expected)
    row(CsvText("Erwartet " + PlainNumber(*grid.expected) + " %"),
        each([](const auto& c) { return Unrounded(c.expectedProfit); }),
        Unrounded(grid.columns[grid.expectedBest].run));
  return out;
}

}  // namespace lora::cli
