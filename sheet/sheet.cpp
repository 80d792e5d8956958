/*
 * Paints the calculation sheet at fixed text positions and recalculates what it shows. DrawFrame
 * prints blanks where the values go, so values have to be printed after it, as RefreshSheet does.
 * The value painters range each number only for display; the core Apply calls are what bring the
 * stored ones into range. Colour is state shared through the screen: DrawFrame and the key-line
 * painters set it and end on TextFore on TextBack, while ClearPanel and the value painters print
 * in whatever is set.
 */
#include "sheet/sheet.h"

#include <cstdio>

#include "core/number_text.h"

namespace lora::sheet {
namespace {

constexpr char Horizontal = '\xC4';  // ─
constexpr char Vertical = '\xB3';    // │

void PrintAt(const Program& p, int row, int col, std::string_view text) {
  p.screen.Locate(row, col);
  p.screen.Print(text);
}

// A frame line: corner, 76 horizontals, the tee at the middle, corner.
void FrameLine(const Program& p, int row, char left, char mid, char right) {
  // Columns 2 to 79 give 78 characters; index 0 is column 2, so the tee of column 38 goes to index
  // 36.
  std::string line(FrameRightCol - FrameLeftCol + 1, Horizontal);
  line.front() = left;
  line[FrameMidCol - FrameLeftCol] = mid;
  line.back() = right;
  PrintAt(p, row, FrameLeftCol, line);
}

// Row i of the frame from FrameLeftCol to FrameRightCol: the frame lines
// and the labels, blanks where the values go.
std::string FrameRow(const core::CalcRecord& record, const core::ResultTable& results, int i) {
  std::string row(FrameRightCol - FrameLeftCol + 1, ' ');
  row.front() = Vertical;
  row[FrameMidCol - FrameLeftCol] = Vertical;
  row.back() = Vertical;
  // Replacing as many blanks as the label has characters keeps the row's length, so the frame
  // lines stay in their columns.
  row.replace(LabelCol - FrameLeftCol, record.inputLabels[i].size(), record.inputLabels[i]);
  row.replace(ResultLabelCol - FrameLeftCol, results.labels[i].size(), results.labels[i]);
  return row;
}

}  // namespace

std::string SheetRow(const core::CalcRecord& record, const core::ResultTable& results, int i) {
  std::string row = std::string(FrameLeftCol - 1, ' ') + FrameRow(record, results, i);
  // With the leading blank, index 0 is now column 1, hence ValueCol - 1. The result picture takes
  // 17 characters, columns 61 to 77, which leaves the frame line in 79 alone.
  row.replace(ValueCol - 1, core::FieldTextLength, core::FormatInputPicture(core::InputRange(record.inputs[i])));
  row.replace(ResultValueCol - 1, 17, core::FormatResultPicture(core::ResultRange(results.values[i])));
  return row;
}

void DrawFrame(const Program& p) {
  p.screen.SetColor(TextFore, TextBack);
  FrameLine(p, p.ed.frameTopRow, '\xDA', '\xC2', '\xBF');  // ┌ ┬ ┐
  // The whole rows, so that whatever a dialog left inside the frame goes.
  for (int i = 0; i < p.ed.FieldCount(); ++i) PrintAt(p, p.ed.firstRow + i, FrameLeftCol, FrameRow(p.record, p.results, i));
  FrameLine(p, p.ed.frameBottomRow, '\xC0', '\xC1', '\xD9');  // └ ┴ ┘
  std::string title = p.record.titleLine;
  // Padding to the full length wipes the rest of a longer title shown before.
  title.resize(core::TitleLength, ' ');
  PrintAt(p, p.ed.titleRow, LabelCol, title);
  ShowKeyLines(p);
}

void ShowKeyLines(const Program& p) {
  p.screen.SetColor(TextFore, KeyLineBack);
  PrintAt(p, p.ed.keyRow1, LabelCol, p.ed.keyLine1a);
  // Printed without Locate: the second piece continues where the first left the cursor.
  p.screen.Print(p.ed.keyLine1b);
  PrintAt(p, p.ed.keyRow2, LabelCol, p.ed.keyLine2a);
  p.screen.Print(p.ed.keyLine2b);
  p.screen.SetColor(TextFore, TextBack);
}

void ShowInputs(const Program& p, const core::CalcRecord& record) {
  for (int i = 0; i < p.ed.FieldCount(); ++i)
    PrintAt(p, p.ed.firstRow + i, ValueCol, core::FormatInputPicture(core::InputRange(record.inputs[i])));
}

void ShowResults(const Program& p, const core::ResultTable& results) {
  for (int i = 0; i < p.ed.ResultCount(); ++i)
    PrintAt(p, p.ed.firstRow + i, ResultValueCol, core::FormatResultPicture(core::ResultRange(results.values[i])));
}

void ShowInputs(const Program& p) { ShowInputs(p, p.record); }

void ShowResults(const Program& p) { ShowResults(p, p.results); }

void ShowSheet(const Program& p) {
  ShowInputs(p);
  ShowResults(p);
}

// The calculation runs on the inputs as stored and the range rules follow it;
// RecalculationSequence brings the inputs into range first. Both the record and the results may
// change here.
void RefreshSheet(Program& p) {
  DrawFrame(p);
  Calculate(p);
  core::ApplyShownRanges(p.record, p.results);
  ShowSheet(p);
}

void ClearKeyLines(const Program& p) {
  const std::string blanks(79, ' ');
  PrintAt(p, p.ed.keyRow1, 1, blanks);
  PrintAt(p, p.ed.keyRow2, 1, blanks);
}

namespace {

// Both lines in the key-line rows, the cursor after the first, until a key.
std::string WaitInKeyLines(Program& p, std::string_view line1, std::string_view line2) {
  ClearKeyLines(p);
  // The second line goes first so that the cursor is left standing after the first one.
  PrintAt(p, p.ed.keyRow2, LabelCol, line2);
  PrintAt(p, p.ed.keyRow1, LabelCol, line1);
  p.screen.SetCursorVisible(true);
  std::string key = p.machine.WaitKey();
  p.screen.SetCursorVisible(false);
  return key;
}

}  // namespace

bool AskInKeyLines(Program& p, std::string_view line1, std::string_view line2) {
  // Every key but J and j counts as no.
  const std::string key = WaitInKeyLines(p, line1, line2);
  return key == "J" || key == "j";
}

void ShowKeyLineMessage(Program& p, std::string_view line1, std::string_view line2) {
  WaitInKeyLines(p, line1, line2);
  ShowKeyLines(p);
}

void ShowKeyLineNote(Program& p, std::string_view note) {
  p.screen.SetColor(TextFore, KeyLineBack);
  std::string line(note);
  const std::size_t width = p.ed.keyLine2a.size() + p.ed.keyLine2b.size();
  // A note shorter than the two key pieces together is padded to their width, so no remnant of the
  // keys shows behind it; a longer one is printed whole.
  if (line.size() < width) line.resize(width, ' ');
  PrintAt(p, p.ed.keyRow2, LabelCol, line);
  p.screen.SetColor(TextFore, TextBack);
  p.KeyLineNoteShown = true;
}

bool ClearKeyLineNote(Program& p) {
  // Without a note nothing is redrawn, so this can be called on every key.
  if (!p.KeyLineNoteShown) return false;
  p.KeyLineNoteShown = false;
  ShowKeyLines(p);
  return true;
}

void ClearPanel(const Program& p) {
  const std::string blanks(FrameRightCol - LabelCol - 1, ' ');  // columns 4 to 77
  for (int row = p.ed.firstRow; row <= p.ed.lastRow; ++row) PrintAt(p, row, LabelCol, blanks);
  // The tees in the top and bottom lines become plain horizontals, since the middle line between
  // them is blanked; DrawFrame brings both back.
  PrintAt(p, p.ed.frameTopRow, FrameMidCol, std::string(1, Horizontal));
  PrintAt(p, p.ed.frameBottomRow, FrameMidCol, std::string(1, Horizontal));
}

std::string TimeOfDay(const platform::LocalTime& now) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  return text;
}

