#include "files/save_dialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "files/calc_file.h"
#include "platform/temp_files.h"
#include "tests/helpers.h"
#include "tests/editions.h"
#include "tests/matchers.h"
#include "tests/program_fixture.h"

namespace lora::files {
namespace {

using lora::testing::Attr;
namespace colour = lora::testing::colour;

using lora::testing::ContainsBytes;
using lora::testing::ProgramFixture;
namespace keys = platform::keys;
using sheet::GeneralEdition;
using sheet::LabelCol;
using sheet::VgaEdition;

std::string FileBytes(const core::CalcRecord& record) { return lora::testing::CrLfText(CalcFileLines(record)); }

TEST(SaveDialog, TheFirstSaveOffersLorandixAndEnterWritesTheCalculation) {
  ProgramFixture f(GeneralEdition());
  f.dir.Write("LORANDIX.DAT", "alt\r\n");
  f.Enter("24.80").Key(keys::F(5));
  f.Then([&] {
     const int row = f.Ed().keyRow1;
     EXPECT_EQ(f.Row(row), "   ESC = Abbruch, Dateiname OHNE '.DAT': LORANDIX");
     EXPECT_EQ(f.Screen().At(row, 42).attr, Attr(colour::BrightWhite, colour::Red));
     EXPECT_EQ(f.Row(f.Ed().keyRow2), "");
   }).Key(keys::Enter);
  // The file there is none of this run's: replaced once the user says so.
  f.Then([&] {
     EXPECT_EQ(f.Row(f.Ed().keyRow1), "   LORANDIX.DAT existiert bereits. J = Ersetzen, sonst anderer Name");
     EXPECT_EQ(f.Row(f.Ed().keyRow2), "   Keine Kalkulationsdatei");
   }).Key("J");
  f.Then([&] {
     EXPECT_EQ(f.dir.Listing(), "LORANDIX.DAT");
     EXPECT_EQ(f.dir.Read("LORANDIX.DAT"), FileBytes(f.P().record));
     EXPECT_TRUE(f.P().files.HasCurrentFile);
     EXPECT_EQ(f.P().files.CurrentFileName, "LORANDIX");
     EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");  // key lines back
   }).Quit();
  f.Run();
}

TEST(SaveDialog, TheNextSaveOffersTheLastNameInUpperCase) {
  ProgramFixture f(VgaEdition());
  f.Key(keys::F(5)).Key(keys::AltT).Type("abc").Key(keys::Enter);
  f.Key(keys::F(5)).Then([&] {
     EXPECT_EQ(f.Row(f.Ed().keyRow1), "   ESC=Abbruch, Dateiname OHNE '.DAT':   ABC");
     EXPECT_EQ(f.P().files.CurrentFileName, "ABC     ");
   }).Key(keys::Esc).Quit();
  f.Run();
  EXPECT_EQ(f.dir.Listing(), "ABC.DAT");
}

TEST(SaveDialog, AnyKeyButEscSavesAndEscCancels) {
  for (const std::string& key : {keys::F(10), keys::Tab, keys::Down, keys::Up, keys::F(1)}) {
    SCOPED_TRACE("key " + lora::testing::Visible(key));
    ProgramFixture f(GeneralEdition());
    f.Key(keys::F(5)).Key(key).Quit();
    f.Run();
    EXPECT_EQ(f.dir.Listing(), "LORANDIX.DAT");
  }
  ProgramFixture f(GeneralEdition());
  f.Key(keys::F(5)).Type("XYZ").Key(keys::Esc).Then([&] {
    EXPECT_FALSE(f.P().files.HasCurrentFile);
    EXPECT_EQ(f.Row(f.Ed().keyRow2).substr(0, 15), "   F6 = Laden  ");
  }).Quit();
  f.Run();
  EXPECT_EQ(f.dir.Listing(), "");
}

TEST(SaveDialog, IllegalNamesAreRefusedAndNothingIsWritten) {
  // Typed over the offered name after blanking it.
  const char* const names[] = {"1993", " abc", "", "a.b", "a b", "A/../x", "..", "\x9B" "cent", "a\xE0", "\xC4\xC4", "a*", "ab?", "-abc", "$x"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ProgramFixture f(GeneralEdition());
    f.Key(keys::F(5)).Key(keys::AltT).Type(name).Key(keys::Enter);
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 20), "Illegaler Dateiname ") << name;
       EXPECT_TRUE(f.Screen().CursorVisible());
     }).Key("x");
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 10), "F6 = Laden") << name;
       EXPECT_FALSE(f.P().files.HasCurrentFile) << name;
     }).Quit();
    f.Run();
    EXPECT_EQ(f.dir.Listing(), "") << name;
  }
}

