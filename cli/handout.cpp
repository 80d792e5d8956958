/*
 * Builds the PDF handout of one or more calculations and the figures it needs around them.
 * MakeHandout turns each title into a section of blocks, each with a height measured in advance
 * and a closure that draws it later at a given top; several titles get a comparison section in
 * front. It then places the blocks on pages, counts the report pages as well, and only then draws,
 * because each footer names the total. The order is measure, place, draw, append the reports, set
 * the bookmarks. Height functions and their drawing counterparts must advance by the same steps,
 * or blocks overlap.
 */
#include "cli/handout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "cli/comparison.h"
#include "cli/goal_seek.h"
#include "cli/grid.h"
#include "cli/handout_chart.h"
#include "cli/named_calculation.h"
#include "cli/text_table.h"
#include "core/german_figures.h"
#include "core/number_text.h"
#include "core/threshold_sentences.h"
#include "platform/cp437.h"
#include "platform/error.h"
#include "platform/pdf_document.h"
#include "print/report.h"
#include "print/report_pdf.h"
#include "sheet/print_run.h"

namespace lora::cli {
namespace {

using platform::PdfAlign;
using platform::PdfColour;
using platform::PdfDocument;
using platform::PdfFace;
using platform::PdfStroke;
using platform::PdfTextStyle;

// The page: A4 upright, in points.
constexpr double PageWidth = platform::pdf_page::Width;
constexpr double PageHeight = platform::pdf_page::Height;
constexpr double Left = 56;
constexpr double Right = PageWidth - 56;
constexpr double Width = Right - Left;
constexpr double Top = 58;
// The limit for blocks. The footer's baseline lies 24 points below it and the running head's, at
// 36, lies 22 points above Top, so both stay clear of whatever the blocks draw between Top and
// Bottom.
constexpr double Bottom = PageHeight - 52;
constexpr double FooterLine = PageHeight - 28;
constexpr double Gap = 18;  // between blocks

const PdfColour Black{0, 0, 0};
const PdfColour Grey{0.4, 0.4, 0.4};
const PdfColour Rule{0.75, 0.75, 0.75};
const PdfColour Shade{0.93, 0.95, 0.98};
const PdfColour Best{0.84, 0.93, 0.84};
const PdfColour LossRed{0.7, 0.1, 0.1};
const PdfColour ProfitGreen{0.1, 0.45, 0.15};

PdfTextStyle Style(double size, PdfFace face = PdfFace::Sans, PdfAlign align = PdfAlign::Left, PdfColour colour = Black) {
  PdfTextStyle s;
  s.face = face;
  s.size = size;
  s.colour = colour;
  s.align = align;
  return s;
}

PdfStroke Stroke(double width, PdfColour colour) {
  PdfStroke s;
  s.width = width;
  s.colour = colour;
  return s;
}

std::string Utf8(const std::string& cp437) { return platform::Cp437ToUtf8(cp437); }

// Strips spaces only, from both ends. For a text of nothing but spaces find_last_not_of gives
// npos, npos + 1 wraps to 0 and the first erase empties the text, which leaves the second with
// nothing to do.
std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

// The lines of `text` no wider than `width`.
std::vector<std::string> Wrap(PdfDocument& pdf, const std::string& text, double width, PdfFace face, double size) {
  // Measured in the very face and size given, so a caller has to draw the lines with the same face
  // and size, or scale width and size together.
  return WrappedWhere(text, [&](const std::string& line) { return pdf.TextWidth(line, face, size) <= width; });
}

// ---------------------------------------------------------------- figures

struct Figures {
  std::string currency;
  std::string Money(double v) const { return core::GermanMoney(v, currency); }
};

// The kind of a figure of the sheet, for its German form.
enum class Kind { Money, Copies, CopiesAtLeast, Rate, Percent, Number };

// The one place where a kind becomes text; first page, detail of inputs and comparison go through
// it, so a figure looks the same wherever it appears. The return after the switch is for a value
// outside the enumeration.
std::string Form(const Figures& f, Kind kind, double v) {
  switch (kind) {
    case Kind::Money: return f.Money(v);
    case Kind::Copies: return core::GermanCopies(v);
    case Kind::CopiesAtLeast: return core::GermanCopiesAtLeast(v);
    case Kind::Rate: return core::GermanRate(v);
    case Kind::Percent: return core::GermanPercent(v);
    case Kind::Number: return core::GermanNumber(v, 2);
  }
  return {};
}

// Told apart by the row numbers of the edition passed in, since the same threshold can stand in a
// different row in another edition. ResultKind asks this only for rows from rows.first on; what is
// not a price there is a number of copies.
bool IsPriceThreshold(int ThresholdRows_row, const core::ThresholdRows& rows) {
  return ThresholdRows_row == rows.dsPrice || ThresholdRows_row == rows.minPrice1 ||
         ThresholdRows_row == rows.minPrice2 || ThresholdRows_row == rows.dbPrice;
}

// How a result row of the sheet is written.
Kind ResultKind(core::Edition e, int row) {
  // The order of the tests matters: the two percentages come first, then the two rows that have
  // their meaning only in the VGA edition, then the thresholds from rows.first on. Whatever is
  // left is an amount of money.
  const core::ThresholdRows& rows = core::ThresholdRowsOf(e);
  if (row == core::MarginPercentRow || row == core::ProfitPercentRow) return Kind::Percent;
  if (e == core::Edition::Vga && row == core::PrintRunRow) return Kind::Copies;
  if (e == core::Edition::Vga && row == core::MultiplierRow) return Kind::Number;
  if (row >= rows.first) return IsPriceThreshold(row, rows) ? Kind::Money : Kind::CopiesAtLeast;
  return Kind::Money;
}

// How an input field of the sheet is written.
Kind InputKind(int field) {
  switch (field) {
    case core::CopiesSoldField:
    case core::FreeCopiesField: return Kind::Copies;
    case core::DiscountField:
    // The royalty fields that are a share of a price: 8 to 10 for the plain royalty, 13 to 15 for
    // the one credited against the guarantee. Their neighbours 11, 12 and 16 are amounts per copy
    // or a lump sum and fall through to Money.
    case 8: case 9: case 10: case 13: case 14: case 15: return Kind::Rate;
    default: break;
  }
  // The upper end is excluded: the target margin itself is an amount and is written as money.
  if (field >= core::FirstRateField && field < core::TargetMarginField) return Kind::Rate;
  return Kind::Money;
}

// The rates of the record by number, passed through core::InputRange before they are shown.
// InputGroups labels them: 1 is the VAT, 2 distribution, 3 advertising, 4 overhead, 5 profit.
double Rate(const sheet::Calculation& c, int n) { return core::InputRange(core::K(c.record, n)); }

// ---------------------------------------------------------------- layout

// A part of a page: its height, and how it is drawn at a top.
struct Block {
  // Must cover everything draw puts below its top, since the next block is placed from this figure
  // alone, with Gap between them.
  double height = 0;
  // Runs long after the function that made the block has returned, so it has to hold copies of its
  // data and no references to locals. The document is handed in again for the same reason.
  std::function<void(PdfDocument&, double top)> draw;
  // Starts a page even where the block would still fit below the one before.
  bool newPage = false;
  // The bookmark it opens, if any.
  std::string bookmark;
};

struct Section {
  std::string bookmark;  // the title, or "Vergleich"
  std::string head;      // the running head of its pages (UTF-8)
  // The placed pages point into this vector, so it must not grow or move between placing and
  // drawing.
  std::vector<Block> blocks;
};

struct PlacedPage {
  int section = 0;
  bool runningHead = true;
  // Each block with the y of its top, in the order they are drawn. The blocks belong to their
  // Section.
  std::vector<std::pair<const Block*, double>> blocks;
};

// ---------------------------------------------------------------- first page

// A row of label and figure in a column.
struct Row {
  std::string label, figure;
  bool bold = false;
  PdfColour colour = Black;
  // In steps of 8 points, scaled with the page; only the label moves, the figure stays at the
  // right edge.
  int indent = 0;
};

struct Group {
  std::string heading;
  std::vector<Row> rows;
};

// The sizes at scale 1; the first page multiplies them all by its scale.
constexpr double RowSize = 8.5, RowHeight = 11.5, HeadingSize = 9.5;

// The same steps as DrawGroups takes: heading, 6 points, the rows, 6 points. A group of five rows
// at scale 1 needs 9.5 + 6 + 5 * 11.5 + 6 = 79 points. A change to the spacing has to be made in
// both functions.
double GroupsHeight(const std::vector<Group>& groups, double scale) {
  double h = 0;
  for (const Group& g : groups) h += (HeadingSize + 6 + g.rows.size() * RowHeight + 6) * scale;
  return h;
}

// Here y is the top of the first group, while text is placed by its baseline; so y is advanced by
// the line's height first and the text is drawn after that. Labels start at x, figures end at x +
// width, and neither is wrapped.
void DrawGroups(PdfDocument& pdf, const std::vector<Group>& groups, double x, double width, double y, double scale) {
  for (const Group& g : groups) {
    y += HeadingSize * scale;
    pdf.Text(x, y, g.heading, Style(HeadingSize * scale, PdfFace::SansBold));
    pdf.Line({{x, y + 2.5 * scale}, {x + width, y + 2.5 * scale}}, Stroke(0.5, Rule));
    y += 6 * scale;
    for (const Row& r : g.rows) {
      y += RowHeight * scale;
      const PdfFace face = r.bold ? PdfFace::SansBold : PdfFace::Sans;
      pdf.Text(x + r.indent * 8 * scale, y, r.label, Style(RowSize * scale, face));
      pdf.Text(x + width, y, r.figure, Style(RowSize * scale, face, PdfAlign::Right, r.colour));
    }
    y += 6 * scale;
  }
}

std::string EditionName(const sheet::Calculation& c) {
  return c.ed.programName + (c.ed.edition == core::Edition::Vga ? " (VGA-Ausgabe)" : " (allgemeine Ausgabe)");
}

std::vector<Group> InputGroups(const sheet::Calculation& c, const Figures& f) {
  const auto& in = c.record.inputs;
  const auto& res = c.results.values;
  // Shows the field as it stands in the record, in the form InputKind gives it. It refers to the
  // record and must not outlive this function; the rows it returns are independent copies.
  auto input = [&](const std::string& label, int field, int indent = 0) {
    return Row{label, Form(f, InputKind(field), in[field]), false, Black, indent};
  };
  std::vector<Group> groups;
  // The print run is added up here from copies sold and free copies, so it can be shown for both
  // editions; a result row for it is read only for the VGA edition, in ResultGroups.
  groups.push_back({"Preis und Absatz",
                    {input("Ladenpreis (mit MwSt.)", core::PriceField), input("Verkaufsauflage", core::CopiesSoldField),
                     input("Freiexemplare", core::FreeCopiesField),
                     {"Druckauflage", core::GermanCopies(in[core::CopiesSoldField] + in[core::FreeCopiesField])},
                     input("Rabatt an den Handel", core::DiscountField)}});
  groups.push_back({"Herstellung",
                    {input("Fixe Herstellkosten", core::FixedProductionField),
                     input("je gedrucktes Exemplar", core::ProductionPerCopyField),
                     {"Herstellungskosten gesamt", f.Money(res[core::ProductionRow]), true}}});

  Group royalty{"Honorar", {}};
  struct Base {
    int field;
    const char* label;
  };
  const Base bases[] = {{8, "vom Ladenpreis"},           {9, "vom Nettoladenpreis"},   {10, "vom Verlagsnettopreis"},
                        {11, "je verkauftes Exemplar"},  {12, "Pauschale"}};
  const Base credited[] = {{13, "vom Ladenpreis"}, {14, "vom Nettoladenpreis"}, {15, "vom Verlagsnettopreis"},
                           {16, "je verkauftes Exemplar"}};
  // Only royalty bases that are in use get a row, to keep the page short; a value of 0 counts as
  // not in use.
  for (const Base& b : bases)
    if (in[b.field] != 0) royalty.rows.push_back(input(b.label, b.field));
  bool anyCredited = in[core::GuaranteeField] != 0;
  for (const Base& b : credited) anyCredited = anyCredited || in[b.field] != 0;
  // The credited part appears as soon as there is a guarantee or one credited rate, and then shows
  // the guarantee even if it is 0, so that the rates listed under the heading have their
  // counterpart.
  if (anyCredited) {
    royalty.rows.push_back({"angerechnet auf die Garantie:", ""});
    for (const Base& b : credited)
      if (in[b.field] != 0) royalty.rows.push_back(input(b.label, b.field, 1));
    royalty.rows.push_back(input("Honorargarantie", core::GuaranteeField, 1));
    // The point where the guarantee is earned is sought only for a guarantee above 0. If there is
    // no such number of copies, the reason that SolveGuarantee gives follows in a grey row of its
    // own, indented one step further.
    if (in[core::GuaranteeField] > 0) {
      const GuaranteeResult g = SolveGuarantee(c);
      royalty.rows.push_back(
          {"eingespielt ab", g.copies ? core::GermanCopies(*g.copies) : std::string("nicht eingespielt"), false, Black, 1});
      if (!g.copies) royalty.rows.push_back({g.reason, "", false, Grey, 2});
    }
  }
  if (royalty.rows.empty()) royalty.rows.push_back({"kein Honorar", ""});
  groups.push_back(royalty);

  groups.push_back({"Vertrieb und Werbung",
                    {input("Vertriebskosten je Exemplar", core::DistributionPerCopyField),
                     {"Vertriebskostensatz (vom Nettopreis)", core::GermanRate(Rate(c, 2))},
                     input("Fester Werbeetat", core::AdvertisingBudgetField),
                     {"Werbekostensatz (vom Nettopreis)", core::GermanRate(Rate(c, 3))}}});
  groups.push_back({"Sonstiges",
                    {input("Sonstige Kosten", core::OtherCostsField), input("Sonstige Erl\u00f6se", core::OtherRevenueField)}});
  Group rates{"S\u00e4tze",
              {{"Mehrwertsteuer", core::GermanRate(Rate(c, 1))},
               {"Gemeinkostensatz (vom Nettopreis)", core::GermanRate(Rate(c, 4))},
               {"Gewinnsatz (vom Nettopreis)", core::GermanRate(Rate(c, 5))}}};
  if (c.ed.edition == core::Edition::Vga) rates.rows.push_back(input("Ziel-Deckungsbeitrag", core::TargetMarginField));
  groups.push_back(rates);
  return groups;
}

std::vector<Group> ResultGroups(const sheet::Calculation& c, const Figures& f) {
  const auto& r = c.results.values;
  auto money = [&](const std::string& label, int row, bool bold = false) {
    // Only the two bold sums, margin and profit, are coloured: red below 0, green from 0 on, so a
    // result of exactly 0 counts as no loss.
    PdfColour colour = Black;
    if (bold) colour = r[row] < 0 ? LossRed : ProfitGreen;
    return Row{label, f.Money(r[row]), bold, colour};
  };
  // The signs belong to the labels. The figures are the result rows as they stand, not negated, so
  // a cost of 500 reads as a minus label beside 500.
  Group pl{"Ergebnis",
           {money("Umsatz (netto)", core::RevenueRow),
            money("\u2212 Vertriebskosten", core::DistributionRow),
            money("\u2212 Werbekosten", core::AdvertisingRow),
            money("\u2212 Herstellungskosten", core::ProductionRow),
            money("\u2212 Honorarkosten", core::RoyaltyRow),
            money("\u2212 Sonstige Kosten", core::OtherCostsRow),
            money("+ Sonstige Erl\u00f6se", core::OtherRevenueRow),
            money("= Deckungsbeitrag", core::MarginRow, true),
            {"Deckungsspanne", core::GermanPercent(r[core::MarginPercentRow]), false, Black, 1},
            money("\u2212 Gemeinkosten", core::OverheadRow),
            money("= Gewinn", core::ProfitRow, true),
            {"Gewinnspanne", core::GermanPercent(r[core::ProfitPercentRow]), false, Black, 1}}};
  Group more{"Au\u00dferdem",
             {money("Investitionskosten", core::OutlayRow), money("Absatzhonorar (angerechnet)", core::CreditedRoyaltyRow)}};
  if (c.ed.edition == core::Edition::Vga) {
    more.rows.push_back({"Druckauflage", core::GermanCopies(r[core::PrintRunRow])});
    more.rows.push_back({"Multiplikator", core::GermanNumber(r[core::MultiplierRow], 2)});
  }
  return {pl, more};
}

// The thresholds of the edition: name, figure and sentence.
struct ThresholdLine {
  std::string name, figure, sentence;
};

std::vector<ThresholdLine> Thresholds(const sheet::Calculation& c, const Figures& f) {
  std::vector<ThresholdLine> lines;
  const core::ThresholdRows& rows = core::ThresholdRowsOf(c.ed.edition);
  const bool copiesSold = c.record.inputs[core::CopiesSoldField] != 0;
  for (const core::ThresholdSentence& t : core::ThresholdSentences()) {
    // t.row is a pointer to a member of ThresholdRows, so this looks up where the sentence's
    // threshold stands in this edition. A negative number means the edition does not have it, and
    // it must be skipped before it is used as an index.
    const int row = rows.*t.row;
    if (row < 0) continue;
    const double v = c.results.values[row];
    std::string sentence = Utf8(t.sentence);
    // The member pointer itself is compared, not the row number, so the test holds for whichever
    // edition is shown. Without copies sold the usual sentence on a cover threshold does not
    // apply: the first one gets the sentence that says so, the second none, so it is not said
    // twice.
    const bool cover = t.row == &core::ThresholdRows::cover1 || t.row == &core::ThresholdRows::cover2;
    if (cover && !copiesSold)
      sentence = t.row == &core::ThresholdRows::cover1 ? Utf8(core::NoCopiesSoldSentence()) : "";
    // A threshold of 0 stands for no solution and is written in words, because a price or a number
    // of copies of 0 would read like a real answer.
    lines.push_back({Utf8(t.name), v == 0 ? "keine L\u00f6sung" : Form(f, ResultKind(c.ed.edition, row), v), sentence});
  }
  return lines;
}

constexpr double ThresholdNameWidth = 104, ThresholdFigureRight = 196, SentenceLeft = 208;

// Sentences are wrapped at 8 points in a width divided by the scale, which breaks them as 8 *
// scale points would in the real width: at scale 0.8, 6.4-point text gets the breaks of 8-point
// text in a column a quarter wider. A sentence of three lines takes 3 * 10.5 + 2 = 33.5 points at
// scale 1; an empty one still takes 12.5, for the line with name and figure.
double ThresholdsHeight(PdfDocument& pdf, const std::vector<ThresholdLine>& lines, double scale) {
  double h = (HeadingSize + 6 + 2 * 10.5) * scale;
  for (const ThresholdLine& t : lines) {
    const auto wrapped = Wrap(pdf, t.sentence, (Width - SentenceLeft) / scale, PdfFace::Sans, 8);
    h += std::max<std::size_t>(1, wrapped.size()) * 10.5 * scale + 2 * scale;
  }
  return h;
}

void DrawThresholds(PdfDocument& pdf, const std::vector<ThresholdLine>& lines, double y, double scale) {
  y += HeadingSize * scale;
  pdf.Text(Left, y, "Schwellen", Style(HeadingSize * scale, PdfFace::SansBold));
  pdf.Line({{Left, y + 2.5 * scale}, {Right, y + 2.5 * scale}}, Stroke(0.5, Rule));
  y += 6 * scale;
  for (const char* intro : {"Ladenpreise und Verkaufsauflagen, bei denen sich der Titel tr\u00e4gt; eine Schwelle von 0 "
                            "hei\u00dft: keine L\u00f6sung.",
                            "Jeder Satz sagt, was das Blatt zeigt, wenn die Schwelle in ihr Feld getippt wird und alles "
                            "andere bleibt."}) {
    y += 10.5 * scale;
    pdf.Text(Left, y, intro, Style(8 * scale, PdfFace::Sans, PdfAlign::Left, Grey));
  }
  for (const ThresholdLine& t : lines) {
    // Has to be the same call as in ThresholdsHeight, so that the lines drawn are the lines
    // counted. The first line of the sentence shares the baseline of name and figure; only the
    // following ones move y down.
    const auto wrapped = Wrap(pdf, t.sentence, (Width - SentenceLeft) / scale, PdfFace::Sans, 8);
    y += 10.5 * scale;
    pdf.Text(Left, y, t.name, Style(RowSize * scale, PdfFace::SansBold));
    pdf.Text(Left + ThresholdFigureRight * scale, y, t.figure, Style(RowSize * scale, PdfFace::SansBold, PdfAlign::Right));
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
      if (i > 0) y += 10.5 * scale;
      pdf.Text(Left + SentenceLeft, y, wrapped[i], Style(8 * scale));
    }
    y += 2 * scale;
  }
}

// The first page of a title: everything fitted to the page, smaller where
// the page would not hold it.
Block FirstPage(const HandoutTitle& t, const Figures& f, const HandoutOptions& options, PdfDocument& pdf) {
  const sheet::Calculation& c = *t.calc;
  const std::vector<Group> inputs = InputGroups(c, f);
  const std::vector<Group> results = ResultGroups(c, f);
  const std::vector<ThresholdLine> thresholds = Thresholds(c, f);
  const std::string title = TitleOf(c).empty() ? "(ohne Titel)" : TitleOf(c);
  const auto titleLines = Wrap(pdf, title, Width, PdfFace::SansBold, 13);
  // Where the columns begin: 20 points for the heading, 16 for each line of the title, 22 for the
  // info line and its rule. With one title line that is 58 + 20 + 16 + 22 = 116. A long title thus
  // takes room from the columns and can make the scale smaller.
  const double headTop = Top + 20 + titleLines.size() * 16 + 22;
  double scale = 1;
  // Tries the full size first, then 2 % less at a time, and stops at the first scale at which the
  // longer of the two columns and the thresholds below it end above Bottom. About 0.7 is the
  // smallest scale used, to keep the text readable. The wrapping is measured anew for each scale.
  for (; scale > 0.7; scale -= 0.02) {
    const double columns = std::max(GroupsHeight(inputs, scale), GroupsHeight(results, scale));
    if (headTop + columns + ThresholdsHeight(pdf, thresholds, scale) <= Bottom) break;
  }
  std::string info = "Datei " + t.file;
  if (!StampOf(c).empty()) info += "  \u00b7  Stand " + StampOf(c);
  info += "  \u00b7  erstellt am " + options.date + "  \u00b7  " + EditionName(c);
  if (t.endedEarly) info += "  \u00b7  Datei endet zu fr\u00fch (mit 0 gerechnet)";

  Block b;
  b.newPage = true;
  // Claims the whole page whatever the content needs, so nothing else is placed below it.
  b.height = Bottom - Top;
  b.bookmark = "Auf einen Blick";
  // Captures by value, since the block is drawn after this function has returned; the document
  // comes from the parameter, which hides the one used for measuring.
  b.draw = [=](PdfDocument& pdf, double top) {
    pdf.Text(Left, top + 14, "Kalkulation auf einen Blick", Style(16, PdfFace::SansBold));
    double y = top + 20;
    for (const std::string& line : titleLines) {
      y += 16;
      pdf.Text(Left, y, line, Style(13, PdfFace::SansBold, PdfAlign::Left, PdfColour{0.1, 0.2, 0.45}));
    }
    y += 13;
    pdf.Text(Left, y, info, Style(7.5, PdfFace::Sans, PdfAlign::Left, Grey));
    pdf.Line({{Left, y + 5}, {Right, y + 5}}, Stroke(0.8, Black));
    // An absolute position and not one relative to top. It fits because a block with newPage is
    // placed at Top, the value headTop was computed from.
    y = headTop;
    const double column = (Width - 24) / 2;
    DrawGroups(pdf, inputs, Left, column, y, scale);
    DrawGroups(pdf, results, Left + column + 24, column, y, scale);
    y += std::max(GroupsHeight(inputs, scale), GroupsHeight(results, scale));
    DrawThresholds(pdf, thresholds, y, scale);
  };
  return b;
}

// ---------------------------------------------------------------- detail items

Block DetailItems(const sheet::Calculation& c, const Figures& f) {
  struct DetailGroup {
    const char* heading;
    int first, field;
    bool perCopy;
  };
  // For each group the index of its first detail item, the sheet's field its sum goes into, and
  // whether the items are per copy. The items of a group follow one another for DetailGroupSize
  // places.
  const DetailGroup groups[] = {
      {"Fixe Herstellkosten", 1, core::FixedProductionField, false},
      {"Variable Herstellkosten je Exemplar", 6, core::ProductionPerCopyField, true},
      {"Sonstige Kosten", 11, core::OtherCostsField, false},
      {"Sonstige Erl\u00f6se", 16, core::OtherRevenueField, false},
  };
  std::vector<Group> shown;
  for (const DetailGroup& g : groups) {
    Group group{g.heading, {}};
    double sum = 0;
    for (int i = g.first; i < g.first + core::DetailGroupSize; ++i) {
      sum = c.record.details[i] + sum;
      // Items of 0 are left out, negative ones are shown and lower the sum.
      if (c.record.details[i] != 0)
        group.rows.push_back({Trimmed(Utf8(c.record.detailLabels[i])), f.Money(c.record.details[i])});
    }
    if (group.rows.empty()) continue;
    const std::string field = Trimmed(Utf8(c.record.inputLabels[g.field]));
    // Only a sum above 0 takes the place of the field on the sheet. Items of 500 and -500 are both
    // listed, but their sum of 0 leaves the field as typed in; so the second branch shows the sum
    // and, below it, the value that the sheet goes on using.
    if (sum > 0) {
      // The label of the field is cut at its first two dots, which drops the leader dots of the
      // screen form. Without such dots find gives npos and the whole label is kept.
      group.rows.push_back({"Summe, auf dem Blatt als " + Trimmed(field.substr(0, field.find(".."))), f.Money(sum), true});
    } else {
      group.rows.push_back({"Summe nicht \u00fcber 0: das Blatt beh\u00e4lt den eingegebenen Wert", f.Money(sum), true});
      group.rows.push_back({"auf dem Blatt", f.Money(c.record.inputs[g.field]), false, Black, 1});
    }
    shown.push_back(group);
  }
  Block b;
  b.newPage = true;
  b.bookmark = "Einzelposten";
  if (shown.empty()) {
    b.height = 40;
    b.draw = [](PdfDocument& pdf, double top) {
      pdf.Text(Left, top + 12, "Einzelposten", Style(11, PdfFace::SansBold));
      pdf.Text(Left, top + 30, "Die Kalkulation hat keine Einzelposten mit einem Betrag.", Style(9));
    };
    return b;
  }
  // The 22 points are the heading's share and must match the top + 22 at which the groups are
  // drawn below.
  b.height = 22 + GroupsHeight(shown, 1);
  b.draw = [shown](PdfDocument& pdf, double top) {
    pdf.Text(Left, top + 12, "Einzelposten", Style(11, PdfFace::SansBold));
    DrawGroups(pdf, shown, Left, Width * 0.62, top + 22, 1);
  };
  return b;
}

// ---------------------------------------------------------------- tables

// A table: a head row, rows of cells, each cell with its marks.
struct Cell {
  std::string text;
  bool bold = false;
  bool best = false;
};

struct Table {
  // Sets the number of columns. A row may have fewer cells, which leaves the rest of it blank;
  // DrawTable ignores cells beyond the head.
  std::vector<Cell> head;
  std::vector<std::vector<Cell>> rows;
  double firstWidth = 110;
};

constexpr double TableSize = 8, TableRow = 13;

// The lines of a head cell ("Deckungs-\nauflage I").
int HeadLines(const Table& t) {
  int lines = 1;
  for (const Cell& c : t.head) lines = std::max<int>(lines, 1 + static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n')));
  return lines;
}

// Head lines, half a row for the rule below them, then the rows. A head of two lines over five
// rows takes 13 * 2.5 + 5 * 13 = 97.5 points, exactly what DrawTable moves down.
double TableHeight(const Table& t) { return TableRow * (0.5 + HeadLines(t)) + t.rows.size() * TableRow; }

void DrawTable(PdfDocument& pdf, const Table& t, double y) {
  const std::size_t columns = t.head.size();
  // The columns after the first share the remaining width equally. The lower bound of 1 avoids a
  // division by 0 for a table with a single column.
  const double rest = (Width - t.firstWidth) / std::max<std::size_t>(1, columns - 1);
  auto right = [&](std::size_t i) { return i == 0 ? Left + t.firstWidth : Left + t.firstWidth + rest * i; };
  // Smaller where the widest figure of a column would not fit it.
  double size = TableSize;
  for (const auto& row : t.rows)
    for (std::size_t i = 1; i < row.size() && i < columns; ++i) {
      // Measured in bold, the wider case, as a cell may be marked best. With columns of 60 points
      // 54 are usable; a figure 72 points wide brings the size for the whole table down to 8 * 54
      // / 72 = 6. One size for all columns keeps the figures comparable, and the first column's
      // cells keep their full size.
      const double wide = pdf.TextWidth(row[i].text, PdfFace::SansBold, TableSize);
      if (wide > rest - 6) size = std::min(size, TableSize * (rest - 6) / wide);
    }
  // Below 5.5 points the figures would be unreadable, so the shrinking ends there.
  size = std::max(size, 5.5);
  const int headLines = HeadLines(t);
  for (std::size_t i = 0; i < columns; ++i) {
    // Splits the head cell at its line breaks; the piece after the last break is added separately,
    // so a cell without a break, even an empty one, gives one line.
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t nl; (nl = t.head[i].text.find('\n', from)) != std::string::npos; from = nl + 1)
      lines.push_back(t.head[i].text.substr(from, nl - from));
    lines.push_back(t.head[i].text.substr(from));
    // The last line of each head on the last line of the head row.
    double line = y + TableRow * (headLines - static_cast<int>(lines.size()));
    for (const std::string& text : lines)
      pdf.Text(i == 0 ? Left : right(i) - 4, line += TableRow, text,
               Style(size, PdfFace::SansBold, i == 0 ? PdfAlign::Left : PdfAlign::Right));
  }
  y += TableRow * headLines;
  pdf.Line({{Left, y + 4}, {Right, y + 4}}, Stroke(0.6, Black));
  y += TableRow * 0.5;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    // Fills come before text, since later drawing covers earlier: first the shade of every second
    // row, then the green of a best cell, then the figure on top.
    if (r % 2 == 1) pdf.FillRect(Left, y + 2.5, Width, TableRow, Shade);
    y += TableRow;
    const auto& row = t.rows[r];
    for (std::size_t i = 0; i < row.size() && i < columns; ++i) {
      const Cell& cell = row[i];
      if (cell.best) pdf.FillRect(right(i) - rest + 2, y - 9.5, rest - 2, TableRow, Best);
      pdf.Text(i == 0 ? Left + 2 : right(i) - 4, y, cell.text,
               Style(i == 0 ? TableSize : size, cell.bold || cell.best ? PdfFace::SansBold : PdfFace::Sans,
                     i == 0 ? PdfAlign::Left : PdfAlign::Right));
    }
  }
}

