// The shipped help text: code page 437 lines that fit the help viewer and
// name every key, file and label of the sheets. Against the program: every
// figure it quotes is what the calculation gives, each page carries its
// number and the contents and cross references point at the right pages,
// "Auflage" never stands alone for copies sold or print run, and the
// abbreviations of the sheets are explained.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "charts/draw_chart.h"
#include "core/calc_record.h"
#include "core/chart_rules.h"
#include "core/number_text.h"
#include "platform/cp437.h"
#include "platform/raster.h"
#include "sheet/sheet.h"
#include "tests/helpers.h"
#include "tests/matchers.h"
#include "tests/program_fixture.h"

namespace lora::shell {
namespace {

using lora::testing::ContainsBytes;
using ::testing::Contains;
using ::testing::Not;
using lora::testing::Trim;
using core::Edition;

constexpr int PageLines = 20;
constexpr Edition Editions[] = {Edition::General, Edition::Vga};

const char* Name(Edition e) { return e == Edition::Vga ? "LORAPIX" : "LORANDIX"; }

std::string Utf8(std::string_view cp437) { return platform::Cp437ToUtf8(cp437); }

// The help file as lines (CR LF taken off), in pages of 20 lines.
struct HelpText {
  std::vector<std::string> lines;

  HelpText() : lines(lora::testing::CrLfLines(lora::testing::ReadFile(std::string(LORA_SOURCE_DATA_DIR) + "/LORANDIX.HLP"))) {}
  int Pages() const { return static_cast<int>((lines.size() + PageLines - 1) / PageLines); }
  const std::string& Line(int page, int i) const { return lines[(page - 1) * PageLines + i]; }
  int LinesOn(int page) const { return std::min<int>(PageLines, static_cast<int>(lines.size()) - (page - 1) * PageLines); }
  // The first line of a page without its page number.
  std::string Heading(int page) const {
    const std::string& first = Line(page, 0);
    const std::size_t at = first.rfind("Seite ");
    return Trim(first.substr(0, at == std::string::npos ? first.size() : at));
  }
  std::vector<int> PagesHeaded(std::string_view prefix) const {
    std::vector<int> pages;
    for (int p = 1; p <= Pages(); ++p)
      if (Heading(p).starts_with(prefix)) pages.push_back(p);
    return pages;
  }
};

const HelpText& Help() {
  static const HelpText help;
  return help;
}

// Whether a page's heading is what a reference names: the name up to an
// opening bracket or a comma, in capitals, begins the heading.
bool HeadingIs(int page, std::string name) {
  for (const char* end : {" (", ","})
    if (auto at = name.find(end); at != std::string::npos) name.resize(at);
  return platform::Cp437Upper(Help().Heading(page)).starts_with(platform::Cp437Upper(name));
}

TEST(HelpText, EveryPageShowsItsNumberAndTheContentsAndReferencesPointAtTheRightPages) {
  const HelpText& h = Help();
  ASSERT_GE(h.Pages(), 20);
  for (int p = 1; p <= h.Pages(); ++p) {
    const std::string& first = h.Line(p, 0);
    const std::string number = "Seite " + std::to_string(p);
    EXPECT_TRUE(first.ends_with(" " + number)) << "page " << p << " begins: " << Utf8(first);
    EXPECT_EQ(first.size(), 74u) << "the page number stands at the right edge of page " << p;
    EXPECT_FALSE(h.Heading(p).empty()) << "page " << p << " has a heading";
  }

  // The contents on page 1: entries "N  Name" or "N-M  Name", in columns.
  int contentsLine = -1;
  for (int i = 0; i < PageLines; ++i)
    if (h.Line(1, i).starts_with("Inhalt")) contentsLine = i;
  ASSERT_GE(contentsLine, 0) << "page 1 holds the contents";
  struct Entry {
    int from, to;
    std::string name;
  };
  std::vector<Entry> entries;
  const std::regex entry(R"((\d+)(?:-(\d+))? +(\S+(?: \S+)*))");
  for (int i = contentsLine + 1; i < PageLines && std::regex_search(h.Line(1, i), std::regex(R"(^ +\d)")); ++i) {
    const std::string& line = h.Line(1, i);
    for (std::sregex_iterator m(line.begin(), line.end(), entry), end; m != end; ++m) {
      const int from = std::stoi((*m)[1]);
      entries.push_back({from, (*m)[2].matched ? std::stoi((*m)[2]) : from, (*m)[3]});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.from < b.from; });
  int next = 2;  // every page after the first, once
  for (const Entry& e : entries) {
    EXPECT_EQ(e.from, next) << "contents entry " << Utf8(e.name);
    EXPECT_GE(e.to, e.from) << "contents entry " << Utf8(e.name);
    for (int p = e.from; p <= e.to && p <= h.Pages(); ++p)
      EXPECT_TRUE(HeadingIs(p, e.name)) << "contents: " << Utf8(e.name) << " on page " << p << ", which is "
                                        << Utf8(h.Heading(p));
    next = e.to + 1;
  }
  EXPECT_EQ(next, h.Pages() + 1) << "the contents name every page";

  // References in the text are written "Seite N (Name)", so that each one
  // can be checked.
  const std::regex reference(R"(Seite (\d+)( \(([^)]+)\))?)");
  int references = 0;
  for (int p = 1; p <= h.Pages(); ++p) {
    for (int i = 1; i < h.LinesOn(p); ++i) {
      const std::string& line = h.Line(p, i);
      for (std::sregex_iterator m(line.begin(), line.end(), reference), end; m != end; ++m, ++references) {
        ASSERT_TRUE((*m)[2].matched) << "page " << p << ": a reference without the name of its page: "
                                     << Utf8(line);
        const int target = std::stoi((*m)[1]);
        ASSERT_LE(target, h.Pages()) << Utf8(line);
        EXPECT_TRUE(HeadingIs(target, (*m)[3])) << "page " << p << " refers to " << Utf8((*m)[0].str()) << ", which is "
                                                << Utf8(h.Heading(target));
      }
    }
  }
  EXPECT_GE(references, 3);
}

// ---------------------------------------------------------------------------
// The figures.

// A result as the sheet shows it, without the blanks on its left.
std::string Shown(double value) { return Trim(core::FormatResultPicture(value)); }

// The worked example as the help's input pages give it: each input label (as
// the sheet shows it) followed by its value in the field's picture; inputs
// it does not name stay 0. In the general edition the five rates are the
// constants, named by the same labels.
core::CalcRecord ExampleInputs(Edition e, std::vector<std::string>* named = nullptr) {
  const HelpText& h = Help();
  core::CalcRecord record = core::MakeCalcRecord(e);
  std::vector<std::pair<std::string, double*>> fields;
  for (std::size_t i = 0; i < record.inputLabels.size(); ++i) fields.push_back({record.inputLabels[i], &record.inputs[i]});
  for (int n = 1; n <= core::ConstantCount && core::HasConstants(e); ++n)
    fields.push_back({record.constantLabels[n], &record.constants[n]});
  for (auto& [label, value] : fields) {
    int found = 0;
    for (int p : h.PagesHeaded("BEISPIEL ZUM NACHRECHNEN")) {
      for (int i = 1; i < h.LinesOn(p); ++i) {
        const std::string& line = h.Line(p, i);
        for (std::size_t at = line.find(label); at != std::string::npos; at = line.find(label, at + 1)) {
          ++found;
          const std::string text = line.substr(at + label.size(), core::FieldTextLength);
          *value = std::stod(Trim(text));
          EXPECT_EQ(text, core::FormatInputPicture(*value)) << Utf8(label) << " as the sheet shows it";
          if (named) named->push_back(label);
        }
      }
    }
    EXPECT_LE(found, 1) << Utf8(label) << " is given once";
  }
  return record;
}

struct Results {
  core::ResultTable totals, perCopy;
};

Results Calculated(const core::CalcRecord& record) {
  Results r{core::MakeResultTable(record.edition), core::MakeResultTable(record.edition)};
  core::Calculate(record, r.totals);
  r.perCopy = r.totals;
  core::DivideByCopiesSold(record, r.perCopy);
  return r;
}

// Where a checked figure stands in the help: line index and columns.
struct Span {
  std::size_t line, from, to;
};

// A result row of the example as the help shows it.
struct ShownRow {
  Edition edition;
  int row;
  std::string figure;
};

// The result pages of the example: result labels followed by their figure.
// A line of only "LORANDIX" and "LORAPIX" splits the following lines of its
// page into columns, one per edition; without one a line counts for both.
std::vector<Span> CheckExampleResults(std::vector<ShownRow>* rows = nullptr) {
  const HelpText& h = Help();
  std::map<Edition, core::ResultTable> results;
  std::map<Edition, std::set<int>> quoted;
  for (Edition e : Editions) results[e] = Calculated(ExampleInputs(e)).totals;
  std::vector<Span> checked;
  for (int p : h.PagesHeaded("BEISPIEL ZUM NACHRECHNEN")) {
    struct Column {
      std::size_t from;
      std::vector<Edition> editions;
    };
    std::vector<Column> columns = {{0, {Edition::General, Edition::Vga}}};
    for (int i = 1; i < h.LinesOn(p); ++i) {
      const std::size_t index = (p - 1) * PageLines + i;
      const std::string& line = h.lines[index];
      if (std::regex_match(line, std::regex(R"( *(LORANDIX|LORAPIX)( +(LORANDIX|LORAPIX))* *)"))) {
        columns.clear();
        for (Edition e : Editions)
          if (auto at = line.find(Name(e)); at != std::string::npos) columns.push_back({at, {e}});
        std::sort(columns.begin(), columns.end(), [](auto& a, auto& b) { return a.from < b.from; });
        columns.front().from = 0;
        continue;
      }
      for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::size_t end = c + 1 < columns.size() ? columns[c + 1].from : line.size();
        if (columns[c].from >= line.size()) continue;
        const std::string part = line.substr(columns[c].from, end - columns[c].from);
        for (Edition e : columns[c].editions) {
          const core::ResultTable& r = results[e];
          for (std::size_t row = 0; row < r.labels.size(); ++row) {
            const std::size_t at = part.find(r.labels[row]);
            if (at == std::string::npos) continue;
            const std::size_t from = part.find_first_not_of(' ', at + r.labels[row].size());
            if (from == std::string::npos) {
              ADD_FAILURE() << "no figure after the label: " << Utf8(line);
              continue;
            }
            const std::size_t to = std::min(part.find(' ', from), part.size());
            EXPECT_EQ(part.substr(from, to - from), Shown(r.values[row]))
                << Name(e) << ", page " << p << ": " << Utf8(r.labels[row]);
            quoted[e].insert(static_cast<int>(row));
            if (rows) rows->push_back({e, static_cast<int>(row), part.substr(from, to - from)});
            checked.push_back({index, columns[c].from + from, columns[c].from + to});
          }
        }
      }
    }
  }
  for (Edition e : Editions)
    EXPECT_EQ(quoted[e].size(), results[e].values.size()) << "the example shows every result row of " << Name(e);
  return checked;
}

// Figures quoted in running text, each by the exact text it stands in: the
// worked example with some inputs changed, as totals or per copy (F9).
struct Quote {
  const char* text;  // code page 437; ends with the figure
  Edition edition;
  int row;
  std::vector<std::pair<int, double>> inputs;
  bool perCopy = false;
};
const std::vector<Quote>& Quotes() {
  static const std::vector<Quote> quotes = {
      {"Umsatz 11.215", Edition::General, 0, {}, true},
      {"Deckungsbeitrag -1.267", Edition::General, 7, {}, true},
      {"23.37 ergibt Deckungsbeitrag 1.972", Edition::General, 7, {{0, 23.37}}},
      {"33.28 ergibt Gewinn 2.093", Edition::General, 10, {{0, 33.28}}},
      {"42.23 ergibt Gewinnspanne 10.005", Edition::General, 11, {{0, 42.23}}},
      {"DS-Verkaufsauflage 881.418", Edition::General, 15, {{0, 45}}},
      {"Deckungsauflage II 504.602", Edition::General, 19, {{0, 45}}},
      {"DB-Ladenpreis 28.675", Edition::Vga, 24, {}},
      // Deckungsauflage I typed back at a price of 45 with the production
      // costs of the print run kept: the margin is the overhead shown before,
      // the profit is not 0.
      {"Gemeinkosten 5,046.729", Edition::General, 9, {{0, 45}}},
      {"Deckungsbeitrag 5,046.886", Edition::General, 7, {{0, 45}, {1, 811.43}, {6, 7200}, {7, 0}}},
      {"Gewinn 951.819", Edition::General, 10, {{0, 45}, {1, 811.43}, {6, 7200}, {7, 0}}},
  };
  return quotes;
}

TEST(HelpText, EveryFigureItQuotesIsWhatTheCalculationGives) {
  const HelpText& h = Help();
  std::vector<std::string> named;
  ExampleInputs(Edition::Vga, &named);
  EXPECT_GE(named.size(), 18u) << "the example names its inputs, rates and the target contribution margin";
  EXPECT_EQ(ExampleInputs(Edition::General).constants, (std::vector<double>{0, 7, 10, 5, 20, 10}))
      << "the rates are named by the constants' labels too";

  std::vector<Span> checked = CheckExampleResults();
  EXPECT_GE(checked.size(), 40u);

  for (const Quote& q : Quotes()) {
    SCOPED_TRACE(Utf8(q.text));
    core::CalcRecord record = ExampleInputs(q.edition);
    for (auto [index, value] : q.inputs) record.inputs[index] = value;
    const Results r = Calculated(record);
    const std::string text = q.text;
    EXPECT_EQ(text.substr(text.rfind(' ') + 1), Shown((q.perCopy ? r.perCopy : r.totals).values[q.row]));
    int found = 0;
    for (std::size_t i = 0; i < h.lines.size(); ++i)
      for (std::size_t at = h.lines[i].find(text); at != std::string::npos; at = h.lines[i].find(text, at + 1), ++found)
        checked.push_back({i, at, at + text.size()});
    EXPECT_GT(found, 0) << "the help quotes it";
  }

  // Every figure with the results' three decimals is one of those checked,
  // but for typed texts that are no results.
  for (const std::string typed : {"1.500 ist 1.5", "3.000 ist mehrdeutig"}) {
    int found = 0;
    for (std::size_t i = 0; i < h.lines.size(); ++i)
      if (auto at = h.lines[i].find(typed); at != std::string::npos) {
        checked.push_back({i, at, at + 5});
        ++found;
      }
    EXPECT_EQ(found, 1) << typed;
  }
  const std::regex figure(R"((^|[^0-9.,])(-?[0-9][0-9,]*\.[0-9]{3})(?![0-9]))");
  for (std::size_t i = 0; i < h.lines.size(); ++i) {
    const std::string& line = h.lines[i];
    for (std::sregex_iterator m(line.begin(), line.end(), figure), end; m != end; ++m) {
      const std::size_t from = m->position(2), to = from + m->length(2);
      const bool covered = std::any_of(checked.begin(), checked.end(),
                                       [&](const Span& s) { return s.line == i && s.from <= from && to <= s.to; });
      EXPECT_TRUE(covered) << "line " << i + 1 << " quotes " << (*m)[2] << ", which no check covers: " << Utf8(line);
    }
  }
}

// The numbers the help's page on fields gives as typed, as a field reads
// them: a point or a comma as decimal mark and no thousands separators.
TEST(HelpText, TypedNumbersAreReadAsTheHelpSays) {
  struct Case {
    const char* says;  // code page 437
    const char* typed;
    double value;
  };
  const Case cases[] = {
      {"24.80 wie 24,80", "24.80", 24.8},
      {"24.80 wie 24,80", "24,80", 24.8},
      {"12,5 ist 12.5", "12,5", 12.5},
      {"Tausender ohne Trennzeichen: 1500 (1.500 ist 1.5, nicht 1500)", "1500", 1500},
      {"Tausender ohne Trennzeichen: 1500 (1.500 ist 1.5, nicht 1500)", "1.500", 1.5},
      {"Tausender ohne Trennzeichen: 1500 (1.500 ist 1.5, nicht 1500)", "1,500", 1.5},
      {"Leerzeichen z\x84hlen nicht", "1 500", 1500},
      {"2E3 oder 2D3 ist 2000", "2E3", 2000},
      {"2E3 oder 2D3 ist 2000", "2D3", 2000},
      {"Das Lesen endet beim ersten Zeichen, das nicht zur Zahl geh\x94rt", "12x5", 12},
      {"Werte ab einer Million und negative Werte werden zu 0", "1000000", 0},
      {"Werte ab einer Million und negative Werte werden zu 0", "-5", 0},
  };
  std::string text;
  for (const std::string& line : Help().lines) text += line + " ";
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << Utf8(c.says) << ": " << c.typed);
    EXPECT_THAT(text, ContainsBytes(c.says)) << "the help says so";
    EXPECT_EQ(core::ValueFromFieldText(c.typed), c.value);
  }
}

