// Output that cannot be written is an error, and CSV texts stay texts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/text_table.h"
#include "platform/pdf_document.h"
#include "tests/cli/cli_fixture.h"
#include "tests/tmux_session.h"
#include "tests/matchers.h"

namespace lora::cli {
namespace {

using ::testing::StartsWith;
using lora::testing::ContainsBytes;
using ::testing::Not;
using namespace lora::cli::testing;

// Every option that writes to standard output; --pdf where the PDF can be
// made.
const std::vector<std::vector<std::string>>& EveryOption() {
  static const std::vector<std::vector<std::string>> options = [] {
    std::vector<std::vector<std::string>> o = {
        {"--liste"}, {"--liste", "--csv"}, {"--rechnen", "ALPHA"}, {"--bericht", "ALPHA"}, {"--help"}, {"--version"},
        {"--tabelle", "ALPHA"}, {"--vergleich", "ALPHA", "GAMMA", "--csv"}, {"--ziel", "ALPHA", "--gewinn", "0"}};
    if (platform::PdfDocument::Available()) o.push_back({"--pdf", "ALPHA"});
    return o;
  }();
  return options;
}

// The error stream without --pdf's lines on the charts it leaves out.
std::string WithoutChartNotes(const std::string& err) {
  std::string kept;
  for (const std::string& line : Lines(err))
    if (line.find(" entf\u00e4llt: ") == std::string::npos) kept += line + "\n";
  return kept;
}

// A full disk, a stream that cannot be written, a descriptor that is
// closed and a pipe that nobody reads: every option says so on the error
// stream, status 1. Where the output is closed from the start, --pdf
// writes no file either: nothing is left behind by a run that failed.
TEST(OutputFailure, EveryOptionReportsItAndFails) {
  Folder f;
  struct Sink {
    const char* what;
    std::FILE* (*open)();
    const char* message;
    bool closed;
  };
  const Sink sinks[] = {
      {"/dev/full", [] { return std::fopen("/dev/full", "w"); },
       "lorapix: Die Ausgabe kann nicht geschrieben werden: Fehler-Nr. 61, Datentr\u00e4ger voll.\n", false},
      {"read only", [] { return std::fopen("/dev/null", "r"); },
       "lorapix: Die Ausgabe kann nicht geschrieben werden: sie ist geschlossen.\n", true},
      {"closed", [] {
         std::FILE* stream = std::fopen("/dev/null", "w");
         ::close(::fileno(stream));
         return stream;
       },
       "lorapix: Die Ausgabe kann nicht geschrieben werden: sie ist geschlossen.\n", true},
      {"pipe without a reader", [] {
         int ends[2];
         if (::pipe(ends) != 0) return static_cast<std::FILE*>(nullptr);
         ::close(ends[0]);
         return ::fdopen(ends[1], "w");
       },
       "lorapix: Die Ausgabe kann nicht geschrieben werden: sie ist geschlossen.\n", true},
  };
  // A write to the pipe fails with EPIPE instead of ending the test.
  struct sigaction ignore{}, before{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
  const std::string files = f.dir.Listing();
  for (const Sink& sink : sinks) {
    for (const auto& args : EveryOption()) {
      SCOPED_TRACE(std::string(sink.what) + " " + args[0]);
      std::filesystem::remove(f.dir / "ALPHA.PDF");
      // The error stream first: the closed descriptor's number stays free.
      std::FILE* err = std::tmpfile();
      std::FILE* out = sink.open();
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(RunCommandLine(sheet::VgaEdition(), args, f.dir.Path(), Output{out, err, 80}), 1);
      std::rewind(err);
      EXPECT_EQ(WithoutChartNotes(lora::testing::ReadRest(err)), sink.message);
      if (sink.closed) {
        EXPECT_EQ(f.dir.Listing(), files);
      }
      std::fclose(out);
      std::fclose(err);
    }
  }
  ::sigaction(SIGPIPE, &before, nullptr);
}

// The same for the built programs, their standard output on /dev/full or
// closed; with a working output they succeed.
TEST(OutputFailure, TheBuiltProgramsFailOnAFullOrClosedOutput) {
  Folder f;
  for (const char* program : {LORANDIX, LORAPIX}) {
    SCOPED_TRACE(program);
    for (const auto& args : EveryOption()) {
      std::string command = "cd '" + f.dir.Path().string() + "' && '" + program + "'";
      for (const std::string& a : args) command += " " + a;
      for (const char* redirection : {" >/dev/full", " >&-", " >/dev/null"}) {
        SCOPED_TRACE(command + redirection);
        const lora::testing::CommandRun run = lora::testing::RunCommand(command + " 2>&1" + redirection);
        const std::string& err = run.out;
        if (std::string(redirection) == " >/dev/null") {
          EXPECT_EQ(run.ExitCode(), 0);
          EXPECT_EQ(WithoutChartNotes(err), "");
        } else {
          EXPECT_EQ(run.ExitCode(), 1);
          EXPECT_THAT(err, ContainsBytes(": Die Ausgabe kann nicht geschrieben werden: "));
        }
      }
    }
  }
}

TEST(CsvText, TextsThatASpreadsheetWouldCalculateStayText) {
  struct Case {
    std::string text, field;
  };
  const Case cases[] = {
      {"=1+1", "\"'=1+1\""},          {"+49 30 1234", "\"'+49 30 1234\""}, {"-5 Tipps", "\"'-5 Tipps\""},
      {"@SUMME(A1)", "\"'@SUMME(A1)\""}, {"\tTab", "\"'\tTab\""},           {"\rZeile", "\"'\rZeile\""},
      {"Der \"kleine\" Weg", "\"Der \"\"kleine\"\" Weg\""}, {"=\"x\"", "\"'=\"\"x\"\"\""},
      {" =1+1", "\" =1+1\""},         {"Titel = 1", "\"Titel = 1\""},     {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvText(c.text), c.field) << c.text;
}

// A title that is a formula stays a title; the negative figures on its row
// stay numbers.
TEST(CsvText, AFormulaTitleInTheFoldersCsv) {
  TempDir dir;
  dir.Write("FORMEL.DAT", CalcFile("=1+1", WorkedExample, true));
  dir.Write("MINUS.DAT", CalcFile("-2 Auflagen", WorkedExample, true));
  const Outcome run = RunOptions(sheet::VgaEdition(), dir.Path(), {"--liste", "--csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, ContainsBytes("\"FORMEL.DAT\";\"'=1+1\";20;1000;"));
  EXPECT_THAT(run.out, ContainsBytes("\"MINUS.DAT\";\"'-2 Auflagen\";20;1000;"));
  const auto rows = ReadCsv(run.out.substr(3));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][1], "'=1+1");
  EXPECT_THAT(rows[1][7], StartsWith("-3510,28")) << "profit unquoted";
  EXPECT_THAT(run.out, Not(ContainsBytes("\"-3510")));
}

// In a terminal the tables take the window's width: a grid of fourteen
// columns of copies fits a wide window in one block and an 80-column one in
// two, every line within the window, the umlauts of the title intact.
TEST(TerminalWidth, TheGridFitsTheWindow) {
  if (!lora::testing::TmuxSession::Installed()) GTEST_SKIP() << "tmux is not installed";
  Folder f;
  std::string copies;
  for (int n = 1; n <= 14; ++n) copies += std::to_string(n * 500) + (n < 14 ? " " : "");
  for (int columns : {80, 150}) {
    SCOPED_TRACE(columns);
    lora::testing::TmuxSession t("cd '" + f.dir.Path().string() + "' && unset COLUMNS; '" LORAPIX "' --tabelle ALPHA --auflagen " +
                                     copies + "; echo \"[exit $?]\"; sleep 600",
                                 columns, 40);
    ASSERT_TRUE(t.WaitFor("[exit 0]")) << t.Capture();
    const std::string screen = t.Capture();
    EXPECT_THAT(screen, StartsWith("ALPHA.DAT  Wanderf\u00fchrer Allg\u00e4u\n"));
    int blocks = 0;
    for (const std::string& line : Lines(screen)) {
      EXPECT_LE(Characters(line), columns) << line;
      if (line.rfind("Lp \\ Aufl.", 0) == 0) ++blocks;
    }
    EXPECT_EQ(blocks, columns == 80 ? 2 : 1) << screen;
  }
}

// The sheet's labels without their dot leaders, for tables and CSV heads.
TEST(PlainLabel, TheSheetsLabelsWithoutDotLeaders) {
  struct Case {
    const char* cp437;
    const char* withSign;
    const char* withoutSign;
  };
  const Case cases[] = {
      {"  Mindest-Lp ......I.", "Mindest-Lp I", "Mindest-Lp I"},
      {"* Mindest-Lp  I......", "* Mindest-Lp I", "Mindest-Lp I"},
      {"  * Gewinnspanne...%.", "* Gewinnspanne %", "Gewinnspanne %"},
      {"- Vertriebskosten....", "- Vertriebskosten", "Vertriebskosten"},
      {"+ Sonstige Erl\x94se....", "+ Sonstige Erl\u00f6se", "Sonstige Erl\u00f6se"},
      {"Honorarsatz/Lp  (anr.). ", "Honorarsatz/Lp (anr.)", "Honorarsatz/Lp (anr.)"},
      {"Honorarst\x81" "ckko. (anr.). ", "Honorarst\u00fcckko. (anr.)", "Honorarst\u00fcckko. (anr.)"},
      {"Var.Herstellst\x81" "ckkosten ", "Var.Herstellst\u00fcckkosten", "Var.Herstellst\u00fcckkosten"},
      {"Vertriebskostensatz/Np. ", "Vertriebskostensatz/Np", "Vertriebskostensatz/Np"},
      {"  Absatzhon.  (anr.).", "Absatzhon. (anr.)", "Absatzhon. (anr.)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlainLabel(c.cp437, true), c.withSign) << c.cp437;
    EXPECT_EQ(PlainLabel(c.cp437, false), c.withoutSign) << c.cp437;
  }
}

}  // namespace
}  // namespace lora::cli
