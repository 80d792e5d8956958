// --pdf of the built program: the PDF goes only where nothing stands or an
// earlier PDF, under the name as typed; a name that would change is
// refused; a signal leaves nothing behind; what is missing for a PDF is
// named with its package.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/helpers.h"
#include "tests/matchers.h"
#include "tests/temp_dir.h"

namespace lora::testing {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::StartsWith;
using Environment = std::vector<std::pair<std::string, std::string>>;

// The built lorandix with `args`, started in `dir` with `environment`
// added; its output goes to files of its own, outside the folder.
class Command {
 public:
  Command(const TempDir& dir, const std::vector<std::string>& args, const Environment& environment = {}) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir.Path().c_str()) != 0 || !std::freopen((output_ / "out").c_str(), "w", stdout) ||
          !std::freopen((output_ / "err").c_str(), "w", stderr))
        ::_exit(99);
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv = {const_cast<char*>(LORANDIX)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(LORANDIX, argv.data());
      ::_exit(98);
    }
  }

  pid_t Pid() const { return pid_; }

  // Waits for the end; the wait status.
  int Wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }

  // Waits for the end; the exit status, -1 after a signal.
  int Status() {
    const int status = Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Out() const { return output_.Read("out"); }
  std::string Err() const { return output_.Read("err"); }

 private:
  TempDir output_;
  pid_t pid_ = -1;
};

class PdfE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(SAMPLE_DAT, dir / "LORANDIX.DAT");
    // Whether this machine can make the PDF at all.
    TempDir probe;
    std::filesystem::copy_file(SAMPLE_DAT, probe / "LORANDIX.DAT");
    Command c(probe, {"--pdf", "LORANDIX"});
    if (c.Status() != 0) GTEST_SKIP() << "SKIPPED: no PDF on this machine: " << c.Err();
  }

  // --pdf of the sample into `target`: written (the line names the file and
  // its pages) or refused with `message`, and nothing else changes.
  void ExpectPdf(const std::string& target, const std::string& message) {
    auto before = FolderEntries(dir.Path());
    Command c(dir, {"--pdf", "LORANDIX", target});
    const int status = c.Status();
    auto after = FolderEntries(dir.Path());
    if (message.empty()) {
      EXPECT_EQ(status, 0) << c.Err();
      EXPECT_THAT(c.Out(), AllOf(StartsWith(target + ": "), EndsWith(" Seiten\n")));
      EXPECT_THAT(dir.Read(target).substr(0, 16), StartsWith("%PDF-1."));
      EXPECT_NE(after[target], before[target]) << "a new PDF";
      before.erase(target);
      after.erase(target);
    } else {
      EXPECT_EQ(status, 2);
      EXPECT_EQ(c.Err(), "lorandix: " + message + "\n");
      EXPECT_EQ(c.Out(), "");
    }
    EXPECT_EQ(after, before) << "nothing else changes, no hidden file is left";
  }

  TempDir dir;
};

TEST_F(PdfE2e, ThePdfGoesOnlyWhereNothingStandsOrAnEarlierPdf) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string target;
    std::string message;  // empty: written
  };
  const Case cases[] = {
      {"an earlier PDF", [&] { dir.Write("ALT.PDF", "%PDF-1.4 alt"); }, "ALT.PDF", ""},
      {"the calculation itself", [] {}, "LORANDIX.DAT", "Datei LORANDIX.DAT wird nicht überschrieben: kein PDF."},
      {"the calculation in another case: a file of its own", [] {}, "lorandix.dat", ""},
      {"a folder", [&] { std::filesystem::create_directory(dir / "MAPPE"); }, "MAPPE",
       "Datei MAPPE wird nicht überschrieben: ein Verzeichnis."},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo((dir / "ROHR.PDF").c_str(), 0644), 0); }, "ROHR.PDF",
       "Datei ROHR.PDF wird nicht überschrieben: eine benannte Pipe."},
      {"a link to an earlier PDF",
       [&] {
         dir.Write("ALT.PDF", "%PDF-1.4 alt");
         std::filesystem::create_symlink("ALT.PDF", dir / "LINK.PDF");
       },
       "LINK.PDF", "Datei LINK.PDF wird nicht überschrieben: ein symbolischer Link."},
      {"a name of 244 bytes", [] {}, std::string(240, 'x') + ".pdf", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    ExpectPdf(c.target, c.message);
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.path().filename() != "LORANDIX.DAT") std::filesystem::remove_all(e.path());
  }
}