TEST(SaveDialog, LegalNames) {
  struct Case {
    const char* typed;
    const char* file;
  };
  const Case cases[] = {{"_abc", "_ABC.DAT"}, {"Kalk-93", "KALK-93.DAT"}, {"a{1}`~!#", "A{1}`~!#.DAT"},
                        {"x$%&@^'(", "X$%&@^'(.DAT"}, {"Z", "Z.DAT"},
                        // Code page 437 letters, upper-cased where the code page has the capital,
                        // written in UTF-8.
                        {"M\x81ller", "M\xC3\x9CLLER.DAT"}, {"\x84rger", "\xC3\x84RGER.DAT"},
                        {"Stra\xE1" "e", "STRA\xC3\x9F" "E.DAT"}, {"Ca\xA4" "on", "CA\xC3\x91ON.DAT"},
                        {"\x82t\x82", "\xC3\x89T\xC3\x89.DAT"}, {"gar\x87on", "GAR\xC3\x87ON.DAT"},
                        {"\x86r\x91", "\xC3\x85R\xC3\x86.DAT"}, {"\x85l\x83\xA0", "\xC3\xA0L\xC3\xA2\xC3\xA1.DAT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ProgramFixture f(GeneralEdition());
    f.Key(keys::F(5)).Key(keys::AltT).Type(c.typed).Key(keys::Enter).Quit();
    f.Run();
    EXPECT_EQ(f.dir.Listing(), c.file) << c.typed;
  }
}

TEST(SaveDialog, SavingReplacesAFileOfTheSameNameInAnyCase) {
  ProgramFixture f(GeneralEdition());
  f.dir.Write("abc.dat", "alt\r\n");
  f.Key(keys::F(5)).Key(keys::AltT).Type("ABC").Key(keys::Enter);
  f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 27), "abc.dat existiert bereits. "); }).Key("j").Quit();
  f.Run();
  EXPECT_EQ(f.dir.Listing(), "abc.dat");
  EXPECT_EQ(f.dir.Read("abc.dat"), FileBytes(f.P().record));
}

TEST(SaveDialog, AFailedWriteShowsTheErrorNumberAndKeepsTheOldFile) {
  struct Case {
    int err;
    const char* message;
  };
  for (Case c : {Case{ENOSPC, "Fehler-Nr. 61 "}, Case{EACCES, "Fehler-Nr. 70 "}, Case{EIO, "Fehler-Nr. 57 "}}) {
    SCOPED_TRACE(c.message);
    ProgramFixture f(GeneralEdition());
    f.dir.Write("LORANDIX.DAT", "alt\r\n");
    f.files.SetFaultHook([&](platform::FileOp op, std::string_view) { return op == platform::FileOp::Write ? c.err : 0; });
    f.Enter("20").Key(keys::F(5)).Key(keys::Enter).Key("J");
    f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 14), c.message); }).Key("x");
    f.Then([&] {
       EXPECT_FALSE(f.P().files.HasCurrentFile);
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
       f.files.SetFaultHook({});
     }).Key(keys::F(5)).Key(keys::Enter).Key("J");  // the next try succeeds
    f.Quit();
    f.Run(shell::ExitNormal);
    EXPECT_EQ(f.dir.Listing(), "LORANDIX.DAT");
    EXPECT_EQ(f.dir.Read("LORANDIX.DAT"), FileBytes(f.P().record));
  }
}

