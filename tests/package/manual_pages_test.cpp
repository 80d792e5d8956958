// The manual pages against the programs: every option of --help and every
// key of the sheet is described, and man, groff and mandoc render the pages
// without a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "cli/command_line.h"
#include "shell/editing_loop.h"
#include "tests/cli/cli_fixture.h"
#include "tests/helpers.h"
#include "tests/program_fixture.h"
#include "tests/matchers.h"

namespace lora {
namespace {

using lora::testing::ContainsBytes;

const std::string ManDir = LORA_MAN_DIR;

std::string HelpText(const sheet::EditionSettings& ed) {
  const cli::testing::Outcome run = cli::testing::RunOptions(ed, ".", {"--help"});
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

// The text of one section (from its .SH line to the next).
std::string Section(const std::string& page, const std::string& heading) {
  const std::size_t start = page.find(".SH " + heading + "\n");
  if (start == std::string::npos) return "";
  const std::size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A name as groff source writes it: every hyphen escaped.
std::string ManSource(const std::string& text) { return std::regex_replace(text, std::regex("-"), "\\-"); }

// Whether the section has a tagged paragraph (.TP, or .TQ for a further tag)
// whose tag line names `name` (groff source) as a word of its own; where it
// has none, the tag lines it has.
::testing::AssertionResult HasEntry(const std::string& section, const std::string& name) {
  const std::string quoted = std::regex_replace(name, std::regex(R"([\\()+.*?^$|{}\[\]])"), R"(\$&)");
  if (std::regex_search(section, std::regex("\\n\\.T[PQ]\\n\\.B[IR]? [^\\n]*" + quoted + "(?![A-Za-z0-9])[^\\n]*\\n")))
    return ::testing::AssertionSuccess();
  std::string tags;
  const std::regex tag("\\n\\.T[PQ]\\n(\\.B[IR]? [^\\n]*)");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), tag); it != std::sregex_iterator(); ++it)
    tags += "\n  " + (*it)[1].str();
  return ::testing::AssertionFailure() << "no tag line names " << name << "; the tag lines are:" << tags;
}

TEST(ManualPages, EveryOptionOfTheHelpIsDescribed) {
  const std::string page = lora::testing::ReadFile(ManDir + "/lorandix.1");
  const std::string options = Section(page, "OPTIONEN");
  const std::string synopsis = Section(page, "\\(:UBERSICHT");
  ASSERT_FALSE(options.empty());
  for (const sheet::EditionSettings* ed : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    SCOPED_TRACE(ed->programName);
    const std::string help = HelpText(*ed);
    std::set<std::string> seen;
    const std::regex option("--[a-z]+");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
      seen.insert(it->str());
    EXPECT_GE(seen.size(), 4u) << help;
    for (const std::string& name : seen) {
      EXPECT_TRUE(HasEntry(options, ManSource(name))) << name << " has no entry under OPTIONEN";
      EXPECT_THAT(synopsis, ContainsBytes(ManSource(name))) << name << " is missing from the synopsis";
    }
  }
}

TEST(ManualPages, EveryKeyOfTheSheetIsDescribed) {
  const std::string keys = Section(lora::testing::ReadFile(ManDir + "/lorandix.1"), "TASTEN");
  ASSERT_FALSE(keys.empty());
  for (const sheet::EditionSettings* ed : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    SCOPED_TRACE(ed->programName);
    testing::ProgramFixture f(*ed);
    f.P().keys = sheet::MakeKeyTable();  // filled at start-up otherwise
    const sheet::KeyTable& k = f.P().keys;
    std::map<std::string, std::string> names = {
        {k.Enter, "Enter"}, {k.Down, "\\(da"}, {k.Up, "\\(ua"}, {k.Tab, "Tab"},
        {k.PgUp, "Bild\\(ua"}, {k.PgDn, "Bild\\(da"}, {k.AltA, "Alt+A"},
    };
    for (int n = 1; n <= 10; ++n) names[k.F[n]] = "F" + std::to_string(n);
    for (const shell::SheetCommand& command : shell::SheetCommands(f.P())) {
      SCOPED_TRACE(lora::testing::Visible(command.key));
      ASSERT_TRUE(names.count(command.key)) << "a key of the sheet without a name in this test";
      ASSERT_FALSE(command.key.empty());
      const std::string& name = names[command.key];
      EXPECT_TRUE(HasEntry(keys, name)) << name << " (" << ed->programName << ") has no entry under TASTEN";
    }
  }
}

const char* const Pages[] = {"lorandix.1", "bildmod.1"};

// The pages as man-db shows them: in the C locale (no LANG: ASCII, the page
// read as Latin-1, umlauts as two letters) and in UTF-8; groff with every
// warning on, as man-db runs it (tbl, the an macros, the tty characters), at
// the widths of usual terminals; mandoc's lint. Not one warning.
TEST(ManualPages, RenderWithoutAWarningAsManShowsThem) {
  if (!lora::testing::HasProgram("man") || !lora::testing::HasProgram("mandoc")) GTEST_SKIP() << "man-db or mandoc is not installed";
  struct Case {
    const char* what;
    std::string command;  // the page's path follows
  };
  const std::string clean = "env -i PATH=\"$PATH\" ";
  std::vector<Case> cases = {
      {"man -l, no LANG", clean + "MANWIDTH=80 man -l"},
      {"man -l, UTF-8", clean + "LANG=C.UTF-8 MANWIDTH=80 man -l"},
      {"mandoc lint", clean + "mandoc -T lint -W warning"},
  };
  for (int width : {60, 80, 132}) {
    const std::string lines = " -rLL=" + std::to_string(width) + "n -rLT=" + std::to_string(width) + "n -ww -z";
    cases.push_back({"groff ASCII", clean + "groff -t -mandoc -mtty-char -Tascii" + lines});
    cases.push_back({"groff UTF-8", clean + "LANG=C.UTF-8 groff -t -mandoc -Tutf8" + lines});
  }
  for (const char* page : Pages) {
    SCOPED_TRACE(page);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(page) + ": " + c.command);
      const lora::testing::CommandRun shown = lora::testing::RunCommandApart(c.command + " '" + ManDir + "/" + page + "'");
      EXPECT_EQ(shown.ExitCode(), 0) << c.what;
      EXPECT_EQ(shown.err, "") << c.what;
    }
    const std::string name = std::string(page).substr(0, std::string(page).find('.'));
    const lora::testing::CommandRun utf8 = lora::testing::RunCommandApart(clean + "LANG=C.UTF-8 MANWIDTH=80 man -l '" + ManDir + "/" + page + "'");
    EXPECT_THAT(utf8.out, ContainsBytes("BEZEICHNUNG\n       " + name)) << page << ": the heading in UTF-8";
    EXPECT_THAT(utf8.out, ContainsBytes("f\u00fcr")) << page << ": the umlauts in UTF-8";
    const lora::testing::CommandRun ascii = lora::testing::RunCommandApart(clean + "MANWIDTH=80 man -l '" + ManDir + "/" + page + "'");
    EXPECT_TRUE(std::all_of(ascii.out.begin(), ascii.out.end(), [](char c) { return c >= 0 && c < 0x7f; }))
        << page << ": plain ASCII without LANG";
    EXPECT_THAT(ascii.out, ContainsBytes("fuer")) << page << ": umlauts as two letters without LANG";
    EXPECT_THAT(ascii.out, ContainsBytes("BEZEICHNUNG\n       " + name)) << page << ": the heading without LANG";
  }
}

// The source is ASCII text (man-db reads a page as Latin-1 where the locale is
// not UTF-8; umlauts are groff escapes), with lines of at most 80 bytes, and
// its header gives the date in a form every formatter reads and this
// version.
TEST(ManualPages, TheSourceIsAsciiOfShortLinesWithADateAndTheVersion) {
  for (const char* page : Pages) {
    SCOPED_TRACE(page);
    const std::string text = lora::testing::ReadFile(ManDir + "/" + page);
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> lines = lora::testing::Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const std::size_t number = i + 1;
      EXPECT_LE(line.size(), 80u) << "line " << number << ": " << line;
      EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c == '\t' || (c >= 0x20 && c < 0x7f); }))
          << "line " << number << ": " << line;
    }
    EXPECT_TRUE(std::regex_search(text, std::regex("\n\\.TH [A-Z]+ 1 \"20[0-9]{2}-[01][0-9]-[0-3][0-9]\" \"lorandix " +
                                                   std::string(LORA_PROJECT_VERSION) + "\" \"Benutzerbefehle\"\n")))
        << "the .TH line";
  }
}

}  // namespace
}  // namespace lora
