/*
 * Plays key sequences through the program to test the F6 dialog: the catalogue with its title
 * preview, the question about unsaved changes, the load itself and the messages for files that are
 * wrong or short. A test puts files into the fixture's directory, queues keys, ticks and Then
 * checks, and Run plays the queue, so a Then lambda sees the state after the keys before it.
 * Whatever these lambdas capture by reference has to live until Run returns. The catalogue opens
 * on the last file by name and keeps the highlighted one on the bottom row.
 */
#include "files/load_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <functional>

#include "core/number_text.h"
#include "files/calc_file.h"
#include "files/catalogue.h"
#include "tests/helpers.h"
#include "tests/editions.h"
#include "tests/matchers.h"
#include "tests/program_fixture.h"

namespace lora::files {
namespace {

using lora::testing::Attr;
namespace colour = lora::testing::colour;

using lora::testing::ContainsBytes;
using ::testing::Not;
using lora::testing::CrLfText;
using lora::testing::ProgramFixture;
namespace keys = platform::keys;
using sheet::EditionSettings;
using sheet::GeneralEdition;
using sheet::LabelCol;
using sheet::VgaEdition;

// Hand-made files need the padding: a first line of 64 or 66 characters is refused, as the test
// for wrong files shows.
std::string Title(const std::string& text) {
  std::string t = text;
  t.resize(core::TitleLength, ' ');
  return t;
}

// Line `number` (from 1) of a file's bytes, without its line end.
std::string LineOf(const std::string& bytes, int number) {
  std::size_t start = 0;
  for (int i = 1; i < number; ++i) start = bytes.find("\r\n", start) + 2;
  return bytes.substr(start, bytes.find("\r\n", start) - start);
}

// A calculation with something in every part of the file.
core::CalcRecord Example(core::Edition edition) {
  core::CalcRecord r = core::MakeCalcRecord(edition);
  r.titleLine = Title("Gr\x81" "ne Wege, 3. Auflage");
  // Neighbouring fields get different values, 10.25, 11.25 and so on, so a value that lands one
  // place off is noticed. Quarters and halves are exact in binary and come back from the text
  // unchanged.
  for (int i = 0; i < core::FieldCount(edition); ++i) r.inputs[i] = 10 + i + 0.25;
  r.inputs[6] = r.inputs[7] = r.inputs[18] = r.inputs[19] = 0;  // the detail groups' targets
  if (core::HasConstants(edition)) {
    for (int k = 1; k <= core::ConstantCount; ++k) r.constants[k] = k + 0.5;
  }
  for (int j = 1; j <= core::DetailCount; ++j) r.details[j] = 100 * j + 0.5;
  r.detailLabels[3] = "Umschlag Vierfarbdruck  ";
  r.detailLabels[20] = "Lizenz Taschenbuch      ";
  // Puts the group sums into the four inputs cleared above, inputs[6] becoming 100.5 + 200.5 +
  // 300.5 + 400.5 + 500.5 = 1502.5. Loading carries the sums as well, so only a record that has
  // them comes back equal.
  core::CarryDetailSums(r);
  return r;
}

// Both editions (a function: the settings are not to be taken before their
// own statics are made).
using lora::testing::Editions;

// The catalogue column from the top row down, as shown.
std::vector<std::string> CatalogueColumn(ProgramFixture& f) {
  // The list grows upwards from the bottom row: back() is the highlighted entry, the rows above it
  // hold the entries before it, and blanks fill what is left.
  std::vector<std::string> rows;
  for (int row = f.Ed().firstRow; row <= f.Ed().lastRow; ++row) rows.push_back(f.Text(row, CatalogueCol, 12));
  return rows;
}

TEST(LoadDialog, SaveThenLoadGivesBackTheCalculationAndSavingAgainTheSameBytes) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    const core::CalcRecord example = Example(ed->edition);
    f.dir.Write("KALK.DAT", CrLfText(CalcFileLines(example)));
    // The typed 5 makes the sheet unsaved, which is why J is needed after F10 below.
    f.Enter("5").Key(keys::F(6));
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().lastRow, CatalogueCol, 12), "KALK    .DAT");
       EXPECT_EQ(f.Screen().At(f.Ed().lastRow, CatalogueCol).attr, Attr(colour::BrightWhite, colour::Red));
       EXPECT_EQ(f.Text(f.Ed().lastRow - 1, CatalogueCol, 12), "            ");
       EXPECT_EQ(f.Row(f.Ed().keyRow1), "       Titel mit Pfeil- und Bild-Tasten ausw\u00e4hlen und mit F10 best\u00e4tigen!");
       EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 65), platform::Cp437ToUtf8(example.titleLine));
       EXPECT_EQ(f.Screen().At(f.Ed().titleRow, LabelCol).attr, Attr(colour::BrightWhite, colour::LightRed));
     }).Key(keys::F(10)).Key("J");
    f.Then([&] {
       EXPECT_EQ(f.P().record, example) << ed->programName;
       EXPECT_EQ(f.Input(0), "    10.25");
       EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 24), "Gr\u00fcne Wege, 3. Auflage  ");
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
       EXPECT_EQ(f.P().files.CurrentFileName, "KALK    ");
       EXPECT_FALSE(sheet::HasUnsavedChanges(f.P()));
       // With the file gone, the bytes compared after Run can only come from the save that
       // follows.
       std::filesystem::remove(f.dir / "KALK.DAT");
     }).Key(keys::F(5));
    f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow1, 42, 8), "KALK    "); }).Key(keys::Enter).Quit();
    f.Run();
    EXPECT_EQ(f.dir.Read("KALK.DAT"), CrLfText(CalcFileLines(example))) << ed->programName;
  }
}