// The user reads each kind of failure the system reports as the number
// the original gave it: a full disk, a refused access, a broken device, too
// many open files, a name the system cannot take, memory that runs out, a
// device that is not there; anything else is an access error of the file.
TEST(SaveDialog, EachFailureTheSystemReportsShowsTheNumberOfItsKind) {
  const struct Case {
    const char* name;
    int err;
    const char* shown;  // the second key line
  } cases[] = {
      {"ENOENT", ENOENT, "Fehler-Nr. 53"},     {"ENOTDIR", ENOTDIR, "Fehler-Nr. 76"},
      {"EACCES", EACCES, "Fehler-Nr. 70"},     {"EPERM", EPERM, "Fehler-Nr. 70"},
      {"EROFS", EROFS, "Fehler-Nr. 70"},       {"ETXTBSY", ETXTBSY, "Fehler-Nr. 70"},
      {"ENOSPC", ENOSPC, "Fehler-Nr. 61"},     {"EDQUOT", EDQUOT, "Fehler-Nr. 61"},
      {"EFBIG", EFBIG, "Fehler-Nr. 61"},       {"EIO", EIO, "Fehler-Nr. 57"},
      {"EMFILE", EMFILE, "Fehler-Nr. 67"},     {"ENFILE", ENFILE, "Fehler-Nr. 67"},
      {"ENAMETOOLONG", ENAMETOOLONG, "Fehler-Nr. 64"}, {"EILSEQ", EILSEQ, "Fehler-Nr. 64"},
      {"ENOMEM", ENOMEM, "Fehler-Nr. 7"},      {"ENXIO", ENXIO, "Fehler-Nr. 68"},
      {"ENODEV", ENODEV, "Fehler-Nr. 68"},     {"EISDIR", EISDIR, "Fehler-Nr. 75"},
      {"EEXIST", EEXIST, "Fehler-Nr. 75"},     {"EBUSY", EBUSY, "Fehler-Nr. 75"},
      {"ELOOP", ELOOP, "Fehler-Nr. 75"},       {"EINVAL", EINVAL, "Fehler-Nr. 75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f(GeneralEdition());
    f.files.SetFaultHook([&](platform::FileOp op, std::string_view) { return op == platform::FileOp::Write ? c.err : 0; });
    f.Enter("20").Key(keys::F(5)).Key(keys::Enter);
    f.Then([&] { EXPECT_EQ(f.Row(f.Ed().keyRow2), std::string("   ") + c.shown); }).Key("x");
    f.Then([&] { f.files.SetFaultHook({}); }).Quit();
    f.Run(shell::ExitNormal);
  }
}

// Looking for a file of the name in another case lists the folder: a folder
// that is gone fails the save like a failed write, for F5 and at the end
// alike, and the calculation stays on the sheet. A folder that may be
// written but not listed takes the file under its exact name.
TEST(SaveDialog, AFolderThatCannotBeListedFailsTheSaveAndKeepsTheSheet) {
  for (int key : {5, 10}) {
    SCOPED_TRACE(::testing::Message() << "F" << key);
    ProgramFixture f(GeneralEdition());
    f.Enter("24.8").Then([&] { std::filesystem::remove_all(f.dir.Path()); }).Key(keys::F(key)).Key(keys::Enter);
    f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 14), "Fehler-Nr. 76 "); }).Key("x");
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
       EXPECT_EQ(f.Input(0), "    24.80");
       EXPECT_FALSE(f.P().files.HasCurrentFile);
     }).Quit();
    f.Run(shell::ExitNormal);
  }
  ProgramFixture f(GeneralEdition());
  f.Enter("24.8").Then([&] {
    f.files.SetFaultHook([](platform::FileOp op, std::string_view) {
      return op == platform::FileOp::ReadDirectory ? EACCES : 0;
    });
  });
  f.Key(keys::F(5)).Key(keys::Enter).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
    EXPECT_TRUE(f.P().files.HasCurrentFile);
    f.files.SetFaultHook({});
  }).Quit();
  f.Run();
  EXPECT_EQ(f.dir.Read("LORANDIX.DAT"), FileBytes(f.P().record));
}

TEST(SaveDialog, AnUmlautNameReplacesItsFileWhateverTheCaseOnDiskAndListsAgain) {
  ProgramFixture f(GeneralEdition());
  f.dir.Write("m\xC3\xBCller.dat", "alt\r\n");  // müller.dat
  f.Key(keys::F(5)).Key(keys::AltT).Type("M\x81LLER").Key(keys::Enter).Key("J");
  f.Then([&] { EXPECT_EQ(f.P().files.CurrentFileName, "M\x9ALLER  "); }).Quit();
  f.Run();
  EXPECT_EQ(f.dir.Listing(), "m\xC3\xBCller.dat");
  EXPECT_EQ(f.dir.Read("m\xC3\xBCller.dat"), FileBytes(f.P().record));
  EXPECT_EQ(f.files.Search("????????.DAT", 10), (std::vector<std::string>{"m\x81ller.dat"}));
}