// The chart pages: the break-even line stands at Mindest-Lp II over the
// price and at Verkaufsauflage II (every copy sold also printed) over the
// copies sold, for totals and per copy alike.
TEST(HelpText, TheChartsBreakEvenLineIsWhereTheHelpSaysItIs) {
  for (Edition e : Editions) {
    for (char axis : {'L', 'V'}) {
      for (char scale : {'G', 'S'}) {
        SCOPED_TRACE(::testing::Message() << Name(e) << " " << axis << scale);
        lora::testing::ProgramFixture f(e == Edition::Vga ? sheet::VgaEdition() : sheet::GeneralEdition());
        sheet::Program& p = f.P();
        p.record = ExampleInputs(e);
        p.record.inputs[0] = 45;  // both charts are allowed at this price
        p.results = core::MakeResultTable(e);
        p.GraphicsMode = 12;
        p.ChartStep = 1;
        sheet::Calculate(p);
        core::CalcRecord asVga = ExampleInputs(Edition::Vga);
        asVga.inputs[0] = 45;
        const core::ResultTable vga = Calculated(asVga).totals;
        const double expected = axis == 'L' ? vga.values[19] : vga.values[23];  // Mindest-Lp II, Verkaufsauflage II

        platform::Raster raster(*platform::GeometryOfMode(12, e == Edition::Vga ? 60 : 0));
        const charts::ChartFigures fig = charts::DrawChartOnto(p, {axis, scale, false}, raster);
        const double xstep = fig.xmax / 512;
        EXPECT_GE(fig.breakEvenAxisValue, expected);
        EXPECT_LT(fig.breakEvenAxisValue - xstep, expected) << "the first point at or above it";
      }
    }
  }
}