std::string TimeOfDay(const Program& p) { return TimeOfDay(p.machine.GetClock().Now()); }

void ShowClock(Program& p, const platform::LocalTime& now) {
  // The position is saved before printing because the clock can tick while the user is typing
  // elsewhere on the screen.
  const int row = p.screen.CursorRow(), col = p.screen.CursorCol();
  p.machine.PrintAt(p.ed.titleRow, ClockCol, TimeOfDay(now));  // in a chart: its head line
  p.screen.Locate(row, col);
  p.screen.SetCursorVisible(true);
}

void ShowClock(Program& p) { ShowClock(p, p.machine.GetClock().Now()); }

void ShowChartStep(const Program& p) {
  p.screen.SetCursorVisible(false);
  int digit = static_cast<int>(p.ChartStep);
  // One column holds one digit: a step of 2.5 shows as 2, while 0.5 or 12 shows as 1. ChartStep
  // itself keeps its value.
  if (digit < 1 || digit > 9) digit = 1;
  PrintAt(p, p.ed.titleRow, ChartStepCol, std::string(1, static_cast<char>('0' + digit)));
}

// The order matters: the carried sums are input values too and must be there before the ranges
// apply, and the calculation then uses the same inputs the sheet shows.
void RecalculationSequence(Program& p) {
  core::CarryDetailSums(p.record);
  core::ApplyInputRanges(p.record);
  ShowInputs(p);
  Calculate(p);
  core::ApplyResultRanges(p.results);
  ShowResults(p);
}

// Calculating first gives whole-run results to divide, so pressing the key twice does not divide
// twice. The range rule comes last, on the quotients, which stay in the program's results until
// the next calculation.
void PerCopyView(Program& p) {
  Calculate(p);
  core::DivideByCopiesSold(p.record, p.results);
  core::ApplyResultRanges(p.results);
  ShowResults(p);
}

}  // namespace lora::sheet