TEST(LoadDialog, FilesOfEitherEditionLoadIntoTheOther) {
  {  // General-edition file in the VGA edition: line 27 is empty, input 25 becomes 0.
    ProgramFixture f(VgaEdition());
    f.dir.Write("ALLG.DAT", CrLfText(CalcFileLines(Example(core::Edition::General))));
    // 25 steps down lead to inputs[25], for which a file of the general edition has no value. The
    // 1234 typed there has to give way to 0 and not stay behind.
    for (int i = 0; i < 25; ++i) f.Key(keys::Down);
    f.Enter("1234").Then([&] { EXPECT_EQ(f.P().record.inputs[25], 1234); });
    f.Key(keys::F(6)).Key(keys::F(10)).Key("J").Then([&] {
      const core::CalcRecord& r = f.P().record;
      EXPECT_EQ(r.inputs[25], 0);
      // The file's constants[n] are n + 0.5 and arrive in inputs[20] to [24]; the first, 1.5, is
      // the 1.50 on the sheet.
      for (int n = 1; n <= 5; ++n) EXPECT_EQ(r.inputs[19 + n], n + 0.5) << "rate " << n;
      EXPECT_EQ(f.Input(20), "     1.50");
      EXPECT_EQ(r.detailLabels[3], "Umschlag Vierfarbdruck  ");
      EXPECT_EQ(r.details[20], 2000.5);
    }).Quit();
    f.Run();
  }
  {  // VGA-edition file in the general edition: the rates become the constants, line 27 is skipped.
    ProgramFixture f(GeneralEdition());
    core::CalcRecord vga = Example(core::Edition::Vga);
    vga.inputs[25] = 777;
    f.dir.Write("VGA.DAT", CrLfText(CalcFileLines(vga)));
    // Nothing has been typed, so there is no question, and Enter loads as F10 does.
    f.Key(keys::F(6)).Key(keys::Enter).Then([&] {
      const core::CalcRecord& r = f.P().record;
      for (int n = 1; n <= 5; ++n) EXPECT_EQ(r.constants[n], vga.inputs[19 + n]) << "constant " << n;
      for (int i = 0; i < 20; ++i) EXPECT_EQ(r.inputs[i], vga.inputs[i]) << "input " << i;
      EXPECT_EQ(r.detailLabels, vga.detailLabels);
      EXPECT_EQ(r.details, vga.details);
    }).Quit();
    f.Run();
  }
}

// A colleague's file of the other edition, loaded and saved again with
// nothing changed (F6 Enter, F5 Enter), keeps what the edition does not
// show: the VGA edition's target contribution margin in line 27 survives
// the general edition byte for byte; the general edition's empty line 27
// comes back from the VGA edition as its value 0.
TEST(LoadDialog, AFileOfTheOtherEditionIsSavedBackWithEverythingItHeld) {
  struct Case {
    const EditionSettings& loadedBy;
    core::Edition writtenBy;
    std::string line27;  // as the file holds it
    std::string savedLine27;
  };
  const Case cases[] = {
      {GeneralEdition(), core::Edition::Vga, " 1500 ", " 1500 "},
      {GeneralEdition(), core::Edition::Vga, "x12", "x12"},  // whatever it holds
      {GeneralEdition(), core::Edition::General, "", ""},
      {VgaEdition(), core::Edition::General, "", " 0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loadedBy.programName + " loads line 27 \"" + c.line27 + "\"");
    std::vector<std::string> lines = CalcFileLines(Example(c.writtenBy));
    lines[26] = c.line27;
    std::vector<std::string> expected = lines;
    expected[26] = c.savedLine27;
    ProgramFixture f(c.loadedBy);
    f.dir.Write("PLAN.DAT", CrLfText(lines));
    f.Key(keys::F(6)).Key(keys::Enter).Key(keys::F(5)).Key(keys::Enter);
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe") << "saved without a question";
       EXPECT_EQ(f.dir.Read("PLAN.DAT"), CrLfText(expected));
     }).Quit();
    f.Run();
  }
}

// A file without line 27 leaves none behind: the target of the calculation
// loaded before does not pass into the next one unseen.
TEST(LoadDialog, TheGeneralEditionTakesLine27OnlyFromTheFileThatHasIt) {
  ProgramFixture f(GeneralEdition());
  core::CalcRecord vga = Example(core::Edition::Vga);
  vga.inputs[25] = 1500;
  f.dir.Write("A.DAT", CrLfText(CalcFileLines(vga)));
  std::vector<std::string> shortFile = CalcFileLines(Example(core::Edition::General));
  shortFile.resize(26);
  f.dir.Write("B.DAT", CrLfText(shortFile));
  // The catalogue opens on B.DAT, the last by name, so Up leads to A.DAT. B.DAT is short and
  // brings up the warning, which the x in the next step ends.
  f.Key(keys::F(6)).Key(keys::Up).Key(keys::Enter).Then([&] { EXPECT_EQ(f.P().record.reservedLine, " 1500 "); });
  f.Key(keys::F(6)).Key(keys::Enter).Key("x").Then([&] { EXPECT_EQ(f.P().record.reservedLine, ""); });
  f.Key(keys::F(5)).Key(keys::AltT).Type("C").Key(keys::Enter).Quit();
  f.Run();
  EXPECT_EQ(LineOf(f.dir.Read("C.DAT"), 27), "");
}

TEST(LoadDialog, TheDetailSumsAreCarriedIntoTheSheetAsEachEditionDoes) {
  // A file whose detail items have not been carried into inputs 6 and 7.
  const auto uncarried = [](core::Edition edition) {
    core::CalcRecord r = core::MakeCalcRecord(edition);
    r.titleLine = Title("Einzeln");
    r.details[1] = 40;
    r.details[2] = 2;
    return CrLfText(CalcFileLines(r));
  };
  struct Case {
    const EditionSettings* ed;
    bool carriedAfterEsc;
  };
  for (Case c : {Case{&GeneralEdition(), false}, Case{&VgaEdition(), true}}) {
    SCOPED_TRACE(c.ed->programName);
    ProgramFixture f(*c.ed);
    f.dir.Write("EINZELN.DAT", uncarried(c.ed->edition));
    // Sets an item of the second group directly in the record, so its target inputs[7] is out of
    // date. Esc from the catalogue brings it up to date only in the VGA edition; the load further
    // down carries the sums in both.
    f.Then([&] { f.P().record.details[6] = 7; }).Key(keys::F(6)).Key(keys::Esc).Then([&] {
      EXPECT_EQ(f.P().record.inputs[7], c.carriedAfterEsc ? 7 : 0) << c.ed->programName;
    });
    f.Key(keys::F(6)).Key(keys::F(10)).Key("J").Then([&] {
      // 40 + 2 from the file's items 1 and 2, which the file itself has not added up. The 7 set
      // before is overwritten, as the file holds 0 for item 6.
      EXPECT_EQ(f.P().record.inputs[6], 42) << c.ed->programName;
      EXPECT_EQ(f.Input(6), "    42.00");
      EXPECT_EQ(f.P().record.details[6], 0);
    }).Quit();
    f.Run();
  }
}