// The charts the help says the example allows, by the rules the chart
// dialog applies.
TEST(HelpText, TheExamplesChartsAreAllowedAndRefusedAsTheHelpSays) {
  struct Case {
    const char* says;  // what the chart page says
    Edition edition;
    double price;
    bool dbChart, priceBlocked, runBlocked;
  };
  const Case cases[] = {
      {"zeichnet F7 nur L", Edition::General, 20, false, false, true},
      {"zeichnet F7 nur L", Edition::Vga, 20, false, false, true},
      {"Bei Ladenpreis 45 zeichnet LORANDIX auch V", Edition::General, 45, false, false, false},
      {"F3 in LORAPIX zeichnet nur V", Edition::Vga, 20, true, true, false},
  };
  std::string text;
  for (const std::string& line : Help().lines) text += line + " ";
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.says << " (" << Name(c.edition) << ")");
    EXPECT_THAT(text, ContainsBytes(c.says)) << "the help says so";
    core::CalcRecord record = ExampleInputs(c.edition);
    record.inputs[0] = c.price;
    const core::ChartBlocks blocks = core::ChartsBlocked(c.edition, Calculated(record).totals, c.dbChart);
    EXPECT_EQ(blocks.PriceChartBlocked, c.priceBlocked);
    EXPECT_EQ(blocks.RunChartBlocked, c.runBlocked);
  }
}

