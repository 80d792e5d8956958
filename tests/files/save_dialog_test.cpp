#include "files/save_dialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "files/calc_file.h"
#include "tests/program_fixture.h"

namespace lora::files {
namespace {

using lora::testing::ProgramFixture;
namespace keys = platform::keys;
using sheet::GeneralEdition;
using sheet::LabelCol;
using sheet::VgaEdition;

std::string FileBytes(const core::CalcRecord& record) {
  std::string bytes;
  for (const std::string& line : CalcFileLines(record)) bytes += line + "\r\n";
  return bytes;
}

TEST(SaveDialog, TheFirstSaveOffersLorandixAndEnterWritesTheCalculation) {
  ProgramFixture f(GeneralEdition());
  f.dir.Write("LORANDIX.DAT", "alt\r\n");
  f.Enter("24.80").Key(keys::F(5));
  f.Then([&] {
     const int row = f.Ed().keyRow1;
     EXPECT_EQ(f.Row(row), "   ESC = Abbruch, Dateiname OHNE '.DAT': LORANDIX");
     EXPECT_EQ(f.Screen().At(row, 42).attr, sheet::EditAttr);
     EXPECT_EQ(f.Row(f.Ed().keyRow2), "");
   }).Key(keys::Enter);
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
    ProgramFixture f(GeneralEdition());
    f.Key(keys::F(5)).Key(keys::AltT).Type(c.typed).Key(keys::Enter).Quit();
    f.Run();
    EXPECT_EQ(f.dir.Listing(), c.file) << c.typed;
  }
}

TEST(SaveDialog, SavingReplacesAFileOfTheSameNameInAnyCase) {
  ProgramFixture f(GeneralEdition());
  f.dir.Write("abc.dat", "alt\r\n");
  f.Key(keys::F(5)).Key(keys::AltT).Type("ABC").Key(keys::Enter).Quit();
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
    ProgramFixture f(GeneralEdition());
    f.dir.Write("LORANDIX.DAT", "alt\r\n");
    f.files.SetFaultHook([&](platform::FileOp op, std::string_view) { return op == platform::FileOp::Write ? c.err : 0; });
    f.Enter("20").Key(keys::F(5)).Key(keys::Enter);
    f.Then([&] { EXPECT_EQ(f.Text(f.Ed().keyRow2, LabelCol, 14), c.message); }).Key("x");
    f.Then([&] {
       EXPECT_FALSE(f.P().files.HasCurrentFile);
       EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
       f.files.SetFaultHook({});
     }).Key(keys::F(5)).Key(keys::Enter);  // the next try succeeds
    f.Quit();
    f.Run(shell::ExitNormal);
    EXPECT_EQ(f.dir.Listing(), "LORANDIX.DAT");
    EXPECT_EQ(f.dir.Read("LORANDIX.DAT"), FileBytes(f.P().record));
  }
}

TEST(SaveDialog, AnUmlautNameReplacesItsFileWhateverTheCaseOnDiskAndListsAgain) {
  ProgramFixture f(GeneralEdition());
  f.dir.Write("m\xC3\xBCller.dat", "alt\r\n");  // müller.dat
  f.Key(keys::F(5)).Key(keys::AltT).Type("M\x81LLER").Key(keys::Enter);
  f.Then([&] { EXPECT_EQ(f.P().files.CurrentFileName, "M\x9ALLER  "); }).Quit();
  f.Run();
  EXPECT_EQ(f.dir.Listing(), "m\xC3\xBCller.dat");
  EXPECT_EQ(f.dir.Read("m\xC3\xBCller.dat"), FileBytes(f.P().record));
  EXPECT_EQ(f.files.Search("????????.DAT", 10), (std::vector<std::string>{"m\x81ller.dat"}));
}

TEST(SaveDialog, SavingOverAFileKeepsItsPermissions) {
  for (mode_t mode : {0600, 0640, 0666}) {
    ProgramFixture f(GeneralEdition());
    f.dir.Write("LORANDIX.DAT", "alt\r\n");
    ASSERT_EQ(::chmod((f.dir / "LORANDIX.DAT").c_str(), mode), 0);
    f.Enter("20").Key(keys::F(5)).Key(keys::Enter).Quit();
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
    ProgramFixture f(GeneralEdition());
    for (int i = 0; i < 2; ++i) {
      if ((i == 0) == upperFirst) {
        f.dir.Write("ABC.DAT", "gross\r\n");
      } else {
        f.dir.Write("abc.dat", "klein\r\n");
      }
    }
    f.Key(keys::F(5)).Key(keys::AltT).Type("abc").Key(keys::Enter).Quit();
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
  EXPECT_NE(bytes.find("\r\n 2.5 \r\n"), std::string::npos);
  EXPECT_EQ(f.P().record.inputs[7], 2.5);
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