TEST(LoadDialog, AShortFileLoadsWhatItHasAndKeepsTheRest) {
  ProgramFixture f(GeneralEdition());
  // Two lines only. What has no line is treated in three ways: inputs and constants keep their
  // values, labels go back to the defaults, detail values become 0.
  f.dir.Write("KURZ.DAT", Title("Nur der Titel") + "\r\n 7 \r\n");
  f.Enter("5").Enter("200").Then([&] {
    core::CalcRecord& r = f.P().record;
    // Constants count from 1, so the 0 in front only fills index 0.
    r.constants = {0, 7, 10, 5, 20, 10};
    r.detailLabels[2] = "Eigenes Etikett         ";
    r.details[2] = 300;
    r.details[20] = 40;
  });
  f.Key(keys::F(6)).Key(keys::F(10)).Key("J").Then([&] {
    const core::CalcRecord& r = f.P().record;
    EXPECT_EQ(r.titleLine, Title("Nur der Titel"));
    EXPECT_EQ(r.inputs[0], 7);    // read
    EXPECT_EQ(r.inputs[1], 200);  // kept
    EXPECT_EQ(r.constants, (std::vector<double>{0, 7, 10, 5, 20, 10})) << "constants without a line are kept";
    EXPECT_EQ(r.detailLabels, core::MakeCalcRecord(core::Edition::General).detailLabels);
    for (int j = 1; j <= core::DetailCount; ++j) EXPECT_EQ(r.details[j], 0) << "detail values without a line become 0: " << j;
    EXPECT_EQ(f.Input(1), "   200.00");
    EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Warnung: KURZ.DAT endet nach Zeile 2 von 67!");
    EXPECT_EQ(f.Row(f.Ed().keyRow2), "   Ab Verkaufsauflage Werte der vorigen Kalkulation, auch Konstanten!");
  }).Key(keys::Esc).Quit();
  f.Run();
}

TEST(LoadDialog, AFileThatEndedEarlyIsNamedInTheKeyLinesUntilAKey) {
  struct Case {
    const EditionSettings* ed;
    int lines;
    const char* which;  // the second key-line row
  };
  const Case cases[] = {
      {&GeneralEdition(), 1, "Ab Ladenpreis Werte der vorigen Kalkulation, auch Konstanten!"},
      {&GeneralEdition(), 21, "Ab Mehrwertsteuersatz Werte der vorigen Kalkulation!"},
      {&GeneralEdition(), 27, "Einzelposten auf 0 gesetzt!"},
      {&GeneralEdition(), 40, "Einzelposten ab Nr. 7 auf 0 gesetzt!"},
      {&VgaEdition(), 5, "Ab Vertriebsst\u00fcckkosten Werte der vorigen Kalkulation!"},
      {&VgaEdition(), 26, "Ab Deckungsbeitrag Werte der vorigen Kalkulation!"},
      {&VgaEdition(), 66, "Einzelposten ab Nr. 20 auf 0 gesetzt!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ed->programName << ", " << c.lines << " lines");
    ProgramFixture f(*c.ed);
    std::vector<std::string> lines = CalcFileLines(Example(c.ed->edition));
    lines.resize(c.lines);
    f.dir.Write("kurz.dat", CrLfText(lines));
    f.Enter("5").Enter("200").Key(keys::F(6)).Key(keys::F(10)).Key("J").Then([&] {
      EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Warnung: KURZ.DAT endet nach Zeile " + std::to_string(c.lines) + " von 67!");
      EXPECT_EQ(f.Row(f.Ed().keyRow2), std::string("   ") + c.which);
      // The sheet behind it shows the loaded calculation.
      EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 10), "Gr\u00fcne Wege");
      EXPECT_EQ(f.Input(0), c.lines >= 2 ? "    10.25" : "     5.00");
      EXPECT_EQ(f.Input(1), c.lines >= 3 ? "    11.25" : "   200.00");
      EXPECT_TRUE(f.P().files.HasCurrentFile);
    }).Tick(2).Then([&] {
      EXPECT_EQ(f.Row(f.Ed().keyRow1).substr(0, 20), "   Warnung: KURZ.DAT") << "the message stays while the clock ticks";
    }).Key("9").Then([&] {
      EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
      EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 10), "F6 = Laden");
      EXPECT_EQ(f.Input(0), c.lines >= 2 ? "    10.25" : "     5.00") << "the key that ends the message is not typed";
    }).Quit();
    f.Run();
  }
}

TEST(LoadDialog, AWholeFileLoadsWithoutAWord) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    f.dir.Write("GANZ.DAT", CrLfText(CalcFileLines(Example(ed->edition))) + "Satz und Layout         \r\n");
    f.Key(keys::F(6)).Key(keys::F(10)).Then([&] {
      EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe") << ed->programName;
      EXPECT_EQ(f.Input(1), "    11.25");
    }).Quit();
    f.Run();
  }
}

