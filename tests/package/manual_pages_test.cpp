// The manual pages against the programs: every option of --help and every
// key of the sheet is described, and groff renders the pages without a
// warning.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cli/command_line.h"
#include "shell/editing_loop.h"
#include "tests/program_fixture.h"

namespace lora {
namespace {

const std::string ManDir = LORA_MAN_DIR;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string HelpText(const sheet::EditionSettings& ed) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(cli::RunCommandLine(ed, {"--help"}, ".", cli::Output{out, err, 80}), 0);
  std::string text;
  std::rewind(out);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  std::fclose(out);
  std::fclose(err);
  return text;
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
// whose tag line names `name` (groff source) as a word of its own.
bool HasEntry(const std::string& section, const std::string& name) {
  const std::string quoted = std::regex_replace(name, std::regex(R"([\\()])"), R"(\$&)");
  return std::regex_search(section, std::regex("\\n\\.T[PQ]\\n\\.B[IR]? [^\\n]*" + quoted + "(?![A-Za-z0-9])[^\\n]*\\n"));
}

TEST(ManualPages, EveryOptionOfTheHelpIsDescribed) {
  const std::string page = ReadFile(ManDir + "/lorandix.1");
  const std::string options = Section(page, "OPTIONEN");
  const std::string synopsis = Section(page, "\\(:UBERSICHT");
  ASSERT_FALSE(options.empty());
  for (const sheet::EditionSettings* ed : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    const std::string help = HelpText(*ed);
    std::set<std::string> seen;
    const std::regex option("--[a-z]+");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
      seen.insert(it->str());
    EXPECT_GE(seen.size(), 4u) << help;
    for (const std::string& name : seen) {
      EXPECT_TRUE(HasEntry(options, ManSource(name))) << name << " has no entry under OPTIONEN";
      EXPECT_NE(synopsis.find(ManSource(name)), std::string::npos) << name << " is missing from the synopsis";
    }
  }
}

TEST(ManualPages, EveryKeyOfTheSheetIsDescribed) {
  const std::string keys = Section(ReadFile(ManDir + "/lorandix.1"), "TASTEN");
  ASSERT_FALSE(keys.empty());
  for (const sheet::EditionSettings* ed : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    testing::ProgramFixture f(*ed);
    f.P().keys = sheet::MakeKeyTable();  // filled at start-up otherwise
    const sheet::KeyTable& k = f.P().keys;
    std::map<std::string, std::string> names = {
        {k.Enter, "Enter"}, {k.Down, "\\(da"}, {k.Up, "\\(ua"}, {k.Tab, "Tab"},
        {k.PgUp, "Bild\\(ua"}, {k.PgDn, "Bild\\(da"},
    };
    for (int n = 1; n <= 10; ++n) names[k.F[n]] = "F" + std::to_string(n);
    for (const shell::SheetCommand& command : shell::SheetCommands(f.P())) {
      ASSERT_TRUE(names.count(command.key)) << "a key of the sheet without a name in this test";
      ASSERT_FALSE(command.key.empty());
      const std::string& name = names[command.key];
      EXPECT_TRUE(HasEntry(keys, name)) << name << " (" << ed->programName << ") has no entry under TASTEN";
    }
  }
}

TEST(ManualPages, GroffRendersEveryPageWithoutAWarning) {
  for (const std::string page : {"lorandix.1", "bildmod.1"}) {
    const std::string command = "groff -man -t -ww -z -K utf8 '" + ManDir + "/" + page + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << page;
    EXPECT_EQ(output, "") << page;
  }
}

}  // namespace
}  // namespace lora