TEST(SaveDialog, SavingOverAFileKeepsItsPermissions) {
  for (mode_t mode : {0600, 0640, 0666}) {
    SCOPED_TRACE(::testing::Message() << "mode " << std::oct << mode);
    ProgramFixture f(GeneralEdition());
    f.dir.Write("LORANDIX.DAT", "alt\r\n");
    ASSERT_EQ(::chmod((f.dir / "LORANDIX.DAT").c_str(), mode), 0);
    f.Enter("20").Key(keys::F(5)).Key(keys::Enter).Key("J").Quit();
    f.Run();
    struct stat st{};
    ASSERT_EQ(::stat((f.dir / "LORANDIX.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(f.dir.Read("LORANDIX.DAT"), FileBytes(f.P().record));
  }
}

TEST(SaveDialog, WithBothCasesOnDiskTheExactNameIsReplaced) {
  // Created in both orders, so that the directory's own order cannot decide.
  for (bool upperFirst : {true, false}) {
    SCOPED_TRACE(upperFirst ? "ABC.DAT written first" : "abc.dat written first");
    ProgramFixture f(GeneralEdition());
    for (int i = 0; i < 2; ++i) {
      if ((i == 0) == upperFirst) {
        f.dir.Write("ABC.DAT", "gross\r\n");
      } else {
        f.dir.Write("abc.dat", "klein\r\n");
      }
    }
    f.Key(keys::F(5)).Key(keys::AltT).Type("abc").Key(keys::Enter);
    f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 27), "ABC.DAT existiert bereits. "); }).Key("J").Quit();
    f.Run();
    EXPECT_EQ(f.dir.Read("ABC.DAT"), FileBytes(f.P().record));
    EXPECT_EQ(f.dir.Read("abc.dat"), "klein\r\n");
  }
}

TEST(SaveDialog, F5CarriesTheDetailSumsBeforeSaving) {
  ProgramFixture f(GeneralEdition());
  f.Then([&] { f.P().record.details[6] = 2.5; }).Key(keys::F(5)).Key(keys::Enter).Quit();
  f.Run();
  std::string bytes = f.dir.Read("LORANDIX.DAT");
  EXPECT_THAT(bytes, ContainsBytes("\r\n 2.5 \r\n"));
  EXPECT_EQ(f.P().record.inputs[7], 2.5);
}

// Both editions (a function: the settings are not to be taken before their
// own statics are made).
using lora::testing::Editions;

std::string SampleBytes() { return lora::testing::ReadFile(std::string(LORA_DATA_DIR) + "/LORANDIX.DAT"); }

constexpr const char* SampleTitleShown = "   Titel: Die Uckermark zu Fu\u00df - Wanderf\u00fchrer, 2. Auflage       14.11.2026";

// F2, the title blanked and typed anew.
void SetTitle(ProgramFixture& f, const std::string& title) {
  f.Key(keys::F(2)).Key(keys::Home).Key(keys::AltT).Type(title).Key(keys::Enter);
}

// The first F10 then Enter of a fresh start, with the sample calculation in
// the folder: the empty sheet does not replace it unasked. Any key but J
// goes back to the name prompt, with the name as it was; Esc there ends.
TEST(SaveDialog, AnUnloadedSheetDoesNotReplaceTheSampleUnasked) {
  for (const sheet::EditionSettings* ed : Editions()) {
    for (const std::string& answer : {std::string("n"), std::string(keys::Enter), std::string(keys::Esc)}) {
      SCOPED_TRACE(ed->programName + ", answer " + lora::testing::Visible(answer));
      ProgramFixture f(*ed);
      f.dir.Write("LORANDIX.DAT", SampleBytes());
      f.Key(keys::F(10)).Key(keys::Enter);
      f.Then([&] {
         EXPECT_EQ(f.Row(f.Ed().keyRow1), "   LORANDIX.DAT existiert bereits. J = Ersetzen, sonst anderer Name");
         EXPECT_EQ(f.Row(f.Ed().keyRow2), SampleTitleShown);
         EXPECT_TRUE(f.Screen().CursorVisible());
         EXPECT_EQ(f.Screen().CursorRow(), f.Ed().keyRow1);
         EXPECT_EQ(f.Screen().CursorCol(), static_cast<int>(f.Row(f.Ed().keyRow1).size()) + 1);
       }).Key(answer);
      f.Then([&] {
         const std::string prompt(f.Ed().savePrompt);
         EXPECT_EQ(f.Row(f.Ed().keyRow1), "   " + prompt + std::string(38 - prompt.size(), ' ') + "LORANDIX");
         EXPECT_EQ(f.Row(f.Ed().keyRow2), "");
         EXPECT_EQ(f.dir.Read("LORANDIX.DAT"), SampleBytes());
       }).Key(keys::Esc);  // nothing was changed: the end comes at once
      f.Run();
      EXPECT_EQ(f.dir.Read("LORANDIX.DAT"), SampleBytes()) << ed->programName;
      EXPECT_EQ(f.dir.Listing(), "LORANDIX.DAT");
      EXPECT_EQ(f.console.FinalLines(), (std::vector<std::string>{"Auf Wiedersehen"}));
    }
  }
}

