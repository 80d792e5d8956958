// The detail-items editor (Tab), the constants editor (F3) and the title
// line (F2, Up on the first field), driven through the whole program.
#include <gtest/gtest.h>

#include "core/number_text.h"
#include "tests/shell/shell_fixture.h"

namespace lora::shell {
namespace {

// Blanks the field, types a value and ends the field with `key`.
void Value(ProgramFixture& f, const std::string& text, const std::string& key = keys::Enter) {
  f.Key(keys::AltT).Type(text).Key(key);
}

// The row being edited, counted from the first row of the frame, and whether
// the cursor is in the label (else in the value field).
int EditedItem(ProgramFixture& f) { return f.Screen().CursorRow() - f.Ed().firstRow + 1; }
bool InLabel(ProgramFixture& f) { return f.Screen().CursorCol() < ValueCol; }

TEST(DetailItems, TabListsTheItemsAndTheirSumsGoIntoTheSheetOnF10) {
  ProgramFixture f(GeneralEdition());
  f.Enter("20").Enter("100").Key(keys::Down);  // price, copies sold; on field 3
  f.Key(keys::Tab).Then([&] {
    EXPECT_EQ(f.Row(f.Ed().keyRow1),
              "   Mit TAB oder Hoch/Tief-Pfeil Spalte wechseln, mit F10 Dateneingabe beenden");
    EXPECT_EQ(f.Row(f.Ed().keyRow2), "");
    EXPECT_EQ(f.Text(f.Ed().firstRow, LabelCol, 33), "HK-fix 1                     0.00");
    EXPECT_EQ(f.Text(f.Ed().firstRow + 19, LabelCol, 24), "Sonst. Erl\u00f6se 5         ");
    // The separator, label 21, lies on the bottom line of the frame.
    EXPECT_EQ(f.Text(f.Ed().firstRow + 20, FrameLeftCol, 4), "\u2514\u2500\u2500\u2500");
    EXPECT_EQ(f.Result(0), "        2,000.000");  // the right half stays
    EXPECT_EQ(EditedItem(f), 1);
    EXPECT_TRUE(InLabel(f));
    EXPECT_EQ(f.Screen().At(f.Ed().firstRow, LabelCol).attr, Attr(colour::BrightWhite, colour::Red));
  });
  // Items 1 and 2 of the fixed production costs, item 6 (the first of the
  // variable ones), item 16 of the other revenues.
  f.Key(keys::Enter);
  Value(f, "1000");
  f.Key(keys::Enter);
  Value(f, "500", keys::Down);
  for (int item = 3; item <= 5; ++item) f.Key(keys::Enter).Key(keys::Enter);
  f.Key(keys::Enter);
  Value(f, "2.5");
  for (int item = 7; item <= 15; ++item) f.Key(keys::Enter).Key(keys::Enter);
  f.Then([&] { EXPECT_EQ(EditedItem(f), 16); }).Key(keys::Enter);
  Value(f, "300", keys::Tab);
  f.Then([&] {
    EXPECT_EQ(f.Text(f.Ed().firstRow + 15, ValueCol, 9), "   300.00");
    EXPECT_EQ(f.P().record.inputs[6], 0) << "nothing is carried before the editor is left";
  });
  f.Key(keys::F(10)).Then([&] {
    const core::CalcRecord& r = f.P().record;
    EXPECT_EQ(r.inputs[6], 1500);
    EXPECT_EQ(r.inputs[7], 2.5);
    EXPECT_EQ(r.inputs[19], 300);
    EXPECT_EQ(r.details[2], 500);
    EXPECT_EQ(f.Input(6), "  1500.00");
    EXPECT_EQ(f.Input(7), "     2.50");
    EXPECT_EQ(f.Input(19), "   300.00");
    core::CalcRecord expected = core::MakeCalcRecord(core::Edition::General);
    expected.inputs[0] = 20;
    expected.inputs[1] = 100;
    expected.inputs[6] = 1500;
    expected.inputs[7] = 2.5;
    expected.inputs[19] = 300;
    core::ResultTable results = core::MakeResultTable(core::Edition::General);
    core::Calculate(expected, results);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(f.Result(i), core::FormatResultPicture(core::ResultRange(results.values[i]))) << "result " << i;
    EXPECT_EQ(f.Result(6), "          300.000");
    // The sheet is back, and the loop goes on in the field it left.
    EXPECT_EQ(f.Text(f.Ed().firstRow, LabelCol, 24), "Ladenpreis............. ");
    EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
    EXPECT_EQ(f.Text(f.Ed().frameBottomRow, FrameMidCol, 1), "\u2534");
    EXPECT_EQ(EditedItem(f), 4);
    EXPECT_FALSE(InLabel(f));
  });
  f.Quit();
  f.Run();
}

TEST(DetailItems, MovingBetweenItemsAlwaysLandsInTheLabel) {
  ProgramFixture f(GeneralEdition());
  auto at = [&](int item, bool label) {
    f.Then([&f, item, label] {
      EXPECT_EQ(EditedItem(f), item);
      EXPECT_EQ(InLabel(f), label);
    });
  };
  f.Key(keys::Tab);
  at(1, true);
  f.Key(keys::Up);  // the key that ends a label only leads to the amount
  at(1, false);
  f.Key(keys::Up);  // Up on item 1 stays on item 1
  at(1, true);
  f.Key(keys::Enter).Key(keys::ShiftTab);
  at(1, true);
  f.Key(keys::Enter).Key(keys::Tab);
  at(2, true);
  f.Key(keys::Enter).Key(keys::F(5));  // any other key stays on the item
  at(2, true);
  f.Key(keys::Enter).Key(keys::PgDn);
  at(2, true);
  f.Key(keys::Enter).Key(keys::ShiftTab);
  at(1, true);
  for (int i = 0; i < 21; ++i) f.Key(keys::Enter).Key(keys::Down);
  at(20, true);  // Down on item 20 stays on item 20
  f.Key(keys::Enter).Key(keys::Enter);
  at(20, true);
  f.Key(keys::Esc).Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe"); });
  f.Quit();
  f.Run();
}

TEST(DetailItems, LabelsAreKeptAsTypedAndAmountsOutOfRangeBecomeZero) {
  ProgramFixture f(GeneralEdition());
  f.Key(keys::Tab);
  // Item 1: a new label, then an amount of two million.
  f.Key(keys::AltT).Type("Satz und Umschlag").Key(keys::Enter);
  Value(f, "2000000");
  // Item 2: a negative amount.
  f.Key(keys::Enter);
  Value(f, "-40");
  // Item 3: an amount, then Esc in the amount: the change stays.
  f.Key(keys::Enter);
  Value(f, "750", keys::Esc);
  f.Then([&] {
    const core::CalcRecord& r = f.P().record;
    EXPECT_EQ(r.detailLabels[1], "Satz und Umschlag       ");
    EXPECT_EQ(r.defaultDetailLabels[1], "HK-fix 1                ");
    EXPECT_EQ(r.details[1], 0);
    EXPECT_EQ(r.details[2], 0);
    EXPECT_EQ(r.details[3], 750);
    EXPECT_EQ(f.Input(6), "   750.00");
  });
  // Esc and F10 in the label leave at once: the amount is not edited, the
  // label as typed stays.
  f.Key(keys::Tab).Key(keys::AltT).Type("Lektorat").Key(keys::Esc);
  f.Key(keys::Tab).Key(keys::End).Type(" extern").Key(keys::F(10));
  f.Then([&] {
    EXPECT_EQ(f.P().record.detailLabels[1], "Lektorat extern         ");
    EXPECT_EQ(f.Text(f.Ed().firstRow, LabelCol, 24), "Ladenpreis............. ");
    EXPECT_EQ(f.Screen().CursorCol(), ValueCol);
  });
  // The labels come back on the next visit.
  f.Key(keys::Tab).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().firstRow, LabelCol, 24), "Lektorat extern         ");
    EXPECT_EQ(f.Text(f.Ed().firstRow + 2, LabelCol, 33), "HK-fix 3                   750.00");
  });
  f.Key(keys::Esc).Quit();
  f.Run();
}