// A heading with a paragraph, also used in place of a table that cannot be made. The document
// serves only for measuring here. The last baseline lies at top + 18 + 12 per line, 4 points above
// the end of the height.
Block TextBlock(const std::string& heading, const std::string& text, PdfDocument& pdf, const std::string& bookmark) {
  const auto lines = Wrap(pdf, text, Width, PdfFace::Sans, 9);
  Block b;
  b.bookmark = bookmark;
  b.height = 22 + lines.size() * 12;
  b.draw = [heading, lines](PdfDocument& pdf, double top) {
    pdf.Text(Left, top + 12, heading, Style(11, PdfFace::SansBold));
    double y = top + 18;
    for (const std::string& line : lines) pdf.Text(Left, y += 12, line, Style(9));
  };
  return b;
}

// Intro and notes are wrapped once, here, and the closure keeps the finished lines, so the height
// and the drawing cannot disagree about their number. Both texts are set in 8 points, as measured.
// An empty bookmark opens none.
Block TableBlock(const std::string& heading, const std::vector<std::string>& intro, const Table& table,
                 const std::vector<std::string>& notes, PdfDocument& pdf, const std::string& bookmark) {
  std::vector<std::string> introLines, noteLines;
  for (const std::string& s : intro)
    for (const std::string& l : Wrap(pdf, s, Width, PdfFace::Sans, 8)) introLines.push_back(l);
  for (const std::string& s : notes)
    for (const std::string& l : Wrap(pdf, s, Width, PdfFace::Sans, 8)) noteLines.push_back(l);
  Block b;
  b.bookmark = bookmark;
  b.height = 18 + introLines.size() * 10.5 + TableHeight(table) + 6 + noteLines.size() * 10.5;
  b.draw = [=](PdfDocument& pdf, double top) {
    pdf.Text(Left, top + 12, heading, Style(11, PdfFace::SansBold));
    double y = top + 16;
    for (const std::string& l : introLines) pdf.Text(Left, y += 10.5, l, Style(8, PdfFace::Sans, PdfAlign::Left, Grey));
    DrawTable(pdf, table, y);
    y += TableHeight(table) + 6;
    for (const std::string& l : noteLines) pdf.Text(Left, y += 10.5, l, Style(8));
  };
  return b;
}

