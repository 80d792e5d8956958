/*
 * Checks what a text screen of 80 columns does with its cells, cursor and current colours when
 * text is printed, wrapped, scrolled or cleared. It then checks the version number each row
 * carries. Versions takes a snapshot of these numbers, ChangedRows compares it with a later state,
 * and a table of changes states which rows must differ. The last tests cover copies and the
 * comparison of whole screens.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <set>
#include <vector>

#include "tests/matchers.h"

namespace lora::platform {

// A cell in a failure message: its character, its colours by name and its
// attribute byte.
static void PrintTo(const Cell& cell, std::ostream* os) {
  // The index is a colour number from 0 to 15: the low half of the attribute is the foreground,
  // the high half the background. 0x1F reads as bright white on blue.
  static const char* const names[16] = {"black", "blue", "green", "cyan", "red", "magenta", "brown", "light grey",
                                        "dark grey", "light blue", "light green", "light cyan", "light red",
                                        "light magenta", "yellow", "bright white"};
  char attr[8];
  std::snprintf(attr, sizeof attr, "0x%02X", cell.attr);
  *os << "'" << cell.ch << "' in " << names[cell.attr & 15] << " on " << names[cell.attr >> 4] << " (" << attr << ")";
}

namespace {

using lora::testing::Attr;
namespace colour = lora::testing::colour;

TEST(TextScreen, PrintWritesAtTheCursorInTheCurrentColours) {
  TextScreen s(25);
  s.SetColor(colour::BrightWhite, colour::Blue);
  s.Locate(3, 10);
  s.Print("ab");
  EXPECT_EQ(s.At(3, 10), (Cell{'a', Attr(colour::BrightWhite, colour::Blue)}));
  EXPECT_EQ(s.At(3, 11), (Cell{'b', Attr(colour::BrightWhite, colour::Blue)}));
  // The cell after the text keeps the default colours: SetColor affects what is written later, not
  // what already stands there.
  EXPECT_EQ(s.At(3, 12), (Cell{' ', Attr(colour::LightGrey, colour::Black)}));
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorCol(), 12);
}

TEST(TextScreen, TextPastColumn80GoesOnInTheNextRow) {
  TextScreen s(25);
  s.Locate(2, 79);
  // The x and y fill columns 79 and 80 of row 2, and the z opens row 3, leaving the cursor in
  // column 2.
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
  // The "!" has moved from row 25 to row 24, which shows a scroll by exactly one row.
  EXPECT_EQ(s.At(24, 80).ch, '!');
  EXPECT_EQ(s.At(25, 1).ch, '?');
  EXPECT_EQ(s.RowText(1).substr(0, 3), "   ");
}

TEST(TextScreen, NewLineOnTheLastRowScrolls) {
  TextScreen s(25);
  // The line with Y is the first to scroll and the one with Z the second. So A and B are gone, C
  // stands at the top, Z in row 24, and row 25 is left blank.
  for (int i = 0; i < 26; ++i) s.PrintLine(std::string(1, static_cast<char>('A' + i)));
  EXPECT_EQ(s.At(1, 1).ch, 'C');
  EXPECT_EQ(s.At(24, 1).ch, 'Z');
  EXPECT_EQ(s.At(25, 1).ch, ' ');
  EXPECT_EQ(s.CursorRow(), 25);
}

TEST(TextScreen, ClearFillsWithTheCurrentColoursAndSetRowsResets) {
  TextScreen s(25);
  s.SetColor(colour::BrightWhite, colour::Blue);
  // Moves the cursor away from the corner, so that finding it at 1, 1 afterwards shows that Clear
  // put it there.
  s.Locate(5, 5);
  s.Clear();
  EXPECT_EQ(s.At(25, 80), (Cell{' ', Attr(colour::BrightWhite, colour::Blue)}));
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorCol(), 1);
  // Unlike Clear, SetRows must also drop the colours set above, both in the cells and for later
  // text.
  s.SetRows(43);
  EXPECT_EQ(s.Rows(), 43);
  EXPECT_EQ(s.At(43, 80), (Cell{' ', Attr(colour::LightGrey, colour::Black)}));
  EXPECT_EQ(s.Attr(), Attr(colour::LightGrey, colour::Black));
}

TEST(TextScreen, AttributeIsSixteenTimesBackgroundPlusForeground) {
  TextScreen s;
  s.SetColor(colour::BrightWhite, colour::LightRed);
  // Background 12 and foreground 15 give 12 * 16 + 15 = 207, which is 0xCF.
  EXPECT_EQ(s.Attr(), Attr(colour::BrightWhite, colour::LightRed)) << "0xCF: the background in the high half";
  EXPECT_EQ(s.Fore(), 15);
  EXPECT_EQ(s.Back(), 12);
}

// The rows whose version differs between two states of a screen.
std::set<int> ChangedRows(const std::vector<std::uint64_t>& before, const TextScreen& after) {
  std::set<int> rows;
  // A row the earlier state did not have counts as changed: going from 25 to 43 rows reports 26 to
  // 43 as well. The size is tested first, so that the index never runs past the snapshot.
  for (int r = 1; r <= after.Rows(); ++r)
    if (r > static_cast<int>(before.size()) || before[static_cast<std::size_t>(r - 1)] != after.RowVersion(r))
      rows.insert(r);
  return rows;
}

std::vector<std::uint64_t> Versions(const TextScreen& s) {
  std::vector<std::uint64_t> v;
  for (int r = 1; r <= s.Rows(); ++r) v.push_back(s.RowVersion(r));
  return v;
}

std::set<int> AllRows(int rows) {
  std::set<int> all;
  for (int r = 1; r <= rows; ++r) all.insert(r);
  return all;
}

// A backend sends the rows whose version it has not drawn: every change of
// a row's cells gives it a new version, and nothing else does.
TEST(TextScreen, EveryChangeOfARowGivesItANewVersionAndNothingElseDoes) {
  struct Case {
    const char* what;
    std::function<void(TextScreen&)> change;
    std::set<int> changed;
  };
  // Each change starts from a screen with "key" at row 4, column 10, in bright white on blue. That
  // is why putting the same 'k' there must change nothing, while another colour alone must change
  // row 4.
  const Case cases[] = {
      {"a cell put", [](TextScreen& s) { s.Put(5, 80, Cell{'x', Attr(colour::BrightWhite, colour::Blue)}); }, {5}},
      {"the same cell put again",
       [](TextScreen& s) { s.Put(4, 10, Cell{'k', Attr(colour::BrightWhite, colour::Blue)}); },
       {}},
      {"only the colour of a cell",
       [](TextScreen& s) { s.Put(4, 10, Cell{'k', Attr(colour::BrightWhite, colour::Red)}); },
       {4}},
      {"text printed", [](TextScreen& s) { s.Locate(3, 10), s.Print("ab"); }, {3}},
      {"text going on in the next row", [](TextScreen& s) { s.Locate(2, 79), s.Print("xyz"); }, {2, 3}},
      {"the same text printed again", [](TextScreen& s) { s.Locate(4, 10), s.Print("key"); }, {}},
      {"the same text in other colours", [](TextScreen& s) { s.SetColor(14, 1), s.Locate(4, 10), s.Print("key"); },
       {4}},
      {"the last row scrolled", [](TextScreen& s) { s.Locate(25, 80), s.Print("!?"); }, AllRows(25)},
      {"a new line on the last row", [](TextScreen& s) { s.Locate(25, 1), s.NewLine(); }, AllRows(25)},
      {"cleared", [](TextScreen& s) { s.Clear(); }, AllRows(25)},
      {"the cursor, the colours, the cursor's look",
       [](TextScreen& s) {
         // The new line is given on row 20, where it only moves the cursor; on row 25 it would
         // scroll and change every row.
         s.Locate(20, 20), s.SetColor(1, 2), s.SetCursorVisible(false), s.SetCursorShape(10, 13), s.NewLine();
       },
       {}},
      {"43 rows", [](TextScreen& s) { s.SetRows(43); }, AllRows(43)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new screen for each case keeps one change from showing up in the next.
    TextScreen s(25);
    s.SetColor(colour::BrightWhite, colour::Blue);
    s.Locate(4, 10);
    s.Print("key");
    // Taken after the preparation, so that printing "key" does not count as part of the change.
    const auto before = Versions(s);
    c.change(s);
    EXPECT_EQ(ChangedRows(before, s), c.changed);
  }
}

// A copy holds the versions of what it holds; a row changed on either side
// and every row of another screen has a version never seen before, so that
// a backend shown several screens in turn never takes one row for another.
TEST(TextScreen, NoTwoDifferentRowsShareAVersion) {
  TextScreen a(25);
  a.Locate(1, 1);
  a.Print("A");
  const TextScreen copy = a;
  EXPECT_EQ(Versions(copy), Versions(a));

  // The insert's second value is false for a number already present, so each check also compares
  // with all versions gathered before.
  std::set<std::uint64_t> seen;
  for (std::uint64_t v : Versions(a)) EXPECT_TRUE(seen.insert(v).second) << "two rows of one screen";
  TextScreen changed = copy;
  changed.Put(1, 1, Cell{'B', Attr(colour::LightGrey, colour::Black)});
  // Both sides change the same row after starting from the same version. The two new numbers must
  // differ from each other too, not only from the old one.
  a.Put(1, 1, Cell{'C', Attr(colour::LightGrey, colour::Black)});
  EXPECT_TRUE(seen.insert(changed.RowVersion(1)).second);
  EXPECT_TRUE(seen.insert(a.RowVersion(1)).second);
  const TextScreen other(25);
  for (std::uint64_t v : Versions(other)) EXPECT_TRUE(seen.insert(v).second) << "a row of another screen";
  // No row may carry version 0, so that number can stand for no row at all.
  EXPECT_EQ(seen.count(0), 0u);
}

TEST(TextScreen, EqualScreensAreThoseThatLookAlikeWhateverTheirVersions) {
  TextScreen a(25), b(25);
  b.Put(2, 2, Cell{'x', Attr(colour::LightGrey, colour::Black)});
  EXPECT_FALSE(a == b);
  // Restores the blank in its default colours, so the cells match again after two writes to row 2.
  b.Put(2, 2, Cell{' ', Attr(colour::LightGrey, colour::Black)});
  EXPECT_TRUE(a == b) << "the same cells, though row 2 has a new version";
  // The cursor's visibility is part of the comparison, even with equal cells.
  b.SetCursorVisible(false);
  EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace lora::platform