TEST(LoadDialog, AWrongFileShowsItsMessageAndKeepsTheCalculationOnTheSheet) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // A title line has to be exactly 65 characters long. One too few, one too many, no line at all
  // and the bytes of a picture are the ways to miss that here.
  const Case cases[] = {
      {"KURZ.DAT", std::string(64, 'x') + "\r\n 99 \r\n"},  // a 64-character title line
      {"LEER.DAT", ""},
      {"LANG.DAT", std::string(66, 'x') + "\r\n"},
      {"BILD.DAT", "\x89PNG\r\n\x1a\n"},
  };
  for (const EditionSettings* ed : Editions()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(ed->programName + ": " + c.name);
      ProgramFixture f(*ed);
      f.dir.Write(c.name, c.bytes);
      // Filled while the queue is played, after the two entries, and compared once the message is
      // gone.
      core::CalcRecord before;
      f.Enter("24.8").Enter("2500").Then([&] { before = f.P().record; }).Key(keys::F(6)).Key(keys::F(10));
      f.Then([&] {
         const std::string entry = std::string(c.name).substr(0, 4) + "    .DAT";
         // The message takes a 25-row screen in both editions; the key after it brings back the
         // edition's own row count.
         EXPECT_EQ(f.console.Shown().Rows(), 25) << c.name;
         EXPECT_EQ(f.Row(1), entry + " ist eine falsche Kalkulationsdatei") << c.name;
         EXPECT_EQ(f.Row(2), "");
         EXPECT_EQ(f.Row(3), "Unterverzeichnis darf nur DAT-Dateien f\u00fcr Kalkulation enthalten");
         if (!ed->requiresVga) {
           EXPECT_EQ(f.Screen().At(1, 1).attr, Attr(colour::LightGrey, colour::Black));
         }
         EXPECT_FALSE(f.P().files.HasCurrentFile);
       }).Tick(2);
      f.Then([&] { EXPECT_EQ(f.Text(f.Ed().titleRow, sheet::ClockCol, 8), "        ") << "the clock stays off the message"; }).Key("x");
      f.Then([&] {
         EXPECT_EQ(f.Screen().Rows(), ed->screenRows);
         EXPECT_EQ(f.Input(0), "    24.80") << c.name;
         EXPECT_EQ(f.Input(1), "  2500.00");
         EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
         EXPECT_EQ(f.P().record, before) << c.name;
       }).Tick().Then([&] { EXPECT_EQ(f.Text(f.Ed().titleRow, sheet::ClockCol, 8), "09:30:03"); }).Quit();
      f.Run();
    }
  }
}

TEST(LoadDialog, ALabelOfAnotherLengthIsReplacedByTheDefault) {
  ProgramFixture f(GeneralEdition());
  std::vector<std::string> lines = CalcFileLines(Example(core::Edition::General));
  // Labels are at index 27 + 2 * (item - 1), 31 for item 3. Only 24 characters count as a label;
  // the value on the next line is read even when its label is replaced, as the 300.5 shows.
  lines[27 + 2 * 2] = "Umschlag Vierfarbdruck ";  // item 3, 23 characters
  lines[27] = "Satz und Layout, neu     ";      // item 1, 25 characters
  f.dir.Write("LABEL.DAT", CrLfText(lines));
  f.Key(keys::F(6)).Key(keys::F(10)).Then([&] {
    const core::CalcRecord& r = f.P().record;
    EXPECT_EQ(r.detailLabels[1], r.defaultDetailLabels[1]);
    EXPECT_EQ(r.detailLabels[3], r.defaultDetailLabels[3]);
    EXPECT_EQ(r.detailLabels[20], "Lizenz Taschenbuch      ");
    EXPECT_EQ(r.details[3], 300.5);
  }).Quit();
  f.Run();
}

TEST(LoadDialog, RefusedFilesAreListedButNotLoaded) {
  ProgramFixture f(GeneralEdition());
  f.dir.Write("FEST.DAT", CrLfText(CalcFileLines(Example(core::Edition::General))));
  ASSERT_EQ(::chmod((f.dir / "FEST.DAT").c_str(), 0444), 0);
  f.dir.Write("WEG.DAT", CrLfText(CalcFileLines(Example(core::Edition::General))));
  f.Enter("5").Key(keys::F(6)).Then([&] {
    EXPECT_EQ(CatalogueColumn(f).back(), "WEG     .DAT");
    EXPECT_EQ(CatalogueColumn(f)[CatalogueColumn(f).size() - 2], "FEST    .DAT");
    std::filesystem::remove(f.dir / "WEG.DAT");  // gone before it is chosen
  }).Key(keys::F(10));
  // The file that vanished is refused without a question about the typed 5 and without a message
  // to end, so F6 is the very next key. The read-only file can still be read for its title.
  f.Key(keys::F(6)).Key(keys::Up).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().lastRow, CatalogueCol, 12), "FEST    .DAT");
    EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 10), "Gr\u00fcne Wege");  // its title is shown
  }).Key(keys::Enter);
  f.Then([&] {
    EXPECT_EQ(f.P().record.inputs[0], 5);
    EXPECT_EQ(f.P().record.titleLine, std::string(65, ' '));
    EXPECT_FALSE(f.P().files.HasCurrentFile);
    EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 10), "          ");  // the sheet's own title again
  }).Quit();
  f.Run();
}

TEST(LoadDialog, ALowerCaseNameIsListedInUpperCaseLoadedAndSavedUnderItsOwnName) {
  ProgramFixture f(VgaEdition());
  const core::CalcRecord example = Example(core::Edition::Vga);
  f.dir.Write("abc.dat", CrLfText(CalcFileLines(example)));
  f.Key(keys::F(6)).Then([&] { EXPECT_EQ(f.Text(f.Ed().lastRow, CatalogueCol, 12), "ABC     .DAT"); });
  f.Key(keys::F(10)).Then([&] { EXPECT_EQ(f.P().record.inputs[0], 10.25); });
  f.Enter("12").Key(keys::F(5)).Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow1, 42, 8), "ABC     "); });
  f.Key(keys::Enter).Quit();
  f.Run();
  // No ABC.DAT appears beside it: the upper case is only for display.
  EXPECT_EQ(f.dir.Listing(), "abc.dat");
  // 65 title characters and CR LF make 67 bytes, so the value line of inputs[0] begins at 67.
  EXPECT_EQ(f.dir.Read("abc.dat").substr(67, 5), " 12 \r");
}

