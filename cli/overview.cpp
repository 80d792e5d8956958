#include "cli/overview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cli/named_calculation.h"
#include "cli/text_table.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "sheet/edition.h"
#include "support/error_text.h"

namespace lora::cli {
namespace {

// A figure column: the short head of the table, the sheet's label for the
// CSV, the decimals shown in the table, whether a sum means something.
struct Column {
  const char* head;
  const char* label;
  int decimals;
  bool summed;
  // The member of OverviewRow to show, read as `row.*c.field`. A new figure needs the member, an
  // entry in Columns and an assignment in ReadOverview.
  double OverviewRow::*field;
};

const Column Columns[] = {
    {"Lp", "Ladenpreis", 2, false, &OverviewRow::price},
    {"Aufl.", "Verkaufsauflage", 0, false, &OverviewRow::copies},
    {"Umsatz", "Umsatz", 0, true, &OverviewRow::revenue},
    {"DB", "Deckungsbeitrag", 0, true, &OverviewRow::margin},
    {"DB%", "Deckungsspanne %", 1, false, &OverviewRow::marginPercent},
    {"Gewinn", "Gewinn", 0, true, &OverviewRow::profit},
    {"G%", "Gewinnspanne %", 1, false, &OverviewRow::profitPercent},
    {"DA I", "Deckungsauflage I", 0, false, &OverviewRow::coverI},
    {"DA II", "Deckungsauflage II", 0, false, &OverviewRow::coverII},
    {"MLp I", "Mindest-Lp I", 2, false, &OverviewRow::minPriceI},
    {"DS-Lp", "DS-Ladenpreis", 2, false, &OverviewRow::dsPrice},
};
constexpr int ColumnCount = sizeof Columns / sizeof Columns[0];

constexpr std::string_view CatalogueMask = "????????.dat";

// After the name of a file that ended early, and before its note below the table.
const std::string EndedEarlyMark = "*";

const char* const Legend =
    "Lp Ladenpreis, Aufl. Verkaufsauflage, DB Deckungsbeitrag, DB% Deckungsspanne, G% Gewinnspanne, "
    "DA Deckungsauflage, MLp Mindest-Lp, DS-Lp DS-Ladenpreis";

// Members of columns that are not summed stay 0 here, so both formatters have to leave them blank
// in the sum row instead of printing that 0.
OverviewRow SumRow(const std::vector<OverviewRow>& rows) {
  OverviewRow sum;
  sum.file = "Summe";
  for (const OverviewRow& row : rows) {
    if (!row.note.empty() || !row.warning.empty()) continue;
    for (const Column& c : Columns)
      if (c.summed) sum.*c.field += row.*c.field;
  }
  return sum;
}

// A code page 437 text cut to `width` characters (an ellipsis marks the cut),
// in UTF-8.
std::string Shortened(const std::string& cp437, int width) {
  if (width <= 0) return "";
  if (static_cast<int>(cp437.size()) <= width) return platform::Cp437ToUtf8(cp437);
  // The cut happens before the conversion, while one byte is one character. With width 10, a text
  // of 14 characters keeps its first nine, less trailing blanks, and the ellipsis takes one
  // column.
  return platform::Cp437ToUtf8(TrimRight(cp437.substr(0, width - 1))) + "\u2026";
}

}  // namespace

std::vector<OverviewRow> ReadOverview(const sheet::EditionSettings& ed, platform::FileSystem& files) {
  std::vector<OverviewRow> rows;
  sheet::Calculation calc(ed);
  const core::ThresholdRows& t = core::ThresholdRowsOf(ed.edition);
  // The catalogue's search and order, without its limit of 1000 entries.
  std::vector<std::string> names = files.Search(CatalogueMask, std::numeric_limits<std::size_t>::max());
  rows.reserve(names.size());
  for (std::string& found : names) {
    OverviewRow row;
    row.file = std::move(found);
    const std::string& name = row.file;
    try {
      const files::CalcFileRead read = LoadAsOnTheSheet(calc, files, name);
      if (!read.isCalcFile) {
        row.note = "keine Kalkulationsdatei";
      } else {
        const sheet::Calculation& p = calc;
        // The figures themselves, also where the sheet shows 0 for one
        // beyond its picture.
        const std::vector<double> r = sheet::Trial(p).Calculated().values;
        row.title = TrimRight(p.record.titleLine);
        row.price = p.record.inputs[core::PriceField];
        row.copies = p.record.inputs[core::CopiesSoldField];
        row.revenue = r[core::RevenueRow];
        row.margin = r[core::MarginRow];
        row.marginPercent = r[core::MarginPercentRow];
        row.profit = r[core::ProfitRow];
        row.profitPercent = r[core::ProfitPercentRow];
        row.coverI = r[t.cover1];
        row.coverII = r[t.cover2];
        row.minPriceI = r[t.minPrice1];
        row.dsPrice = r[t.dsPrice];
        if (read.EndedEarly()) row.warning = EndedEarlyNote(p.record, name, read.lines) + "; nicht in der Summe";
      }
    } catch (const platform::PlatformError& e) {
      row.note =
          "nicht lesbar, " + platform::Cp437ToUtf8(support::ErrorText(e.Number(), support::ErrorWording::InText));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

// A title as it is sorted: capitals, the umlauts as their vowels and ß as
// ss, as a German index orders them.
std::string SortKey(const std::string& cp437) {
  std::string key;
  for (char c : platform::Cp437Upper(cp437)) {
    switch (static_cast<unsigned char>(c)) {
      case 0x8E: key += 'A'; break;   // Ä
      case 0x99: key += 'O'; break;   // Ö
      case 0x9A: key += 'U'; break;   // Ü
      case 0xE1: key += "SS"; break;  // ß
      default: key += c;
    }
  }
  return key;
}

}  // namespace

void SortOverview(std::vector<OverviewRow>& rows, OverviewOrder order) {
  if (order == OverviewOrder::Name) return;
  // Rows without figures after those with figures, in the catalogue's order.
  std::stable_partition(rows.begin(), rows.end(), [](const OverviewRow& row) { return row.note.empty(); });
  auto withFigures = std::find_if(rows.begin(), rows.end(), [](const OverviewRow& row) { return !row.note.empty(); });
  if (order == OverviewOrder::Title) {
    std::stable_sort(rows.begin(), withFigures,
                     [](const OverviewRow& a, const OverviewRow& b) { return SortKey(a.title) < SortKey(b.title); });
    return;
  }
  double OverviewRow::*figure = order == OverviewOrder::Profit   ? &OverviewRow::profit
                                : order == OverviewOrder::Margin ? &OverviewRow::margin
                                                                 : &OverviewRow::profitPercent;
  std::stable_sort(rows.begin(), withFigures,
                   [figure](const OverviewRow& a, const OverviewRow& b) { return a.*figure > b.*figure; });
}

std::string OverviewTable(const std::vector<OverviewRow>& rows, int width) {
  std::string out;
  WriteOverviewTable(rows, width, [&out](std::string_view text) { out += text; });
  return out;
}

void WriteOverviewTable(const std::vector<OverviewRow>& rows, int width, const Write& write) {
  if (rows.empty()) {
    write("Keine Kalkulationsdateien (*.DAT) in diesem Verzeichnis.\n");
    return;
  }
  const OverviewRow sum = SumRow(rows);

  // Column widths: the widest of the head and the figures.
  int nameWidth = Width("Datei");
  // A file that ended early is marked after its name.
  auto shownName = [](const OverviewRow& row) {
    return platform::Cp437ToUtf8(row.file) + (row.warning.empty() ? "" : EndedEarlyMark);
  };
  for (const OverviewRow& row : rows) nameWidth = std::max(nameWidth, Width(shownName(row)));
  int figureWidth[ColumnCount];
  int figuresWidth = 0;
  for (int i = 0; i < ColumnCount; ++i) {
    const Column& c = Columns[i];
    int w = Width(c.head);
    for (const OverviewRow& row : rows)
      if (row.note.empty()) w = std::max(w, Width(Fixed(row.*c.field, c.decimals)));
    if (c.summed) w = std::max(w, Width(Fixed(sum.*c.field, c.decimals)));
    figureWidth[i] = w;
    figuresWidth += 1 + w;
  }
  int titleWidth = Width("Titel");
  for (const OverviewRow& row : rows) titleWidth = std::max(titleWidth, Width(platform::Cp437ToUtf8(row.title)));

  // One line per file while the title keeps a useful width; otherwise the
  // name and the title on one line and the figures on the next.
  constexpr int MinTitle = 16;
  const bool oneLine = nameWidth + 2 + std::min(titleWidth, MinTitle) + figuresWidth <= width;
  const int titleRoom = oneLine ? std::min(titleWidth, width - nameWidth - 2 - figuresWidth)
                                : std::min(titleWidth, width - nameWidth - 2);
  const int indent = oneLine ? 0 : 2;

  auto figures = [&](const OverviewRow& row) {
    std::string line;
    for (int i = 0; i < ColumnCount; ++i) {
      const Column& c = Columns[i];
      std::string text = (&row != &sum || c.summed) ? Fixed(row.*c.field, c.decimals) : "";
      line += " " + PadLeft(text, figureWidth[i]);
    }
    return line;
  };
  std::string heads;
  for (int i = 0; i < ColumnCount; ++i) heads += " " + PadLeft(Columns[i].head, figureWidth[i]);

  auto textPart = [&](const std::string& name, const std::string& title) {
    return PadRight(name, nameWidth) + "  " + PadRight(title, titleRoom);
  };
  // The table's lines, made twice: once to learn the widest line, which may
  // be the figures below name and title, wider than the terminal, and how
  // wide the rules are therefore; then to be written one by one.
  auto lines = [&](const std::function<void(std::string)>& emit, const std::function<void()>& rule) {
    if (oneLine) {
      emit(textPart("Datei", "Titel") + heads);
    } else {
      emit(textPart("Datei", "Titel"));
      emit(std::string(indent - 1, ' ') + heads);
    }
    rule();
    for (const OverviewRow& row : rows) {
      const std::string name = shownName(row);
      if (!row.note.empty()) {
        emit(textPart(name, "(" + row.note + ")"));
        continue;
      }
      const std::string title = Shortened(row.title, titleRoom);
      if (oneLine) {
        emit(textPart(name, title) + figures(row));
      } else {
        emit(textPart(name, title));
        emit(std::string(indent - 1, ' ') + figures(row));
      }
    }
    rule();
    if (oneLine) {
      emit(textPart(sum.file, "") + figures(sum));
    } else {
      emit(textPart(sum.file, ""));
      emit(std::string(indent - 1, ' ') + figures(sum));
    }
  };
  auto trimmed = [](std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  };
  int tableWidth = 0;
  lines([&](std::string line) { tableWidth = std::max(tableWidth, Width(trimmed(std::move(line)))); }, [] {});
  auto writeLine = [&](const std::string& line) {
    write(line);
    write("\n");
  };
  lines([&](std::string line) { writeLine(trimmed(std::move(line))); },
        [&] { writeLine(std::string(static_cast<std::size_t>(tableWidth), '-')); });
  for (const std::string& line : Wrapped(Legend, std::max(width, 20))) writeLine(trimmed(line));
  for (const OverviewRow& row : rows)
    if (!row.warning.empty())
      for (const std::string& line : Wrapped(EndedEarlyMark + " " + row.warning, std::max(width, 20)))
        writeLine(trimmed(line));
}

std::string OverviewCsv(const std::vector<OverviewRow>& rows) {
  std::string out;
  WriteOverviewCsv(rows, [&out](std::string_view text) { out += text; });
  return out;
}

void WriteOverviewCsv(const std::vector<OverviewRow>& rows, const Write& write) {
  std::string out(CsvStart);
  out += CsvText("Datei") + ";" + CsvText("Titel");
  for (const Column& c : Columns) out += std::string(";") + CsvText(c.label);
  out += ";" + CsvText("Hinweis") + "\r\n";
  auto line = [&](const OverviewRow& row, bool sumRow) {
    out += CsvText(platform::Cp437ToUtf8(row.file)) + ";" + CsvText(platform::Cp437ToUtf8(row.title));
    for (const Column& c : Columns) {
      out += ";";
      if (row.note.empty() && (!sumRow || c.summed)) out += Unrounded(row.*c.field);
    }
    const std::string& note = row.note.empty() ? row.warning : row.note;
    out += ";" + (note.empty() ? std::string() : CsvText(note)) + "\r\n";
    write(out);
    out.clear();
  };
  for (const OverviewRow& row : rows) line(row, false);
  if (!rows.empty()) line(SumRow(rows), true);
}

}  // namespace lora::cli
