// The built programs keep a publisher's work on the paths a user takes in a
// real terminal: which files are replaced, what loading throws away, what a
// signal or another sheet on the same folder costs.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/programs_fixture.h"
#include "tests/helpers.h"
#include "tests/matchers.h"

namespace lora::testing {
namespace {

std::string Sample() { return ReadFile(SAMPLE_DAT); }

// The program's process id, written by the shell that then becomes it (the
// pane closes when it ends).
constexpr const char* WritePid = "echo $$ > pid; exec ";

// F6, then F10 on the highlighted (the last) file, until the sheet is back
// or `shows` appears.
void LoadLast(TmuxSession& t, const std::string& shows = "F1 = Hilfe") {
  t.Keys("F6");
  ASSERT_TRUE(t.WaitFor("mit F10")) << t.Capture();
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor(shows)) << t.Capture();
}

// Blanks the field being edited (Alt+T), types `text` and presses `then`.
void Retype(TmuxSession& t, const std::string& text, const std::string& then = "Enter") {
  t.Keys("M-t");
  t.Type(text);
  t.Keys(then);
}

// F5 with the name offered `offered`, typed over with `name`.
void SaveAs(TmuxSession& t, const std::string& offered, const std::string& name) {
  t.Keys("F5");
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE '.DAT': " + offered)) << t.Capture();
  Retype(t, name);
}

// Loads the sample and types a new retail price.
void LoadSampleAndChangeThePrice(TmuxSession& t, const std::string& price) {
  LoadLast(t);
  Retype(t, price);
}

// The price variant saved under a second name; F5 with the first name then
// asks, because that file is no longer the one on the sheet.
TEST_F(Programs, AVariantSavedUnderANewNameDoesNotReplaceTheFirstUnasked) {
  dir.Write("ALT.DAT", Sample());
  TmuxSession& t = StartSheet();
  LoadSampleAndChangeThePrice(t, "19.90");
  SaveAs(t, "ALT", "neu");
  ASSERT_TRUE(t.WaitUntil([&] { return dir.Exists("NEU.DAT"); })) << t.Capture();
  Retype(t, "21.90");
  SaveAs(t, "NEU", "alt");
  ASSERT_TRUE(t.WaitFor("ALT.DAT existiert bereits. J = Ersetzen, sonst anderer Name")) << t.Capture();
  EXPECT_TRUE(t.WaitFor("Titel: Die Uckermark zu Fuß")) << t.Capture();
  t.Keys("n Escape");
  ASSERT_TRUE(t.WaitFor("F1 = Hilfe")) << t.Capture();
  EXPECT_EQ(dir.Read("ALT.DAT"), Sample());
  EXPECT_EQ(CrLfLine(dir.Read("NEU.DAT"), 2), " 19.9 ");
}

// F6 over a changed price asks; any key but J keeps the sheet as it was.
TEST_F(Programs, LoadingOverAChangedCalculationAsksFirst) {
  dir.Write("LORANDIX.DAT", Sample());
  TmuxSession& t = StartSheet();
  Retype(t, "7");
  LoadLast(t, "Kalkulation nicht gespeichert! J = Laden ohne Speichern, sonst zurück");
  t.Keys("n");
  ASSERT_TRUE(t.WaitFor("F1 = Hilfe")) << t.Capture();
  EXPECT_THAT(Line(3), ContainsBytes("Ladenpreis.............      7.00")) << t.Capture();
  LoadLast(t, "Kalkulation nicht gespeichert!");
  t.Keys("j");
  EXPECT_TRUE(t.WaitFor("33,607.477")) << "the sample is loaded: " << t.Capture();
}

// A colleague's VGA-edition file opened in the general edition and saved
// with nothing changed is the same file, target contribution margin and all.
TEST_F(Programs, ALorapixFileResavedByLorandixKeepsEveryByte) {
  std::vector<std::string> lines = CrLfLines(Sample());
  ASSERT_GT(lines.size(), 26u);
  lines[26] = " 1500 ";  // the target contribution margin, line 27
  const std::string vga = CrLfText(lines);
  dir.Write("PLAN.DAT", vga);
  TmuxSession& t = StartSheet();
  LoadLast(t);
  t.Keys("F5");
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE '.DAT': PLAN")) << t.Capture();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("F1 = Hilfe")) << t.Capture();
  EXPECT_EQ(EndUnchanged(), 0);
  EXPECT_EQ(CrLfLine(dir.Read("PLAN.DAT"), 27), " 1500 ");
  EXPECT_EQ(dir.Read("PLAN.DAT"), vga);
}

// Closing the window (SIGHUP) or a kill (SIGTERM) while the sheet holds a
// changed price, also while the replace question stands: the calculation is
// in a rescue file, which the next start names and F6 loads.
class SignalKeepsTheWork : public Programs, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(SignalKeepsTheWork, InARescueFileTheNextStartNames) {
  const auto [signal, questionStands] = GetParam();
  dir.Write("LORANDIX.DAT", Sample());
  dir.Write("ANDERS.DAT", Sample());
  TmuxSession& t = Start(LORANDIX, 80, 25, "xterm-256color", WritePid);
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  LoadSampleAndChangeThePrice(t, "19.90");
  ASSERT_TRUE(t.WaitFor("26,967.290")) << t.Capture();
  if (questionStands) {
    SaveAs(t, "LORANDIX", "ANDERS");
    ASSERT_TRUE(t.WaitFor("ANDERS.DAT existiert bereits.")) << t.Capture();
  }
  const int pid = std::stoi(dir.Read("pid"));
  ASSERT_EQ(::kill(pid, signal), 0);
  ASSERT_TRUE(t.WaitUntil([&] { return !ProcessRunning(pid); })) << "the program does not end";
  ASSERT_TRUE(dir.Exists("RETT0001.DAT")) << dir.Listing();
  const std::string rescued = dir.Read("RETT0001.DAT");
  EXPECT_EQ(CrLfLine(rescued, 1), CrLfLine(Sample(), 1));
  EXPECT_EQ(CrLfLine(rescued, 2), " 19.9 ");
  EXPECT_EQ(dir.Read("LORANDIX.DAT"), Sample());
  EXPECT_EQ(dir.Read("ANDERS.DAT"), Sample());