// A decimal comma typed into an amount or a constant is a decimal mark, as
// in the sheet's fields; the screen shows the point.
TEST(Editors, ADecimalCommaIsADecimalMarkInAmountsAndConstants) {
  ProgramFixture f(GeneralEdition());
  f.Key(keys::Tab).Key(keys::Enter);
  Value(f, "12,5", keys::F(10));
  f.Then([&] {
    EXPECT_EQ(f.P().record.details[1], 12.5);
    EXPECT_EQ(f.Input(6), "    12.50");
  });
  f.Key(keys::F(3));
  Value(f, "7,25", keys::F(10));
  f.Then([&] {
    EXPECT_EQ(f.P().record.constants[1], 7.25);
  });
  // The next visit edits the value in the program's own form.
  f.Key(keys::F(3)).Then([&] { EXPECT_EQ(f.Text(f.Ed().firstRow, ValueCol, 9), "7.25     "); });
  f.Key(keys::F(10)).Quit();
  f.Run();
}

TEST(DetailItems, TheVgaEditionShowsTheSeparatorInsideTheFrameAndKeepsTheLastFields) {
  ProgramFixture f(VgaEdition());
  for (int i = 0; i < 21; ++i) f.Key(keys::Down);
  f.Enter("7");  // field 21, advertising rate
  f.Key(keys::Tab).Then([&] {
    const int first = f.Ed().firstRow;
    EXPECT_EQ(f.Row(f.Ed().keyRow1),
              "   Mit TAB oder Hoch/Tief-Pfeil Spalte wechseln, mit F10 Dateneingabe beenden");
    // Items 19 and 20, the separator in the 21st row, the fields 21 to 25
    // below it and the frame's bottom line.
    EXPECT_EQ(f.Region(first + 18, 1, 9, 38), R"( │ Sonst. Erlöse 4              0.00 │
 │ Sonst. Erlöse 5              0.00 │
 │ ───────────────────────────────── │
 │ Vertriebskostensatz/Np.      7.00 │
 │ Werbekostensatz/Np.....      0.00 │
 │ Gemeinkostensatz/Np....      0.00 │
 │ Gewinnsatz/Np..........      0.00 │
 │ Deckungsbeitrag........      0.00 │
 └───────────────────────────────────┴)");
  });
  f.Key(keys::F(10)).Then([&] { EXPECT_EQ(f.Text(f.Ed().firstRow + 20, LabelCol, 24), "Mehrwertsteuersatz..... "); });
  f.Quit();
  f.Run();
}

