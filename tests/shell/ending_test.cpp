/*
 * Covers the ways the program ends or declines to end: the save dialog behind F10, the question
 * about unsaved changes, an end from the terminal's side, and the fatal-error screen. Each test
 * prepares a directory or a file fault where it needs one, queues keys, and passes Run the exit
 * code it expects. What is left after Run is then checked: the final lines on the terminal, the
 * files in the directory, and in several tests the stopped ticker. Ends that are refused must
 * bring back a working sheet, which the tests show by going on with it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "tests/shell/shell_fixture.h"

namespace lora::shell {
namespace {

// With unsaved changes, Esc in the save dialog at the end asks first; J
// ends without saving.
TEST(Ending, F10ThenEscAndJEndsWithoutSavingAndSaysGoodbye) {
  for (const EditionSettings* ed : {&GeneralEdition(), &VgaEdition()}) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    // The typed value is what makes the calculation unsaved; without it Esc would end at once and
    // the question would not appear.
    f.Enter("20").Key(keys::F(10)).Key(keys::Esc);
    f.Then([&] {
       EXPECT_EQ(f.Row(f.Ed().keyRow1), "   Kalkulation nicht gespeichert! J = Ende ohne Speichern, sonst zur\u00fcck");
       EXPECT_EQ(f.Row(f.Ed().keyRow2), "");
       EXPECT_TRUE(f.Screen().CursorVisible());
       const std::string row = f.Screen().RowText(f.Ed().keyRow1);
       // The cursor waits directly behind the text. The find gives an index from 0 and columns
       // count from 1, so a last character at index 69 is in column 70 and the cursor belongs in
       // 71, hence the 2.
       EXPECT_EQ(f.Screen().CursorCol(), static_cast<int>(row.find_last_not_of(' ')) + 2);
     }).Key("J");
    f.Run(ExitNormal);
    EXPECT_EQ(f.console.FinalLines(), (std::vector<std::string>{"Auf Wiedersehen"}));
    // The farewell is on a plain 25-row screen whichever edition ran, with its first letter in the
    // top left corner in grey on black.
    EXPECT_EQ(f.Screen().Rows(), 25);
    EXPECT_EQ(f.Screen().At(1, 1), (platform::Cell{'A', Attr(colour::LightGrey, colour::Black)}));
    // Neither a calculation nor the probe file made at the start may be left behind.
    EXPECT_EQ(f.dir.Listing(), "");
    EXPECT_FALSE(f.machine.TickerRunning());
  }
}

// Any other key brings the sheet back as it was, the clock running and the
// field being edited where it was; nothing is written.
TEST(Ending, AnyOtherKeyThanJBringsTheSheetBack) {
  for (const EditionSettings* ed : {&GeneralEdition(), &VgaEdition()}) {
    // F10 and Esc are among the keys because they led to the question; pressed again there, they
    // must not count as a yes.
    for (const std::string& key : {std::string("n"), std::string(keys::Esc), std::string(keys::Enter), keys::F(10)}) {
      SCOPED_TRACE(ed->programName + ", key " + lora::testing::Visible(key));
      ProgramFixture f(*ed);
      // Filled by the callback during Run, so it is declared in the same scope as the fixture and
      // outlives the script. Row 1 is at index 0.
      std::vector<std::string> before;
      f.Enter("20").Then([&] {
        for (int row = 1; row <= f.Ed().screenRows; ++row) before.push_back(f.Screen().RowText(row));
      });
      f.Key(keys::F(10)).Key(keys::Esc).Key(key);
      // One tick after the return shows that the clock was started again and not merely redrawn.
      f.Tick().Then([&] {
         for (int row = 1; row <= f.Ed().screenRows; ++row) {
           if (row == f.Ed().titleRow) continue;  // the clock
           EXPECT_EQ(f.Screen().RowText(row), before[row - 1]) << ed->programName << " row " << row;
         }
         EXPECT_EQ(f.Screen().At(f.Ed().keyRow1, LabelCol).attr, Attr(colour::BrightWhite, colour::LightRed));
         EXPECT_EQ(f.Text(f.Ed().titleRow, ClockCol, 8), "09:30:01");  // the clock runs again
         // Field 1, where the Enter after 20 had put the cursor; the 30 typed next must therefore
         // arrive in inputs[1].
         EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow + 1);
         EXPECT_EQ(f.P().record.inputs[0], 20);
       }).Enter("30").Quit();
      f.Run(ExitNormal);
      EXPECT_EQ(f.dir.Listing(), "");
      EXPECT_EQ(f.P().record.inputs[1], 30) << "the sheet went on";
    }
  }
}

// Nothing changed since the start, the last save or the last load: Esc ends
// at once.
TEST(Ending, F10ThenEscWithoutChangesEndsAtOnce) {
  struct Case {
    const char* what;
    // Queues the keys that lead to a sheet without unsaved changes. The saved and loaded cases
    // type a value first, so they show that saving and loading each clear the mark.
    std::function<void(ProgramFixture&)> before;
  };
  const Case cases[] = {
      {"fresh start", [](ProgramFixture&) {}},
      {"saved", [](ProgramFixture& f) { f.Enter("20").Key(keys::F(5)).Key(keys::Enter); }},
      {"loaded", [](ProgramFixture& f) {
         f.Enter("20").Key(keys::F(6)).Key(keys::F(10)).Key("J");
       }},
  };
  for (const EditionSettings* ed : {&GeneralEdition(), &VgaEdition()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(ed->programName + ": " + c.what);
      ProgramFixture f(*ed);
      if (std::string(c.what) == "loaded") {
        std::string file = std::string(65, 'T') + "\r\n 12 \r\n";
        for (int line = 3; line <= 67; ++line) file += "\r\n";  // a whole file: it loads without a warning
        f.dir.Write("KALK.DAT", file);
      }
      c.before(f);
      // No J is queued after Esc, so Esc itself has to end the program.
      f.Key(keys::F(10)).Key(keys::Esc);
      f.Run(ExitNormal);
      EXPECT_EQ(f.console.FinalLines(), (std::vector<std::string>{"Auf Wiedersehen"})) << c.what;
      EXPECT_FALSE(f.machine.TickerRunning());
    }
  }
}

TEST(Ending, F10ThenEnterSavesUnderTheOfferedName) {
  ProgramFixture f(GeneralEdition());
  f.Enter("20").Key(keys::F(10)).Key(keys::Enter);
  f.Run(ExitNormal);
  // Exactly one file, so the save leaves nothing else beside the calculation.
  EXPECT_EQ(f.dir.Listing(), "LORANDIX.DAT");
  EXPECT_EQ(f.console.FinalLines(), (std::vector<std::string>{"Auf Wiedersehen"}));
}

TEST(Ending, AFailedSaveGoesBackToTheSheetSoNothingIsLost) {
  ProgramFixture f(GeneralEdition());
  // A hook returns 0 to let an operation through, or an errno value to make it fail. Limiting it
  // to writes of this name lets the program start normally, so the failure comes at the save.
  f.files.SetFaultHook([](platform::FileOp op, std::string_view name) {
    return op == platform::FileOp::Write && name == "LORANDIX.DAT" ? ENOSPC : 0;
  });
  f.Enter("20").Key(keys::F(10)).Key(keys::Enter);
  // ENOSPC appears as error 61 in the second key row, and the message stays until a key is
  // pressed.
  f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 14), "Fehler-Nr. 61 "); }).Key("x");
  f.Tick().Then([&] {
     EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
     EXPECT_EQ(f.Text(1, ClockCol, 8), "09:30:01");  // the clock runs again
     EXPECT_EQ(f.P().record.inputs[0], 20);
   }).Quit();
  f.Run(ExitNormal);
  // The failed write must not leave an empty or partial file under the offered name.
  EXPECT_EQ(f.dir.Listing(), "");
}

// The terminal's side ends the session (F10 in the small-window notice, or
// the terminal gone): the farewell, as after Esc in the save dialog; the
// console was told all along whether anything was unsaved.
TEST(Ending, EndedFromTheTerminalsSideSaysGoodbyeWithoutSaving) {
  // Both reasons must give the same farewell and exit code, and neither may wait for an answer
  // about unsaved changes.
  for (auto reason : {platform::SessionEnded::Reason::UserEnded, platform::SessionEnded::Reason::TerminalGone}) {
    for (const EditionSettings* ed : {&GeneralEdition(), &VgaEdition()}) {
      SCOPED_TRACE(ed->programName + (reason == platform::SessionEnded::Reason::UserEnded ? ", ended by the user" : ", terminal gone"));
      ProgramFixture f(*ed);
      f.Then([&] { EXPECT_FALSE(f.console.UnsavedChanges()) << "nothing changed at the start"; });
      f.Enter("20").Then([&] { EXPECT_TRUE(f.console.UnsavedChanges()); });
      f.Key(keys::F(5)).Key(keys::Enter).Then([&] { EXPECT_FALSE(f.console.UnsavedChanges()) << "saved"; });
      f.Enter("30").Then([&] { EXPECT_TRUE(f.console.UnsavedChanges()); });
      // Takes the place of Quit: the script ends here with the 30 in field 1 still unsaved.
      f.console.EndSession(reason);
      f.Run(ExitNormal);
      EXPECT_EQ(f.console.FinalLines(), (std::vector<std::string>{"Auf Wiedersehen"}));
      EXPECT_EQ(f.Screen().Rows(), 25);
      // The title line takes 65 characters and its line end 2, so the first value starts at offset
      // 67.
      EXPECT_EQ(f.dir.Read("LORANDIX.DAT").substr(67, 6), " 20 \r\n") << "the saved calculation, not the last";
      EXPECT_FALSE(f.machine.TickerRunning());
    }
  }
}

TEST(Ending, AnIllegalNameGoesBackToTheSheet) {
  ProgramFixture f(GeneralEdition());
  // F10 asked for the end, but a name that is refused cancels it, as a failed save does.
  f.Key(keys::F(10)).Type("1993").Key(keys::Enter);
  f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 20), "Illegaler Dateiname "); }).Key("x");
  f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe"); }).Quit();
  f.Run(ExitNormal);
}

// The lines a fatal error leaves on the terminal.
std::vector<std::string> FatalLines(bool requirements, const std::string& number, const std::string& report) {
  std::vector<std::string> lines = {"Programmabbruch durch technischen Fehler", std::string(40, '='), ""};
  if (requirements) {
    for (const char* line : {"Technische Voraussetzungen", "", "- IBM-PS/2  mit VGA  640 x 480 color",
                             "- IBM-XT/AT mit EGA  640 x 350 color", "- IBM XT/AT mit CGA  640 x 200 s/w",
                             "- Drucker am Anschlu\xE1 LPT 1", ""})
      lines.push_back(line);
  }
  lines.push_back("Fehler-Nr. " + number);
  lines.push_back(report);
  return lines;
}

TEST(Ending, ADirectoryThatCannotTakeFilesEndsOnTheFatalErrorScreen) {
  struct Case {
    const EditionSettings* ed;
    // The two ways of failing must stay distinguishable: a missing folder gives 76, a refused file
    // 70.
    bool folderGone;  // else: the system refuses the file
    std::string number;
    std::string report;
  };
  const Case cases[] = {
      {&GeneralEdition(), true, "76", "Pfad nicht gefunden"},
      {&GeneralEdition(), false, "70", "Zugriff verweigert"},
      {&VgaEdition(), false, "70", "Zugriff verweigert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ed->programName + ": " + c.report);
    ProgramFixture f(*c.ed);
    if (c.folderGone) {
      // Done before Run, so the program already starts without its directory.
      std::filesystem::remove_all(f.dir.Path());
    } else {
      f.files.SetFaultHook([](platform::FileOp op, std::string_view) {
        return op == platform::FileOp::Create ? EACCES : 0;
      });
    }
    f.Run(ExitFatal);
    EXPECT_EQ(f.console.FinalLines(), FatalLines(c.ed->fatalListsRequirements, c.number, c.report));
    // The directory is tried before anything is drawn, so a start that fails does not flash up a
    // sheet.
    EXPECT_EQ(f.console.PresentCount(), 0) << "no sheet is shown";
    EXPECT_EQ(f.Screen().Rows(), 25);
  }
}

// A failure while the sheet is shown: the fatal-error screen is grey on
// black throughout, on 25 rows (the general edition sets the colours, the
// VGA edition's switch to text mode gives them), not the sheet's colours.
TEST(Ending, TheFatalErrorScreensColours) {
  for (const EditionSettings* ed : {&GeneralEdition(), &VgaEdition()}) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    // The help file has to exist so that F1 gets as far as reading it, where the hook reports the
    // error.
    f.dir.Write("LORANDIX.HLP", "Hilfe\r\n");
    f.files.SetFaultHook([](platform::FileOp op, std::string_view) { return op == platform::FileOp::Read ? EIO : 0; });
    f.Enter("24.8").Key(keys::F(1));
    f.Run(ExitFatal);
    constexpr int expected = Attr(colour::LightGrey, colour::Black);
    const platform::TextScreen& s = f.Screen();
    EXPECT_EQ(s.Rows(), 25);
    EXPECT_EQ(s.RowText(1).substr(0, 40), "Programmabbruch durch technischen Fehler");
    for (int row = 1; row <= s.Rows(); ++row)
      for (int col = 1; col <= 80; ++col)
        if (s.At(row, col).attr != expected) {
          // The cast prints the attribute as a number and not as a character. Returning at the
          // first wrong cell keeps a wrong colour from producing up to 2000 failures, one for each
          // cell of 25 rows by 80 columns.
          ADD_FAILURE() << "row " << row << " column " << col << ": attribute " << int(s.At(row, col).attr);
          return;
        }
  }
}

TEST(Ending, AProbeFileThatCannotBeDeletedEndsOnTheFatalErrorScreen) {
  ProgramFixture f(GeneralEdition());
  // Creating the probe file succeeds and just its removal fails, which is enough to stop the
  // start.
  f.files.SetFaultHook([](platform::FileOp op, std::string_view) { return op == platform::FileOp::Remove ? EIO : 0; });
  f.Run(ExitFatal);
  // Row 11 because the general edition lists the requirements first. Rows count from 1 and
  // FinalLines from 0, so index 11 below is the row after this one.
  EXPECT_EQ(f.Screen().RowText(11).substr(0, 15), "Fehler-Nr. 57  ");
  EXPECT_EQ(f.console.FinalLines().at(11), "Ein-/Ausgabefehler des Ger\x84ts");
}

}  // namespace
}  // namespace lora::shell
