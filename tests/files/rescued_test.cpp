#include "files/rescued.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "files/calc_file.h"
#include "tests/editions.h"
#include "tests/matchers.h"
#include "tests/program_fixture.h"

namespace lora::files {
namespace {

using lora::testing::ContainsBytes;
using lora::testing::ProgramFixture;
namespace keys = platform::keys;
using platform::SessionEnded;
using sheet::EditionSettings;
using sheet::GeneralEdition;
using sheet::LabelCol;
using sheet::VgaEdition;

using lora::testing::Editions;

// What the signal rescue does when a signal ends the program at that moment.
std::string Signal(ProgramFixture& f) {
  const char* name = f.program.Rescue().Write();
  return name ? name : "";
}

// A signal while the sheet has changes that are not saved (also while a
// question stands) leaves them in a new rescue file of the calculation
// format; without such changes it leaves nothing. An existing rescue file is
// never written over.
TEST(Rescued, ASignalLeavesTheChangesNotSavedInANewRescueFile) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    f.dir.Write("RETT0001.DAT", "fremd\r\n");
    f.Then([&] { EXPECT_EQ(Signal(f), "") << "nothing changed yet"; });
    f.Enter("24.8").Then([&] {
      EXPECT_EQ(Signal(f), "RETT0002.DAT");
      EXPECT_EQ(f.dir.Read("RETT0002.DAT"), CalcFileBytes(f.P().record));
    });
    // Saved: nothing to rescue; changed again while the replace question stands.
    f.Key(keys::F(5)).Key(keys::Enter).Enter("2000").Key(keys::F(5)).Key(keys::AltT).Type("RETT0001").Key(keys::Enter);
    f.Then([&] {
      EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 12), "RETT0001.DAT");
      EXPECT_EQ(Signal(f), "RETT0003.DAT");
      EXPECT_EQ(f.dir.Read("RETT0003.DAT"), CalcFileBytes(f.P().record));
      EXPECT_THAT(f.dir.Read("RETT0003.DAT"), ContainsBytes("\r\n 2000 \r\n"));
    }).Key("n").Key(keys::Esc).Quit();
    f.Run();
    EXPECT_EQ(f.dir.Read("RETT0001.DAT"), "fremd\r\n");
    EXPECT_EQ(f.dir.Listing(), "LORANDIX.DAT RETT0001.DAT RETT0002.DAT RETT0003.DAT");
  }
}

// The terminal going away ends the program as a signal would: the changes
// are rescued. The user ending it from the small-window notice has said
// that they may go.
TEST(Rescued, TheTerminalGoingAwayRescuesTheChangesTheUserEndingDoesNot) {
  for (auto reason : {SessionEnded::Reason::TerminalGone, SessionEnded::Reason::UserEnded}) {
    SCOPED_TRACE(reason == SessionEnded::Reason::UserEnded ? "ended by the user" : "terminal gone");
    ProgramFixture f(GeneralEdition());
    f.Enter("24.8");
    f.console.EndSession(reason);
    f.Run();
    if (reason == SessionEnded::Reason::TerminalGone) {
      EXPECT_EQ(f.dir.Listing(), "RETT0001.DAT");
      EXPECT_EQ(f.dir.Read("RETT0001.DAT"), CalcFileBytes(f.P().record));
    } else {
      EXPECT_EQ(f.dir.Listing(), "");
    }
  }
}

// A fault of the program ends it through main()'s "Programmfehler": the
// changes not saved are rescued on the way, as after a signal.
TEST(Rescued, AFaultOfTheProgramRescuesTheChangesOnItsWayOut) {
  ProgramFixture f(VgaEdition());
  f.Enter("24.8").Then([] { throw std::logic_error("a fault"); });
  EXPECT_THROW(f.program.Run(), std::logic_error);
  EXPECT_EQ(f.dir.Listing(), "RETT0001.DAT");
  EXPECT_EQ(f.dir.Read("RETT0001.DAT"), CalcFileBytes(f.P().record));
}

// The next start in the folder names the rescue files until a key is
// pressed; F6 lists them and loads one as the calculation it was.
TEST(Rescued, TheNextStartNamesTheRescueFilesAndF6LoadsThem) {
  struct Case {
    std::vector<std::string> files;
    std::string line1;
  };
  const Case cases[] = {
      {{"RETT0001.DAT"}, "   Gerettet beim Programmabbruch: RETT0001.DAT"},
      {{"RETT0001.DAT", "RETT0007.DAT"}, "   Gerettet beim Programmabbruch: RETT0001.DAT und RETT0007.DAT"},
      {{"RETT0002.DAT", "RETT0003.DAT", "RETT0009.DAT"}, "   Gerettet beim Programmabbruch: RETT0002.DAT und 2 weitere"},
  };
  core::CalcRecord rescued = core::MakeCalcRecord(core::Edition::General);
  rescued.titleLine = std::string("Gerettet") + std::string(57, ' ');
  rescued.inputs[0] = 24.8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1);
    ProgramFixture f(GeneralEdition());
    for (const std::string& name : c.files) f.dir.Write(name, CalcFileBytes(rescued));
    f.dir.Write("RETTE.DAT", CalcFileBytes(rescued));  // not a rescue file's name
    f.Then([&] {
       EXPECT_EQ(f.Row(f.Ed().keyRow1), c.line1);
       EXPECT_EQ(f.Row(f.Ed().keyRow2),
                 "   Mit F6 laden und unter eigenem Namen sichern, danach die Datei l\u00f6schen.");
     }).Tick().Then([&] { EXPECT_EQ(f.Row(f.Ed().keyRow1), c.line1) << "until a key"; }).Key("x");
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
       EXPECT_EQ(f.P().record.inputs[0], 0) << "the key that ends the message is not typed";
     });
    f.Key(keys::F(6));
    for (std::size_t i = 1; i < c.files.size(); ++i) f.Key(keys::Up);
    f.Key(keys::Up).Key(keys::Enter).Then([&] {
      EXPECT_EQ(f.P().record, rescued);
      EXPECT_EQ(f.P().files.CurrentFileName, c.files.front().substr(0, 8));
    }).Quit();
    f.Run();
  }
}

TEST(Rescued, AStartWithoutRescueFilesSaysNothing) {
  ProgramFixture f(VgaEdition());
  f.dir.Write("RETT0001.TXT", "x");
  f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe"); }).Quit();
  f.Run();
}

// A folder removed under the program's feet takes no rescue file; the
// attempt fails without a trace.
TEST(Rescued, ARescueIntoAFolderThatIsGoneWritesNothing) {
  lora::testing::TempDir parent;
  std::filesystem::create_directory(parent / "weg");
  platform::RescueFile rescue(parent / "weg", "RETT", 4, ".DAT");
  rescue.Hold("x\r\n");
  std::filesystem::remove(parent / "weg");
  EXPECT_EQ(rescue.Write(), nullptr);
  EXPECT_EQ(parent.Listing(), "");
}

}  // namespace
}  // namespace lora::files