TEST(DetailItems, TheClockTicksWhileAnItemIsEdited) {
  ProgramFixture f(GeneralEdition());
  f.Key(keys::Tab).Key(keys::AltT).Type("Papier").Tick(5).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().titleRow, ClockCol, 8), "09:30:05");
    EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow);
    EXPECT_EQ(f.Screen().CursorCol(), LabelCol + 6);
  });
  f.Type("!").Key(keys::F(10)).Then([&] { EXPECT_EQ(f.P().record.detailLabels[1], "Papier!                 "); });
  f.Quit();
  f.Run();
}

TEST(Constants, F3EditsTheFiveRatesAndTheSheetIsCalculatedWithThem) {
  ProgramFixture f(GeneralEdition());
  f.Enter("20").Enter("1000").Key(keys::Down).Enter("40");  // price, copies, discount; on field 4
  f.Key(keys::F(3)).Then([&] {
    const int first = f.Ed().firstRow;
    EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Mit F10 Konstanteneingabe beenden");
    EXPECT_EQ(f.Row(f.Ed().keyRow2), "");
    // The five rates (0 in an empty field), their separator, and below it
    // the sheet's own fields.
    EXPECT_EQ(f.Region(first, 1, 7, 38), R"( │ Mehrwertsteuersatz.....           │
 │ Vertriebskostensatz/Np.      0.00 │
 │ Werbekostensatz/Np.....      0.00 │
 │ Gemeinkostensatz/Np....      0.00 │
 │ Gewinnsatz/Np..........      0.00 │
 │ ───────────────────────────────── │
 │ Fixe Herstellkosten....      0.00 │)");
    EXPECT_EQ(f.Screen().CursorRow(), first);
  });
  Value(f, "7");
  Value(f, "10");
  Value(f, "5");
  Value(f, "20");
  Value(f, "10", keys::Down);
  f.Key(keys::Down).Then([&] { EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow + 4); });  // stays on 5
  f.Key(keys::F(10)).Then([&] {
    core::CalcRecord record = core::MakeCalcRecord(core::Edition::General);
    record.inputs[0] = 20;
    record.inputs[1] = 1000;
    record.inputs[3] = 40;
    record.constants = {0, 7, 10, 5, 20, 10};
    EXPECT_EQ(f.P().record.constants, record.constants);
    core::ResultTable results = core::MakeResultTable(core::Edition::General);
    core::Calculate(record, results);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(f.Result(i), core::FormatResultPicture(core::ResultRange(results.values[i]))) << "result " << i;
    EXPECT_EQ(f.Result(0), "       11,214.953");  // net of 7 % VAT
    EXPECT_EQ(f.Text(f.Ed().firstRow, LabelCol, 24), "Ladenpreis............. ");
    EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
    EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow + 4) << "back in field 4";
  });
  f.Quit();
  f.Run();
}