// Where the help says the clock runs and where it stands, against the
// charts of each program and mode: the ticker runs while the chart shows
// only where its head line holds the clock. (That the clock stands while a
// printer is waited for, and catches up between lines, the transfer tests
// show.)
TEST(HelpText, TheClockRunsAndStandsWhereTheHelpSays) {
  std::string text;
  for (const std::string& line : Help().lines) text += line + " ";
  for (const char* says :
       {"In der farbigen Grafik von LORANDIX l\x84uft die Uhr in der Kopfzeile weiter.",
        "In der Grafik von LORAPIX und mit zwei Farben (640 x 200) hat die Kopfzeile keinen Platz f\x81r sie: Die "
        "Uhr steht",
        "Geht der Drucker mitten im Ausdruck aus, wartet das Programm, und die Uhr steht so lange",
        "Die Uhr oben rechts l\x84uft in den Dialogen weiter; wann sie steht, sagen"})
    EXPECT_THAT(text, ContainsBytes(says)) << "the help says: " << Utf8(says);
  EXPECT_THAT(text, Not(ContainsBytes("jedem Dialog"))) << "not every wait keeps the clock going";

  struct Case {
    Edition edition;
    int mode;  // the best mode the display offers
    bool runs;
  };
  for (const Case& c : {Case{Edition::General, 12, true}, Case{Edition::General, 9, true},
                        Case{Edition::General, 2, false}, Case{Edition::Vga, 12, false}}) {
    SCOPED_TRACE(::testing::Message() << Name(c.edition) << " mode " << c.mode);
    std::set<int> modes;
    for (int m : {2, 9, 12})
      if (m <= c.mode) modes.insert(m);
    lora::testing::ProgramFixture f(c.edition == Edition::Vga ? sheet::VgaEdition() : sheet::GeneralEdition(), modes);
    f.Then([&] { f.P().record = ExampleInputs(c.edition); });
    f.Key(lora::testing::keys::F(7)).Key("x").Type("L").Key(lora::testing::keys::Enter).Type("G");
    f.Key(lora::testing::keys::F(10)).Then([&] {
      ASSERT_TRUE(f.console.ShowingRaster());
      EXPECT_EQ(f.machine.TickerRunning(), c.runs);
    });
    f.Key(lora::testing::keys::Esc).Then([&] { EXPECT_TRUE(f.machine.TickerRunning()) << "on the sheet"; });
    f.Quit();
    f.Run();
  }
}