  Start(LORANDIX, 80, 25);
  ASSERT_TRUE(tmux->WaitFor("Gerettet beim Programmabbruch: RETT0001.DAT")) << tmux->Capture();
  tmux->Keys("x F6");
  ASSERT_TRUE(tmux->WaitFor("mit F10")) << tmux->Capture();
  tmux->Keys("F10");  // the last entry: RETT0001.DAT
  EXPECT_TRUE(tmux->WaitUntil([&] { return Line(3).find("Ladenpreis............. 19.9") != std::string::npos; }))
      << tmux->Capture();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalKeepsTheWork,
                         ::testing::Combine(::testing::Values(SIGHUP, SIGTERM), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(std::get<0>(info.param))) +
                                  (std::get<1>(info.param) ? "WhileAsked" : "");
                         });

// Two sheets on one folder both asked about ZIEL.DAT; the first answers J.
// At the second one's J the file is no longer what it was asked about: it
// asks again, and only a second J replaces the first one's save.
TEST_F(Programs, TwoSheetsAnsweringJDoNotReplaceEachOthersSaveUnseen) {
  dir.Write("ZIEL.DAT", Sample());
  const auto askToSave = [](TmuxSession& t, const std::string& price) {
    ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
    Retype(t, price);
    SaveAs(t, "LORANDIX", "ziel");
    ASSERT_TRUE(t.WaitFor("ZIEL.DAT existiert bereits.")) << t.Capture();
  };
  TmuxSession& first = Start(LORANDIX, 80, 25);
  TmuxSession second("cd " + ShellQuote(dir.Path().string()) + " && " + ShellQuote(LORANDIX) + "; sleep 600", 80, 25);
  askToSave(first, "11");
  askToSave(second, "22");
  first.Keys("J");
  ASSERT_TRUE(first.WaitFor("F1 = Hilfe")) << first.Capture();
  EXPECT_EQ(CrLfLine(dir.Read("ZIEL.DAT"), 2), " 11 ");
  second.Keys("J");
  ASSERT_TRUE(second.WaitFor("ZIEL.DAT wurde inzwischen geändert. J = Ersetzen, sonst anderer Name")) << second.Capture();
  EXPECT_EQ(CrLfLine(dir.Read("ZIEL.DAT"), 2), " 11 ") << "the first sheet's save stands";
  second.Keys("J");
  ASSERT_TRUE(second.WaitFor("F1 = Hilfe")) << second.Capture();
  EXPECT_EQ(CrLfLine(dir.Read("ZIEL.DAT"), 2), " 22 ");
  EXPECT_EQ(dir.Listing(), "ZIEL.DAT");
}

// A folder the user may write to but not list (chmod 333): the sheet
// starts, saves under the exact name and says why F6 shows nothing.
TEST_F(Programs, AFolderThatMayBeWrittenButNotListedTakesTheSheetsWork) {
  std::string as;
  if (::geteuid() == 0) {
    // Root lists every folder: the program runs as nobody, who owns it.
    ASSERT_EQ(::chown(dir.Path().c_str(), 65534, 65534), 0);
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  std::filesystem::permissions(dir.Path(), static_cast<std::filesystem::perms>(0333));
  TmuxSession& t = Start(LORANDIX, 80, 25, "xterm-256color", as);
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  t.Type("24.80");
  t.Keys("Enter F6");
  ASSERT_TRUE(t.WaitFor("Verzeichnis kann nicht gelesen werden: Fehler-Nr. 70")) << t.Capture();
  t.Keys("x F5");
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE")) << t.Capture();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("F1 = Hilfe")) << t.Capture();
  EXPECT_EQ(EndUnchanged(), 0);
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(CrLfLine(dir.Read("LORANDIX.DAT"), 2), " 24.8 ");
}

// A folder of 1,001 calculations: the list keeps its 1000 and says so.
TEST_F(Programs, TheCatalogueSaysWhenTheFolderHoldsMoreThanItsList) {
  for (int i = 1; i <= 1001; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "K%04d.DAT", i);
    dir.Write(name, Sample());
  }
  TmuxSession& t = StartSheet();
  t.Keys("F6");
  ASSERT_TRUE(t.WaitFor("Nur die ersten 1000 von 1001 DAT-Dateien in der Liste (nach Namen)!")) << t.Capture();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("F1 = Hilfe")) << t.Capture();
}

}  // namespace
}  // namespace lora::testing