// A device of its own, made in the test's folder: never opened, never
// replaced (the node stays a device).
TEST_F(PdfE2e, ADeviceIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "SKIPPED: only root can make a device node for the test";
  ASSERT_EQ(::mknod((dir / "NULL").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ExpectPdf("NULL", "Datei NULL wird nicht überschrieben: eine Gerätedatei.");
  struct stat st{};
  ASSERT_EQ(::lstat((dir / "NULL").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(PdfE2e, ANameThatWouldChangeIsRefused) {
  ExpectPdf("a€b.pdf", "Der Dateiname a€b.pdf enthält das Zeichen „€“, das es in Codepage 437 nicht gibt.");
  ExpectPdf("\xE4.pdf", "Der Dateiname \xE4.pdf ist kein UTF-8-Text.");  // Latin-1
  Command c(dir, {"--rechnen", "LORAN€DIX"});
  EXPECT_EQ(c.Status(), 2);
  EXPECT_EQ(c.Err(),
            "lorandix: Der Dateiname LORAN€DIX enthält das Zeichen „€“, das es in Codepage 437 nicht gibt.\n");
  EXPECT_EQ(c.Out(), "");
}

// The signal comes while the hidden file is written in full and not yet
// renamed: the program is stopped there by the preloaded stop_at_fsync.
TEST_F(PdfE2e, ASignalDuringTheWriteLeavesNothingBehind) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    const std::string preload = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    Command c(dir, {"--pdf", "LORANDIX"},
              {{"LD_PRELOAD", STOP_AT_FSYNC},
               {"LORA_STOP_AT_FSYNC", "1"},
               {"ASAN_OPTIONS", preload + (preload.empty() ? "" : ":") + "verify_asan_link_order=0"}});
    int status = 0;
    ASSERT_EQ(::waitpid(c.Pid(), &status, WUNTRACED), c.Pid());
    ASSERT_TRUE(WIFSTOPPED(status)) << "ended before the hidden file was written: " << status << " " << c.Err();
    EXPECT_THAT(dir.Listing(), ContainsBytes(".LORANDIX.PDF."));
    ::kill(c.Pid(), sig);
    ::kill(c.Pid(), SIGCONT);
    status = c.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended by itself: " << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(dir.Listing(), "LORANDIX.DAT");
  }
}

TEST_F(PdfE2e, WhatIsMissingForThePdfIsNamedWithItsPackage) {
  dir.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + (dir / "cache").string() +
                              "</cachedir></fontconfig>\n");
  struct Case {
    Environment environment;
    std::string message;
  };
  const Case cases[] = {
      {{{"FONTCONFIG_FILE", (dir / "fonts.conf").string()}},
       "lorandix: Für --pdf fehlt die Schrift DejaVu Sans Mono (Debian-Paket fonts-dejavu-core).\n"},
      {{{"LD_LIBRARY_PATH", NO_CAIRO_DIR}},
       "lorandix: Für --pdf fehlt die Bibliothek libcairo.so.2 (Debian-Paket libcairo2).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment[0].first);
    Command command(dir, {"--pdf", "LORANDIX"}, c.environment);
    EXPECT_EQ(command.Status(), 2);
    EXPECT_EQ(command.Err(), c.message);
    EXPECT_FALSE(dir.Exists("LORANDIX.PDF"));
  }
}

}  // namespace
}  // namespace lora::testing