// The example typed into each program as a user would: the sheet shows the
// result rows the help shows.
TEST(HelpText, TheExampleTypedIntoTheSheetShowsTheResultsOfTheHelp) {
  std::vector<ShownRow> shown;
  CheckExampleResults(&shown);
  for (Edition e : Editions) {
    SCOPED_TRACE(Name(e));
    lora::testing::ProgramFixture f(e == Edition::Vga ? sheet::VgaEdition() : sheet::GeneralEdition());
    const core::CalcRecord example = ExampleInputs(e);
    auto typed = [](double value) { return value == 0 ? std::string() : Trim(core::FormatInputPicture(value)); };
    for (double value : example.inputs) f.Enter(typed(value));
    if (core::HasConstants(e)) {
      f.Key(lora::testing::keys::F(3));
      for (int n = 1; n <= core::ConstantCount; ++n) f.Enter(typed(example.constants[n]));
      f.Key(lora::testing::keys::F(10));
    }
    f.Then([&] {
      int rows = 0;
      for (const ShownRow& r : shown) {
        if (r.edition != e) continue;
        ++rows;
        const int screenRow = f.Ed().firstRow + r.row;
        EXPECT_EQ(f.Text(screenRow, sheet::ResultLabelCol, core::ResultLabelLength),
                  Utf8(core::ResultLabelList(e)[r.row])) << "result row " << r.row;
        EXPECT_EQ(Trim(f.Text(screenRow, sheet::ResultValueCol, 17)), r.figure) << Utf8(core::ResultLabelList(e)[r.row]);
      }
      EXPECT_EQ(rows, core::ResultCount(e));
    });
    f.Quit();
    f.Run();
  }
}

