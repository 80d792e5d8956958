// The calculation sheet: the drawing operations every dialog uses to paint
// the sheet and to restore it afterwards.
#pragma once

#include <string>
#include <string_view>

#include "sheet/program.h"

namespace lora::sheet {

// Frame, labels, title line and function-key lines; no values, no clearing.
void DrawFrame(const Program& p);
// Row i of the sheet (input i and result i) as the screen shows it from
// column 1 to FrameRightCol: frame lines, labels and values in their
// pictures and ranges.
std::string SheetRow(const core::CalcRecord& record, const core::ResultTable& results, int i);
// The two function-key lines in TextFore on KeyLineBack; the colours go back
// to TextFore on TextBack.
void ShowKeyLines(const Program& p);
// The values of the inputs and the results, each in its picture and its
// range; they only read the values. Where the stored values take the range
// rule with them, core::ApplyShownRanges comes first, as RefreshSheet and
// RecalculationSequence do. Without a record or results: the program's.
void ShowInputs(const Program& p, const core::CalcRecord& record);
void ShowResults(const Program& p, const core::ResultTable& results);
void ShowInputs(const Program& p);
void ShowResults(const Program& p);
void ShowSheet(const Program& p);
// DrawFrame, the full calculation, the range rules, ShowSheet: what every
// dialog ends with.
void RefreshSheet(Program& p);
// Blanks both key-line rows (79 columns) in the current colours.
void ClearKeyLines(const Program& p);
// A question in the key-line rows: `line1` in the first, `line2` in the
// second, the cursor after line 1 until a key is pressed. True for J (or
// j); the key lines are left to the caller.
bool AskInKeyLines(Program& p, std::string_view line1, std::string_view line2);
// A message in the key-line rows the same way, until a key is pressed;
// then the function-key lines come back.
void ShowKeyLineMessage(Program& p, std::string_view line1, std::string_view line2 = {});
// A note in the second key line in place of its keys, in the key lines'
// colours, while the first key line stays; it stands until
// ClearKeyLineNote (the sheet's next key) brings the keys back.
void ShowKeyLineNote(Program& p, std::string_view note);
// The keys back in the second key line where a note stands; false where
// none stood.
bool ClearKeyLineNote(Program& p);
// Blanks the interior of the frame for a full-width text page.
void ClearPanel(const Program& p);
// The time of day (`now`, or the clock's) at the right of the title row; the
// cursor stays where it was.
void ShowClock(Program& p, const platform::LocalTime& now);
void ShowClock(Program& p);
// The time of day as the clock shows it: "hh:mm:ss".
std::string TimeOfDay(const platform::LocalTime& now);
std::string TimeOfDay(const Program& p);
// The ChartStep digit in the last frame column of the title row.
void ShowChartStep(const Program& p);

// Detail sums, the inputs' range, ShowInputs, Calculate, the results'
// range, ShowResults: after a changed field and on F4.
void RecalculationSequence(Program& p);
// The results per copy sold (F9).
void PerCopyView(Program& p);

}  // namespace lora::sheet