Block PrintRunBlock(const sheet::Calculation& c, const Figures& f, const std::vector<double>& given, PdfDocument& pdf) {
  const std::string heading = "Druckauflagen: Gewinn je Abverkauf";
  std::vector<double> runs = given.empty() ? NeighbourRuns(c) : given;
  const double free = c.record.inputs[core::FreeCopiesField];
  // A run smaller than the free copies would leave a negative number for sale. What remains may be
  // nothing, as NeighbourRuns gives no runs for a file without copies sold; then a sentence takes
  // the table's place.
  runs.erase(std::remove_if(runs.begin(), runs.end(), [&](double r) { return r < free; }), runs.end());
  if (runs.empty())
    return TextBlock(heading,
                     "Ohne Verkaufsauflage gibt es keine Druckauflage der Datei und keine Druckauflagen-Tabelle.", pdf,
                     "Druckauflagen");
  const sheet::PrintRunGrid grid = sheet::ComputePrintRunGrid(c, runs, sheet::DefaultSellThrough());
  // Computed as in NeighbourRuns, from the same two fields, so the exact comparison below finds
  // the file's own run among the default ones.
  const double fileRun = c.record.inputs[core::CopiesSoldField] + free;
  Table t;
  t.firstWidth = 150;
  t.head.push_back({"Abverkauf"});
  for (const sheet::PrintRunColumn& col : grid.columns)
    t.head.push_back({core::GermanCopies(col.run) + (col.run == fileRun ? "\n(Datei)" : ""), col.run == fileRun});
  // The grid is kept by columns, the table by rows: each level of copies sold collects its profit
  // from every print run. grid.best holds, for each level, the index of the column to be marked.
  for (std::size_t l = 0; l < grid.levels.size(); ++l) {
    std::vector<Cell> row{{core::GermanPercent(grid.levels[l], 0) + " der verk\u00e4uflichen"}};
    for (std::size_t i = 0; i < grid.columns.size(); ++i) {
      const bool best = grid.best[l] == i;
      row.push_back({f.Money(grid.columns[i].profit[l]) + (best ? " *" : ""), false, best});
    }
    t.rows.push_back(row);
  }
  // Adds a row below the levels with one figure for each print run, taken from its column by the
  // function given. The column's zero points are optional, and an absent one is written in words.
  auto line = [&](const std::string& label, const std::function<std::string(const sheet::PrintRunColumn&)>& text) {
    std::vector<Cell> row{{label, true}};
    for (const auto& col : grid.columns) row.push_back({text(col)});
    t.rows.push_back(row);
  };
  line("Verk\u00e4ufliche Exemplare", [](const auto& col) { return core::GermanCopies(col.forSale); });
  line("Herstellkosten je Exemplar", [&](const auto& col) { return f.Money(col.perCopyCost); });
  line("Fixe Herstellkosten", [&](const auto& col) { return f.Money(col.fixedCost); });
  line("Deckungsbeitrag 0 ab", [](const auto& col) {
    return col.marginZero ? core::GermanCopies(*col.marginZero) : std::string("nicht erreichbar");
  });
  line("Gewinn 0 ab", [](const auto& col) {
    return col.profitZero ? core::GermanCopies(*col.profitZero) : std::string("nicht erreichbar");
  });
  line("Gewinn bei vollem Abverkauf", [&](const auto& col) { return f.Money(col.fullProfit); });
  return TableBlock(heading,
                    {"Die Druckauflage steht fest; verkauft wird der Anteil der verk\u00e4uflichen Exemplare "
                     "(Druckauflage ohne Freiexemplare), der Rest bleibt unverkauft. Jeder Gewinn ist der des Blattes "
                     "mit diesen Werten getippt."},
                    t, {"* und gr\u00fcn: der h\u00f6chste Gewinn der Zeile (bei gleichem die kleinere Druckauflage)."},
                    pdf, "Druckauflagen");
}