// ---------------------------------------------------------------------------
// Words.

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }

TEST(HelpText, AuflageStandsOnlyInCompoundsThatSayWhichOneIsMeant) {
  // "Verkaufsauflage" for copies sold, "Druckauflage" for the print run;
  // the bare word only inside a quoted program text.
  std::string text;
  for (const std::string& line : Help().lines) text += line + "\n";
  bool quoted = false;
  std::string outside;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    outside += quoted ? ' ' : c;
  }
  EXPECT_FALSE(quoted) << "quotes are closed";
  std::string lower;
  for (char c : outside) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (std::size_t at = lower.find("auflage"); at != std::string::npos; at = lower.find("auflage", at + 1)) {
    // After a letter or a hyphen it is part of a compound or an option
    // ("--auflagen").
    const bool alone = at == 0 || !(IsLetter(static_cast<unsigned char>(lower[at - 1])) || lower[at - 1] == '-');
    EXPECT_FALSE(alone) << "\"Auflage\" alone: ..." << Utf8(outside.substr(at > 30 ? at - 30 : 0, 60)) << "...";
  }
  EXPECT_THAT(text, ContainsBytes("Druckauflage"));
  EXPECT_THAT(text, ContainsBytes("Verkaufsauflage"));
}

TEST(HelpText, TheAbbreviationsOfBothSheetsAreExplained) {
  const HelpText& h = Help();
  const std::vector<int> pages = h.PagesHeaded("ABK\x9aRZUNGEN");
  ASSERT_EQ(pages.size(), 1u);
  // The explained abbreviations: the first column of the page's lines,
  // several separated by commas.
  std::set<std::string> explained;
  for (int i = 2; i < h.LinesOn(pages[0]); ++i) {
    std::string key = h.Line(pages[0], i);
    key.resize(std::min(key.find("  "), key.size()));
    for (std::size_t from = 0; from < key.size();) {
      std::size_t to = std::min(key.find(", ", from), key.size());
      explained.insert(key.substr(from, to - from));
      from = to + 2;
    }
  }
  // Each abbreviation with a text of the program that holds it.
  const std::vector<std::pair<std::string, std::string>> abbreviations = {
      {"Lp", "Honorarsatz/Lp......... "},
      {"Nlp", "Honorarsatz/Nlp........ "},
      {"Np", "Vertriebskostensatz/Np. "},
      {"anr.", "Honorargarantie (anr.). "},
      {"DB", "* DB-Ladenpreis......"},
      {"DS", "  DS-Ladenpreis......"},
      {"Mindest-Lp", "* Mindest-Lp  I......"},
      {"I", "  Deckungsauflage  I."},
      {"II", "  Deckungsauflage II."},
      {"Var.", "Var.Herstellstückkosten "},
      {"Honorarstückko.", "Honorarstückko. (anr.). "},
      {"Absatzhon.", "  Absatzhon.  (anr.)."},
      {"HK-fix", "HK-fix 1                "},
      {"Hk-var.", "Hk-var. 1               "},
      {"So.", "So. Kosten 1            "},
      {"Sonst.", "Sonst. Erlöse 1         "},
      {"Stück-R", "F9 = Stück-R"},
  };
  std::string programTexts;
  for (Edition e : Editions) {
    for (const auto* list : {&core::InputLabelList(e), &core::ResultLabelList(e)})
      for (const std::string& label : *list) programTexts += label + "|";
    const sheet::EditionSettings& ed = e == Edition::Vga ? sheet::VgaEdition() : sheet::GeneralEdition();
    programTexts += ed.keyLine1a + ed.keyLine1b + ed.keyLine2a + ed.keyLine2b + "|";
  }
  for (const std::string& label : core::DetailLabelList()) programTexts += label + "|";
  for (const auto& [abbreviation, where] : abbreviations) {
    const std::string text = platform::Utf8ToCp437(where);
    EXPECT_THAT(programTexts, ContainsBytes(text)) << "the program shows " << where;
    EXPECT_THAT(explained, Contains(platform::Utf8ToCp437(abbreviation))) << abbreviation << " is explained";
  }
  // The short words of the chart messages.
  for (const char* word : {"LP", "VA", "Fehler-Nr."}) EXPECT_THAT(explained, Contains(word)) << word;
}

