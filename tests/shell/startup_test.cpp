/*
 * Runs the whole program on a scripted console and checks what its start has set up by the time it
 * waits for input, and what it leaves behind afterwards. A test first queues keys and checks on a
 * ProgramFixture; Run then plays the queue, and each Then callback looks at the program at its
 * place in the script. The script therefore has to end with a way out, Quit or, where the start is
 * refused, a single key. Expectations placed after Run concern what outlasts the session, such as
 * exit code, final lines and files.
 */
#include <gtest/gtest.h>

#include "tests/first_screens.h"
#include "tests/shell/shell_fixture.h"

namespace lora::shell {
namespace {

using lora::testing::FirstGeneralScreen;
using lora::testing::FirstVgaScreen;

TEST(Startup, TheFirstScreenShowsTheSheetWithTheBanner) {
  ProgramFixture f(GeneralEdition());
  f.Then([&] {
     EXPECT_EQ(f.Snapshot(), FirstGeneralScreen);
     EXPECT_EQ(f.Text(1, ClockCol, 8), "09:30:00");
     EXPECT_EQ(f.Text(1, ChartStepCol, 1), "1");
   }).Quit();
  f.Run(ExitNormal);
}

// Keys already waiting when the program starts are not thrown away by the
// start: they are the first field's.
TEST(Startup, KeysTypedBeforeTheFirstScreenArriveInTheFirstField) {
  ProgramFixture f(GeneralEdition());
  f.Type("4711").Key(keys::Enter).Then([&] {
     // Enter turns the typed digits into a number with two decimals, right-aligned in nine
     // columns, and moves the cursor down to the next field's row.
     EXPECT_EQ(f.Input(0), "  4711.00");
     EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow + 1);
   }).Quit();
  f.Run(ExitNormal);
}

TEST(Startup, TheSheetIsInItsColours) {
  ProgramFixture f(GeneralEdition());
  f.Then([&] {
     const platform::TextScreen& s = f.Screen();
     EXPECT_EQ(s.At(2, 2), (platform::Cell{0xDA, Attr(colour::BrightWhite, colour::Blue)}));  // the frame
     EXPECT_EQ(s.At(4, 4).attr, Attr(colour::BrightWhite, colour::Blue));  // the labels
     EXPECT_EQ(s.At(24, 4), (platform::Cell{'F', Attr(colour::BrightWhite, colour::LightRed)}));  // the key lines
     EXPECT_EQ(s.At(25, 77).attr, Attr(colour::BrightWhite, colour::LightRed));
     // Together with the line above this pins the right edge of the red key line at column 77.
     EXPECT_EQ(s.At(25, 78).attr, Attr(colour::BrightWhite, colour::Blue));
     EXPECT_EQ(s.At(3, 28).attr, Attr(colour::BrightWhite, colour::Red));  // field 0 is being edited
     EXPECT_EQ(s.CursorRow(), 3);
     EXPECT_EQ(s.CursorCol(), 28);
   }).Quit();
  f.Run();
}

TEST(Startup, TheVgaEditionHas43RowsAnd26Fields) {
  ProgramFixture f(VgaEdition());
  f.Then([&] {
     EXPECT_EQ(f.Screen().Rows(), 43);
     EXPECT_EQ(f.Snapshot(), FirstVgaScreen);
     EXPECT_EQ(f.Text(2, ClockCol, 8), "09:30:00");
   }).Quit();
  f.Run(ExitNormal);
  // The program switches to 43 rows once and gives the user 25 rows back when it leaves.
  EXPECT_EQ(f.console.TextModes(), (std::vector<int>{43, 25}));
}

TEST(Startup, TheGraphicsModeIsTheBestTheDisplayOffers) {
  struct Case {
    std::set<int> modes;
    int graphicsMode;
  };
  // Mode 12 wins over the rest, then 9. With {2, 10, 11} the answer is 2, so a higher number alone
  // does not win, and a display without graphics gives 0.
  const Case cases[] = {{{1, 2, 7, 8, 9, 10, 11, 12, 13}, 12}, {{2, 9, 10}, 9}, {{2, 10, 11}, 2}, {{}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "expected graphics mode " << c.graphicsMode);
    ProgramFixture f(GeneralEdition(), c.modes);
    f.Quit();
    f.Run(ExitNormal);
    EXPECT_EQ(f.P().GraphicsMode, c.graphicsMode);
  }
}

TEST(Startup, TheVgaEditionRefusesADisplayWithoutMode12) {
  ProgramFixture f(VgaEdition(), {2, 9, 10, 11});
  f.dir.Write("KALK.DAT", "x");
  f.Then([&] {
     EXPECT_EQ(f.Screen().Rows(), 25);
     EXPECT_EQ(f.Row(1), "LORAPIX-Version NUR für VGA-Grafik");
   }).Key("x");
  f.Run(ExitRefused);
  // The final lines are raw code page 437 bytes, ü being 0x81, while Row above compares as UTF-8.
  EXPECT_EQ(f.console.FinalLines(), (std::vector<std::string>{"LORAPIX-Version NUR f\x81r VGA-Grafik"}));
  EXPECT_EQ(f.dir.Listing(), "KALK.DAT");  // no file touched, no probe file
}

TEST(Startup, TheProbeLeavesNoFileAndAnExistingProbeFileAlone) {
  ProgramFixture f(GeneralEdition());
  f.Then([&] { EXPECT_EQ(f.dir.Listing(), ""); }).Quit();
  f.Run();

  ProgramFixture g(GeneralEdition());
  g.dir.Write("x2345678.abc", "alt");
  g.Then([&] {
     EXPECT_EQ(g.dir.Listing(), "x2345678.abc");
     // The listing alone would not show a file that had been overwritten, so the content is
     // compared too.
     EXPECT_EQ(g.dir.Read("x2345678.abc"), "alt");
   }).Quit();
  g.Run();
}

TEST(Startup, TheRecordStartsEmptyAndTheFirstCalculationGivesZeros) {
  for (const EditionSettings* ed : {&GeneralEdition(), &VgaEdition()}) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    f.Then([&] {
       EXPECT_EQ(f.P().record.titleLine, std::string(65, ' '));
       for (int i = 0; i < ed->ResultCount(); ++i) EXPECT_EQ(f.Result(i), "            0.000") << i;
       EXPECT_EQ(f.P().ChartStep, 1.0);
       EXPECT_EQ(f.P().CatalogueNames.size(), 1001u);
       EXPECT_EQ(f.P().CatalogueMask, "????????.dat");
     }).Quit();
    f.Run();
  }
}

}  // namespace
}  // namespace lora::shell