TEST(LoadDialog, BothCasesOfANameAreListedAndEachOpensItsOwnFile) {
  ProgramFixture f(GeneralEdition());
  core::CalcRecord lower = Example(core::Edition::General), upper = lower;
  lower.titleLine = Title("klein");
  upper.titleLine = Title("GROSS");
  f.dir.Write("abc.dat", CrLfText(CalcFileLines(lower)));
  f.dir.Write("ABC.DAT", CrLfText(CalcFileLines(upper)));
  // Both entries look the same in the list; only the title shown for the highlighted one tells
  // them apart.
  f.Key(keys::F(6)).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().lastRow - 1, CatalogueCol, 12), "ABC     .DAT");
    EXPECT_EQ(f.Text(f.Ed().lastRow, CatalogueCol, 12), "ABC     .DAT");
    EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 5), "klein");  // byte order: ABC.DAT, then abc.dat
  }).Key(keys::Up).Then([&] { EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 5), "GROSS"); });
  f.Key(keys::Down).Key(keys::F(10)).Then([&] { EXPECT_EQ(f.P().record.titleLine, Title("klein")); }).Quit();
  f.Run();
}

TEST(LoadDialog, TwentyFiveFilesWithPageUpAndPageDown) {
  ProgramFixture f(GeneralEdition());
  for (int i = 1; i <= 25; ++i) {
    char name[16];
    // Two digits make the order by name the order by number.
    std::snprintf(name, sizeof name, "K%02d.DAT", i);
    core::CalcRecord r = core::MakeCalcRecord(core::Edition::General);
    r.titleLine = Title("Titel " + std::to_string(i));
    f.dir.Write(name, CrLfText(CalcFileLines(r)));
  }
  const auto at = [&](int index) {
    // index is copied because the lambda runs only when Run plays it, after at() has returned; f
    // outlives the run.
    return [&f, index] {
      char entry[16];
      std::snprintf(entry, sizeof entry, "K%02d     .DAT", index);
      EXPECT_EQ(f.Text(f.Ed().lastRow, CatalogueCol, 12), entry);
      EXPECT_EQ(f.P().CatalogueIndex, index);
      // Padding to nine columns also catches a digit left behind by a longer number: entry 5 must
      // show blanks after its 5.
      EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 9), ("Titel " + std::to_string(index) + "   ").substr(0, 9));
    };
  };
  f.Key(keys::F(6)).Then([&] {
    std::vector<std::string> column = CatalogueColumn(f);
    ASSERT_EQ(column.size(), 20u);
    EXPECT_EQ(column.front(), "K06     .DAT");  // the entries before the 25th fill the rows above it
    EXPECT_EQ(column.back(), "K25     .DAT");
  });
  f.Then(at(25)).Key(keys::Down).Then(at(25));
  // A page is ten entries: 25, 15, 5, and then 1, since there is no entry before it. With entry 5
  // on the bottom row, index 19 of the column, entry 1 is at index 15.
  f.Key(keys::PgUp).Then(at(15)).Key(keys::PgUp).Then(at(5)).Then([&] {
    std::vector<std::string> column = CatalogueColumn(f);
    EXPECT_EQ(column[14], "            ");  // blanks above entry 1
    EXPECT_EQ(column[15], "K01     .DAT");
  });
  f.Key(keys::PgUp).Then(at(1)).Key(keys::Up).Then(at(1)).Key(keys::PgUp).Then(at(1));
  // Nine steps down from 1 reach 10, from where a page up stops at 1. Eleven steps reach 12, a
  // page down 22, six steps up 16, and a page down from there stops at 25.
  for (int i = 0; i < 9; ++i) f.Key(keys::Down);
  f.Then(at(10)).Key(keys::PgUp).Then(at(1));
  for (int i = 0; i < 11; ++i) f.Key(keys::Down);
  f.Then(at(12)).Key(keys::PgDn).Then(at(22)).Key(keys::Up).Key(keys::Up).Key(keys::Up).Key(keys::Up).Key(keys::Up).Key(keys::Up);
  f.Then(at(16)).Key(keys::PgDn).Then(at(25));
  f.Key(keys::Tab).Key(keys::F(1)).Key(keys::ShiftTab).Then(at(25));  // other keys change nothing
  f.Key(keys::PgUp).Key(keys::AltT).Type("K01").Key(keys::Enter);     // typed over: the highlighted file loads
  f.Then([&] { EXPECT_EQ(f.P().record.titleLine, Title("Titel 15")); }).Quit();
  f.Run();
}

// The list keeps its 1000 entries; the key lines say that there are more.
TEST(LoadDialog, OfMoreThan1000FilesTheFirst1000ByNameAreListedAndTheRestCounted) {
  for (int files : {1000, 1001}) {
    SCOPED_TRACE(files);
    ProgramFixture f(GeneralEdition());
    // Written from the highest number down, so the order of creation is the reverse of the order
    // by name, and k1001.dat, the one left out of the list, is the first to exist.
    for (int i = files; i >= 1; --i) {
      char name[16];
      std::snprintf(name, sizeof name, "k%04d.dat", i);
      f.dir.Write(name, Title("Titel") + "\r\n");
    }
    f.Key(keys::F(6)).Then([&] {
      EXPECT_EQ(f.P().CatalogueCount, 1000);
      EXPECT_EQ(f.Text(f.Ed().lastRow, CatalogueCol, 12), "K1000   .DAT");
      // 20 rows end at entry 1000, so the top one is 981.
      EXPECT_EQ(f.Text(f.Ed().firstRow, CatalogueCol, 12), "K0981   .DAT");
      EXPECT_EQ(f.Row(f.Ed().keyRow1), "       Titel mit Pfeil- und Bild-Tasten ausw\u00e4hlen und mit F10 best\u00e4tigen!");
      EXPECT_EQ(f.Row(f.Ed().keyRow2),
                files > 1000 ? "       Nur die ersten 1000 von 1001 DAT-Dateien in der Liste (nach Namen)!" : "");
    }).Key(keys::Esc).Quit();
    f.Run();
  }
}