// The label without its sign, its dots and what follows them: the name a
// reader looks for in the help text ("- Herstellungskosten." gives
// "Herstellungskosten", "  Mindest-Lp ......I." gives "Mindest-Lp").
std::string Stem(std::string label) {
  label.erase(0, label.find_first_not_of("-+=* "));
  for (const char* end : {"..", "  ", " (", ".%"})
    if (auto at = label.find(end); at != std::string::npos) label.resize(at);
  label.erase(label.find_last_not_of(". ") + 1);
  return label;
}

TEST(HelpFile, TheShippedHelpIsCodePage437TextOfShortLinesThatExplainsTheSheet) {
  const std::string text = lora::testing::ReadFile(std::string(LORA_SOURCE_DATA_DIR) + "/LORANDIX.HLP");
  ASSERT_FALSE(text.empty());
  ASSERT_TRUE(text.ends_with("\r\n"));
  std::size_t lines = 0;
  for (std::size_t pos = 0; pos < text.size(); ++lines) {
    const std::size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos) << "line " << lines + 1 << " ends with CR LF";
    const std::string line = text.substr(pos, end - pos);
    EXPECT_LE(line.size(), 74u) << "line " << lines + 1 << ": " << platform::Cp437ToUtf8(line);
    for (unsigned char c : line) EXPECT_GE(c, 32) << "control character in line " << lines + 1;
    if (!line.empty()) {
      EXPECT_NE(line.back(), ' ') << "trailing blank in line " << lines + 1;
    }
    pos = end + 2;
  }
  EXPECT_GE(lines, 200u) << "several pages of 20 lines";

  // Code page 437, not UTF-8: the umlauts are single bytes.
  EXPECT_THAT(text, ContainsBytes("f\x81r"));
  EXPECT_THAT(text, Not(ContainsBytes("\xC3")));

  std::vector<std::string> terms = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "Tab", "Esc",
                                    "Alt+1", "Alt+0", "Alt+T", "Alt+R", "Bild auf", "Bild ab", "Einfg", "Entf",
                                    ".DAT", "LORANDIX.DAT", "LORANDIX.DRK", "LORANDIX.PNG", "LORANDIX.HLP",
                                    "HK-fix", "Hk-var.", "So. Kosten", "Sonst. Erl\x94se"};
  for (core::Edition e : {core::Edition::General, core::Edition::Vga}) {
    for (const std::string& label : core::InputLabelList(e)) terms.push_back(Stem(label));
    for (const std::string& label : core::ResultLabelList(e)) terms.push_back(Stem(label));
  }
  for (const std::string& term : terms)
    EXPECT_THAT(text, ContainsBytes(term)) << "the help does not mention " << platform::Cp437ToUtf8(term);
}

}  // namespace
}  // namespace lora::shell