Block PriceGridBlock(const sheet::Calculation& c, const Figures& f, PdfDocument& pdf) {
  const std::string heading = "Preis und Absatz: Gewinn je Ladenpreis und Verkaufsauflage";
  const double price = c.record.inputs[core::PriceField], copies = c.record.inputs[core::CopiesSoldField];
  // Written as a negation so that a value that is not a number is refused too. Without both
  // figures there is nothing to take percentages of.
  if (!(price > 0) || !(copies > 0))
    return TextBlock(heading, "Ohne Ladenpreis und Verkaufsauflage der Datei gibt es keine Tabelle um sie herum.", pdf,
                     "Preis und Absatz");
  // For a price of 20 and 1,000 copies this gives the rows 16, 18, 20, 22 and 24 and the columns
  // 500, 750, 1,000, 1,500 and 2,000. The file's own row and column are recognised by exact
  // equality, so a default that rounding moved away from the file's value is not labelled.
  const Grid grid = ComputeGrid(c, DefaultPrices(price), DefaultCopies(copies));
  Table t;
  t.firstWidth = 92;
  t.head.push_back({"Ladenpreis"});
  for (double v : grid.copies) t.head.push_back({core::GermanCopies(v) + (v == copies ? "\n(Datei)" : ""), v == copies});
  t.head.push_back({"Deckungs-\nauflage I"});
  for (std::size_t r = 0; r < grid.prices.size(); ++r) {
    std::vector<Cell> row{{f.Money(grid.prices[r]) + (grid.prices[r] == price ? " (Datei)" : ""), grid.prices[r] == price}};
    // The comparison is strict, so of equal profits the one with the fewest copies is marked: with
    // 100, 250, 250 that is the second column. Assumes at least one column in the grid.
    std::size_t best = 0;
    for (std::size_t i = 1; i < grid.copies.size(); ++i)
      if (grid.profit[r][i] > grid.profit[r][best]) best = i;
    for (std::size_t i = 0; i < grid.copies.size(); ++i)
      row.push_back({f.Money(grid.profit[r][i]) + (i == best ? " *" : ""), false, i == best});
    row.push_back({grid.coverI[r] == 0 ? "keine" : core::GermanCopiesAtLeast(grid.coverI[r])});
    t.rows.push_back(row);
  }
  // This row has no cell under the cover column: the minimum price depends on the number of copies
  // and has no value there. DrawTable leaves the place blank.
  std::vector<Cell> last{{"Mindest-Lp I", true}};
  for (double v : grid.minPriceI) last.push_back({v == 0 ? "keiner" : f.Money(v)});
  t.rows.push_back(last);
  return TableBlock(heading,
                    {"Gewinn, wenn Ladenpreis (Zeilen) und Verkaufsauflage (Spalten) ins Blatt getippt werden, alles "
                     "\u00fcbrige wie in der Datei. Deckungsauflage I je Ladenpreis bei der Verkaufsauflage der Datei, "
                     "Mindest-Lp I je Verkaufsauflage, wie das Blatt sie rechnet."},
                    t, {"* und gr\u00fcn: der h\u00f6chste Gewinn der Zeile."}, pdf, "Preis und Absatz");
}

