// Alt+A on the sheet: the print runs typed into a prompt in the key lines,
// then the print-run grid of the sheet's own calculation over the result
// panel until a key.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/number_text.h"
#include "sheet/print_run.h"
#include "sheet/sheet.h"
#include "shell/editors.h"
#include "support/form_input.h"

namespace lora::shell {
using namespace sheet;
namespace {

constexpr int MaxRuns = 4;
const std::string Prompt = "ESC = Abbruch, Druckauflagen:";
// The prompt has 29 characters, so the field starts one blank after it; a longer prompt needs a
// larger offset.
constexpr int PromptFieldCol = LabelCol + 30;
constexpr std::size_t PromptFieldWidth = 40;
// The result panel: from the results' labels to the right frame line, with
// the blank column after the middle line.
constexpr int PanelCol = ResultLabelCol;
// Each panel row is printed from one column left of the panel with a leading blank, so it ends
// just before the right frame line, which stays standing.
constexpr int PanelWidth = FrameRightCol - ResultLabelCol;
constexpr int HeadWidth = 7;
constexpr char Rule = '\xC4';  // ─

// A figure in whole units, half away from zero; a number as typed, without
// trailing zeros.
std::string Whole(double value) {
  char text[64];
  // snprintf alone would take 2.5 to the even 2, hence the rounding first. The test for 0 keeps a
  // small loss such as -0.3 from being shown as "-0".
  std::snprintf(text, sizeof text, "%.0f", std::round(value) == 0 ? 0.0 : std::round(value));
  return text;
}
std::string Plain(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  // Stripping stops at the decimal point at the latest, so the zeros of a whole number survive:
  // "1500.00" becomes "1500." and then "1500", while "12.50" becomes "12.5".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string PadLeft(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// Words of at most `width` characters per line.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width) {
  std::vector<std::string> lines(1);
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = std::min(text.find(' ', pos), text.size());
    const std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    // A word wider than the line is not split: it gets a line of its own and sticks out.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
  }
  return lines;
}

// The print runs typed, read as the sheet's fields read numbers, or what
// is wrong with them (code page 437).
struct Typed {
  std::vector<double> runs;
  // Empty when the runs can be used. It must be looked at first, since the runs stay filled when
  // there are too many of them.
  std::string problem;
};

Typed ReadRuns(const std::string& text, double freeCopies) {
  Typed typed;
  for (std::size_t pos = text.find_first_not_of(' '); pos != std::string::npos; pos = text.find_first_not_of(' ', pos)) {
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    const std::string word = text.substr(pos, end - pos);
    pos = end;
    // Only digits and at most one point or comma pass, so a sign is refused, and so is "1.000,5"
    // with its two separators.
    const bool number = word.find_first_not_of("0123456789.,") == std::string::npos &&
                        word.find_first_of("0123456789") != std::string::npos &&
                        std::count_if(word.begin(), word.end(), [](char c) { return c == '.' || c == ','; }) <= 1;
    if (!number) return {{}, word + " ist keine Zahl!"};
    const double run = core::ReadTypedNumber(word);
    // A number that the range rule would change is refused rather than silently altered; 0 is
    // exempt from this test.
    if (core::InputRange(run) != run && run != 0) return {{}, word + " ist zu gro\xE1 (h\x94" "chstens 999999.99)!"};
    // A run equal to the free copies still passes, and so does 0 when there are none.
    if (run < freeCopies)
      return {{}, "Druckauflage " + word + " ist kleiner als die " + Plain(freeCopies) + " Freiexemplare!"};
    typed.runs.push_back(run);
  }
  if (typed.runs.empty()) typed.problem = "Keine Druckauflage angegeben!";
  if (typed.runs.size() > MaxRuns) typed.problem = "H\x94" "chstens " + std::to_string(MaxRuns) + " Druckauflagen!";
  return typed;
}

// The grid in lines of the panel's width (code page 437), or nothing where
// its figures do not fit.
std::optional<std::vector<std::string>> PanelLines(const PrintRunGrid& grid, std::size_t rows) {
  const std::size_t columns = grid.columns.size();
  std::vector<std::size_t> width(columns);
  auto copies = [](const std::optional<double>& n) { return n ? Plain(*n) : std::string("-"); };
  for (std::size_t c = 0; c < columns; ++c) {
    const PrintRunColumn& column = grid.columns[c];
    // The column is as wide as its longest figure plus two: with -12345 as the longest, 6 + 2 = 8,
    // the figure set right in the first 7 places and the last one left for the star.
    std::size_t w = std::max({Plain(column.run).size(), copies(column.marginZero).size(), copies(column.profitZero).size()});
    for (double profit : column.profit) w = std::max(w, Whole(profit).size());
    width[c] = w + 2;  // a blank before, the mark after
  }
  std::size_t used = HeadWidth;
  for (std::size_t w : width) used += w;
  // Figures are never cut to fit; without a result the dialog asks for fewer runs.
  if (used > static_cast<std::size_t>(PanelWidth)) return std::nullopt;

  std::vector<std::string> lines;
  // Builds one table row; `cell` gives the text of a column and `marked` says whether the star
  // follows it. The head is cut or filled to its fixed width so that the columns line up.
  auto line = [&](std::string head, auto cell, auto marked) {
    head.resize(HeadWidth, ' ');
    for (std::size_t c = 0; c < columns; ++c) head += PadLeft(cell(c), width[c] - 1) + (marked(c) ? "*" : " ");
    lines.push_back(head);
  };
  auto none = [](std::size_t) { return false; };
  lines.push_back("Gewinn je Druckauflage und Abverkauf");
  line("Abverk.", [&](std::size_t c) { return Plain(grid.columns[c].run); }, none);
  lines.push_back(std::string(used, Rule));
  for (std::size_t l = 0; l < grid.levels.size(); ++l)
    line(PadLeft(Plain(grid.levels[l]) + " %", 5), [&](std::size_t c) { return Whole(grid.columns[c].profit[l]); },
         [&](std::size_t c) { return grid.best[l] == c; });
  lines.push_back(std::string(used, Rule));
  lines.push_back("Verkauf n\x94tig f\x81r Deckungsbeitrag 0");
  line("", [&](std::size_t c) { return copies(grid.columns[c].marginZero); }, none);
  lines.push_back("und f\x81r Gewinn 0");
  line("", [&](std::size_t c) { return copies(grid.columns[c].profitZero); }, none);
  for (const std::string& text :
       {std::string("* h\x94" "chster Gewinn der Zeile"), std::string("- nicht erreichbar in dieser Auflage"),
        "Abverkauf in % der Druckauflage ohne die " + Plain(grid.freeCopies) + " Freiexemplare"})
    for (const std::string& wrapped : Wrapped(text, PanelWidth)) lines.push_back(wrapped);
  // Where the panel has too few rows, lines are dropped from the end, so the legend goes before
  // the figures.
  if (lines.size() > rows) lines.resize(rows);
  return lines;
}

// A message under the prompt until a key.
void ShowProblem(Program& p, const std::string& problem) {
  p.screen.Locate(p.ed.keyRow2, 1);
  p.screen.Print(std::string(79, ' '));
  p.screen.Locate(p.ed.keyRow2, LabelCol);
  p.screen.SetCursorVisible(true);
  p.screen.Print(problem);
  p.machine.WaitKey();
  p.screen.SetCursorVisible(false);
}

}  // namespace