// Back at the name prompt another name saves beside the sample; J replaces it.
TEST(SaveDialog, AfterTheQuestionAnotherNameOrJ) {
  {
    ProgramFixture f(GeneralEdition());
    f.dir.Write("LORANDIX.DAT", SampleBytes());
    f.Enter("20").Key(keys::F(5)).Key(keys::Enter).Key("x").Key(keys::AltT).Type("neu").Key(keys::Enter);
    f.Then([&] {
       EXPECT_EQ(f.P().files.CurrentFileName, "NEU     ");
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
     }).Quit();
    f.Run();
    EXPECT_EQ(f.dir.Listing(), "LORANDIX.DAT NEU.DAT");
    EXPECT_EQ(f.dir.Read("LORANDIX.DAT"), SampleBytes());
    EXPECT_EQ(f.dir.Read("NEU.DAT"), FileBytes(f.P().record));
  }
  ProgramFixture f(VgaEdition());
  f.dir.Write("LORANDIX.DAT", SampleBytes());
  f.Enter("20").Key(keys::F(10)).Key(keys::Enter).Key("J");
  f.Run();
  EXPECT_EQ(f.dir.Read("LORANDIX.DAT"), FileBytes(f.P().record));
  EXPECT_EQ(f.console.FinalLines(), (std::vector<std::string>{"Auf Wiedersehen"}));
}

// The save offers the name of the last file; once the sheet holds another
// title, Enter there asks before that title's file is replaced. The
// calculations the question names: another title, no title, another run's
// file of the same title.
TEST(SaveDialog, AnotherTitlesFileIsReplacedOnlyWhenTheUserSaysSo) {
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    SetTitle(f, "Erster Titel");
    f.Key(keys::F(5)).Key(keys::AltT).Type("kalk").Key(keys::Enter);
    SetTitle(f, "Zweiter Titel");
    f.Key(keys::F(5)).Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow1, 42, 8), "KALK    "); }).Key(keys::Enter);
    f.Then([&] {
       EXPECT_EQ(f.Row(f.Ed().keyRow1), "   KALK.DAT existiert bereits. J = Ersetzen, sonst anderer Name");
       EXPECT_EQ(f.Row(f.Ed().keyRow2), "   Titel: Erster Titel");
       EXPECT_THAT(f.dir.Read("KALK.DAT"), ContainsBytes("Erster Titel"));
     }).Key("J");
    f.Then([&] {
       EXPECT_EQ(f.dir.Read("KALK.DAT"), FileBytes(f.P().record));
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
     });
    // Replaced with J, it is the calculation on the sheet: the next save is silent.
    f.Enter("30").Key(keys::F(5)).Key(keys::Enter);
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
       EXPECT_EQ(f.dir.Read("KALK.DAT"), FileBytes(f.P().record));
     }).Quit();
    f.Run();
  }

  struct Case {
    std::string fileTitle;  // of a calculation file saved by another run
    std::string shown;
  };
  const Case cases[] = {
      {"Fremder Titel", "   Titel: Fremder Titel"},
      {"", "   Ohne Titel"},
      {"Mein Titel", "   Titel: Mein Titel"},  // the same title, but not this run's file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileTitle);
    ProgramFixture f(GeneralEdition());
    core::CalcRecord other = core::MakeCalcRecord(core::Edition::General);
    other.titleLine = c.fileTitle;
    f.dir.Write("KALK.DAT", FileBytes(other));
    SetTitle(f, "Mein Titel");
    f.Key(keys::F(5)).Key(keys::AltT).Type("KALK").Key(keys::Enter);
    f.Then([&] { EXPECT_EQ(f.Row(f.Ed().keyRow2), c.shown); }).Key("n").Key(keys::Esc).Quit();
    f.Run();
    EXPECT_EQ(f.dir.Read("KALK.DAT"), FileBytes(other)) << c.fileTitle;
  }
}