// ---------------------------------------------------------------- comparison

// The names of the comparison's rows, as the first page names them.
std::string InputName(int field) {
  // Names just the four fields that ComparisonBlocks lists; a field added to its rows needs a name
  // here, or its label stays empty.
  switch (field) {
    case core::PriceField: return "Ladenpreis";
    case core::CopiesSoldField: return "Verkaufsauflage";
    case core::FreeCopiesField: return "Freiexemplare";
    case core::DiscountField: return "Rabatt an den Handel";
    default: return "";
  }
}

// The thresholds of the edition are looked up first, because their rows can begin where the table
// of fixed names still has entries: rows 14 and 15 are print run and multiplier only where the
// edition has no threshold there. The names are indexed by row number, so their order must follow
// the result rows. A row with neither gives an empty name.
std::string ResultName(core::Edition e, int row) {
  static const char* const names[] = {"Umsatz (netto)",      "\u2212 Vertriebskosten", "\u2212 Werbekosten",
                                      "\u2212 Herstellungskosten", "\u2212 Honorarkosten", "\u2212 Sonstige Kosten",
                                      "+ Sonstige Erl\u00f6se", "= Deckungsbeitrag",   "Deckungsspanne",
                                      "\u2212 Gemeinkosten",  "= Gewinn",              "Gewinnspanne",
                                      "Investitionskosten",   "Absatzhonorar (angerechnet)", "Druckauflage",
                                      "Multiplikator"};
  const core::ThresholdRows& rows = core::ThresholdRowsOf(e);
  for (const core::ThresholdSentence& t : core::ThresholdSentences())
    if (rows.*t.row == row) return Utf8(t.name);
  return row >= 0 && row < static_cast<int>(std::size(names)) ? names[row] : "";
}

