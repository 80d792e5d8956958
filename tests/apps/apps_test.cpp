// What the programs' main() decides before the sheet starts: where the
// installed data lives, which chart protocol the user named, what the
// terminal backend says of its own, and what a signal leaves of a command.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/chart_protocol.h"
#include "apps/data_dir.h"
#include "apps/terminal_main.h"
#include "platform/cp437.h"
#include "platform/pdf_document.h"
#include "sheet/edition.h"
#include "tests/temp_dir.h"

namespace lora {
namespace {

using platform::terminal::PixelProtocol;

// Only directories are created, never the program file, so the lookup must work from the path
// alone. The same call is made before and after share/lorandix exists: first it returns the
// fallback, then usr/share/lorandix under the temporary root, reached from usr/bin.
TEST(InstalledData, TheDataBesideTheProgramsRootWinsOverTheBuildsPrefix) {
  testing::TempDir root;
  std::filesystem::create_directories(root.Path() / "usr/bin");
  const std::filesystem::path program = root.Path() / "usr/bin/lorandix";
  EXPECT_EQ(apps::InstalledDataDir(program, "/usr/share/lorandix"), "/usr/share/lorandix")
      << "no share/lorandix beside the program";
  std::filesystem::create_directories(root.Path() / "usr/share/lorandix");
  EXPECT_EQ(apps::InstalledDataDir(program, "/usr/share/lorandix"), root.Path() / "usr/share/lorandix");
  // An empty program path gives no place to look beside, so the fallback comes back unchanged.
  EXPECT_EQ(apps::InstalledDataDir("", "/opt/share/lorandix"), "/opt/share/lorandix");
}

TEST(ChartProtocol, TheWordsOfLorandixGrafik) {
  struct Case {
    const char* word;
    std::optional<PixelProtocol> named;
  };
  // None is a valid choice, named by "zeichen", while nullopt means the word is not known; "none"
  // itself is therefore nullopt.
  const std::vector<Case> words = {
      {"sixel", PixelProtocol::Sixel}, {"KITTY", PixelProtocol::Kitty}, {"iterm", PixelProtocol::Iterm2},
      {"iTerm2", PixelProtocol::Iterm2}, {"zeichen", PixelProtocol::None}, {"Zeichen", PixelProtocol::None},
      {"", std::nullopt}, {"sixels", std::nullopt}, {"none", std::nullopt},
  };
  for (const Case& c : words) EXPECT_EQ(apps::ChartProtocolNamed(c.word), c.named) << c.word;
}

// A command that a signal ends while it writes the handout (stopped at the
// flush of its hidden file, see stop_at_fsync.cpp) removes the hidden file
// and still ends by the signal; the folder is as it was.
TEST(CommandLine, ASignalDuringThePdfLeavesNoHiddenFileAndEndsTheCommand) {
  if (!platform::PdfDocument::Available()) GTEST_SKIP() << "SKIPPED: no cairo for the PDF";
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    testing::TempDir dir;
    std::filesystem::copy_file(LORA_SAMPLE_DAT, dir / "LORANDIX.DAT");
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(dir.Path().c_str()) != 0) ::_exit(99);
      ::setenv("LORA_STOP_AT_FSYNC", "1", 1);
      char program[] = "lorandix", option[] = "--pdf", name[] = "LORANDIX";
      char* argv[] = {program, option, name, nullptr};
      ::_exit(apps::Main(sheet::GeneralEdition(), 3, argv));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the command ended before its file was written: " << status;
    std::vector<std::string> hidden;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.path().filename().string().starts_with(".LORANDIX.PDF.")) hidden.push_back(e.path().filename());
    ASSERT_EQ(hidden.size(), 1u) << dir.Listing();
    EXPECT_GT(std::filesystem::file_size(dir / hidden[0]), 1000u) << "written in full";

    ::kill(child, sig);
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended by itself with " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(dir.Listing(), "LORANDIX.DAT");
  }
}

// The columns a UTF-8 text takes in a terminal.
int Columns(const std::string& utf8) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::wstring wide(utf8.size() + 1, L'\0');
  const std::size_t n = std::mbstowcs(wide.data(), utf8.c_str(), wide.size());
  const int columns = n == static_cast<std::size_t>(-1) ? -1 : ::wcswidth(wide.c_str(), n);
  std::setlocale(LC_CTYPE, saved.c_str());
  return columns;
}

// Started where standard input and output are no terminal (as under the
// test runner), the sheet does not start: the program says why on standard
// error and ends with status 2.
TEST(Terminal, WithoutATerminalTheProgramSaysWhyAndDoesNotStart) {
  ASSERT_FALSE(::isatty(STDOUT_FILENO) && ::isatty(STDIN_FILENO)) << "run without a terminal";
  ::testing::internal::CaptureStderr();
  const int status = apps::RunInTerminal(sheet::GeneralEdition());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "LORANDIX: Das Programm braucht ein Terminal (Bildschirm und Tastatur).\n");
  EXPECT_EQ(status, 2);
}

// The line with a chart: without chafa (no picture in the terminal) and
// with it, for each thing that became of LORANDIX.PNG, the sentence that is
// true, on one line short of the 80th column.
TEST(ConsoleTexts, TheChartsLineSaysOnlyWhatIsTrueAndFitsTheLine) {
  using platform::RasterFile;
  using Outcome = RasterFile::Outcome;
  struct Case {
    bool chafa;
    RasterFile file;
    const char* expected;
  };
  const Case cases[] = {
      {false, {Outcome::Written}, "Für die Grafik fehlt libchafa. Sie steht in LORANDIX.PNG. Weiter mit Esc."},
      {false, {Outcome::NoLibrary}, "Für die Grafik fehlt libchafa; LORANDIX.PNG nicht geschrieben: libpng fehlt."},
      {false, {Outcome::Failed, 75}, "Für die Grafik fehlt libchafa; LORANDIX.PNG nicht geschrieben: Fehler-Nr. 75."},
      {false, {Outcome::None}, "Für die Grafik fehlt libchafa. Weiter mit Esc."},
      {true, {Outcome::Written}, ""},
      {true, {Outcome::NoLibrary}, "LORANDIX.PNG nicht geschrieben: libpng fehlt."},
      {true, {Outcome::Failed, 61}, "LORANDIX.PNG nicht geschrieben: Fehler-Nr. 61."},
      {true, {Outcome::None}, ""},
  };
  const platform::terminal::ConsoleTexts texts = apps::ConsoleTexts();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.chafa ? "chafa" : "no chafa") << ", outcome "
                                      << static_cast<int>(c.file.outcome));
    const std::string line = platform::Cp437ToUtf8(platform::terminal::RasterNote(c.chafa, c.file, texts));
    EXPECT_EQ(line, c.expected);
    EXPECT_LE(Columns(line), 79);
  }
}

}  // namespace
}  // namespace lora
