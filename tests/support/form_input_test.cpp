/*
 * Checks the editing of a single form field at two levels. FieldEdit takes one key at a time and
 * answers with a Step, the positions to write again and whether the input ends, without touching a
 * screen. BASFORMINPUT does the same editing on a machine: it shows the field, reads keys until
 * one ends the input, changes the caller's text in place and returns the ending key. Because that
 * call does not return before an ending key, its tests queue the complete script first and observe
 * the edit through Then callbacks. Editing positions count from 1.
 */
#include "support/form_input.h"

#include <gtest/gtest.h>

#include "platform/headless/scripted_console.h"
#include "platform/keys.h"
#include "tests/matchers.h"

namespace lora::support {

// Lets googletest print a Step readably when a comparison fails: {2, 4} appears as "{write 2..4}".
// It has to stand in the namespace of FieldEdit, outside the unnamed one, because googletest finds
// it by argument-dependent lookup.
void PrintTo(const FieldEdit::Step& step, std::ostream* os) {
  *os << "{write " << step.from << ".." << step.to << (step.ends ? ", ends" : "") << "}";
}

namespace {

using lora::testing::Attr;
namespace colour = lora::testing::colour;

// The field being edited in bright white on red, then in bright white on
// blue, as the sheet shows it.
constexpr int Edited = Attr(colour::BrightWhite, colour::Red), Normal = Attr(colour::BrightWhite, colour::Blue);

namespace keys = platform::keys;

// Where the tests put the field. Column 10 leaves room on the left, so that a stray write in front
// of the field can be noticed.
constexpr int Row = 5, Col = 10;

// A machine with a scripted console and a test clock. Googletest builds a new object for each
// test, so neither keys nor screen contents carry over from one test to the next; cases looped
// within one test do share them.
class FormInputTest : public ::testing::Test {
 protected:
  // The order of the members matters: the console takes the clock's address, the machine is built
  // from console, clock and files, and screen refers into the machine.
  platform::TestClock clock;
  platform::ScriptedConsole console{&clock};
  platform::FileSystem files{"."};
  platform::Machine machine{console, clock, files};
  platform::TextScreen& screen = machine.Screen();