// One table for every four titles, each on a page of its own. The last table carries a further
// column, the difference for exactly two titles and the sum for more. There must be at least one
// title; the first one's edition decides the rows, names and forms for all of them.
std::vector<Block> ComparisonBlocks(const std::vector<HandoutTitle>& titles, const Figures& f, PdfDocument& pdf) {
  Comparison comparison;
  for (const HandoutTitle& t : titles) AddToComparison(comparison, t.file, *t.calc, t.endedEarly);
  const core::Edition e = titles.front().calc->ed.edition;
  const bool two = titles.size() == 2;
  // Five columns of figures a page at most; the difference or the sum in
  // the last.
  constexpr std::size_t PerPage = 4;
  std::vector<Block> blocks;
  const std::size_t n = titles.size();
  // Rounded up: five titles give (5 + 3) / 4 = 2 pages, the first with four columns, the second
  // with one and the sum.
  const std::size_t pages = (n + PerPage - 1) / PerPage;
  // The rows: the figures of price and sales, then every result.
  std::vector<std::size_t> rows = {core::PriceField, core::CopiesSoldField, core::FreeCopiesField, core::DiscountField};
  for (std::size_t r = comparison.firstResult; r < comparison.rows.size(); ++r) rows.push_back(r);
  for (std::size_t page = 0; page < pages; ++page) {
    const std::size_t from = page * PerPage, to = std::min(n, from + PerPage);
    const bool lastPage = page + 1 == pages;
    Table t;
    t.firstWidth = 118;
    t.head.push_back({""});
    for (std::size_t i = from; i < to; ++i)
      t.head.push_back({std::to_string(i + 1) + ". " + titles[i].file + (titles[i].endedEarly ? " *" : "")});
    if (lastPage) t.head.push_back({two ? "Differenz (2. \u2212 1.)" : "Summe"});
    for (std::size_t r : rows) {
      const ComparisonRow& row = comparison.rows[r];
      // The rows of the comparison begin with the input fields by number and go on with the
      // results from firstResult. Subtracting firstResult gives the result row that ResultKind and
      // ResultName expect; an input keeps its field number.
      const bool result = r >= comparison.firstResult;
      const int index = static_cast<int>(result ? r - comparison.firstResult : r);
      const Kind kind = result ? ResultKind(e, index) : InputKind(index);
      const bool threshold = result && index >= core::ThresholdRowsOf(e).first;
      std::vector<Cell> cells{{result ? ResultName(e, index) : InputName(index),
                               result && (index == core::MarginRow || index == core::ProfitRow)}};
      for (std::size_t i = from; i < to; ++i)
        cells.push_back({threshold && row.values[i] == 0 ? "keine L\u00f6sung" : Form(f, kind, row.values[i])});
      if (lastPage) {
        // The order of the cases counts. A difference with a threshold that has no solution means
        // nothing and stays blank, so this is tested first. Thresholds in copies are brought to
        // CopiesAtLeast before subtracting, not after. Rates and margins differ in points, not in
        // percent. For more than two titles Total says whether the row can be summed at all, and
        // the cell is blank if not.
        double total = 0;
        if (two && threshold && (row.values[0] == 0 || row.values[1] == 0)) {
          cells.push_back({""});
        } else if (two && kind == Kind::CopiesAtLeast) {
          cells.push_back({core::GermanCopies(core::CopiesAtLeast(row.values[1]) - core::CopiesAtLeast(row.values[0]))});
        } else if (two && kind != Kind::Rate && kind != Kind::Percent) {
          cells.push_back({Form(f, kind, Difference(row))});
        } else if (two) {
          cells.push_back({core::GermanNumber(Difference(row), 1) + " Pkt."});
        } else if (Total(comparison, row, total)) {
          cells.push_back({Form(f, kind, total), true});
        } else {
          cells.push_back({""});
        }
      }
      t.rows.push_back(cells);
    }
    std::vector<std::string> intro;
    // The head cells have room for number and file name only, so the full titles are listed above
    // the table under the same numbers.
    for (std::size_t i = from; i < to; ++i) intro.push_back(std::to_string(i + 1) + ". " + TitleOf(*titles[i].calc));
    std::vector<std::string> notes;
    if (lastPage) {
      notes.push_back(two ? "Differenz: die zweite Kalkulation minus die erste (Plan und Ist, Erstauflage und Nachdruck)."
                          : "Summe der Betr\u00e4ge aller Kalkulationen (die Ausgaben eines Werks), die Spannen aus den "
                            "Summen; Preise, S\u00e4tze und Schwellen werden nicht summiert.");
      for (const HandoutTitle& t2 : titles)
        if (t2.endedEarly) notes.push_back("* " + t2.file + " endet zu fr\u00fch (mit 0 gerechnet) und fehlt in der Summe.");
    }
    Block b = TableBlock(pages > 1 ? "Vergleich (" + std::to_string(page + 1) + " von " + std::to_string(pages) + ")"
                                   : std::string("Vergleich"),
                         intro, t, notes, pdf, page == 0 ? "Vergleich" : "");
    // Set after TableBlock, which leaves it off, as its other users let their table follow on the
    // same page where it fits.
    b.newPage = true;
    blocks.push_back(std::move(b));
  }
  return blocks;
}