// F6 over changes that are not saved: J loads the chosen file and the
// changes are gone; any other key keeps the sheet as it was, still unsaved.
// Without changes, or when nothing is chosen, there is no question.
TEST(LoadDialog, LoadingOverUnsavedChangesAsksFirst) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    f.dir.Write("ALT.DAT", CrLfText(CalcFileLines(Example(ed->edition))));
    // Esc chooses nothing, so the unsaved 33 raises no question; that comes only after Enter on a
    // file.
    f.Enter("33").Key(keys::F(6)).Key(keys::Esc).Then([&] { EXPECT_EQ(f.Input(0), "    33.00"); });
    f.Key(keys::F(6)).Key(keys::Enter).Then([&] {
       EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Kalkulation nicht gespeichert! J = Laden ohne Speichern, sonst zur\u00fcck");
       EXPECT_EQ(f.Row(f.Ed().keyRow2), "");
       EXPECT_EQ(f.P().record.inputs[0], 33);
     }).Key("n");
    f.Then([&] {
       EXPECT_EQ(f.Input(0), "    33.00");
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
       EXPECT_TRUE(sheet::HasUnsavedChanges(f.P()));
       EXPECT_FALSE(f.P().files.HasCurrentFile);
     });
    f.Key(keys::F(6)).Key(keys::Enter).Key("J").Then([&] {
      EXPECT_EQ(f.P().record.inputs[0], 10.25);
      EXPECT_EQ(f.P().files.CurrentFileName, "ALT     ");
      EXPECT_FALSE(sheet::HasUnsavedChanges(f.P()));
    });
    // The loaded calculation is saved: the next F6 loads at once.
    f.Key(keys::F(6)).Key(keys::Enter).Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe"); });
    f.Quit();
    f.Run();
  }
}

TEST(LoadDialog, TheWarningIsPrintedOverTheTitleRowLeavingTheEndOfTheTitleBefore) {
  // A first line shorter or longer than a title line.
  for (const std::string& firstLine : {std::string("kein Titel"), std::string(66, 'y')}) {
    SCOPED_TRACE("first line \"" + firstLine + "\"");
    ProgramFixture f(GeneralEdition());
    core::CalcRecord r = core::MakeCalcRecord(core::Edition::General);
    r.titleLine = Title("Ein langer Titel, der bis weit nach rechts in die Zeile reicht");
    f.dir.Write("A.DAT", firstLine + "\r\n");
    f.dir.Write("B.DAT", CrLfText(CalcFileLines(r)));
    f.dir.Write("C.DAT", "");
    // C.DAT, empty, is highlighted first; Up shows the title of B.DAT, Up again the warning for
    // A.DAT. The warning is 29 characters long and overwrites just those columns, so the title of
    // B.DAT goes on from the 30th.
    f.Key(keys::F(6)).Key(keys::Up).Key(keys::Up).Then([&] {
      EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 65), "Warnung: Keine Lorandixdatei!" + r.titleLine.substr(29))
          << firstLine;
      EXPECT_EQ(f.Screen().At(f.Ed().titleRow, LabelCol).attr, Attr(colour::BrightWhite, colour::LightRed));
    });
    f.Key(keys::Down).Key(keys::Down).Then([&] {
      // An empty file shows nothing: the title before stays.
      EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 10), "Ein langer");
    }).Key(keys::Esc).Quit();
    f.Run();
  }
}

TEST(LoadDialog, AFileThatCannotBeOpenedShowsTheWarningAndLoadsNothing) {
  ProgramFixture f(GeneralEdition());
  f.dir.Write("ZU.DAT", CrLfText(CalcFileLines(Example(core::Edition::General))));
  // A returned errno makes the operation fail with it, 0 lets it go through. Only opening ZU.DAT
  // fails, so the catalogue itself still comes up.
  f.files.SetFaultHook([](platform::FileOp op, std::string_view name) {
    return op == platform::FileOp::Open && name == "ZU.DAT" ? EACCES : 0;
  });
  f.Enter("5").Key(keys::F(6)).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 29), "Warnung: Keine Lorandixdatei!");
  }).Tick().Then([&] {
    EXPECT_EQ(f.Text(f.Ed().titleRow, sheet::ClockCol, 8), "09:30:01") << "the clock ticks in the catalogue";
    EXPECT_EQ(f.Screen().CursorRow(), f.Ed().lastRow);
  }).Key(keys::F(10)).Then([&] {
    EXPECT_EQ(f.P().record.inputs[0], 5);
    EXPECT_FALSE(f.P().files.HasCurrentFile);
  }).Quit();
  f.Run();
}

TEST(LoadDialog, EscLoadsNothingAndRedrawsTheSheet) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    f.dir.Write("KALK.DAT", CrLfText(CalcFileLines(Example(ed->edition))));
    f.Enter("5").Key(keys::F(6)).Key(keys::Esc).Then([&] {
      EXPECT_EQ(f.P().record.inputs[0], 5);
      EXPECT_EQ(f.Text(f.Ed().titleRow, LabelCol, 10), "          ");
      EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
      // The list covers the result column, so the last result is readable only once the sheet is
      // redrawn.
      EXPECT_EQ(f.Result(f.Ed().ResultCount() - 1), "            0.000") << "the list is gone";
    }).Quit();
    f.Run();
  }
}

