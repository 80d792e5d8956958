// File names on the command line are taken as typed or refused: a name
// with bytes that are no UTF-8 or a character code page 437 lacks would
// otherwise lose it and name another file.
#include "cli/named_calculation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/cli_fixture.h"

namespace lora::cli::testing {
namespace {

using ::testing::StartsWith;
TEST(FileNames, ANameThatWouldChangeIsRefusedForEveryOptionAndNothingIsWritten) {
  const std::string euro = "\u20ac";
  const auto noCodePage = [](const std::string& typed, const std::string& character) {
    return "lorandix: Der Dateiname " + typed + " enth\u00e4lt das Zeichen \u201e" + character +
           "\u201c, das es in Codepage 437 nicht gibt.\n";
  };
  const auto noUtf8 = [](const std::string& typed) {
    return "lorandix: Der Dateiname " + typed + " ist kein UTF-8-Text.\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--rechnen", "ALPH" + euro + "A"}, noCodePage("ALPH" + euro + "A", euro)},
      {{"--bericht", "ALPHA\xE4"}, noUtf8("ALPHA\xE4")},  // Latin-1, as an old terminal types it
      {{"--tabelle", "ALPHA" + euro + ".DAT"}, noCodePage("ALPHA" + euro + ".DAT", euro)},
      {{"--vergleich", "ALPHA", "GAMMA" + euro}, noCodePage("GAMMA" + euro, euro)},
      {{"--ziel", "ALPHA" + euro, "--gewinn", "5000"}, noCodePage("ALPHA" + euro, euro)},
      {{"--pdf", euro + "ALPHA"}, noCodePage(euro + "ALPHA", euro)},
      {{"--pdf", "ALPHA", "a" + euro + "b.pdf"}, noCodePage("a" + euro + "b.pdf", euro)},
      {{"--pdf", "ALPHA", "\xE4.pdf"}, noUtf8("\xE4.pdf")},  // would be the hidden ".pdf"
      {{"--pdf", "ALPHA", "mappe/\xCE\xB2.pdf"}, noCodePage("mappe/\xCE\xB2.pdf", "\xCE\xB2")},  // β, not ß
      {{"--pdf", "ALPHA", "\xC0\xAF.pdf"}, noUtf8("\xC0\xAF.pdf")},  // an overlong "/"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + (c.args.size() > 2 ? " " + c.args[2] : ""));
    Folder f;
    std::filesystem::create_directory(f.dir / "mappe");
    const std::string before = f.dir.Listing();
    const Outcome out = RunOptions(sheet::GeneralEdition(), f.dir.Path(), c.args);
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(out.err, c.message);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(f.dir.Listing(), before) << "no file under a changed name";
    EXPECT_TRUE(std::filesystem::is_empty(f.dir / "mappe"));
  }
}

// The directories of a name are used as they are; only the file's own name
// is checked.
TEST(FileNames, TheDirectoryOfANameMayHoldAnyCharacter) {
  Folder f;
  const std::string folder = "Entw\u00fcrfe \u20ac";
  std::filesystem::create_directory(f.dir / folder);
  f.dir.Write(folder + "/ALPHA.DAT", CalcFile("Wanderf\x81hrer Allg\x84u", WorkedExample, true));
  const Outcome out = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--rechnen", folder + "/alpha"});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_THAT(out.out, StartsWith("Wanderf\u00fchrer Allg\u00e4u"));
}

}  // namespace
}  // namespace lora::cli::testing