// ---------------------------------------------------------------- charts

Block ChartBlock(const HandoutChartData& chart, const Figures& f, bool first) {
  Block b;
  b.bookmark = first ? "Grafiken" : "";
  // A chart that cannot be drawn needs room only for its refusal. The same two heights are passed
  // to DrawChart below and must stay equal to these.
  b.height = chart.refused.empty() ? 340 : 60;
  b.draw = [chart, f](PdfDocument& pdf, double top) {
    DrawChart(pdf, chart, f.currency, Left, top, Width, chart.refused.empty() ? 340 : 60);
  };
  return b;
}

}  // namespace

// The print runs offered when none are given: a round one below, the file's own, and a round one
// above. For 1,000 sold and 50 free the run is 1,050 and a quarter of it 262.5, so the step is
// 250; 800 is rounded to 750 and 1,300 to 1,250, which gives 750, 1,050 and 1,250. Empty if the
// file has no copies sold.
std::vector<double> NeighbourRuns(const sheet::Calculation& c) {
  const double sold = c.record.inputs[core::CopiesSoldField], free = c.record.inputs[core::FreeCopiesField];
  if (!(sold > 0)) return {};
  const double run = sold + free;
  // The round step nearest a quarter of the run.
  const double quarter = run / 4;
  double step = 1;
  double power = std::pow(10.0, std::floor(std::log10(quarter)));
  double bestRatio = 1e300;
  // One power of ten below and above is tried as well, because the nearest round step can belong
  // to the next decade: for a quarter of 90 that is 100, not 50.
  for (double p : {power / 10, power, power * 10})
    for (double m : {1.0, 2.0, 2.5, 5.0}) {
      const double s = std::max(1.0, m * p);
      // Nearness is a factor, not a distance. For a quarter of 375, steps of 250 and 500 are
      // equally far off, but the ratios are 1.5 and 1.33, so 500 is taken. At equal ratios the
      // strict comparison keeps the smaller step, which comes first.
      const double ratio = std::max(s, quarter) / std::min(s, quarter);
      if (ratio < bestRatio) {
        bestRatio = ratio;
        step = s;
      }
    }
  std::vector<double> runs;
  const double lower = std::round((run - step) / step) * step;
  // The lower run must still cover the free copies and lie truly below the file's run; otherwise
  // it is dropped.
  if (lower >= free && lower > 0 && lower < run) runs.push_back(lower);
  runs.push_back(run);
  double upper = std::round((run + step) / step) * step;
  if (upper <= run) upper = run + step;
  runs.push_back(upper);
  // Makes up for a dropped lower run with a second one above. One copy sold and none free gives
  // step 1 and a lower run of 0, so the result is 1, 2 and 3.
  if (runs.size() < 3) runs.push_back(upper + step);
  return runs;
}

// The date at the fixed columns 54 to 63 of the title line: two digits, dot, two digits, dot, four
// digits, with a blank just before it. Only this shape is checked, not whether such a day exists.
// A shorter line or a different shape gives an empty text, and TitleOf then treats the columns as
// part of the title.
std::string StampOf(const sheet::Calculation& c) {
  const std::string& t = c.record.titleLine;
  if (t.size() < 64) return {};
  const std::string stamp = t.substr(54, 10);
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    const bool dot = i == 2 || i == 5;
    if (dot ? stamp[i] != '.' : (stamp[i] < '0' || stamp[i] > '9')) return {};
  }
  if (t[53] != ' ') return {};
  return stamp;
}

std::string TitleOf(const sheet::Calculation& c) {
  std::string t = c.record.titleLine;
  // The stamp is cut out before the conversion, because its columns count CP437 bytes; in UTF-8 an
  // umlaut takes two bytes and would shift them. Text behind the stamp is kept.
  if (!StampOf(c).empty()) t = t.substr(0, 54) + t.substr(64);
  return Trimmed(Utf8(t));
}