void PrintRunGridDialog(Program& p) {
  std::string text = p.PrintRunsTyped;
  if (text.empty()) {
    // With nothing typed before, the sheet's own run is offered: 900 copies sold and 100 free
    // copies give "1000".
    const double run = core::InputRange(p.record.inputs[core::CopiesSoldField]) + core::InputRange(p.record.inputs[core::FreeCopiesField]);
    if (run > 0) text = Plain(run);
  }
  text.resize(PromptFieldWidth, ' ');
  const double freeCopies = core::InputRange(p.record.inputs[core::FreeCopiesField]);
  for (;;) {
    ClearKeyLines(p);
    p.screen.Locate(p.ed.keyRow2, LabelCol);
    p.screen.Print("Bis zu " + std::to_string(MaxRuns) + " Druckauflagen, durch Leerzeichen getrennt; Alt+T leert");
    p.screen.Locate(p.ed.keyRow1, LabelCol);
    p.screen.SetCursorVisible(true);
    p.screen.Print(Prompt);
    // The field edits `text` in place, so after a refused input the next round offers it again for
    // correction.
    const std::string key = support::BASFORMINPUT(p.machine, text, p.ed.keyRow1, PromptFieldCol, EditAttr, NormalAttr);
    p.screen.SetCursorVisible(false);
    // Leaving here keeps the runs remembered from the last input that was not cancelled.
    if (key == p.keys.Esc) break;
    // For a blank field the search finds nothing, and npos + 1 wraps to 0, which gives an empty
    // text.
    std::string typedText = text.substr(0, text.find_last_not_of(' ') + 1);
    typedText.erase(0, std::min(typedText.find_first_not_of(' '), typedText.size()));
    // Remembered before the check, so even a refused input is offered when the dialog is next
    // opened; an emptied field brings back the sheet's own run then.
    p.PrintRunsTyped = typedText;
    const Typed typed = ReadRuns(typedText, freeCopies);
    if (!typed.problem.empty()) {
      ShowProblem(p, typed.problem);
      continue;
    }
    const PrintRunGrid grid = ComputePrintRunGrid(p, typed.runs, DefaultSellThrough());
    const std::optional<std::vector<std::string>> lines = PanelLines(grid, p.ed.lastRow - p.ed.firstRow + 1);
    if (!lines) {
      ShowProblem(p, "F\x81r diese Zahlen ist die Tafel zu schmal: weniger Druckauflagen!");
      continue;
    }
    p.screen.SetColor(TextFore, TextBack);
    for (int row = p.ed.firstRow; row <= p.ed.lastRow; ++row) {
      // Rows below the last grid line are printed blank, so that no results show through under a
      // short grid.
      std::string shown = static_cast<std::size_t>(row - p.ed.firstRow) < lines->size() ? (*lines)[row - p.ed.firstRow] : "";
      shown.resize(PanelWidth, ' ');
      p.screen.Locate(row, PanelCol - 1);
      p.screen.Print(" " + shown);
    }
    ShowKeyLineMessage(p, "Druckauflagen: " + typedText, "Weiter mit einer Taste.");
    return;
  }
  // Reached only by Esc, when nothing has been drawn over the result panel yet and just the key
  // lines need putting back.
  ShowKeyLines(p);
}

}  // namespace lora::shell