TEST(Constants, UpStopsAtTheFirstAndEveryOtherKeyLeaves) {
  ProgramFixture f(GeneralEdition());
  f.Key(keys::F(3)).Key(keys::Up).Then([&] { EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow); });
  f.Key(keys::Enter);
  Value(f, "1234567", keys::Up);  // out of range: 0
  f.Then([&] {
    EXPECT_EQ(f.Text(f.Ed().firstRow + 1, ValueCol, 9), "     0.00");
    EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow);
  });
  Value(f, "16", keys::Esc);  // Esc leaves like F10, the value stays
  f.Then([&] {
    EXPECT_EQ(f.P().record.constants[1], 16);
    EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
  });
  for (const std::string& leave : {keys::Tab, keys::ShiftTab, keys::PgUp, keys::PgDn, keys::F(1), keys::F(3)}) {
    // The checks run when the script is played, after the loop.
    f.Key(keys::F(3)).Key(leave).Then([&, shown = lora::testing::Visible(leave)] {
      SCOPED_TRACE("left with " + shown);
      EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
      EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow);
    });
  }
  f.Then([&] { EXPECT_EQ(f.P().ChartStep, 1) << "the leaving key does nothing else"; }).Quit();
  f.Run();
}

TEST(Editors, TheClockTicksInTheConstantsAndTitleEditors) {
  ProgramFixture f(GeneralEdition());
  f.Key(keys::F(3)).Type("7").Tick(2).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().titleRow, ClockCol, 8), "09:30:02");
    EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow);
    EXPECT_EQ(f.Screen().CursorCol(), ValueCol + 1);
  });
  f.Key(keys::F(10)).Key(keys::F(2)).Type("Titel").Tick(3).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().titleRow, ClockCol, 8), "09:30:05");
    EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 5), "Titel");
    EXPECT_EQ(f.Screen().CursorRow(), f.Ed().titleRow);
    EXPECT_EQ(f.Screen().CursorCol(), LabelCol + 5);
  });
  f.Key(keys::Enter).Then([&] { EXPECT_EQ(f.P().record.constants[1], 7); }).Quit();
  f.Run();
}

TEST(Constants, TheVgaEditionsF3IsNotTheConstantsEditor) {
  ProgramFixture f(VgaEdition());
  // It is the contribution-margin chart, which an empty sheet refuses.
  f.Key(keys::F(3)).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 35), "Daten f\xC3\xBCr Grafik nicht ausreichend!");
  });
  f.Key("x").Then([&] {
    EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
    EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow);
  });
  f.Quit();
  f.Run();
}