// A load that does not take a file over leaves the calculation as unsaved
// as it was: Esc, a read-only file, a file gone since the list was made, a
// wrong file, a folder without calculation files. A loaded file is saved.
TEST(LoadDialog, OnlyALoadedFileCountsAsSaved) {
  struct Case {
    const char* what;
    std::function<void(ProgramFixture&)> prepare;
    std::vector<std::string> keys;  // in the catalogue, and after
    bool saved;
  };
  const std::string whole = CrLfText(CalcFileLines(Example(core::Edition::General)));
  // The keys follow F6. An x ends a message, J and n answer the question; the read-only and the
  // vanished file bring up neither and need F10 alone.
  const Case cases[] = {
      {"Esc", [&](ProgramFixture& f) { f.dir.Write("KALK.DAT", whole); }, {keys::Esc}, false},
      {"read-only",
       [&](ProgramFixture& f) {
         f.dir.Write("FEST.DAT", whole);
         ASSERT_EQ(::chmod((f.dir / "FEST.DAT").c_str(), 0444), 0);
       },
       {keys::F(10)}, false},
      {"gone", [&](ProgramFixture& f) { f.dir.Write("WEG.DAT", whole); }, {keys::F(10)}, false},
      {"wrong file", [&](ProgramFixture& f) { f.dir.Write("KURZ.DAT", "kein Titel\r\n"); }, {keys::F(10), "x"}, false},
      {"no files", [&](ProgramFixture&) {}, {"x"}, false},
      {"not J", [&](ProgramFixture& f) { f.dir.Write("KALK.DAT", whole); }, {keys::F(10), "n"}, false},
      {"loaded", [&](ProgramFixture& f) { f.dir.Write("KALK.DAT", whole); }, {keys::F(10), "J"}, true},
  };
  for (const EditionSettings* ed : Editions()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(ed->programName + ": " + c.what);
      ProgramFixture f(*ed);
      c.prepare(f);
      f.Enter("24.8").Then([&] { EXPECT_TRUE(sheet::HasUnsavedChanges(f.P())); }).Key(keys::F(6));
      // The file has to be there when F6 makes the list and gone when F10 picks it, which prepare,
      // run before the first key, cannot do.
      if (std::string(c.what) == "gone") f.Then([&] { std::filesystem::remove(f.dir / "WEG.DAT"); });
      for (const std::string& key : c.keys) f.Key(key);
      f.Then([&] {
        EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
        EXPECT_EQ(sheet::HasUnsavedChanges(f.P()), !c.saved);
        EXPECT_EQ(f.Input(0), c.saved ? "    10.25" : "    24.80");
      }).Quit();
      f.Run();
    }
  }
}

TEST(LoadDialog, AFolderWithoutCalculationFilesShowsItsMessageAndTheSheetComesBack) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    // None of the four entries counts as a calculation file: another extension, a name beginning
    // with a dot, a directory, a named pipe. Opening the pipe to read would block until a writer
    // came, and the test would hang.
    f.dir.Write("NOTIZ.TXT", "x\r\n");
    f.dir.Write(".VERSTECK.DAT", "x\r\n");
    std::filesystem::create_directory(f.dir / "ORDNER.DAT");
    ASSERT_EQ(::mkfifo((f.dir / "X.DAT").c_str(), 0644), 0);  // never opened, never waited on
    f.Enter("24.8").Key(keys::F(6)).Then([&] {
      EXPECT_EQ(f.Screen().Rows(), 25);
      // The screen holds the two lines of the message in rows 10 and 12
      // alone.
      EXPECT_EQ(f.Snapshot(), R"(








Keine passenden Namen mit Maske ????????.dat gefunden!

Wahrscheinlich alle DAT-Dateien inkl. LORANDIX.DAT gelöscht)");
      EXPECT_EQ(f.Screen().At(10, 1).attr, Attr(colour::BrightWhite, colour::LightRed));
      EXPECT_EQ(f.Screen().At(12, 1).attr, Attr(colour::LightGrey, colour::Blue));
    }).Key("x").Then([&] {
      EXPECT_EQ(f.Screen().Rows(), ed->screenRows);
      EXPECT_EQ(f.Input(0), "    24.80");
      EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 10), "F6 = Laden");
    }).Quit();
    f.Run();
  }
}

TEST(LoadDialog, AFolderThatCannotBeListedShowsTheErrorNumberAndKeepsTheCalculation) {
  struct Case {
    const char* what;
    std::function<void(ProgramFixture&)> spoil;
    const char* first;
    const char* second;
  };
  // The system's error becomes one of the program's own numbers with a text: EACCES is 70, EIO 57
  // and the missing directory 76.
  const Case cases[] = {
      {"not readable",
       [](ProgramFixture& f) {
         f.files.SetFaultHook([](platform::FileOp op, std::string_view) {
           return op == platform::FileOp::ReadDirectory ? EACCES : 0;
         });
       },
       "   Verzeichnis kann nicht gelesen werden: Fehler-Nr. 70", "   Zugriff verweigert"},
      {"a read error",
       [](ProgramFixture& f) {
         f.files.SetFaultHook([](platform::FileOp op, std::string_view) {
           return op == platform::FileOp::ReadDirectory ? EIO : 0;
         });
       },
       "   Verzeichnis kann nicht gelesen werden: Fehler-Nr. 57", "   Ein-/Ausgabefehler des Ger\u00e4ts"},
      {"removed while the program runs", [](ProgramFixture& f) { std::filesystem::remove_all(f.dir.Path()); },
       "   Verzeichnis kann nicht gelesen werden: Fehler-Nr. 76", "   Pfad nicht gefunden"},
  };
  for (const EditionSettings* ed : Editions()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << ed->programName << ", " << c.what);
      ProgramFixture f(*ed);
      f.dir.Write("KALK.DAT", CrLfText(CalcFileLines(Example(ed->edition))));
      core::CalcRecord before;
      f.Enter("24.8").Enter("2500").Then([&] {
        before = f.P().record;
        // Breaks the directory only after the entries are made, so F6 is the first to meet the
        // fault.
        c.spoil(f);
      }).Key(keys::F(6)).Then([&] {
        EXPECT_EQ(f.Row(f.Ed().keyRow1), c.first);
        EXPECT_EQ(f.Row(f.Ed().keyRow2), c.second);
        EXPECT_EQ(f.Input(0), "    24.80");
      }).Tick().Then([&] {
        EXPECT_EQ(f.Row(f.Ed().keyRow1), c.first) << "until a key";
      }).Key("x").Then([&] {
        EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
        EXPECT_EQ(f.Input(0), "    24.80");
        EXPECT_EQ(f.Input(1), "  2500.00");
        EXPECT_EQ(f.P().record, before);
        // Readable again, F6 lists the folder.
        f.files.SetFaultHook({});
        // create_directory returns true only where the directory was missing, the case that
        // removed it; the file went with it and is written again. In the other cases KALK.DAT is
        // still there.
        if (std::filesystem::create_directory(f.dir.Path())) f.dir.Write("KALK.DAT", "x\r\n");
      });
      f.Key(keys::F(6)).Then([&] { EXPECT_EQ(f.Text(f.Ed().lastRow, CatalogueCol, 12), "KALK    .DAT"); });
      f.Key(keys::Esc).Quit();
      f.Run();
    }
  }
}