// Makes the whole handout or throws Failure with a message for the user; no partial document is
// returned. Needs at least one title, whose calculation must stay alive until the function
// returns.
Handout MakeHandout(const std::vector<HandoutTitle>& titles, const HandoutOptions& options) {
  // Asked before any work is done, so that the user learns which package to install and not merely
  // that the PDF failed.
  if (const auto missing = PdfDocument::DrawingMissing())
    throw Failure(std::string("F\u00fcr --pdf fehlt ") +
                  (missing->kind == platform::PdfMissing::Kind::Typeface ? "die Schrift " : "die Bibliothek ") +
                  missing->name + " (Debian-Paket " + missing->package + ").");
  const Figures f{options.currency};
  Handout handout;
  try {
    const bool several = titles.size() > 1;
    platform::PdfInfo info;
    info.creator = titles.front().calc->ed.programName;
    if (several) {
      info.title = "Vergleich: ";
      for (std::size_t i = 0; i < titles.size(); ++i) info.title += (i ? " / " : "") + TitleOf(*titles[i].calc);
      info.subject = "Vergleich und Kalkulationen auf einen Blick (";
      for (std::size_t i = 0; i < titles.size(); ++i) info.subject += (i ? ", " : "") + titles[i].file;
      info.subject += ")";
    } else {
      info.title = TitleOf(*titles.front().calc);
      info.subject = "Kalkulation auf einen Blick (" + titles.front().file + ")";
    }
    // Created before the blocks, since they need it to measure their text.
    PdfDocument pdf(info);

    // The sections and their blocks.
    std::vector<Section> sections;
    // With several titles the comparison is section 0 and the titles follow from 1. The running
    // head test and the look-up of the report's start below both allow for this shift.
    if (several) sections.push_back({"Vergleich", "Vergleich", ComparisonBlocks(titles, f, pdf)});
    for (const HandoutTitle& t : titles) {
      const sheet::Calculation& c = *t.calc;
      // The bookmark falls back on the file name for a calculation without a title, as an outline
      // entry needs some text.
      Section s{TitleOf(c).empty() ? t.file : TitleOf(c), TitleOf(c) + "  \u00b7  " + t.file, {}};
      s.blocks.push_back(FirstPage(t, f, options, pdf));
      s.blocks.push_back(DetailItems(c, f));
      bool first = true;
      // First the chart over the price, then the one over the copies. Each is also recorded in the
      // handout with its refusal, so the caller can learn of it without reading the PDF; only the
      // first opens the bookmark for both.
      for (bool overPrice : {true, false}) {
        const HandoutChartData chart = ChartData(c, overPrice, f.currency);
        handout.charts.push_back({t.file, chart.heading, chart.sheetRefusal});
        s.blocks.push_back(ChartBlock(chart, f, first));
        first = false;
      }
      s.blocks.push_back(PrintRunBlock(c, f, options.runs, pdf));
      s.blocks.push_back(PriceGridBlock(c, f, pdf));
      sections.push_back(std::move(s));
    }

    // The blocks onto pages: a block that does not fit below the one
    // before starts a page of its own.
    std::vector<PlacedPage> pages;
    double y = Bottom;
    for (std::size_t s = 0; s < sections.size(); ++s)
      for (std::size_t b = 0; b < sections[s].blocks.size(); ++b) {
        const Block& block = sections[s].blocks[b];
        // A page is begun for the first block, on request, at a change of section and for lack of
        // room. After a page head of 40 points without detail items the first chart runs from 116
        // to 456; the second would run from 474 to 814, past Bottom at about 790 on A4, and gets a
        // new page.
        if (pages.empty() || block.newPage || pages.back().section != static_cast<int>(s) ||
            y + block.height > Bottom) {
          // The first page of a title has its own large heading and goes without the running head;
          // the pages of the comparison have one from the start.
          pages.push_back({static_cast<int>(s), !(b == 0 && s >= (several ? 1u : 0u)), {}});
          y = Top;
        }
        // Keeps the address of the block inside sections, which is therefore left unchanged from
        // here on.
        pages.back().blocks.push_back({&block, y});
        y += block.height + Gap;
      }

    // The report of each title, as F8 prints it.
    std::vector<std::vector<std::vector<std::string>>> reports;
    // The reports are laid out before anything is drawn, because the total in the first footer
    // already includes their pages. Nested by title, page and line.
    int reportPages = 0;
    for (const HandoutTitle& t : titles) {
      reports.push_back(print::ReportPages(print::SpoolLines(print::ReportBytes(*t.calc, options.timeOfDay)),
                                           t.calc->ed.pagedReport));
      reportPages += static_cast<int>(reports.back().size());
    }
    const int total = static_cast<int>(pages.size()) + reportPages;
    auto footer = [&](int page) { return "Seite " + std::to_string(page) + " von " + std::to_string(total); };

    // Where each bookmark leads.
    std::vector<std::vector<std::pair<std::string, int>>> marks(sections.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      PlacedPage& page = pages[p];
      pdf.BeginDrawnPage();
      if (page.runningHead)
        pdf.Text(Left, 36, sections[page.section].head, Style(7.5, PdfFace::Sans, PdfAlign::Left, Grey));
      for (const auto& [block, top] : page.blocks) {
        block->draw(pdf, top);
        if (!block->bookmark.empty()) marks[page.section].push_back({block->bookmark, static_cast<int>(p) + 1});
      }
      pdf.Text(PageWidth / 2, FooterLine, footer(static_cast<int>(p) + 1), Style(8, PdfFace::Sans, PdfAlign::Centre, Grey));
      pdf.EndDrawnPage();
    }
    // Goes on counting after the drawn pages; it is raised before each footer, so the first report
    // page follows the last drawn one without a gap. reportStart has one entry for each title, not
    // for each section.
    int page = static_cast<int>(pages.size());
    std::vector<int> reportStart;
    for (const auto& report : reports) {
      reportStart.push_back(page + 1);
      for (const auto& lines : report) pdf.TextPage(lines, footer(++page));
    }

    // The outline: per title its page kinds, the report last.
    for (std::size_t s = 0; s < sections.size(); ++s) {
      if (marks[s].empty()) continue;
      const bool comparison = several && s == 0;
      // The entry of the section leads to its first bookmarked page, and its result is the parent
      // for the entries below. The comparison stays a single entry: it has neither kinds of pages
      // nor a report.
      const int top = pdf.Bookmark(0, sections[s].bookmark, marks[s].front().second);
      if (comparison) continue;
      for (const auto& [name, at] : marks[s]) pdf.Bookmark(top, name, at);
      // The reports are numbered by title, so with several titles the index is one less than that
      // of the section.
      pdf.Bookmark(top, "Druckbericht (Anhang)", reportStart[s - (several ? 1 : 0)]);
    }
    handout.pages = total;
    // Last of all, once the pages and the outline are complete.
    handout.pdf = pdf.Finish();
  } catch (const platform::LibraryError&) {
    throw Failure("Das PDF kann nicht erzeugt werden.");
  } catch (const platform::NotInstalled& missing) {
    throw Failure("F\u00fcr --pdf fehlt die Schrift " + missing.Name() + " (Debian-Paket " + missing.Package() + ").");
  }
  return handout;
}

}  // namespace lora::cli
