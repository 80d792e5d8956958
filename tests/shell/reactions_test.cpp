// What the keys of the sheet and of the editors over it ask of the form that
// edits them: where it goes on, what it draws again, whether it is left; and
// what each kind of redraw puts back on the screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "shell/editing_loop.h"
#include "shell/editors.h"
#include "tests/helpers.h"
#include "tests/shell/shell_fixture.h"

namespace lora::shell {

void PrintTo(const Reaction& r, std::ostream* os) {
  static const char* const moves[] = {"Stay", "Next", "Previous", "NextInRow"};
  *os << "{" << moves[static_cast<int>(r.move)] << (r.redraw & Recalculation ? " Recalculation" : "")
      << (r.redraw & PerCopyResults ? " PerCopyResults" : "") << (r.redraw & WholeSheet ? " WholeSheet" : "")
      << (r.saved ? " saved" : "") << (r.leave ? " leave" : "") << "}";
}

namespace {

const Reaction Stay{}, Next{.move = Move::Next}, Previous{.move = Move::Previous},
    NextInRow{.move = Move::NextInRow}, Leave{.leave = true};

std::vector<std::string> EndingKeys() {
  std::vector<std::string> ending = {keys::Enter, keys::Tab, keys::ShiftTab, keys::Up,
                                     keys::Down,  keys::Esc, keys::PgDn,     keys::PgUp};
  for (int n = 1; n <= 10; ++n) ending.push_back(keys::F(n));
  return ending;
}

std::string KeyName(const std::string& key) {
  const std::vector<std::pair<std::string, const char*>> names = {
      {keys::Enter, "Enter"}, {keys::Tab, "Tab"},   {keys::ShiftTab, "Shift-Tab"}, {keys::Up, "Up"},
      {keys::Down, "Down"},   {keys::Esc, "Esc"},   {keys::PgDn, "Page Down"},     {keys::PgUp, "Page Up"}};
  for (const auto& [code, name] : names)
    if (code == key) return name;
  for (int n = 1; n <= 10; ++n)
    if (key == keys::F(n)) return "F" + std::to_string(n);
  return "?";
}

TEST(Reactions, TheConstantsEditorMovesOnEnterDownAndUpAndIsLeftOnEveryOtherKey) {
  const KeyTable k = MakeKeyTable();
  for (const std::string& key : EndingKeys()) {
    SCOPED_TRACE(KeyName(key));
    const Reaction expected = key == keys::Enter || key == keys::Down ? Next : key == keys::Up ? Previous : Leave;
    EXPECT_EQ(ConstantsKey(k, key), expected);
  }
}

TEST(Reactions, TheDetailItemsLeaveOnF10AndEscAndOtherwiseGoFromTheLabelToTheAmount) {
  const KeyTable k = MakeKeyTable();
  for (const std::string& key : EndingKeys()) {
    SCOPED_TRACE(KeyName(key));
    const bool leaves = key == keys::F(10) || key == keys::Esc;
    EXPECT_EQ(DetailItemsKey(k, key, {.row = 7, .field = 0}), leaves ? Leave : NextInRow) << "in the label";
    Reaction amount = Stay;  // any other key edits the same item again
    if (leaves) amount = Leave;
    if (key == keys::Enter || key == keys::Down || key == keys::Tab) amount = Next;
    if (key == keys::Up || key == keys::ShiftTab) amount = Previous;
    EXPECT_EQ(DetailItemsKey(k, key, {.row = 7, .field = 1}), amount) << "in the amount";
  }
}

// The sheet's action for `key`, run on field `field` of a started program
// at its first wait for a key; the keys that follow in the script are the
// dialog's.
struct SheetCase {
  const char* what;
  const EditionSettings* ed;
  std::string key;
  int field;
  std::vector<std::string> dialogKeys;
  Reaction expected;
  std::set<int> modes = {1, 2, 7, 8, 9, 10, 11, 12, 13};
};

std::string DataFile(const std::string& name) {
  return lora::testing::ReadFile(std::string(LORA_SOURCE_DATA_DIR) + "/" + name);
}

TEST(Reactions, EveryKeyOfTheSheetSaysWhatTheLoopRedrawsAndWhetherItEnds) {
  const EditionSettings* g = &GeneralEdition();
  const EditionSettings* v = &VgaEdition();
  const std::vector<SheetCase> cases = {
      {"Enter goes to the next field", g, keys::Enter, 0, {}, Next},
      {"Down goes to the next field", v, keys::Down, 25, {}, Next},
      {"Up goes to the field before", g, keys::Up, 3, {}, Previous},
      {"Up on the first field edits the title and stays", g, keys::Up, 0, {keys::Enter}, Stay},
      {"F1: the help covers the sheet", g, keys::F(1), 4, {"x"}, {.redraw = WholeSheet}},
      {"F2: the title is edited in place", v, keys::F(2), 4, {keys::Esc}, Stay},
      {"F3 in lorandix: the constants cover the sheet", g, keys::F(3), 0, {keys::F(10)}, {.redraw = WholeSheet}},
      {"F3 in lorapix: the chart dialog restores what it covered", v, keys::F(3), 0, {"x"}, Stay},
      {"F4 recalculates", g, keys::F(4), 2, {}, {.redraw = Recalculation}},
      {"F5: the save dialog restores its key lines", g, keys::F(5), 0, {keys::Esc}, Stay},
      {"F6 without files: the sheet is redrawn", g, keys::F(6), 0, {"x"}, {.redraw = WholeSheet}},
      {"F7 without a graphics mode does nothing", g, keys::F(7), 0, {}, Stay, {}},
      {"F7: the chart dialog restores what it covered", g, keys::F(7), 0, {"x"}, Stay},
      {"F8 prints", g, keys::F(8), 0, {}, Stay},
      {"F9 shows the results per copy sold", v, keys::F(9), 0, {}, {.redraw = PerCopyResults}},
      {"F10 ends with nothing to save", g, keys::F(10), 0, {keys::Esc}, Leave},
      {"Page Up: the chart step, shown before the next field", g, keys::PgUp, 0, {}, Stay},
      {"Page Down", v, keys::PgDn, 0, {}, Stay},
      {"Tab: the detail items cover the sheet", v, keys::Tab, 6, {keys::Esc}, {.redraw = WholeSheet}},
      {"Alt+A: the print-run grid covers the results", g, keys::AltA, 3, {"1", "0", keys::Enter, "x"},
       {.redraw = WholeSheet}},
      {"Alt+A, Esc in its prompt", v, keys::AltA, 0, {keys::Esc}, {.redraw = WholeSheet}},
  };
  for (const SheetCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.what << " (" << c.ed->programName << ")");
    ProgramFixture f(*c.ed, c.modes);
    std::optional<Reaction> reaction;
    f.Then([&] {
      for (const SheetCommand& command : SheetCommands(f.P()))
        if (command.key == c.key) reaction = command.action(f.P(), c.field);
    });
    for (const std::string& k : c.dialogKeys) f.Key(k);
    f.Then([&] {
      ASSERT_TRUE(reaction.has_value()) << "no action for the key";
      EXPECT_EQ(*reaction, c.expected);
    });
    f.Quit();
    f.Run();
  }
}

// A load that takes a file asks for the redraw, after which the sheet counts
// as saved; one that does not take it leaves the unsaved work unsaved.
TEST(Reactions, OnlyALoadThatTakesTheFileMarksTheSheetSaved) {
  for (bool take : {true, false}) {
    SCOPED_TRACE(take ? "F10 loads" : "Esc in the list");
    ProgramFixture f(GeneralEdition());
    f.dir.Write("LORANDIX.DAT", DataFile("LORANDIX.DAT"));
    Reaction reaction;
    f.Enter("20").Then([&] {
      const std::vector<SheetCommand> commands = SheetCommands(f.P());
      for (const SheetCommand& command : commands)
        if (command.key == keys::F(6)) reaction = command.action(f.P(), 1);
    });
    // The unsaved 20 is asked about before the file is taken.
    if (take) f.Key(keys::F(10)).Key("J");
    else f.Key(keys::Esc);
    f.Then([&] {
      EXPECT_EQ(reaction, (Reaction{.redraw = WholeSheet, .saved = take}));
      EXPECT_TRUE(HasUnsavedChanges(f.P())) << "the form marks the sheet saved, not the action";
    });
    f.Quit();
    f.Run();
  }
}

// What each redraw puts back: the recalculation the inputs and results, the
// per-copy view the results divided by the copies sold, the whole sheet also
// the frame, the labels and the key lines.
TEST(Reactions, EachRedrawPutsBackItsPartOfTheSheet) {
  struct Case {
    const char* what;
    unsigned redraw;
    bool frame, inputs;
    const char* revenue;  // result 0
  };
  const Case cases[] = {
      {"nothing", NoRedraw, false, false, "xxxxxxxxxxxxxxxxx"},
      {"recalculation", Recalculation, false, true, "        2,000.000"},
      {"per copy", PerCopyResults, false, false, "           20.000"},
      {"whole sheet", WholeSheet, true, true, "        2,000.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f(GeneralEdition());
    f.Enter("20").Enter("100").Then([&] {
      Program& p = f.P();
      const int row = f.Ed().firstRow;
      for (auto [col, width] : {std::pair{FrameLeftCol, 1}, {LabelCol, 24}, {ValueCol, 9}, {ResultValueCol, 17}}) {
        p.screen.Locate(row, col);
        p.screen.Print(std::string(width, 'x'));
      }
      p.screen.Locate(f.Ed().keyRow1, LabelCol);
      p.screen.Print("xxxx");
      DrawAgain(p, c.redraw);
      EXPECT_EQ(f.Text(row, FrameLeftCol, 1), c.frame ? "\u2502" : "x");
      EXPECT_EQ(f.Text(row, LabelCol, 24), c.frame ? "Ladenpreis............. " : std::string(24, 'x'));
      EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 4), c.frame ? "F1 =" : "xxxx");
      EXPECT_EQ(f.Input(0), c.inputs ? "    20.00" : std::string(9, 'x'));
      EXPECT_EQ(f.Result(0), c.revenue);
    });
    f.Quit();
    f.Run();
  }
}

}  // namespace
}  // namespace lora::shell
