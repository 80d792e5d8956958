// The sheet operations on a program state made for them alone: the range
// rules of shown values, the frame and the panel, the key lines, the clock.
#include "sheet/sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/number_text.h"
#include "platform/cp437.h"
#include "platform/headless/scripted_console.h"
#include "tests/matchers.h"

namespace lora::sheet {
namespace {

using lora::testing::Attr;
namespace colour = lora::testing::colour;

// A program state as it is made, for the sheet operations alone.
class SheetTest : public ::testing::Test {
 protected:
  // `p` can be built from `machine` here because `machine` is declared before it; members are
  // initialised in order of declaration.
  explicit SheetTest(const EditionSettings& ed = GeneralEdition()) : p(ed, machine) {
    machine.TextMode(ed.screenRows);
    p.screen.SetColor(TextFore, TextBack);
    p.screen.Clear();
  }

  std::string Text(int row, int col, int width) {
    // Columns count from 1, string positions from 0. The cut is made on code page 437 text, one
    // byte a cell, and only then converted, so `width` counts cells even where a frame character
    // takes three bytes in UTF-8.
    return platform::Cp437ToUtf8(p.screen.RowText(row).substr(col - 1, width));
  }

  // The order of these members matters: the console takes the clock, the machine takes console,
  // clock and files, and the program state takes the machine.
  platform::TestClock clock;
  platform::ScriptedConsole console{&clock};
  platform::FileSystem files{"."};
  platform::Machine machine{console, clock, files};
  Program p;
};

// A stored value, its text on the sheet and what the range rule keeps.
struct RangeCase {
  double value;
  const char* shown;
  double kept;
};

TEST_F(SheetTest, ShownInputsAreBroughtIntoTheirRange) {
  // 999999.99 is still shown, 1000000 and negative values become 0. Rounding affects the text
  // only: 12.345 is shown as 12.35 and 0.004 as 0.00, yet both are kept unrounded.
  const RangeCase cases[] = {
      {999999.99, "999999.99", 999999.99}, {1000000, "     0.00", 0}, {-3, "     0.00", 0},
      {0.004, "     0.00", 0.004},          {12.345, "    12.35", 12.345},
      {std::numeric_limits<double>::quiet_NaN(), "     0.00", 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "input " << c.value);
    p.record.inputs[5] = c.value;
    const core::CalcRecord stored = p.record;
    ShowInputs(p);
    EXPECT_EQ(Text(p.ed.firstRow + 5, ValueCol, 9), c.shown) << c.value;
    // NaN is exempt because it is unequal even to itself, so the records would differ although
    // nothing was written.
    EXPECT_TRUE(std::isnan(c.value) || p.record == stored) << "showing only reads: " << c.value;
    core::ApplyInputRanges(p.record);  // the calculation's step where the sheet shows the value
    EXPECT_EQ(p.record.inputs[5], c.kept) << c.value;
    // Shown again after the range rule, the text must be the same: what the sheet displays agrees
    // with what the calculation goes on with.
    ShowInputs(p);
    EXPECT_EQ(Text(p.ed.firstRow + 5, ValueCol, 9), c.shown) << c.value;
  }
}

TEST_F(SheetTest, ShownResultsAreBroughtIntoTheirRange) {
  // Results are 17 cells wide with three decimals. -999999999 is still in range, but half a unit
  // further is shown and kept as 0; at the top, 999999999.9994 passes and 1e9 does not.
  const RangeCase cases[] = {
      {-123456.5, "     -123,456.500", -123456.5},
      {999999999.9994, "  999,999,999.999", 999999999.9994},
      {1e9, "            0.000", 0},
      {-999999999, " -999,999,999.000", -999999999},
      {-999999999.5, "            0.000", 0},
      {std::numeric_limits<double>::infinity(), "            0.000", 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "result " << c.value);
    p.results.values[19] = c.value;
    ShowResults(p);
    EXPECT_EQ(Text(p.ed.firstRow + 19, ResultValueCol, 17), c.shown) << c.value;
    // Plain equality is enough here, as no case is NaN and infinity equals itself.
    EXPECT_EQ(p.results.values[19], c.value) << "showing only reads";
    core::ApplyResultRanges(p.results);
    EXPECT_EQ(p.results.values[19], c.kept) << c.value;
  }
}

TEST_F(SheetTest, ClearPanelRemovesTheMiddleLineAndDrawFramePutsItBack) {
  DrawFrame(p);
  ClearPanel(p);
  // A corner, 76 line characters and a corner make the 78 cells of the frame. The loop is needed
  // because the line character is several bytes in UTF-8 and cannot be a single fill char.
  EXPECT_EQ(Text(p.ed.frameTopRow, FrameLeftCol, 78), "┌" + [] {
    std::string s;
    for (int i = 0; i < 76; ++i) s += "─";
    return s;
  }() + "┐");
  EXPECT_EQ(Text(p.ed.frameBottomRow, FrameMidCol, 1), "─");
  for (int row = p.ed.firstRow; row <= p.ed.lastRow; ++row) {
    // Only the 74 cells inside the frame are blanked; the two checks below make sure that its left
    // and right sides survive.
    EXPECT_EQ(Text(row, LabelCol, 74), std::string(74, ' ')) << row;
    EXPECT_EQ(Text(row, FrameLeftCol, 1), "│");
    EXPECT_EQ(Text(row, FrameRightCol, 1), "│");
  }
  p.screen.Locate(p.ed.firstRow + 2, LabelCol);
  // Overwrites a whole panel row, so the last check passes only if DrawFrame writes labels and
  // middle line anew and does not rely on what is there.
  p.screen.Print(std::string(74, 'x'));  // a page of text
  DrawFrame(p);
  EXPECT_EQ(Text(p.ed.frameTopRow, FrameMidCol, 1), "┬");
  EXPECT_EQ(Text(p.ed.frameBottomRow, FrameMidCol, 1), "┴");
  EXPECT_EQ(Text(p.ed.firstRow + 2, FrameLeftCol, 78),
            "│ Freiexemplare..........           │ - Werbekosten........                  │");
}

TEST_F(SheetTest, ClearKeyLinesBlanks79ColumnsInTheCurrentColours) {
  ShowKeyLines(p);
  EXPECT_EQ(p.screen.Attr(), Attr(colour::BrightWhite, colour::Blue));
  // A colour pair unlike the one ShowKeyLines leaves, so a cleared cell can be told from an
  // untouched one.
  p.screen.SetColor(colour::Yellow, colour::Black);
  ClearKeyLines(p);
  for (int row : {p.ed.keyRow1, p.ed.keyRow2}) {
    // ASSERT stops at the first wrong cell; otherwise one fault could report up to 158 cells, 79
    // in each row.
    for (int col = 1; col <= 79; ++col)
      ASSERT_EQ(p.screen.At(row, col), (platform::Cell{' ', Attr(colour::Yellow, colour::Black)})) << row << "," << col;
    // Column 80 keeps the old colours, which shows that clearing stops at column 79.
    EXPECT_EQ(p.screen.At(row, 80).attr, Attr(colour::BrightWhite, colour::Blue));
  }
}

TEST_F(SheetTest, TheClockPrintsTheTimeAndPutsTheCursorBack) {
  // Hour, minute and second have one digit each, so the expected 07:05:09 also checks the leading
  // zeros.
  clock.Set({2026, 12, 23, 7, 5, 9});
  p.screen.Locate(10, 30);
  p.screen.SetCursorVisible(false);
  ShowClock(p);
  EXPECT_EQ(Text(p.ed.titleRow, ClockCol, 8), "07:05:09");
  EXPECT_EQ(p.screen.CursorRow(), 10);
  EXPECT_EQ(p.screen.CursorCol(), 30);
  // The position is restored but the visibility is not: the cursor was hidden before the call and
  // is on afterwards.
  EXPECT_TRUE(p.screen.CursorVisible());
}

class VgaSheetTest : public SheetTest {
 protected:
  VgaSheetTest() : SheetTest(VgaEdition()) {}
};

TEST_F(VgaSheetTest, TheFrameSpansTheTwentySixRows) {
  // Literal positions are used here instead of the edition's fields, so a changed layout is
  // noticed. The frame's top is row 3, the 26 sheet rows are 4 to 29 and the bottom is row 30;
  // columns 2 to 79 are its 78 cells.
  DrawFrame(p);
  EXPECT_EQ(Text(3, 2, 1), "┌");
  EXPECT_EQ(Text(4, 4, 24), "Ladenpreis............. ");
  EXPECT_EQ(Text(29, 40, 21), "  DB-Verkaufsauflage.");
  EXPECT_EQ(Text(30, 79, 1), "┘");
  // DrawFrame alone has been called, so it must write this key text below the frame as well.
  EXPECT_EQ(Text(32, 31, 14), "F3 = DB-Grafik");
}

}  // namespace
}  // namespace lora::sheet
