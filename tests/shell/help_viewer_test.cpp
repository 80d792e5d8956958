// The help viewer on F1: pages of 20 lines, F1 and Esc, a missing or unusable
// help file, the installed copy.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "tests/shell/shell_fixture.h"

namespace lora::shell {
namespace {

using lora::testing::TempDir;

// A help file of `count` lines "Zeile 1" … with CR LF.
std::string HelpLines(int count) {
  std::string text;
  // Numbering starts at 1, so a page's first line number is also its text, and a count of 0 gives
  // an empty file.
  for (int i = 1; i <= count; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
  return text;
}

// The 74 columns inside the frame of a row.
std::string Panel(ProgramFixture& f, int row) {
  std::string text = f.Text(row, LabelCol, 74);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text goes
  // and the row reads as "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Lines `from` … `to` of HelpLines in the panel, the rest of the 20 rows blank.
void ExpectPage(ProgramFixture& f, int from, int to) {
  for (int i = 0; i < 20; ++i) {
    const int line = from + i;
    EXPECT_EQ(Panel(f, f.Ed().firstRow + i), line <= to ? "Zeile " + std::to_string(line) : "") << "row " << i;
  }
  EXPECT_EQ(f.Screen().At(f.Ed().firstRow, LabelCol).attr, Attr(colour::Yellow, colour::Blue));
  EXPECT_EQ(f.Text(f.Ed().frameTopRow, FrameMidCol, 1), "\u2500") << "the middle line is gone";
  EXPECT_EQ(f.Text(f.Ed().firstRow + 5, FrameMidCol, 1), " ");
}

// Checks one sample of each part of the sheet: a label, the junction of the divider, the key lines
// and the cursor. The cursor check holds only while field 0 is being edited, so a script that has
// moved on to another field can't use it.
void ExpectSheet(ProgramFixture& f) {
  EXPECT_EQ(f.Text(f.Ed().firstRow, LabelCol, 24), "Ladenpreis............. ");
  EXPECT_EQ(f.Text(f.Ed().frameTopRow, FrameMidCol, 1), "\u252c");
  EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
  EXPECT_EQ(f.Screen().CursorRow(), f.Ed().firstRow);
  EXPECT_EQ(f.Screen().CursorCol(), ValueCol);
}

TEST(Help, PagesOfTwentyLinesWithF1AndEsc) {
  // Each key press is followed by a check of the page it leads to: a page
  // {from, to}, or {0, 0} for the sheet.
  struct Step {
    std::string key;
    int from, to;
  };
  struct Flow {
    const char* what;
    int lines;
    std::vector<Step> steps;
  };
  // In the first flow of 25 lines F1 opens 1 to 20, F10 changes nothing, F1 goes on to 21 to 25,
  // PgDn changes nothing and F1 returns to the sheet. The flows of exactly 20 lines guard the
  // boundary where a full last page must not lead to an empty one.
  const Flow flows[] = {
      {"an empty file returns at once", 0, {{keys::F(1), 0, 0}}},
      {"a short file waits once", 3, {{keys::F(1), 1, 3}, {"x", 1, 3}, {keys::Enter, 1, 3}, {keys::F(1), 0, 0}}},
      {"20 lines: no empty page after the first", 20, {{keys::F(1), 1, 20}, {keys::F(1), 0, 0}}},
      {"20 lines, Esc", 20, {{keys::F(1), 1, 20}, {keys::Esc, 0, 0}}},
      {"25 lines: F1 shows the last five", 25,
       {{keys::F(1), 1, 20}, {keys::F(10), 1, 20}, {keys::F(1), 21, 25}, {keys::PgDn, 21, 25}, {keys::F(1), 0, 0}}},
      {"25 lines, Esc at the first page end", 25, {{keys::F(1), 1, 20}, {keys::Esc, 0, 0}}},
      {"45 lines, Esc on the second page", 45, {{keys::F(1), 1, 20}, {keys::F(1), 21, 40}, {keys::Esc, 0, 0}}},
  };
  for (const EditionSettings* ed : {&GeneralEdition(), &VgaEdition()}) {
    for (const Flow& flow : flows) {
      SCOPED_TRACE(::testing::Message() << ed->programName << ": " << flow.what);
      ProgramFixture f(*ed);
      f.dir.Write("LORANDIX.HLP", HelpLines(flow.lines));
      for (const Step& step : flow.steps) {
        // Key and Then only queue the script, which f.Run() plays, so each check sees the screen
        // after its own key and before the next one.
        f.Key(step.key).Then([&f, step] {
          // 0 can stand for the sheet because the lines of HelpLines count from 1.
          if (step.from == 0)
            ExpectSheet(f);
          else
            ExpectPage(f, step.from, step.to);
        });
      }
      // Each flow ends on the sheet, so the keys that end the program are typed there and not into
      // a help page.
      f.Quit();
      f.Run();
    }
  }
}

TEST(Help, LinesAreCutAt74ColumnsAndBlankLinesStayBlank) {
  ProgramFixture f(GeneralEdition());
  // 15 + 70 = 85 characters, so the cut at 74 drops the last 11 stars.
  const std::string longLine = "Der Ladenpreis " + std::string(70, '*');
  // The umlauts are single bytes of code page 437. The line with the tab ends in a bare LF, which
  // must end a line just as CR LF does.
  f.dir.Write("LORANDIX.HLP", "\x8E" "rger mit \x84, \x94, \x81 und \xE1\r\n\r\n" + longLine + "\r\n\tEingezogen\nLF-Zeile\r\n");
  f.Key(keys::F(1)).Then([&] {
    const int first = f.Ed().firstRow;
    EXPECT_EQ(Panel(f, first), "\u00c4rger mit \u00e4, \u00f6, \u00fc und \u00df");
    EXPECT_EQ(Panel(f, first + 1), "");
    EXPECT_EQ(Panel(f, first + 2), longLine.substr(0, 74));
    // The text takes columns 4 to 77, so column 78 stays blank and the frame stands in column 79.
    EXPECT_EQ(f.Text(first + 2, FrameRightCol - 1, 2), " \u2502") << "the frame stays whole";
    // A tab at the start of a line becomes eight blanks.
    EXPECT_EQ(Panel(f, first + 3), "        Eingezogen");
    EXPECT_EQ(Panel(f, first + 4), "LF-Zeile");
  });
  f.Key(keys::Esc).Then([&] { ExpectSheet(f); }).Quit();
  f.Run();
}

TEST(Help, TheClockTicksWhileAPageWaits) {
  ProgramFixture f(VgaEdition());
  f.dir.Write("LORANDIX.HLP", HelpLines(5));
  f.Key(keys::F(1)).Tick(3).Then([&] {
    EXPECT_EQ(f.Text(f.Ed().titleRow, ClockCol, 8), "09:30:03");
    ExpectPage(f, 1, 5);
  });
  f.Key(keys::Esc).Quit();
  f.Run();
}

// Where "Hilfe-Datei fehlt!" stands in each edition.
void ExpectMissing(ProgramFixture& f) {
  const int row = f.Ed().edition == core::Edition::General ? 10 : 15;
  EXPECT_EQ(f.Row(row), " \u2502 Hilfe-Datei fehlt!" + std::string(57, ' ') + "\u2502");
  EXPECT_EQ(f.Screen().At(row, 4).attr, Attr(colour::BrightWhite, colour::Blue));
  EXPECT_EQ(Panel(f, f.Ed().firstRow), "");
}

TEST(Help, AFileThatIsNotUsableIsReportedMissingUntilAKeyIsPressed) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> make;
  };
  // Each case prepares the folder before the program runs. The pipe has no writer, and a blocking
  // open for reading would wait on it for ever, so a mistake there shows as a hanging test and not
  // as a failed check.
  const Case cases[] = {
      {"no help file", [](const TempDir&) {}},
      {"a read-only help file", [](const TempDir& d) {
         // The file has to be written before its write permission is taken away. A copy in the
         // folder counts as missing when it is read-only, even though it could be read.
         d.Write("LORANDIX.HLP", HelpLines(3));
         ::chmod((d / "LORANDIX.HLP").c_str(), 0444);
       }},
      {"a directory of the name", [](const TempDir& d) { std::filesystem::create_directory(d / "LORANDIX.HLP"); }},
      {"a pipe of the name", [](const TempDir& d) { ::mkfifo((d / "LORANDIX.HLP").c_str(), 0644); }},
      {"a dangling link", [](const TempDir& d) { std::filesystem::create_symlink(d / "weg", d / "LORANDIX.HLP"); }},
  };
  for (const EditionSettings* ed : {&GeneralEdition(), &VgaEdition()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << ed->programName << ": " << c.what);
      ProgramFixture f(*ed);
      c.make(f.dir);
      // The tick shows that the message waits for a key while the clock runs on.
      f.Key(keys::F(1)).Tick().Then([&] {
        ExpectMissing(f);
        EXPECT_EQ(f.Text(f.Ed().titleRow, ClockCol, 8), "09:30:01");
      });
      // A help page ignores x, as the flows above show, but the message goes away on it.
      f.Key("x").Then([&] { ExpectSheet(f); }).Quit();
      f.Run();
    }
  }
}

TEST(Help, WithoutAFileInTheFolderTheInstalledCopyIsShown) {
  TempDir installed;
  installed.Write("LORANDIX.HLP", HelpLines(22));
  ::chmod((installed / "LORANDIX.HLP").c_str(), 0444);  // as installed: read-only

  ProgramFixture f(GeneralEdition());
  // The fixture's own folder holds no help file at this point, so the first F1 has to fall back on
  // this one.
  f.P().InstalledDataDir = installed.Path();
  f.Key(keys::F(1)).Then([&] { ExpectPage(f, 1, 20); });
  f.Key(keys::F(1)).Then([&] { ExpectPage(f, 21, 22); });
  f.Key(keys::F(1)).Then([&] { ExpectSheet(f); });
  // A copy in the folder, whatever the case of its name, comes first.
  f.Then([&] { f.dir.Write("lorandix.hlp", "Eigene Hilfe\r\n"); }).Key(keys::F(1)).Then([&] {
    // The file was written while the program was running, so the folder is searched again at each
    // F1 and not once at the start.
    EXPECT_EQ(Panel(f, f.Ed().firstRow), "Eigene Hilfe");
    EXPECT_EQ(Panel(f, f.Ed().firstRow + 1), "");
  });
  // A read-only copy in the folder is missing help, installed copy or not.
  f.Key(keys::Esc).Then([&] { ::chmod((f.dir / "lorandix.hlp").c_str(), 0444); }).Key(keys::F(1)).Then([&] {
    ExpectMissing(f);
  });
  f.Key(keys::Esc).Quit();
  f.Run();
}

TEST(Help, AnInstalledCopyThatIsADirectoryIsMissingHelp) {
  TempDir installed;
  std::filesystem::create_directory(installed / "LORANDIX.HLP");
  ProgramFixture f(GeneralEdition());
  f.P().InstalledDataDir = installed.Path();
  f.Key(keys::F(1)).Then([&] { ExpectMissing(f); }).Key(keys::Esc).Quit();
  f.Run();
}

TEST(Help, AFileThatCannotBeOpenedIsMissingHelpAndTheCalculationStays) {
  for (int error : {EACCES, EIO}) {
    SCOPED_TRACE(error == EACCES ? "EACCES" : "EIO");
    ProgramFixture f(GeneralEdition());
    f.dir.Write("LORANDIX.HLP", HelpLines(30));
    f.files.SetFaultHook([error](platform::FileOp op, std::string_view name) {
      return op == platform::FileOp::Open && name == "LORANDIX.HLP" ? error : 0;
    });
    f.Enter("24.8").Key(keys::F(1)).Then([&] { ExpectMissing(f); }).Key("x").Then([&] {
      EXPECT_EQ(f.Input(0), "    24.80") << error;
    }).Quit();
    f.Run();
  }
}

TEST(Help, AReadErrorEndsOnTheFatalErrorScreen) {
  ProgramFixture f(GeneralEdition());
  f.dir.Write("LORANDIX.HLP", HelpLines(30));
  // Opening succeeds and only reading fails, so the program gets past the check for a missing
  // file. No Quit is queued, since the error itself ends the run.
  f.files.SetFaultHook([](platform::FileOp op, std::string_view) { return op == platform::FileOp::Read ? EIO : 0; });
  f.Key(keys::F(1));
  f.Run(ExitFatal);
  EXPECT_EQ(f.console.FinalLines().at(10), "Fehler-Nr. 57");
}

TEST(Help, TheFileIsReadUpToOneMegabyteAndThePagesBeyondAreNotShown) {
  // A long line, then a line that ends with the megabyte, then one beyond
  // it; and a line of more than the megabyte, then one beyond it.
  constexpr std::size_t Megabyte = std::size_t{1} << 20;
  const std::string last = "Letzte Zeile\r\n";
  const std::string upToTheEnd = "Zeile 1\r\n" + std::string(Megabyte - 9 - 2 - last.size(), 'x') + "\r\n" + last;
  ASSERT_EQ(upToTheEnd.size(), Megabyte);
  struct Case {
    std::string file;
    std::vector<std::string> shown;  // the first four lines of the panel
  };
  const Case cases[] = {
      {upToTheEnd + "Jenseits der Grenze\r\n", {"Zeile 1", std::string(74, 'x'), "Letzte Zeile", ""}},
      {"Zeile 1\r\n" + std::string(Megabyte, 'x') + "\r\nJenseits der Grenze\r\n", {"Zeile 1", std::string(74, 'x'), "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown[2]);
    ProgramFixture f(GeneralEdition());
    f.dir.Write("LORANDIX.HLP", c.file);
    f.Key(keys::F(1)).Then([&] {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(Panel(f, f.Ed().firstRow + i), c.shown[i]) << "line " << i + 1;
    });
    f.Key(keys::F(1)).Then([&] { ExpectSheet(f); }).Quit();
    f.Run();
  }
}

// A help file of 8 GB (a sparse file: a few lines, then a hole) under a
// memory limit of 256 MB more than the process has: the help is shown and the
// sheet comes back. In a child process, since the limit is the process's.
TEST(Help, AHelpFileOfGigabytesNeitherEndsTheProgramNorTakesItsMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps more than any memory limit allows";
#else
  // The size of the address space this process has mapped, in bytes.
  const auto mappedBytes = [] {
    // The first number in statm is the total mapped size in pages, hence the multiplication by the
    // page size.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  };
  ProgramFixture f(GeneralEdition());
  {
    // The block closes the stream, so the three lines are in the file before resize_file extends
    // it.
    std::ofstream help(f.dir / "LORANDIX.HLP", std::ios::binary);
    help << HelpLines(3);
  }
  // The part added by resizing reads as zero bytes. The shift is done in uintmax_t because 8 << 30
  // does not fit in an int.
  std::filesystem::resize_file(f.dir / "LORANDIX.HLP", std::uintmax_t{8} << 30);
  bool shown = false;
  f.Key(keys::F(1)).Then([&] { shown = Panel(f, f.Ed().firstRow) == "Zeile 1" && Panel(f, f.Ed().firstRow + 2) == "Zeile 3"; });
  f.Key(keys::F(1)).Quit();
  // RLIMIT_AS counts the whole address space, so what is mapped already must be added, or the
  // child could start above its limit. The 256 MB on top are far below the 8 GB of the file.
  const std::size_t limit = mappedBytes() + (std::size_t{256} << 20);
  // The child gets a copy of the fixture with its queued script. What it sets in `shown`, and
  // failures recorded there, stay in its own memory, so the result travels back in the exit code.
  const pid_t child = ::fork();
  if (child == 0) {
    rlimit as{limit, limit};
    ::setrlimit(RLIMIT_AS, &as);
    // This value stays only if Run throws. The child leaves through _exit, which runs no
    // destructors, so the temporary folder is left to the parent.
    int code = 2;  // the program threw (out of memory)
    try {
      code = f.program.Run() == ExitNormal && f.console.ScriptDone() && shown ? 0 : 1;
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code has a meaning only after a normal exit, so this must be checked before
  // WEXITSTATUS is used.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the help was not shown or the sheet did not come back; 2: out of memory";
#endif
}

}  // namespace
}  // namespace lora::shell
