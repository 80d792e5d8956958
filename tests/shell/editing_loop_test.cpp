/*
 * Plays scripted keys through the running program and checks what the sheet shows and what its
 * record holds. The tests queue keys, clock ticks and checks on a ProgramFixture, and Run then
 * plays them in that order. A Then callback therefore sees the state left by the keys queued
 * before it, and whatever it captures by reference must still exist when Run is called. Screen
 * text and P().record are checked separately, because a value can be stored, calculated and drawn
 * differently.
 */
#include <gtest/gtest.h>

#include "core/number_text.h"
#include "tests/shell/shell_fixture.h"

namespace lora::shell {
namespace {

// The worked example of the calculation, as typed into the sheet.
struct Typed {
  // Row of the sheet counted from 0, and also the index into record.inputs.
  int field;
  const char* text;
};
// Keep this in ascending order of field, since TypeFields only moves downwards. The gaps, fields 8
// to 12 and 14 to 16, stay empty.
const Typed WorkedExample[] = {
    {0, "20"},   {1, "1000"}, {2, "50"},   {3, "40"},  {4, ".5"}, {5, "1000"},
    {6, "3000"}, {7, "4"},    {13, "10"},  {17, "1500"}, {18, "200"}, {19, "100"},
};
// Starts after field 19, so appending it to WorkedExample keeps the ascending order.
const Typed VgaRates[] = {{20, "7"}, {21, "10"}, {22, "5"}, {23, "20"}, {24, "10"}, {25, "2000"}};

// Types values from field 0 downwards; fields without a value are passed with Enter.
void TypeFields(ProgramFixture& f, const std::vector<Typed>& values) {
  // Follows the cursor: the Enter that ends a value moves down one field just as a bare Enter
  // does. After field 7 it is 8, so five Enters pass fields 8 to 12 before the value for 13 is
  // typed. A value listed out of order would land in the wrong field.
  int field = 0;
  for (const Typed& t : values) {
    for (; field < t.field; ++field) f.Key(keys::Enter);
    f.Enter(t.text);
    ++field;
  }
}

TEST(EditingLoop, TheWorkedExampleTypedIntoTheVgaEditionGivesThePublishedResults) {
  ProgramFixture f(VgaEdition());
  std::vector<Typed> values(std::begin(WorkedExample), std::end(WorkedExample));
  values.insert(values.end(), std::begin(VgaRates), std::end(VgaRates));
  TypeFields(f, values);
  // The first figure by hand: 20 times 1000 copies is 20,000, less 40 % discount 12,000, and
  // without 7 % VAT 12,000 / 1.07 = 11,214.953.
  const char* const expected[26] = {
      "       11,214.953", "        1,621.495", "        1,560.748", "        7,200.000", "        2,000.000",
      "          200.000", "          100.000", "       -1,267.290", "          -11.300", "        2,242.991",
      "       -3,510.280", "          -31.300", "        9,800.000", "        2,000.000", "        1,050.000",
      "            2.778", "           42.224", "            0.000", "           33.272", "           23.365",
      "            0.000", "            0.000", "        5,444.970", "        1,417.874", "           28.675",
      "        2,077.350",
  };
  f.Then([&] {
     for (int i = 0; i < 26; ++i) EXPECT_EQ(f.Result(i), expected[i]) << "result " << i;
     EXPECT_EQ(f.Input(4), "     0.50");
     EXPECT_EQ(f.P().record.inputs[25], 2000);
   }).Quit();
  f.Run(ExitNormal);
}

TEST(EditingLoop, ValuesTypedIntoTheGeneralEditionGiveTheResultsOfTheCalculation) {
  ProgramFixture f(GeneralEdition());
  TypeFields(f, std::vector<Typed>(std::begin(WorkedExample), std::end(WorkedExample)));
  f.Then([&] {
     // The expected figures come from core::Calculate on a record filled without the sheet, so the
     // loop checks the way from keys to screen and not the arithmetic. The literal after it ties
     // down one figure independently.
     core::CalcRecord record = core::MakeCalcRecord(core::Edition::General);
     for (const Typed& t : WorkedExample) record.inputs[t.field] = core::ReadNumber(t.text);
     core::ResultTable results = core::MakeResultTable(core::Edition::General);
     core::Calculate(record, results);
     for (int i = 0; i < 20; ++i)
       EXPECT_EQ(f.Result(i), core::FormatResultPicture(core::ResultRange(results.values[i]))) << "result " << i;
     // No rates yet: the net revenue is the whole retail price less discount.
     EXPECT_EQ(f.Result(0), "       12,000.000");
   }).Quit();
  f.Run();
}

TEST(EditingLoop, OutOfRangeAndOddTextsAreStoredAsTheReadingRuleGives) {
  struct Case {
    const char* typed;
    const char* shown;
    double stored;
  };
  // Negative, too large and unreadable texts give 0, a comma is a decimal mark, a blank inside is
  // skipped, and D marks an exponent (2D3 is 2 times 1000). The text 999999.99 just fills the nine
  // columns. With .005 the screen rounds to 0.01 while the record keeps 0.005.
  const Case cases[] = {
      {"1234567", "     0.00", 0},    {"-5", "     0.00", 0},       {"12,5", "    12.50", 12.5},
      {"999999.99", "999999.99", 999999.99}, {"abc", "     0.00", 0}, {"1 2.5", "    12.50", 12.5},
      {"2D3", "  2000.00", 2000},   {".005", "     0.01", 0.005},
  };
  for (const Case& c : cases) {
    ProgramFixture f(GeneralEdition());
    f.Enter(c.typed).Then([&] {
       EXPECT_EQ(f.Input(0), c.shown) << c.typed;
       EXPECT_DOUBLE_EQ(f.P().record.inputs[0], c.stored) << c.typed;
       EXPECT_EQ(f.Screen().At(f.Ed().firstRow, ValueCol).attr, Attr(colour::BrightWhite, colour::Blue)) << c.typed;
     }).Quit();
    f.Run();
  }
}

TEST(EditingLoop, OnlyAChangedTextRecalculates) {
  ProgramFixture f(GeneralEdition());
  f.Enter("5").Enter("100");  // price 5, copies 100: revenue 500
  // The two values left the cursor in field 2, so two Ups lead back to field 0.
  f.Key(keys::Up).Key(keys::Up);
  // A value put into the record behind the sheet's back shows whether the
  // next field recalculates.
  f.Then([&] {
     EXPECT_EQ(f.Result(0), "          500.000");
     // The screen still shows 5 times 100. If leaving the unchanged field recalculated, it would
     // show 1,000 at the next check.
     f.P().record.inputs[1] = 200;
   }).Key(keys::Enter);  // "5" left as it was
  f.Then([&] { EXPECT_EQ(f.Result(0), "          500.000"); }).Key(keys::Up);
  // The value stays 5 and just the text differs, yet that is enough to recalculate, now with the
  // 200 copies: 5 times 200 is 1,000.
  f.Key(keys::End).Type(".0").Key(keys::Enter);  // "5" becomes "5.0"
  f.Then([&] {
     EXPECT_EQ(f.Result(0), "        1,000.000");
     EXPECT_EQ(f.P().record.inputs[1], 200);
   }).Quit();
  f.Run();
}

TEST(EditingLoop, AValueWhoseTextDoesNotFitIsStoredAsZeroWhenTheFieldIsLeft) {
  ProgramFixture f(GeneralEdition());
  // The value is put in while field 0 is being edited, so Enter then opens field 1 on it. Its text
  // has ten characters, one more than the field holds, and the field opens blank; the second Enter
  // stores that blank as 0.
  f.Then([&] { f.P().record.inputs[1] = 123.456789; }).Key(keys::Enter);
  f.Then([&] { EXPECT_EQ(f.Screen().RowText(f.Ed().firstRow + 1).substr(ValueCol - 1, 9), std::string(9, ' ')); })
      .Key(keys::Enter);
  f.Then([&] {
     EXPECT_EQ(f.P().record.inputs[1], 0);
     EXPECT_EQ(f.Input(1), "     0.00");
   }).Quit();
  f.Run();
}

TEST(EditingLoop, CursorKeysMoveBetweenFieldsWithoutWrappingAround) {
  ProgramFixture f(GeneralEdition());
  auto editedRow = [&] { return f.Screen().CursorRow() - f.Ed().firstRow; };
  f.Key(keys::Down).Then([&] { EXPECT_EQ(editedRow(), 1); });
  f.Key(keys::Up).Then([&] { EXPECT_EQ(editedRow(), 0); });
  // More Downs than the 20 fields need, so the cursor must stop on row 19 instead of starting
  // again at the top.
  for (int i = 0; i < 25; ++i) f.Key(keys::Down);
  f.Then([&] { EXPECT_EQ(editedRow(), 19); });
  f.Key(keys::Enter).Then([&] { EXPECT_EQ(editedRow(), 19); });
  // Shift-Tab and Esc do nothing on the sheet: the field stays, in the
  // middle of the sheet as on its last field.
  f.Key(keys::Up).Key(keys::Up);
  // The checks run when the script is played, after the loop: the key is
  // kept by value, and each check names it.
  for (const std::string& ignored : {keys::ShiftTab, keys::Esc}) {
    f.Key(ignored).Then([&, ignored] { EXPECT_EQ(editedRow(), 17) << (ignored == keys::Esc ? "Esc" : "Shift-Tab"); });
  }
  // No key has changed a value, and the script can end from the field the cursor is in.
  f.Quit();
  f.Run(ExitNormal);
}

TEST(EditingLoop, PageUpAndPageDownStepTheChartFactorBetween1And9) {
  ProgramFixture f(GeneralEdition());
  auto digit = [&] { return f.Text(1, ChartStepCol, 1); };
  f.Key(keys::PgDn).Then([&] {
    EXPECT_EQ(f.P().ChartStep, 1);
    EXPECT_EQ(digit(), "1");
  });
  f.Key(keys::PgUp).Then([&] { EXPECT_EQ(digit(), "2"); });
  // Ten steps up from 2 would give 12; the factor stops at 9, and one PgDn then gives 8, so the
  // surplus keys are not remembered.
  for (int i = 0; i < 10; ++i) f.Key(keys::PgUp);
  f.Then([&] {
    EXPECT_EQ(f.P().ChartStep, 9);
    EXPECT_EQ(digit(), "9");
  });
  f.Key(keys::PgDn).Then([&] { EXPECT_EQ(digit(), "8"); }).Quit();
  f.Run();
}

TEST(EditingLoop, F9ShowsTheResultsPerCopySoldAndF4TheTotalsAgain) {
  ProgramFixture f(VgaEdition());
  std::vector<Typed> values(std::begin(WorkedExample), std::end(WorkedExample));
  values.insert(values.end(), std::begin(VgaRates), std::end(VgaRates));
  TypeFields(f, values);
  // Totals are divided by the 1000 copies of field 1: 11,214.953 becomes 11.215.
  f.Key(keys::F(9)).Then([&] {
    EXPECT_EQ(f.Result(0), "           11.215");
    EXPECT_EQ(f.Result(3), "            7.200");
    EXPECT_EQ(f.Result(4), "            2.000");
    EXPECT_EQ(f.Result(7), "           -1.267");
    EXPECT_EQ(f.Result(8), "          -11.300");  // percentages stay
    EXPECT_EQ(f.Result(12), "            9.800");
    EXPECT_EQ(f.Result(14), "        1,050.000");  // print run stays
    EXPECT_EQ(f.Result(16), "           42.224");  // thresholds stay
  });
  // Pressed again, F9 divides the totals again, not the figures per copy.
  f.Key(keys::F(9)).Then([&] {
    // Dividing the displayed figure a second time would give 0.011.
    EXPECT_EQ(f.Result(0), "           11.215");
    EXPECT_EQ(f.Result(7), "           -1.267");
  });
  f.Key(keys::F(4)).Then([&] { EXPECT_EQ(f.Result(0), "       11,214.953"); }).Quit();
  f.Run();
}

TEST(EditingLoop, F9WithoutCopiesSoldShowsTheTotals) {
  ProgramFixture f(GeneralEdition());
  // Field 1, the copies, is passed without a value, and four Downs lead from there to field 5.
  // With 0 copies there is nothing to divide by, so F9 leaves the totals.
  f.Enter("20").Key(keys::Down).Key(keys::Down).Key(keys::Down).Key(keys::Down).Enter("1000");
  f.Key(keys::F(9)).Then([&] {
    EXPECT_EQ(f.Result(2), "        1,000.000");
    EXPECT_EQ(f.Result(12), "        1,000.000");
  }).Quit();
  f.Run();
}

TEST(EditingLoop, F4CarriesTheDetailSumsIntoTheSheet) {
  ProgramFixture f(GeneralEdition());
  f.Enter("20").Enter("100");
  f.Then([&] {
     // Written straight into the record, so F4 alone has to do the carrying. Items 1 and 2 add up
     // to 1,500 for field 6; items 16 and 17 add up to -30 for field 19.
     f.P().record.details[1] = 1000;
     f.P().record.details[2] = 500;
     f.P().record.details[16] = -50;
     f.P().record.details[17] = 20;
     f.P().record.inputs[19] = 7;
   }).Key(keys::F(4));
  f.Then([&] {
     EXPECT_EQ(f.Input(6), "  1500.00");
     EXPECT_EQ(f.Input(19), "     7.00");  // the group sum -30 leaves the typed value
     EXPECT_EQ(f.Result(3), "        1,500.000");
   }).Quit();
  f.Run();
}

TEST(EditingLoop, TheClockTicksDuringAnEditWithoutMovingTheCursorOrTheTyping) {
  ProgramFixture f(GeneralEdition());
  // No Enter follows the digit, so the tick arrives while the field is still open.
  f.Type("2").Tick();
  f.Then([&] {
    EXPECT_EQ(f.Text(1, ClockCol, 8), "09:30:01");
    EXPECT_EQ(f.Screen().CursorRow(), 3);
    EXPECT_EQ(f.Screen().CursorCol(), ValueCol + 1);
    EXPECT_TRUE(f.Screen().CursorVisible());
  });
  // One tick has passed already, so 59 more make the full minute. The 4 must join the 2 typed
  // before the ticks, giving 24.
  f.Tick(59).Type("4").Then([&] { EXPECT_EQ(f.Text(1, ClockCol, 8), "09:31:00"); }).Key(keys::Enter);
  f.Then([&] { EXPECT_EQ(f.Input(0), "    24.00"); }).Quit();
  f.Run();
}

}  // namespace
}  // namespace lora::shell