// The question names a title only where the file's first line is one, of
// exactly 65 characters; a longer or shorter first line is no calculation
// file's.
TEST(SaveDialog, TheQuestionNamesATitleOnlyForAFirstLineOf65Characters) {
  struct Case {
    std::string firstLine;
    std::string shown;
  };
  const Case cases[] = {
      {"Fremder Titel" + std::string(52, ' '), "   Titel: Fremder Titel"},
      {std::string(65, 'T'), "   Titel: " + std::string(65, 'T')},
      {std::string(64, 'T'), "   Keine Kalkulationsdatei"},
      {std::string(66, 'T'), "   Keine Kalkulationsdatei"},
      {"Fremder Titel" + std::string(60, ' ') + "und mehr", "   Keine Kalkulationsdatei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine.size());
    ProgramFixture f(GeneralEdition());
    f.dir.Write("KALK.DAT", c.firstLine + "\r\n 12 \r\n");
    f.Key(keys::F(5)).Key(keys::AltT).Type("kalk").Key(keys::Enter);
    f.Then([&] {
       EXPECT_EQ(f.Row(f.Ed().keyRow1), "   KALK.DAT existiert bereits. J = Ersetzen, sonst anderer Name");
       EXPECT_EQ(f.Row(f.Ed().keyRow2), c.shown);
     }).Key("n").Key(keys::Esc).Quit();
    f.Run();
  }
}

// A write-protected file is not asked about, since J could not replace it:
// the save shows its error number at once, and the file stays.
TEST(SaveDialog, AWriteProtectedFileIsNotAskedAboutAndStays) {
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    core::CalcRecord other = core::MakeCalcRecord(ed->edition);
    other.titleLine = "Schreibgesch\x81tzt";
    f.dir.Write("KALK.DAT", FileBytes(other));
    ASSERT_EQ(::chmod((f.dir / "KALK.DAT").c_str(), 0444), 0);
    f.Enter("20").Key(keys::F(5)).Key(keys::AltT).Type("kalk").Key(keys::Enter);
    f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 14), "Fehler-Nr. 70 "); }).Key("x");
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
       EXPECT_FALSE(f.P().files.HasCurrentFile);
       EXPECT_EQ(f.P().record.inputs[0], 20);
     }).Quit();
    f.Run();
    EXPECT_EQ(f.dir.Read("KALK.DAT"), FileBytes(other));
    EXPECT_EQ(f.dir.Listing(), "KALK.DAT");
  }
}

// A colleague saves into the shared folder after this run read or wrote the
// file: the save asks, naming the change, and keeps the colleague's file
// unless the user says J.
TEST(SaveDialog, AFileChangedOnDiskSinceItWasLoadedOrSavedAsks) {
  for (bool loaded : {true, false}) {
    for (const sheet::EditionSettings* ed : Editions()) {
      SCOPED_TRACE(ed->programName + (loaded ? ", a loaded calculation" : ", a new calculation"));
      ProgramFixture f(*ed);
      core::CalcRecord mine = core::MakeCalcRecord(ed->edition);
      mine.titleLine = "Gemeinsamer Titel";
      mine.inputs[0] = 12;
      core::CalcRecord colleagues = mine;
      colleagues.inputs[0] = 15;
      if (loaded) {
        f.dir.Write("KALK.DAT", FileBytes(mine));
        f.Key(keys::F(6)).Key(keys::F(10));
      } else {
        SetTitle(f, "Gemeinsamer Titel");
        f.Enter("12").Key(keys::F(5)).Key(keys::AltT).Type("kalk").Key(keys::Enter);
      }
      f.Then([&] { f.dir.Write("KALK.DAT", FileBytes(colleagues)); });
      f.Enter("20").Key(keys::F(5)).Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow1, 42, 8), "KALK    "); }).Key(keys::Enter);
      f.Then([&] {
         EXPECT_EQ(f.Row(f.Ed().keyRow1), "   KALK.DAT wurde inzwischen ge\u00e4ndert. J = Ersetzen, sonst anderer Name");
         EXPECT_EQ(f.Row(f.Ed().keyRow2), "   Titel: Gemeinsamer Titel");
       }).Key("n");
      f.Then([&] { EXPECT_EQ(f.dir.Read("KALK.DAT"), FileBytes(colleagues)); }).Key(keys::Enter).Key("J");
      f.Then([&] { EXPECT_EQ(f.dir.Read("KALK.DAT"), FileBytes(f.P().record)); }).Quit();
      f.Run();
    }
  }
}