  // Editing position and field seen while the program waits for the next key.
  int positionSeen = 0;
  std::string fieldSeen;
  // Queues a look at the screen, so it must be called after the keys to be examined and before the
  // ending key. The position is worked out from the cursor column: column 12 with the field at 10
  // is position 3. That holds only where the cursor is placed by the edit, which needs both
  // attributes.
  void NotePosition(int width) {
    // The width is captured by value because the callback runs long after this function has
    // returned.
    console.Then([this, width] {
      positionSeen = screen.CursorCol() - Col + 1;
      fieldSeen = screen.RowText(Row).substr(Col - 1, width);
    });
  }
};

// One row of the table for BASFORMINPUT: the keys are played on the initial text, then Enter is
// added by the test itself.
struct EditCase {
  const char* what;
  std::string initial;
  std::vector<std::string> keys;  // typed before the ending key
  std::string text;               // field text afterwards
  int position;                   // editing position before the ending key
};

const std::string Bs = keys::Backspace;

// The edit step alone, without a screen: after `before`, the key `key`
// gives `step` (the positions to write again, whether it ends the input) and
// leaves the text, the editing position and insert mode as given.
struct StepCase {
  const char* what;
  std::string initial;
  std::vector<std::string> before;
  std::string key;
  FieldEdit::Step step;
  std::string text;
  int position;
  bool inserting;
};

TEST(FieldEdit, EachKeySaysWhatToWriteAgainAndLeavesTextPositionAndMode) {
  using Step = FieldEdit::Step;
  // Positions count from 1, so a range of 0 to 0 means that nothing is to be written.
  const Step none{}, ends{0, 0, true};
  // The written range runs from the first changed position to the last. Backspace at position 3 of
  // "abcd" removes the b, steps to 2 and rewrites 2 to 4 as "cd ". Literals such as "\x15" "b" are
  // split because b is a hexadecimal digit and would otherwise become part of the escape.
  const std::vector<StepCase> cases = {
      {"overwrite writes the one character", "abcd", {"x"}, "y", {2, 2}, "xycd", 3, false},
      {"overwrite on the last position stays there", "abc", {keys::End}, "z", {3, 3}, "abz", 3, false},
      {"width 1: typing replaces, the position stays", "a", {}, "x", {1, 1}, "x", 1, false},
      {"Ins switches insert mode on", "ab", {}, keys::Ins, none, "ab", 1, true},
      {"Ins again switches it off", "ab", {keys::Ins}, keys::Ins, none, "ab", 1, false},
      {"insert writes to the end and pushes the last character out", "abcd", {keys::Ins}, "X", {1, 4}, "Xabc", 2, true},
      {"insert in the middle", "ab  ", {keys::Right, keys::Ins, "X"}, "Y", {3, 4}, "aXYb", 4, true},
      {"insert on the last position replaces it", "abc", {keys::End, keys::Ins}, "X", {3, 3}, "abX", 3, true},
      {"backspace deletes left and writes from the new position", "abcd", {keys::Right, keys::Right}, Bs, {2, 4}, "acd ", 2, false},
      {"backspace on the first position deletes under the cursor", "abcd", {}, Bs, {1, 4}, "bcd ", 1, false},
      {"del deletes under the cursor", "abcd", {keys::Right}, keys::Del, {2, 4}, "acd ", 2, false},
      {"del on the last position blanks it", "abcd", {keys::End}, keys::Del, {4, 4}, "abc ", 4, false},
      {"width 1: backspace blanks", "a", {}, Bs, {1, 1}, " ", 1, false},
      {"width 1: Alt+T blanks", "a", {}, keys::AltT, {1, 1}, " ", 1, false},
      {"Alt+T blanks from the cursor on", "abcd", {keys::Right}, keys::AltT, {2, 4}, "a   ", 2, false},
      {"Alt+R brings back the text, goes to 1, keeps insert mode", "abc", {keys::Ins, "x", "y"}, keys::AltR, {1, 3}, "abc", 1, true},
      {"Alt+R after Alt+R still gives the text the edit began with", "abc", {"z", keys::AltR, "y"}, keys::AltR, {1, 3}, "abc", 1, false},
      {"Right stops on the last position", "abc", {keys::Right, keys::Right}, keys::Right, none, "abc", 3, false},
      {"Left stops on the first", "abc", {}, keys::Left, none, "abc", 1, false},
      {"Left steps back", "abc", {keys::End}, keys::Left, none, "abc", 2, false},
      {"Home", "abc", {keys::Right, keys::Right}, keys::Home, none, "abc", 1, false},
      {"End behind the last non-blank", "AB   ", {}, keys::End, none, "AB   ", 3, false},
      {"End on an all-blank field: position 2", "     ", {}, keys::End, none, "     ", 2, false},
      {"End on a full field: the last position", "ABCDE", {}, keys::End, none, "ABCDE", 5, false},
      {"width 1: End stays", "a", {}, keys::End, none, "a", 1, false},
      {"the section sign is typed", "ab", {}, "\x15", {1, 1}, "\x15" "b", 2, false},
      {"code 254 is typed", "ab", {}, "\xFE", {1, 1}, "\xFE" "b", 2, false},
      {"code 127 is ignored", "ab", {}, "\x7F", none, "ab", 1, false},
      {"code 255 is ignored", "ab", {}, "\xFF", none, "ab", 1, false},
      {"a control code is ignored", "ab", {}, "\x01", none, "ab", 1, false},
      {"F11 is ignored", "ab", {}, keys::Extended(133), none, "ab", 1, false},
      {"Alt+X is ignored", "ab", {}, keys::Extended(45), none, "ab", 1, false},
      {"Enter ends and keeps the text", "abc", {"x"}, keys::Enter, ends, "xbc", 2, false},
      {"Esc ends with the typed text", "abc", {keys::Ins, "x"}, keys::Esc, ends, "xab", 2, true},
      {"F10 ends", "abc", {}, keys::F(10), ends, "abc", 1, false},
      {"Page Up ends", "abc", {}, keys::PgUp, ends, "abc", 1, false},
      {"Shift-Tab ends", "abc", {}, keys::ShiftTab, ends, "abc", 1, false},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    FieldEdit edit(c.initial);
    // The keys before the tested one only prepare the state. If one of them ended the input, the
    // case would be wrongly set up, so the test stops here.
    for (const std::string& k : c.before) ASSERT_FALSE(edit.Key(k).ends);
    // The key has to be applied before text, position and mode are read below, since Key changes
    // all of them.
    EXPECT_EQ(edit.Key(c.key), c.step);
    EXPECT_EQ(edit.Text(), c.text);
    EXPECT_EQ(edit.Position(), c.position);
    EXPECT_EQ(edit.Inserting(), c.inserting);
    // No key changes the width: deleting fills up with blanks at the end and inserting drops the
    // last character.
    EXPECT_EQ(edit.Width(), static_cast<int>(c.initial.size()));
  }
  // An empty field would have no position 1 for the cursor to stand on.
  EXPECT_THROW(FieldEdit(""), std::invalid_argument);
}

// Plays much the same key rules through BASFORMINPUT, which shows that the steps also arrive
// correctly on the screen and in the caller's string.
TEST_F(FormInputTest, EditingKeys) {
  // Two longer rows traced: Ins, X, Y on "abcd" give "XYab" at 3, Backspace "Xab " at 2, Right
  // goes to 3 and Backspace leaves "Xb  " at 2. In the other, End and two Backspaces leave "ad  "
  // at 2, and the inserted Z gives "aZd " at 3.
  const std::vector<EditCase> cases = {
      {"overwrite advances", "abcd", {"x", "y"}, "xycd", 3},
      {"typing on the last position replaces it", "abc", {keys::Right, keys::Right, "x", "y", "z"}, "abz", 3},
      {"width 1: typing replaces, cursor stays", "a", {"x"}, "x", 1},
      {"width 1: backspace blanks", "a", {Bs}, " ", 1},
      {"width 1: del blanks", "a", {keys::Del}, " ", 1},
      {"width 1: Alt+T blanks", "a", {keys::AltT}, " ", 1},
      {"width 1: End stays", "a", {keys::End}, "a", 1},
      {"insert pushes the last character out", "abcd", {keys::Ins, "X"}, "Xabc", 2},
      {"insert on the last position replaces", "abc", {keys::End, keys::Ins, "X"}, "abX", 3},
      {"insert in the middle", "ab  ", {keys::Right, keys::Ins, "X", "Y"}, "aXYb", 4},
      {"backspace on the first position deletes under the cursor", "abcd", {Bs}, "bcd ", 1},
      {"backspace deletes left of the cursor", "abcd", {keys::Right, keys::Right, Bs}, "acd ", 2},
      {"del deletes under the cursor", "abcd", {keys::Right, keys::Del}, "acd ", 2},
      {"del on the last position blanks it", "abcd", {keys::End, keys::Del}, "abc ", 4},
      {"Alt+T blanks to the end", "abcd", {keys::Right, keys::AltT}, "a   ", 2},
      {"Alt+R restores the initial text", "abc", {"x", "y", keys::Del, keys::AltR}, "abc", 1},
      {"End on an all-blank field goes to position 2", "     ", {keys::End}, "     ", 2},
      {"End goes behind the last non-blank", "AB   ", {keys::End}, "AB   ", 3},
      {"End on a full field goes to the last position", "ABCDE", {keys::End}, "ABCDE", 5},
      {"Left stops at 1, Right at n", "abc", {keys::Left, keys::Right, keys::Right, keys::Right, keys::Right}, "abc", 3},
      {"Left on the first position stays in the field", "abc", {keys::Left, "x"}, "xbc", 2},
      {"Left steps back", "abc", {keys::End, keys::Left, "x"}, "axc", 3},
      {"insert then backspace", "abcd", {keys::Ins, "X", "Y", Bs, keys::Right, Bs}, "Xb  ", 2},
      {"backspace then insert", "abcd", {keys::End, Bs, Bs, keys::Ins, "Z"}, "aZd ", 3},
      {"Home goes to position 1", "abc", {keys::Right, keys::Right, keys::Home}, "abc", 1},
      {"section sign and code page 437 letters are typed", "   ", {"\x15", "\x81", "\xFE"}, "\x15\x81\xFE", 3},
      {"codes 127 and 255 and control codes are ignored", "abc", {"\x7F", "\xFF", "\x01", "\x1A"}, "abc", 1},
      {"other extended keys are ignored", "abc", {keys::Extended(133), keys::Extended(45)}, "abc", 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The fields differ in width, so without clearing, the rest of a wider one would stand behind
    // the next.
    screen.Clear();
    for (const std::string& k : c.keys) console.Key(k);
    // One column more than the field is read, to see that the column behind it stays blank. The
    // look comes before Enter because the cursor is moved back when the input ends.
    NotePosition(static_cast<int>(c.initial.size()) + 1);
    console.Key(keys::Enter);
    std::string text = c.initial;
    EXPECT_EQ(BASFORMINPUT(machine, text, Row, Col, Edited, Normal), keys::Enter);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(positionSeen, c.position);
    // While it is edited the field shows the working text, and nothing is
    // written before or after it.
    EXPECT_EQ(fieldSeen, c.text + " ");
    EXPECT_EQ(screen.At(Row, Col - 1).ch, ' ');
  }
}

// Ins and x give "xab", Alt+R brings back "abc" at position 1, and the y is inserted there. Had
// insert mode been lost, the result would be "ybc".
TEST_F(FormInputTest, AltRKeepsInsertMode) {
  console.Key(keys::Ins).Key("x").Key(keys::AltR).Key("y").Key(keys::Enter);
  std::string text = "abc";
  BASFORMINPUT(machine, text, Row, Col, Edited, Normal);
  EXPECT_EQ(text, "yab");
}

// The caller receives the key string itself and can tell from it where to go next, so each of the
// 18 keys must come back unchanged.
TEST_F(FormInputTest, EveryEndingKeyEndsTheInputAndIsReturnedAsDelivered) {
  std::vector<std::string> ending = {keys::Enter, keys::Tab, keys::ShiftTab, keys::Up,
                                     keys::Down,  keys::Esc, keys::PgDn,     keys::PgUp};
  for (int n = 1; n <= 10; ++n) ending.push_back(keys::F(n));
  for (const std::string& key : ending) {
    console.Key(key);
    std::string text = "ab";
    EXPECT_EQ(BASFORMINPUT(machine, text, Row, Col, Edited, Normal), key);
  }
  // Every call has consumed exactly its one key; none is left over for the next field.
  EXPECT_TRUE(console.ScriptDone());
}

// Esc is an ending key like the others and does not undo anything. A caller that wants the old
// text back has to keep a copy.
TEST_F(FormInputTest, EscReturnsTheTypedText) {
  console.Type("xy").Key(keys::Esc);
  std::string text = "abcd";
  EXPECT_EQ(BASFORMINPUT(machine, text, Row, Col, Edited, Normal), std::string(1, 27));
  EXPECT_EQ(text, "xycd");
}

TEST_F(FormInputTest, TheFieldIsShownInTheEditColourThenInTheNormalColour) {
  // Colour and cursor position are set to known values before the call, so that the end of the
  // test can see them again.
  screen.SetColor(colour::BrightWhite, colour::Blue);
  screen.Locate(1, 1);
  console.Then([this] {
    EXPECT_EQ(screen.At(Row, Col), (platform::Cell{'a', Edited}));
    EXPECT_EQ(screen.At(Row, Col + 2), (platform::Cell{' ', Edited}));
    EXPECT_TRUE(screen.CursorVisible());
    EXPECT_EQ(screen.CursorStart(), 12);  // overwrite: a thin line
    EXPECT_EQ(screen.CursorStop(), 13);
  });
  // Ins alone changes the shape of the cursor, at once and before anything is typed.
  console.Key(keys::Ins).Then([this] {
    EXPECT_EQ(screen.CursorStart(), 10);  // insert: a taller block
    EXPECT_EQ(screen.CursorStop(), 13);
  });
  console.Key(keys::Enter);
  std::string text = "a  ";
  BASFORMINPUT(machine, text, Row, Col, Edited, Normal);
  // The whole width is repainted, the trailing blanks included; otherwise a red remainder would
  // stay behind short texts.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(screen.At(Row, Col + c).attr, Normal) << c;
  EXPECT_EQ(screen.At(Row, Col).ch, 'a');
  EXPECT_EQ(screen.At(Row, Col + 1).ch, ' ');
  // The cursor is back where it was, visible, as a thin line.
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_TRUE(screen.CursorVisible());
  // Insert mode was still on when Enter came, yet the cursor is left as the thin line.
  EXPECT_EQ(screen.CursorStart(), 12);
  EXPECT_EQ(screen.Attr(), Normal);
}

// Both attributes must be above 0 for the edit to manage the cursor. If either is 0 or negative,
// position and shape are left to whatever the writes do, but the text is edited all the same.
TEST_F(FormInputTest, OnlyWithBothAttributesIsTheCursorPlacedAndPutBack) {
  struct Case {
    int editAttr, normalAttr;
    bool placed;
  };
  for (Case c : {Case{Edited, Normal, true}, Case{Edited, 0, false}, Case{0, Normal, false}, Case{-1, Normal, false}, Case{0, 0, false}}) {
    SCOPED_TRACE(::testing::Message() << "attributes " << c.editAttr << ", " << c.normalAttr);
    screen.SetColor(colour::Yellow, colour::Black);
    screen.Locate(2, 3);
    // A shape that the edit itself uses in neither mode, so that any change to it can be
    // recognised.
    screen.SetCursorShape(0, 7);
    // Where the cursor stands while a key is awaited after "z" at position 1.
    int waitRow = 0, waitCol = 0;
    // Capturing the locals by reference works because BASFORMINPUT plays the callback below, while
    // they are still alive.
    console.Type("z").Then([&] {
      waitRow = screen.CursorRow();
      waitCol = screen.CursorCol();
    });
    console.Key(keys::Enter);
    std::string text = "ab  ";
    BASFORMINPUT(machine, text, Row, Col, c.editAttr, c.normalAttr);
    EXPECT_EQ(text, "zb  ");
    if (c.placed) {
      EXPECT_EQ(waitRow, Row);
      EXPECT_EQ(waitCol, Col + 1);
      EXPECT_EQ(screen.CursorRow(), 2);
      EXPECT_EQ(screen.CursorCol(), 3);
      // Only the position is put back. The shape becomes the thin line and not the 0 to 7 set
      // before the call.
      EXPECT_EQ(screen.CursorStart(), 12);
    } else {
      // The cursor stays where the last write left it: behind the typed
      // character, then behind the field's text.
      EXPECT_EQ(waitRow, Row);
      EXPECT_EQ(waitCol, Col + 1);
      EXPECT_EQ(screen.CursorRow(), Row);
      // The column is the one behind "zb", two past the start, and not the one behind the four
      // columns of the field: the trailing blanks do not count.
      EXPECT_EQ(screen.CursorCol(), Col + 2);
      EXPECT_EQ(screen.CursorStart(), 0) << "the shape is left alone";
    }
  }
}

TEST_F(FormInputTest, AttributesOfZeroLeaveTheColoursAndTheCursorAlone) {
  // Yellow on black differs from both Edited and Normal, so a colour set by the edit would show.
  screen.SetColor(colour::Yellow, colour::Black);
  screen.Locate(2, 3);
  console.Type("z").Key(keys::Enter);
  std::string text = "ab";
  BASFORMINPUT(machine, text, Row, Col, 0, 0);
  EXPECT_EQ(text, "zb");
  EXPECT_EQ(screen.At(Row, Col), (platform::Cell{'z', Attr(colour::Yellow, colour::Black)}));
  EXPECT_EQ(screen.Attr(), Attr(colour::Yellow, colour::Black));
}

// The clock may write elsewhere on the screen between two keys. The ticks fall at positions 2 and
// 3, and the following letters must still land there.
TEST_F(FormInputTest, TheClockTickDoesNotDisturbTheEdit) {
  machine.SetTicker([this](const platform::LocalTime&) {
    // The ticker's side of the agreement: it notes the cursor, prints the time and puts the cursor
    // back before the edit goes on.
    int r = screen.CursorRow(), c = screen.CursorCol();
    screen.Locate(1, 70);
    screen.Print("12:00:00");
    screen.Locate(r, c);
  });
  // Setting the ticker is not enough; it has to be started before the ticks in the script.
  machine.StartTicker();
  console.Type("x").Tick().Type("y").Tick().Type("z").Key(keys::Enter);
  std::string text = "    ";
  BASFORMINPUT(machine, text, Row, Col, Edited, Normal);
  EXPECT_EQ(text, "xyz ");
}

TEST_F(FormInputTest, BadArgumentsEndTheProgramWithAMessage) {
  // With 43 rows, row 44 is the first one outside the screen and row 43 the last one allowed.
  machine.TextMode(43);
  struct Case {
    int width, row, col;
  };
  // Each case breaks one rule: width 0, row 44, row 0, column 0, and a field of 5 from column 77,
  // which would reach column 81.
  for (Case c : {Case{0, 5, 10}, Case{5, 44, 10}, Case{5, 0, 10}, Case{5, 5, 0}, Case{5, 5, 77}}) {
    SCOPED_TRACE(::testing::Message() << c.width << " wide at " << c.row << "," << c.col);
    screen.Clear();
    std::string text(c.width, 'a');
    // No key is queued here, so the arguments have to be refused before the first key is read.
    EXPECT_THROW(BASFORMINPUT(machine, text, c.row, c.col, Edited, Normal), ParameterError);
    EXPECT_EQ(screen.RowText(1).substr(0, 47), "Falsche Parameter beim Aufruf von BASFORMINPUT!");
    EXPECT_EQ(screen.CursorRow(), 2);
    // The caller's text is untouched when the call is refused.
    EXPECT_EQ(text, std::string(c.width, 'a'));
  }
  // Row 43 and last column 80 are accepted.
  console.Key(keys::Enter);
  std::string text = "abcd";
  // Four characters from column 77 end exactly at 80, the bottom right corner. The d must still be
  // there afterwards, which it would not be if writing the corner scrolled the screen.
  EXPECT_NO_THROW(BASFORMINPUT(machine, text, 43, 77, Edited, Normal));
  EXPECT_EQ(screen.At(43, 80).ch, 'd');
}

}  // namespace
}  // namespace lora::support
