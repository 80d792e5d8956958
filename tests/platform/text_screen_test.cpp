/*
 * Checks a text screen of 80 columns whose cells hold a character and an attribute byte, with rows
 * and columns counted from 1. Print writes at the cursor in the colours last set and moves it on,
 * wrapping after column 80. Going past the last row scrolls the contents up by one. Each test
 * builds its own screen, so none depends on another.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

namespace lora::platform {
namespace {

TEST(TextScreen, PrintWritesAtTheCursorInTheCurrentColours) {
  TextScreen s(25);
  s.SetColor(15, 1);
  s.Locate(3, 10);
  s.Print("ab");
  EXPECT_EQ(s.At(3, 10), (Cell{'a', 0x1F}));
  EXPECT_EQ(s.At(3, 11), (Cell{'b', 0x1F}));
  EXPECT_EQ(s.At(3, 12), (Cell{' ', 0x07}));
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorCol(), 12);
}

TEST(TextScreen, TextPastColumn80GoesOnInTheNextRow) {
  TextScreen s(25);
  s.Locate(2, 79);
  s.Print("xyz");
  EXPECT_EQ(s.At(2, 79).ch, 'x');
  EXPECT_EQ(s.At(2, 80).ch, 'y');
  EXPECT_EQ(s.At(3, 1).ch, 'z');
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorCol(), 2);
}

TEST(TextScreen, TheBottomRightCellCanBeWrittenWithoutScrolling) {
  TextScreen s(25);
  s.Locate(1, 1);
  s.Print("top");
  s.Locate(25, 80);
  s.Print("!");
  EXPECT_EQ(s.At(25, 80).ch, '!');
  EXPECT_EQ(s.RowText(1).substr(0, 3), "top");
  // Only the next character scrolls.
  s.Print("?");
  EXPECT_EQ(s.At(24, 80).ch, '!');
  EXPECT_EQ(s.At(25, 1).ch, '?');
  EXPECT_EQ(s.RowText(1).substr(0, 3), "   ");
}

TEST(TextScreen, NewLineOnTheLastRowScrolls) {
  TextScreen s(25);
  // 26 lines on 25 rows scroll twice: the line end after Y pushes out A, the one after Z pushes
  // out B. That leaves C on top, Z in row 24 and an empty last row with the cursor.
  for (int i = 0; i < 26; ++i) s.PrintLine(std::string(1, static_cast<char>('A' + i)));
  EXPECT_EQ(s.At(1, 1).ch, 'C');
  EXPECT_EQ(s.At(24, 1).ch, 'Z');
  EXPECT_EQ(s.At(25, 1).ch, ' ');
  EXPECT_EQ(s.CursorRow(), 25);
}

TEST(TextScreen, ClearFillsWithTheCurrentColoursAndSetRowsResets) {
  TextScreen s(25);
  s.SetColor(15, 1);
  s.Locate(5, 5);
  s.Clear();
  EXPECT_EQ(s.At(25, 80), (Cell{' ', 0x1F}));
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 1);
  s.SetRows(43);
  EXPECT_EQ(s.Rows(), 43);
  EXPECT_EQ(s.At(43, 80), (Cell{' ', 0x07}));
  EXPECT_EQ(s.Attr(), 0x07);
}

TEST(TextScreen, AttributeIsSixteenTimesBackgroundPlusForeground) {
  TextScreen s;
  s.SetColor(15, 12);
  EXPECT_EQ(s.Attr(), 12 * 16 + 15);
  EXPECT_EQ(s.Fore(), 15);
  EXPECT_EQ(s.Back(), 12);
}

}  // namespace
}  // namespace lora::platform