// A file is compared by its size and its first megabyte, as much as loading
// reads: a change at the end of that megabyte, the size the same, is a
// change.
TEST(SaveDialog, AChangeAtTheEndOfTheFirstMegabyteIsNoticed) {
  ProgramFixture f(GeneralEdition());
  core::CalcRecord mine = core::MakeCalcRecord(core::Edition::General);
  mine.titleLine = "Gro\xe1" "e Datei";
  std::string bytes = FileBytes(mine) + std::string(std::size_t{1} << 20, 'x') + "\r\n";
  f.dir.Write("GROSS.DAT", bytes);
  f.Key(keys::F(6)).Key(keys::F(10));
  f.Then([&] {
    ASSERT_TRUE(f.P().files.HasCurrentFile);
    bytes[(std::size_t{1} << 20) - 1] = 'y';
    f.dir.Write("GROSS.DAT", bytes);
  });
  f.Key(keys::F(5)).Key(keys::Enter);
  f.Then([&] {
     EXPECT_EQ(f.Row(f.Ed().keyRow1), "   GROSS.DAT wurde inzwischen ge\u00e4ndert. J = Ersetzen, sonst anderer Name");
     EXPECT_EQ(f.dir.Read("GROSS.DAT"), bytes);
   }).Key("n").Key(keys::Esc).Quit();
  f.Run();
}

// Re-saving the calculation that was loaded or saved stays F5 Enter, also
// after changes, under any case of the name and at the end.
TEST(SaveDialog, TheLoadedCalculationIsSavedAgainWithoutAQuestion) {
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    f.dir.Write("kalk.dat", SampleBytes());
    f.Key(keys::F(6)).Key(keys::F(10)).Enter("19.80").Key(keys::F(5)).Key(keys::Enter);
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
       EXPECT_EQ(f.dir.Read("kalk.dat"), FileBytes(f.P().record));
       EXPECT_THAT(f.dir.Read("kalk.dat"), ContainsBytes(" 19.8 \r\n"));
     });
    f.Enter("2000").Key(keys::F(10)).Key(keys::Enter);
    f.Run();
    EXPECT_EQ(f.dir.Listing(), "kalk.dat");
    EXPECT_EQ(f.dir.Read("kalk.dat"), FileBytes(f.P().record)) << ed->programName;
    EXPECT_EQ(f.console.FinalLines(), (std::vector<std::string>{"Auf Wiedersehen"}));
  }
}

// Price variants of one book share their title: after ALT was loaded and
// the sheet saved as NEU, ALT is another file, and F5 ALT asks before it is
// replaced; only the sheet's own file (now NEU) is saved silently.
TEST(SaveDialog, OnlyTheSheetsOwnFileIsReplacedWithoutAQuestion) {
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    f.dir.Write("ALT.DAT", SampleBytes());
    f.Key(keys::F(6)).Key(keys::Enter);
    f.Key(keys::F(5)).Key(keys::AltT).Type("neu").Key(keys::Enter);
    f.Enter("19.9").Key(keys::F(5)).Key(keys::AltT).Type("alt").Key(keys::Enter);
    f.Then([&] {
       EXPECT_EQ(f.Row(f.Ed().keyRow1), "   ALT.DAT existiert bereits. J = Ersetzen, sonst anderer Name");
       EXPECT_EQ(f.Row(f.Ed().keyRow2), SampleTitleShown);
     }).Key("n");
    f.Then([&] { EXPECT_EQ(f.dir.Read("ALT.DAT"), SampleBytes()); }).Key(keys::AltT).Type("neu").Key(keys::Enter);
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe") << "NEU is the sheet's file";
       EXPECT_EQ(f.dir.Read("NEU.DAT"), FileBytes(f.P().record));
     }).Quit();
    f.Run();
    EXPECT_EQ(f.dir.Read("ALT.DAT"), SampleBytes());
  }
}

// Two sheets on a shared folder were both asked about ZIEL.DAT; the other
// one answered J first. At this one's J the file is no longer what the
// question named, so it asks again, naming the change; a file removed
// meanwhile is simply written.
TEST(SaveDialog, TheAnswerJIsCheckedAgainstTheFileAsItIsThen) {
  core::CalcRecord first = core::MakeCalcRecord(core::Edition::General);
  first.titleLine = "Vorher";
  core::CalcRecord others = first;
  others.titleLine = "Zweites Blatt";
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    f.dir.Write("ZIEL.DAT", FileBytes(first));
    f.Enter("20").Key(keys::F(5)).Key(keys::AltT).Type("ziel").Key(keys::Enter);
    f.Then([&] {
       EXPECT_EQ(f.Row(f.Ed().keyRow2), "   Titel: Vorher");
       f.dir.Write("ZIEL.DAT", FileBytes(others));  // the other sheet's J
     }).Key("J");
    f.Then([&] {
       EXPECT_EQ(f.Row(f.Ed().keyRow1), "   ZIEL.DAT wurde inzwischen ge\u00e4ndert. J = Ersetzen, sonst anderer Name");
       EXPECT_EQ(f.Row(f.Ed().keyRow2), "   Titel: Zweites Blatt");
       EXPECT_EQ(f.dir.Read("ZIEL.DAT"), FileBytes(others));
       EXPECT_EQ(f.dir.Listing(), "ZIEL.DAT") << "no hidden file left";
     }).Key("n");
    // Back at the name: asked again, this time the file goes before the J.
    f.Key(keys::Enter).Then([&] { std::filesystem::remove(f.dir / "ZIEL.DAT"); }).Key("J");
    f.Then([&] {
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
       EXPECT_EQ(f.dir.Read("ZIEL.DAT"), FileBytes(f.P().record));
     }).Quit();
    f.Run();
  }
}