TEST(LoadDialog, AFileWithValuesOutOfRangeCountsAsSavedOnceShown) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    std::vector<std::string> lines = CalcFileLines(Example(ed->edition));
    // lines[4] and lines[5] are inputs[3] and inputs[4]. Both become 0 on loading, so the record
    // differs from the file, but the state after that is what later changes are measured against.
    lines[4] = "-17 ";         // shown, and kept, as 0
    lines[5] = " 2000000 ";    // likewise
    f.dir.Write("WEIT.DAT", CrLfText(lines));
    f.Key(keys::F(6)).Key(keys::F(10)).Then([&] {
      EXPECT_EQ(f.Input(3), "     0.00");
      EXPECT_EQ(f.Input(4), "     0.00");
      EXPECT_FALSE(sheet::HasUnsavedChanges(f.P())) << "nothing was changed since the load";
    }).Enter("5").Then([&] { EXPECT_TRUE(sheet::HasUnsavedChanges(f.P())); }).Quit();
    f.Run();
  }
}

TEST(LoadDialog, NoValueFromAFileShowsOrSavesAsNanOrInfinity) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    // Each line strains a number in another way: 1D+300 is finite but its product with another one
    // overflows, 200,000 digits exceed what a double can hold, nan and inf are words a
    // text-to-number function may accept, and the two items of 1D+308 overflow only when summed.
    std::vector<std::string> lines = CalcFileLines(core::MakeCalcRecord(ed->edition));
    lines[0] = Title("Kaputt");
    lines[1] = " 1D+300 ";                     // retail price
    lines[2] = " 1D+300 ";                     // copies sold
    lines[4] = "-17 ";                        // out of range: shown as 0
    lines[5] = std::string(200000, '9');      // 200,000 digits
    lines[6] = "nan";
    lines[7] = "inf";
    lines[21] = "-100 ";                      // VAT rate of -100
    lines[28] = " 1D+308 ";                    // detail 1
    lines[30] = " 1D+308 ";                    // detail 2: the group sum overflows
    f.dir.Write("KAPUTT.DAT", CrLfText(lines));
    f.Key(keys::F(6)).Key(keys::F(10)).Then([&] {
      // The search covers the whole screen, so the title and the file name chosen above must not
      // contain these letters themselves.
      for (int row = 1; row <= f.Screen().Rows(); ++row) {
        const std::string text = f.Row(row);
        EXPECT_THAT(text, Not(ContainsBytes("nan"))) << "row " << row;
        EXPECT_THAT(text, Not(ContainsBytes("inf"))) << "row " << row;
      }
      EXPECT_EQ(f.Input(1), "     0.00");
      EXPECT_EQ(f.Input(3), "     0.00");
      for (int i = 0; i < f.Ed().ResultCount(); ++i) EXPECT_EQ(f.Result(i), "            0.000") << "result " << i;
      // The text could hide a value that is not finite, so the stored results are checked as well.
      for (double v : f.P().results.values) EXPECT_TRUE(std::isfinite(v));
    }).Key(keys::F(4)).Key(keys::F(9)).Key(keys::F(5)).Key(keys::Enter).Quit();
    f.Run();
    // The same must hold for the file that F5 Enter wrote over KAPUTT.DAT.
    const std::string saved = f.dir.Read("KAPUTT.DAT");
    EXPECT_THAT(saved, Not(ContainsBytes("nan")));
    EXPECT_THAT(saved, Not(ContainsBytes("inf")));
  }
}

TEST(LoadDialog, UmlautNamesAreListedInCodePage437LoadedAndSavedUnderTheirName) {
  ProgramFixture f(GeneralEdition());
  f.dir.Write("m\xC3\xBCller.dat", CrLfText(CalcFileLines(Example(core::Edition::General))));  // müller.dat
  f.dir.Write("\xE2\x82\xAC.DAT", "x\r\n");  // €.DAT: cannot be shown, not listed
  f.Key(keys::F(6)).Then([&] {
    // The screen text is compared in UTF-8, the stored name in code page 437, where the capital Ü
    // is 0x9A.
    EXPECT_EQ(f.Text(f.Ed().lastRow, CatalogueCol, 12), "M\u00dcLLER  .DAT");
    EXPECT_EQ(f.Text(f.Ed().lastRow - 1, CatalogueCol, 12), "            ");
  }).Key(keys::F(10)).Then([&] { EXPECT_EQ(f.P().files.CurrentFileName, "M\x9ALLER  "); });
  f.Enter("3").Key(keys::F(5)).Key(keys::Enter).Quit();
  f.Run();
  // The save goes to the lower-case UTF-8 name it was loaded from; no file in upper case appears
  // beside it.
  EXPECT_EQ(f.dir.Listing(), "m\xC3\xBCller.dat \xE2\x82\xAC.DAT");
  EXPECT_EQ(f.dir.Read("m\xC3\xBCller.dat").substr(67, 4), " 3 \r");
}

}  // namespace
}  // namespace lora::files
