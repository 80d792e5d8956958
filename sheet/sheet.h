// The calculation sheet: the drawing operations every dialog uses to paint
// the sheet and to restore it afterwards.
#pragma once

#include <string>
#include <string_view>

#include "sheet/program.h"

namespace lora::sheet {

// Frame, labels, title line and function-key lines; no values, no clearing.
void DrawFrame(Program& p);
// The two function-key lines in TextFore on KeyLineBack; the colours go back
// to TextFore on TextBack.
void ShowKeyLines(Program& p);
// Inputs and results with their range rules, which bring the stored values
// into the range shown.
void ShowInputs(Program& p);
void ShowResults(Program& p);
void ShowSheet(Program& p);
// DrawFrame, the full calculation, ShowSheet: what every dialog ends with.
void RefreshSheet(Program& p);
// Blanks both key-line rows (79 columns) in the current colours.
void ClearKeyLines(Program& p);
// A question in the key-line rows: `line1` in the first, `line2` in the
// second, the cursor after line 1 until a key is pressed. True for J (or
// j); the key lines are left to the caller.
bool AskInKeyLines(Program& p, std::string_view line1, std::string_view line2);
// A message in the key-line rows the same way, until a key is pressed;
// then the function-key lines come back.
void ShowKeyLineMessage(Program& p, std::string_view line1, std::string_view line2 = {});
// Blanks the interior of the frame for a full-width text page.
void ClearPanel(Program& p);
// The time of day (`now`, or the clock's) at the right of the title row; the
// cursor stays where it was.
void ShowClock(Program& p, const platform::LocalTime& now);
void ShowClock(Program& p);
// The time of day as the clock shows it: "hh:mm:ss".
std::string TimeOfDay(const platform::LocalTime& now);
std::string TimeOfDay(Program& p);
// The ChartStep digit in the last frame column of the title row.
void ShowChartStep(Program& p);

// The full calculation on the program's record and table.
void Calculate(Program& p);
// Detail sums, ShowInputs, Calculate, ShowResults: after a changed field and on F4.
void RecalculationSequence(Program& p);
// The results per copy sold (F9).
void PerCopyView(Program& p);

}  // namespace lora::sheet