// Columns of the title line: position 1 is in LabelCol, the stamp takes
// positions 55 to 64.
constexpr int StampCol = LabelCol + 54;

TEST(TitleLine, AFreshTitleIsStampedWithTodaysDate) {
  for (const std::string& opener : {keys::F(2), keys::Up}) {
    SCOPED_TRACE(opener == keys::Up ? "opened with Up" : "opened with F2");
    ProgramFixture f(GeneralEdition());
    f.clock.Set({2027, 3, 5, 8, 15, 0});
    f.Key(opener).Then([&] {
      EXPECT_EQ(f.Text(f.Ed().titleRow, StampCol, 11), "05.03.2027 ");
      EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 54), std::string(54, ' '));
      EXPECT_EQ(f.Screen().At(f.Ed().titleRow, LabelCol).attr, Attr(colour::BrightWhite, colour::Red));
      EXPECT_EQ(f.Screen().At(f.Ed().titleRow, LabelCol + 64).attr, Attr(colour::BrightWhite, colour::Red));
      EXPECT_EQ(f.Screen().CursorRow(), f.Ed().titleRow);
      EXPECT_EQ(f.Screen().CursorCol(), LabelCol);
    });
    f.Type("Die Uckermark").Key(keys::Enter).Then([&] {
      EXPECT_EQ(f.P().record.titleLine, "Die Uckermark" + std::string(41, ' ') + "05.03.2027 ");
      EXPECT_EQ(f.Screen().At(f.Ed().titleRow, StampCol).attr, Attr(colour::BrightWhite, colour::Blue));
      EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow) << "back in field 0";
      EXPECT_EQ(f.Screen().CursorCol(), ValueCol);
    });
    f.Quit();
    f.Run();
  }
}

TEST(TitleLine, OnlyABlankEndIsStamped) {
  struct Case {
    const char* what;
    std::string title;
    std::string edited;  // the title line as the editor offers it
  };
  const std::string stamp = "23.12.2026";
  const Case cases[] = {
      {"text up to position 54", std::string(54, 'x') + std::string(11, ' '), std::string(54, 'x') + stamp + " "},
      {"text in position 55", std::string(54, ' ') + "x" + std::string(10, ' '), std::string(54, ' ') + "x" + std::string(10, ' ')},
      {"text in position 65", std::string(64, ' ') + "x", std::string(64, ' ') + "x"},
      {"an older stamp", std::string(54, ' ') + "01.02.2025 ", std::string(54, ' ') + "01.02.2025 "},
      {"a title of another length", "Kurz", std::string(54, ' ') + stamp + " "},
      {"an empty title", "", std::string(54, ' ') + stamp + " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f(GeneralEdition());
    f.Then([&] { f.P().record.titleLine = c.title; }).Key(keys::F(2));
    f.Then([&] { EXPECT_EQ(platform::Utf8ToCp437(f.Text(f.Ed().titleRow, LabelCol, 65)), c.edited); });
    f.Key(keys::Esc).Then([&] { EXPECT_EQ(f.P().record.titleLine, c.edited) << "Esc keeps the stamp"; });
    f.Quit();
    f.Run();
  }
}

TEST(TitleLine, TheTitleRowHoldsTitleClockAndChartStepInTheirColumns) {
  ProgramFixture f(VgaEdition());
  f.Key(keys::F(2)).Key(keys::AltT).Type("Wanderf\x81hrer").Key(keys::Enter);
  f.Key(keys::PgUp).Key(keys::PgUp).Tick(61).Then([&] {
    // Columns 1-3 blank, the title in 4-68, the time in 70-77, the chart
    // step in 79.
    EXPECT_EQ(f.Text(f.Ed().titleRow, 1, 80),
              "   Wanderf\u00fchrer" + std::string(54, ' ') + "09:31:01 3 ");
  });
  f.Quit();
  f.Run();
}

}  // namespace
}  // namespace lora::shell