// No file of the name when the save began, so no question; another program
// makes one just before the new file is renamed into place: it is not
// replaced, and the question names it.
TEST(SaveDialog, AFileThatTurnsUpDuringTheSaveIsNotReplaced) {
  ProgramFixture f(GeneralEdition());
  core::CalcRecord others = core::MakeCalcRecord(core::Edition::General);
  others.titleLine = "Zuvorgekommen";
  bool madeIt = false;
  f.files.SetFaultHook([&](platform::FileOp op, std::string_view name) {
    if (op == platform::FileOp::Rename && name == "NEU.DAT" && !madeIt) {
      madeIt = true;
      f.dir.Write("NEU.DAT", FileBytes(others));
    }
    return 0;
  });
  f.Enter("20").Key(keys::F(5)).Key(keys::AltT).Type("neu").Key(keys::Enter);
  f.Then([&] {
     EXPECT_EQ(f.Row(f.Ed().keyRow1), "   NEU.DAT wurde inzwischen ge\u00e4ndert. J = Ersetzen, sonst anderer Name");
     EXPECT_EQ(f.Row(f.Ed().keyRow2), "   Titel: Zuvorgekommen");
     EXPECT_EQ(f.dir.Read("NEU.DAT"), FileBytes(others));
     EXPECT_EQ(f.dir.Listing(), "NEU.DAT");
   }).Key("J");
  f.Then([&] { EXPECT_EQ(f.dir.Read("NEU.DAT"), FileBytes(f.P().record)); }).Quit();
  f.Run();
}

// A signal that ends the program just after the hidden file of a save was
// made, before anything is written to it: the signal rescue finds it
// registered and removes it, so no file is left behind.
TEST(SaveDialog, ASignalRightAfterTheHiddenFileIsMadeLeavesNoFile) {
  ProgramFixture f(GeneralEdition());
  std::string seen;
  f.files.SetFaultHook([&](platform::FileOp op, std::string_view) {
    if (op != platform::FileOp::Created) return 0;
    seen = f.dir.Listing();
    platform::RemovePendingTempFile();  // what the signal rescue does
    EXPECT_EQ(f.dir.Listing(), "") << "the hidden file outlives the signal";
    return EINTR;
  });
  f.Enter("20").Key(keys::F(5)).Key(keys::Enter);
  f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 10), "Fehler-Nr."); }).Key("x").Quit();
  f.Run();
  EXPECT_EQ(seen.find(".LORANDIX.DAT."), 0u) << seen;
  EXPECT_EQ(f.dir.Listing(), "");
}

TEST(LegalFileName, Rules) {
  EXPECT_TRUE(IsLegalFileName("ABC     "));
  EXPECT_TRUE(IsLegalFileName("a1234567"));
  EXPECT_FALSE(IsLegalFileName("        "));
  EXPECT_FALSE(IsLegalFileName("AB CD   "));
  EXPECT_FALSE(IsLegalFileName("9ABC    "));
  EXPECT_FALSE(IsLegalFileName("A\tB"));
  EXPECT_TRUE(IsLegalFileName("\x9A" "ber    "));  // Über
  EXPECT_TRUE(IsLegalFileName("\xE1" "       "));  // ß alone
  EXPECT_FALSE(IsLegalFileName("\x9F" "       "));  // ƒ is no letter of a name
  // The ends of the ranges of letters: Ç and Ñ are letters, ª is none.
  EXPECT_TRUE(IsLegalFileName("\x80" "a\xA5" "     "));
  EXPECT_FALSE(IsLegalFileName("A\xA6" "      "));
  EXPECT_FALSE(IsLegalFileName("M\xFF" "LLER  "));
}

}  // namespace
}  // namespace lora::files
