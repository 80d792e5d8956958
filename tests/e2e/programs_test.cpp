// lorandix and lorapix in a real terminal: what only a terminal shows (key
// sequences, colours, UTF-8, resizing, the final screens).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/programs_fixture.h"
#include "tests/first_screens.h"
#include "tests/helpers.h"
#include "tests/matchers.h"
#include "tests/temp_dir.h"
#include "tests/tmux_session.h"

namespace lora::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::EndsWith;

// The empty sheet as the user sees it: frame, umlauts and key lines, then
// the colours of the frame, the key lines and the field being edited.
TEST_F(Programs, TheSheetShowsItsFrameUmlautsAndKeyLinesInTheirColours) {
  TmuxSession& t = StartSheet();
  EXPECT_EQ(Snapshot(), FirstGeneralScreen);

  PaneGrid cells = t.CaptureCells();
  ASSERT_GE(cells.size(), 25u);
  const PaneCell frame = cells[1][1], keyLine = cells[23][3], field = cells[2][27];
  EXPECT_EQ(frame.ch, "┌");
  EXPECT_THAT(frame, ShownIn(colour::BrightWhite, colour::Blue)) << "the frame";
  EXPECT_EQ(keyLine.ch, "F");
  EXPECT_THAT(keyLine, ShownIn(colour::BrightWhite, colour::LightRed)) << "the key lines";
  EXPECT_EQ(field.back, TerminalColour(colour::Red)) << "the field being edited is red";
}

// Without colours the field being edited and the key lines stand out in
// reverse video; the sheet's bright text is bold.
TEST_F(Programs, OnAMonochromeTerminalTheEditedFieldAndTheKeyLinesStandOut) {
  TmuxSession& t = Start(LORANDIX, 80, 25, "xterm-mono");
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  t.Type("7");
  ASSERT_TRUE(t.WaitUntil([&] { return Line(3).find("Ladenpreis............. 7") != std::string::npos; }))
      << t.Capture();
  const PaneGrid cells = t.CaptureCells();
  ASSERT_GE(cells.size(), 25u);
  const PaneCell field = cells[2][27], label = cells[2][3], keyLine = cells[23][3];
  EXPECT_EQ(field.ch, "7");
  EXPECT_TRUE(field.reverse) << "the field being edited";
  EXPECT_TRUE(keyLine.reverse) << "the key lines";
  EXPECT_EQ(label.ch, "L");
  EXPECT_FALSE(label.reverse);
  EXPECT_TRUE(label.bold) << "bright white";
  for (const auto& [what, c] : {std::pair{"the field", field}, {"the label", label}, {"the key line", keyLine}}) {
    SCOPED_TRACE(what);
    EXPECT_EQ(c.fore, -1) << "no colours";
    EXPECT_EQ(c.back, -1) << "no colours";
  }
}

TEST_F(Programs, TypingAValueAndEnterChangesTheResults) {
  TmuxSession& t = StartSheet();
  t.Type("24.80");
  t.Keys("Enter");
  t.Type("2500");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("62,000.000")) << t.Capture();
  EXPECT_THAT(Line(3), ContainsBytes("Ladenpreis.............     24.80"));
  EXPECT_EQ(CursorRow(), 5);
}

// A decimal comma typed in a field is a decimal mark; the sheet and the file
// show the point.
TEST_F(Programs, ADecimalCommaTypedInAFieldIsADecimalMark) {
  TmuxSession& t = StartSheet();
  t.Type("12,5");
  t.Keys("Enter");
  t.Type("1000");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("12,500.000")) << t.Capture();
  EXPECT_THAT(Line(3), ContainsBytes("Ladenpreis.............     12.50"));
  t.Keys("F5");
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE '.DAT'")) << t.Capture();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitUntil([&] { return CrLfLines(dir.Read("LORANDIX.DAT")).size() >= 2; }));
  EXPECT_EQ(CrLfLine(dir.Read("LORANDIX.DAT"), 2), " 12.5 ") << "the retail price";
}

// Typed while the program starts (tmux answers the query itself, the
// terminal outside it does not): the keys reach the first field.
TEST_F(Programs, KeysTypedWhileStartingArriveInTheFirstField) {
  TmuxSession& t = Start(LORANDIX, 80, 25);
  t.Type("24.80");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  ASSERT_TRUE(t.WaitUntil([&] { return Line(3).find("Ladenpreis.............     24.80") != std::string::npos; }))
      << t.Capture();
  EXPECT_EQ(CursorRow(), 4);
}

// Half a second into a second the clock in the title row shows that second,
// while the sheet waits and in the second after a key.
TEST_F(Programs, TheClockShowsTheSecondItIs) {
  TmuxSession& t = StartSheet();
  const auto realTime = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
  };
  const auto sleepUntil = [&](long nanoseconds) {  // into the next second
    const timespec now = realTime();
    std::this_thread::sleep_for(std::chrono::nanoseconds(1000000000L - now.tv_nsec + nanoseconds));
  };
  const auto shownAndReal = [&] {
    for (;;) {
      const timespec before = realTime();
      const std::string row = Line(1);  // ends with the clock, a blank and the chart step
      const std::string shown = row.size() >= 10 ? row.substr(row.size() - 10, 8) : row;
      if (realTime().tv_sec != before.tv_sec) continue;  // the capture crossed a second
      std::tm tm{};
      localtime_r(&before.tv_sec, &tm);
      char text[16];
      std::strftime(text, sizeof text, "%H:%M:%S", &tm);
      return std::pair<std::string, std::string>(shown, text);
    }
  };
  for (int round = 0; round < 2; ++round) {
    sleepUntil(500000000L);
    const auto [shown, real] = shownAndReal();
    EXPECT_EQ(shown, real) << "idle, round " << round;
  }
  for (int round = 0; round < 2; ++round) {
    sleepUntil(300000000L);
    t.Type("1");
    sleepUntil(500000000L);
    const auto [shown, real] = shownAndReal();
    EXPECT_EQ(shown, real) << "in the second after a key, round " << round;
  }
}

TEST_F(Programs, F5EnterWritesTheCalculationFile) {
  TmuxSession& t = StartSheet();
  t.Type("24.80");
  t.Keys("F5");
  ASSERT_TRUE(t.WaitFor("ESC = Abbruch, Dateiname OHNE '.DAT': LORANDIX")) << t.Capture();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("F1 = Hilfe")) << t.Capture();
  ASSERT_TRUE(t.WaitUntil([&] { return dir.Exists("LORANDIX.DAT"); }));
  const std::string bytes = dir.Read("LORANDIX.DAT");
  EXPECT_EQ(CrLfLines(bytes).size(), 67u);
  EXPECT_THAT(bytes, EndsWith("\r\n")) << "the last line ends as the others";
  EXPECT_EQ(CrLfLine(bytes, 1), std::string(65, ' ')) << "the title, none given";
  EXPECT_EQ(CrLfLine(bytes, 2), " 24.8 ") << "the retail price";
}

TEST_F(Programs, F6ListsTheShippedCalculationShowsItsTitleAndF10LoadsIt) {
  std::filesystem::copy_file(SAMPLE_DAT, dir / "LORANDIX.DAT");
  TmuxSession& t = StartSheet();
  t.Keys("F6");
  ASSERT_TRUE(t.WaitFor("Titel mit Pfeil- und Bild-Tasten auswählen")) << t.Capture();
  EXPECT_TRUE(t.WaitUntil([&] { return Line(22).ends_with("LORANDIX.DAT │"); })) << t.Capture();
  EXPECT_THAT(Line(1), StartsWith("   Die Uckermark zu Fuß - Wanderführer, 2. Auflage"));
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("F1 = Hilfe")) << t.Capture();
  // The first field is being edited: its text, then the values and results.
  EXPECT_TRUE(t.WaitUntil([&] {
    return Line(3).find("│ Ladenpreis............. 24.8      │   Umsatz.............       33,607.477 │") !=
           std::string::npos;
  })) << t.Capture();
  // The whole sheet is redrawn over the list: the title with its date, the
  // sample's inputs and its results.
  EXPECT_EQ(Snapshot(), R"(   Die Uckermark zu Fuß - Wanderführer, 2. Auflage       14.11.2026           1
 ┌───────────────────────────────────┬────────────────────────────────────────┐
 │ Ladenpreis............. 24.8      │   Umsatz.............       33,607.477 │
 │ Verkaufsauflage........   2500.00 │ - Vertriebskosten....        4,313.598 │
 │ Freiexemplare..........    120.00 │ - Werbekosten........        4,508.224 │
 │ Rabattsatz.............     42.00 │ - Herstellungskosten.       18,537.000 │
 │ Vertriebsstückkosten...      0.65 │ - Honorarkosten......        5,794.393 │
 │ Fester Werbeetat.......   3500.00 │ - Sonstige Kosten....          600.000 │
 │ Fixe Herstellkosten....   8450.00 │ + Sonstige Erlöse....          400.000 │
 │ Var.Herstellstückkosten      3.85 │ = Deckungsbeitrag....          254.262 │
 │ Honorarsatz/Lp.........      0.00 │   * Deckungsspanne.%.            0.757 │
 │ Honorarsatz/Nlp........      0.00 │ - Gemeinkosten.......        6,049.346 │
 │ Honorarsatz/Np.........      0.00 │ = Gewinn.............       -5,795.084 │
 │ Honorarstückkosten.....      0.00 │   * Gewinnspanne...%.          -17.243 │
 │ Honorarpauschale.......      0.00 │   Investitionskosten.       25,237.000 │
 │ Honorarsatz/Lp  (anr.).      0.00 │   Absatzhon.  (anr.).        5,794.393 │
 │ Honorarsatz/Nlp (anr.).     10.00 │   DS-Ladenpreis......           40.240 │
 │ Honorarsatz/Np  (anr.).      0.00 │   DS-Verkaufsauflage.        9,122.820 │
 │ Honorarstückko. (anr.).      0.00 │   Mindest-Lp ......I.           32.755 │
 │ Honorargarantie (anr.).   3000.00 │   Mindest-Lp .....II.           24.539 │
 │ Sonstige Kosten........    600.00 │   Deckungsauflage  I.        3,144.148 │
 │ Sonstige Erlöse........    400.00 │   Deckungsauflage II.        2,471.738 │
 └───────────────────────────────────┴────────────────────────────────────────┘
   F1 = Hilfe   F2 = Titel    F3 = Konstanten   F4 = Rechnen    F5  = Sichern
   F6 = Laden   F7 = Grafik   F8 = Drucken      F9 = Stück-R    F10 = Ende)");
}

TEST_F(Programs, AFileThatEndsEarlyLoadsWithAWarningInTheKeyLinesUntilAKey) {
  // The first ten lines of the sample.
  const std::vector<std::string> lines = CrLfLines(ReadFile(SAMPLE_DAT));
  ASSERT_GT(lines.size(), 10u);
  dir.Write("kurz.dat", CrLfText({lines.begin(), lines.begin() + 10}));

  TmuxSession& t = StartSheet();
  t.Keys("F6");
  ASSERT_TRUE(t.WaitFor("Titel mit Pfeil- und Bild-Tasten auswählen")) << t.Capture();
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("Warnung: KURZ.DAT endet nach Zeile 10 von 67!")) << t.Capture();
  EXPECT_TRUE(t.WaitFor("Ab Honorarsatz/Nlp Werte der vorigen Kalkulation, auch Konstanten!")) << t.Capture();
  EXPECT_THAT(Line(4), ContainsBytes("Verkaufsauflage........   2500.00")) << t.Capture();
  EXPECT_THAT(Line(1), StartsWith("   Die Uckermark zu Fuß"));
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("F1 = Hilfe"))) << "the message stands in the key lines";
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("F1 = Hilfe")) << t.Capture();
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("Warnung")));
}

TEST_F(Programs, AFileSizeLimitFailsTheSaveAndTheCalculationStays) {
  dir.Write("LORANDIX.DAT", "alt\r\n");
  TmuxSession& t = Start(LORANDIX, 80, 25, "xterm-256color", "ulimit -f 1 && ");  // 512 bytes
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  t.Type("24.80");
  t.Keys("Enter");
  t.Keys("F5");
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE '.DAT': LORANDIX")) << t.Capture();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("LORANDIX.DAT existiert bereits.")) << t.Capture();
  t.Keys("J");
  ASSERT_TRUE(t.WaitFor("Fehler-Nr. 61")) << t.Capture();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("F1 = Hilfe")) << t.Capture();
  EXPECT_THAT(Line(3), ContainsBytes("Ladenpreis.............     24.80")) << t.Capture();
  EXPECT_EQ(dir.Read("LORANDIX.DAT"), "alt\r\n");
  EXPECT_EQ(dir.Listing(), "LORANDIX.DAT") << "no hidden file left";
}

TEST_F(Programs, F10EscLeavesTheFarewellOnTheTerminal) {
  StartSheet();
  EXPECT_EQ(EndUnchanged(), 0);
  EXPECT_EQ(Snapshot(), "Auf Wiedersehen\n[exit 0]") << "the sheet is gone, the farewell stays";
  EXPECT_FALSE(dir.Exists("LORANDIX.DAT"));
}

TEST_F(Programs, AltDigitsAreFunctionKeys) {
  TmuxSession& t = StartSheet();
  t.Type("20");
  t.Keys("Enter");
  t.Type("1000");
  t.Keys("M-4");  // F4: recalculate, the cursor stays in the field
  ASSERT_TRUE(t.WaitFor("20,000.000")) << t.Capture();
  EXPECT_EQ(CursorRow(), 4);
  t.Keys("M-9");  // F9: per copy sold
  ASSERT_TRUE(t.WaitFor("   20.000 │")) << t.Capture();
  t.Keys("M-0");  // F10: the save dialog is offered
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE")) << t.Capture();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("Kalkulation nicht gespeichert!")) << t.Capture();
  t.Keys("J");
  EXPECT_EQ(ExitStatus(), 0);
}

// The first F10 then Enter with the sample in the folder asks before the
// sample is replaced; any other key goes back to the name, and Esc there,
// with the calculation changed, asks before it is thrown away.
TEST_F(Programs, TheSampleIsReplacedAndAChangedCalculationLeftOnlyWhenTheUserSaysSo) {
  std::filesystem::copy_file(std::filesystem::path(LORA_SOURCE_DATA_DIR) / "LORANDIX.DAT", dir / "LORANDIX.DAT");
  const std::string sample = dir.Read("LORANDIX.DAT");
  TmuxSession& t = StartSheet();
  t.Type("24.80");
  t.Keys("Enter");
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE '.DAT': LORANDIX")) << t.Capture();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("LORANDIX.DAT existiert bereits. J = Ersetzen, sonst anderer Name")) << t.Capture();
  EXPECT_EQ(Line(25), "   Titel: Die Uckermark zu Fuß - Wanderführer, 2. Auflage       14.11.2026");
  t.Keys("n");
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE '.DAT': LORANDIX")) << t.Capture();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("Kalkulation nicht gespeichert! J = Ende ohne Speichern, sonst zurück")) << t.Capture();
  t.Keys("n");
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  EXPECT_THAT(Line(3), ContainsBytes("Ladenpreis.............     24.80")) << t.Capture();
  EXPECT_EQ(dir.Read("LORANDIX.DAT"), sample);
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE")) << t.Capture();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("Kalkulation nicht gespeichert!")) << t.Capture();
  t.Keys("J");
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_THAT(t.Capture(), ContainsBytes("Auf Wiedersehen"));
  EXPECT_EQ(dir.Read("LORANDIX.DAT"), sample);
  EXPECT_EQ(dir.Listing(), "LORANDIX.DAT");
}

// Alt+A as the terminal sends it: the print runs asked for in the key
// lines, the grid of the sheet over the result panel, the sheet back after
// a key. Sold out, the sample's own print run (2500 sold, 120 free) makes
// the sample's profit.
TEST_F(Programs, AltAShowsThePrintRunGridOverTheResultsUntilAKey) {
  std::filesystem::copy_file(SAMPLE_DAT, dir / "LORANDIX.DAT");
  TmuxSession& t = StartSheet();
  t.Keys("F6");
  ASSERT_TRUE(t.WaitFor("mit F10")) << t.Capture();
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("-5,795.084")) << t.Capture();
  const std::string sheet = Snapshot();
  t.Keys("M-a");
  ASSERT_TRUE(t.WaitFor("ESC = Abbruch, Druckauflagen: 2620")) << t.Capture();
  t.Keys("M-t");
  t.Type("2620 6000");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Gewinn je Druckauflage und Abverkauf")) << t.Capture();
  // The result panel: the profit per print run (columns) and share sold
  // (rows), the best of each row starred.
  EXPECT_EQ(Region(3, 38, 11, 42), R"(│ Gewinn je Druckauflage und Abverkauf   │
│ Abverk.   2620    6000                 │
│ ───────────────────────                │
│  40 %   -16342* -19781                 │
│  50 %   -14119* -15914                 │
│  60 %   -12372  -12047*                │
│  70 %   -10728   -8180*                │
│  80 %    -9083   -4313*                │
│  90 %    -7439    -446*                │
│ 100 %    -5795    3421*                │
│ ───────────────────────                │)");
  EXPECT_EQ(Line(4), " \u2502 Verkaufsauflage........   2500.00 \u2502 Abverk.   2620    6000                 \u2502")
      << "the inputs stay beside the grid";
  EXPECT_EQ(Line(24), "   Druckauflagen: 2620 6000");
  t.Keys("x");
  // The sheet as it was, but for the clock, which may have gone on.
  t.WaitUntil([&] { return Snapshot() == sheet; });
  EXPECT_EQ(Snapshot(), sheet);
}

TEST_F(Programs, F1ShowsTheFirstPageOfTheShippedHelpAndEscReturnsToTheSheet) {
  std::filesystem::copy_file(std::filesystem::path(LORA_SOURCE_DATA_DIR) / "LORANDIX.HLP", dir / "LORANDIX.HLP");
  TmuxSession& t = StartSheet();
  t.Keys("F1");
  ASSERT_TRUE(t.WaitFor("LORANDIX  -  Verlagskalkulation für Buchtitel  -  Hilfe")) << t.Capture();
  // The frame without its middle line, the page's head line in it.
  EXPECT_EQ(Region(2, 1, 2, 80), R"( ┌────────────────────────────────────────────────────────────────────────────┐
 │ LORANDIX  -  Verlagskalkulation für Buchtitel  -  Hilfe            Seite 1 │)");
  EXPECT_THAT(Line(22), ContainsBytes("LORAPIX (VGA-Version): 26 Felder")) << "the page's last line";
  PaneGrid cells = t.CaptureCells();
  ASSERT_GE(cells.size(), 3u);
  EXPECT_EQ(cells[2][3].fore, TerminalColour(colour::Yellow)) << "help text in yellow";
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("Ladenpreis............. ")) << t.Capture();
  EXPECT_EQ(Line(24), "   F1 = Hilfe   F2 = Titel    F3 = Konstanten   F4 = Rechnen    F5  = Sichern");
  EXPECT_EQ(CursorRow(), 3);
}

// Alt with any key but T, R and the digits does nothing, wherever it is
// pressed.
TEST_F(Programs, AltWithOtherKeysDoesNothing) {
  TmuxSession& t = StartSheet();
  t.Type("12.50");
  t.Keys("M-s");  // in a field: no "s", no Esc
  t.Keys("Home M-x");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitUntil([&] { return CursorRow() == 4; })) << t.Capture();
  EXPECT_THAT(Line(3), ContainsBytes("Ladenpreis.............     12.50"));
  t.Keys("M-s");  // on the sheet
  t.Keys("F5");
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE '.DAT': LORANDIX")) << t.Capture();
  t.Keys("M-s");  // in the save dialog: it is not cancelled
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitUntil([&] { return dir.Exists("LORANDIX.DAT"); })) << t.Capture();
  ASSERT_TRUE(t.WaitFor("F1 = Hilfe")) << t.Capture();
  EXPECT_EQ(CrLfLine(dir.Read("LORANDIX.DAT"), 2), " 12.5 ") << "the retail price";

  t.Type("3");  // copies sold
  t.Keys("Enter");
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("Dateiname OHNE")) << t.Capture();
  t.Keys("M-s");  // F10 then Alt+S does not end without saving
  t.Keys("Enter");
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_EQ(CrLfLine(dir.Read("LORANDIX.DAT"), 3), " 3 ") << "the copies sold, saved on the way out";
}

TEST_F(Programs, TheTerminalGoingAwayEndsTheProgram) {
  // The hang-up signal is ignored, as under nohup: only the closed terminal
  // tells the program.
  TmuxSession& t = Start(LORANDIX, 80, 25, "xterm-256color", "trap '' HUP; echo $$ > pid; exec ");
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  const int pid = std::stoi(dir.Read("pid"));
  t.Type("24.80");
  t.ClosePane();
  EXPECT_TRUE(t.WaitUntil([&] { return !ProcessRunning(pid); }, 5s)) << "the program still runs without its terminal";
  if (ProcessRunning(pid)) ::kill(pid, SIGKILL);
  EXPECT_FALSE(dir.Exists("LORANDIX.DAT"));
}

TEST_F(Programs, TooSmallWindowF10EndsAtOnceWhenNothingChanged) {
  TmuxSession& t = Start(LORANDIX, 80, 24);
  ASSERT_TRUE(t.WaitFor("F10 = Programmende")) << t.Capture();
  t.Keys("Escape C-c C-z Enter");  // nothing of these ends it
  t.Keys("F10");
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_THAT(t.Capture(), ContainsBytes("Auf Wiedersehen"));
  EXPECT_EQ(dir.Listing(), "");
}

TEST_F(Programs, TooSmallWindowWarnsBeforeEndingWithUnsavedChanges) {
  TmuxSession& t = StartSheet();
  t.Type("24.80");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitUntil([&] { return CursorRow() == 4; })) << t.Capture();
  t.Resize(80, 24);
  ASSERT_TRUE(t.WaitFor("F10 = Programmende")) << t.Capture();
  t.Keys("M-0");
  ASSERT_TRUE(t.WaitFor("Die Kalkulation ist nicht gesichert!")) << t.Capture();
  t.Keys("x");  // another key: the warning is withdrawn
  ASSERT_TRUE(t.WaitFor("F10 = Programmende")) << t.Capture();
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("Nochmals F10")) << t.Capture();
  t.Keys("F10");
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_THAT(t.Capture(), ContainsBytes("Auf Wiedersehen"));
}

TEST_F(Programs, TheWindowsOwnSizeWinsOverStaleLinesAndColumns) {
  TmuxSession& t = Start(LORANDIX, 80, 25, "xterm-256color", "LINES=24 COLUMNS=70 ");
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("Fenster zu klein")));
}

// lorapix's chart has 60 text rows: as block symbols in 30 rows of 80
// columns, its eight x figures and the caption still stand as text.
TEST_F(Programs, LorapixChartFiguresStandAsText) {
  std::filesystem::copy_file(SAMPLE_DAT, dir.Path() / "LORANDIX.DAT");
  TmuxSession& t = StartSheet(LORAPIX, 80, 43);
  ASSERT_NO_FATAL_FAILURE(AskForSamplePriceChart(t));
  ASSERT_TRUE(t.WaitFor("Ladenpreis-Grafik")) << t.Capture();
  EXPECT_EQ(Line(2).substr(0, 12), "    54530.96") << Line(2);
  EXPECT_EQ(Line(29), "                  5.03   10.06   15.09   20.12   25.15   30.18   35.21   40.24");
  EXPECT_EQ(Line(30), "   Ladenpreis-Grafik   (X-Achse = Preise, Y-Achse = Gesamtumsatz/Gesamtkosten)");
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("F3 = DB-Grafik")) << t.Capture();
  t.Keys("F10 Escape");
  EXPECT_EQ(ExitStatus(), 0);
}

// The VGA edition's sheet: a blank row above the title, its 26 inputs with
// the rates, the results with the thresholds it marks, DB-Grafik on F3.
TEST_F(Programs, LorapixShowsItsSheetOn43Rows) {
  TmuxSession& t = StartSheet(LORAPIX, 80, 43);
  EXPECT_EQ(Snapshot(), FirstVgaScreen);
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("ESC=Abbruch, Dateiname OHNE '.DAT':")) << t.Capture();
  t.Keys("Escape");
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_THAT(t.Capture(), ContainsBytes("Auf Wiedersehen"));
}

TEST_F(Programs, LorapixIn25RowsShowsTheNoticeUntilTheWindowGrows) {
  TmuxSession& t = Start(LORAPIX, 80, 25);
  ASSERT_TRUE(t.WaitFor("Fenster zu klein")) << t.Capture();
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("F10 = Ende")));
  t.Resize(80, 43);
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  EXPECT_THAT(Line(32), ContainsBytes("F3 = DB-Grafik")) << t.Capture();
}

TEST_F(Programs, AResizeRedrawsTheSheetWithNothingLost) {
  TmuxSession& t = StartSheet();
  t.Type("24.80");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("24.80")) << t.Capture();
  t.Resize(100, 30);
  ASSERT_TRUE(t.WaitUntil([&] { return t.Query("#{window_width}") == "100"; }));
  t.Resize(60, 20);
  ASSERT_TRUE(t.WaitFor("Fenster zu klein")) << t.Capture();
  t.Type("2500");  // typed while the notice shows: discarded
  // The keys are read in order: once the warning of F10 shows, "2500" has
  // been read too, before the window grows (tmux may otherwise pass the
  // keys on after the resize). Another key withdraws the warning.
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("nicht gesichert")) << t.Capture();
  t.Type("x");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Capture().find("gesichert") == std::string::npos; })) << t.Capture();
  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  EXPECT_THAT(Line(3), ContainsBytes("Ladenpreis.............     24.80")) << t.Capture();
  EXPECT_THAT(Line(2), StartsWith(" ┌───"));
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("2500")));
}

// A terminal type without a terminfo entry (common over ssh from a newer
// terminal) is named as the reason, not taken for a missing terminal.
TEST_F(Programs, AnUnknownOrMissingTerminalTypeIsNamed) {
  const struct {
    const char* before;
    const char* message;
  } cases[] = {
      {"TERM=no-such-term ", "LORANDIX: Das Terminal \"no-such-term\" ist unbekannt"},
      {"env -u TERM ", "LORANDIX: Der Terminaltyp ist unbekannt (TERM ist nicht gesetzt)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    TmuxSession& t = Start(LORANDIX, 80, 25, "xterm-256color", c.before);
    EXPECT_EQ(ExitStatus(), 2);
    EXPECT_THAT(t.Capture(), ContainsBytes(c.message));
  }
}

TEST_F(Programs, AFolderThatCannotBeWrittenEndsOnTheFatalErrorScreen) {
  // The folder is removed under the program's feet: nothing can be created.
  Start(LORANDIX, 80, 25, "xterm-256color", "rm -r \"$PWD\" && ");
  EXPECT_EQ(ExitStatus(), 1);
  EXPECT_EQ(Snapshot(), R"(Programmabbruch durch technischen Fehler
========================================

Technische Voraussetzungen

- IBM-PS/2  mit VGA  640 x 480 color
- IBM-XT/AT mit EGA  640 x 350 color
- IBM XT/AT mit CGA  640 x 200 s/w
- Drucker am Anschluß LPT 1

Fehler-Nr. 76
Pfad nicht gefunden
[exit 1])");
}

TEST_F(Programs, AProbeNameTakenByAPipeOrALinkIsLeftAlone) {
  TempDir outside;
  outside.Write("fremd.txt", "fremde Daten");
  ASSERT_EQ(::mkfifo((dir / "X2345678.ABC").c_str(), 0600), 0);
  std::filesystem::create_symlink(outside / "fremd.txt", dir / "x2345678.abc");
  StartSheet();
  EXPECT_EQ(EndUnchanged(), 0);
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "X2345678.ABC"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "x2345678.abc"));
  EXPECT_EQ(outside.Read("fremd.txt"), "fremde Daten");
}

// The shipped sample loaded, F7, L and G, F10: the chart in the terminal
// (block symbols: tmux draws no pixels) with its head line, axis figures and
// caption as text in their cells, the clock running in the head line, and
// LORANDIX.PNG beside the file; Esc brings the sheet back.
TEST_F(Programs, F7OnTheSampleShowsTheChartAndWritesThePicture) {
  std::filesystem::copy_file(SAMPLE_DAT, dir.Path() / "LORANDIX.DAT");
  TmuxSession& t = StartSheet(LORANDIX, 80, 26);
  ASSERT_NO_FATAL_FAILURE(AskForSamplePriceChart(t));
  ASSERT_TRUE(t.WaitUntil([&] { return dir.Exists("LORANDIX.PNG"); })) << t.Capture();
  ASSERT_TRUE(t.WaitUntil([&] {
    const std::string screen = t.Capture();
    return screen.find("F10 = Ende") == std::string::npos && screen.find("Grafik anzeigen") == std::string::npos &&
           screen.find("\u2594") != std::string::npos;
  })) << t.Capture();
  EXPECT_EQ(dir.Read("LORANDIX.PNG").substr(1, 3), "PNG");
  // 80 x 25 cells for the 30 text rows of the chart: each text in the row
  // that holds its middle, in its own columns.
  EXPECT_THAT(Line(1), StartsWith("   Die Uckermark zu Fu\u00df - Wanderf\u00fchrer, 2. Auflage"));
  EXPECT_EQ(Line(3).substr(0, 12), "    54530.96") << Line(3);
  EXPECT_EQ(Line(19).substr(0, 12), "     9088.49") << Line(19);
  // The x axis' ticks reach into the row of its figures, ending after each.
  EXPECT_EQ(Line(23), "                         10.06\u2594          20.12\u2594          30.18\u2594          40.24\u2594");
  EXPECT_EQ(Line(25), "   Ladenpreis-Grafik   (X-Achse = Preise, Y-Achse = Gesamtumsatz/Gesamtkosten)");
  const std::string clock = Line(1).substr(Line(1).size() - 8);
  EXPECT_TRUE(t.WaitUntil([&] { return Line(1).substr(Line(1).size() - 8) != clock; })) << "the clock runs: " << clock;
  t.Keys("x");  // ignored: the chart stays
  std::this_thread::sleep_for(300ms);
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("F10 = Ende")));
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  EXPECT_THAT(Line(3), StartsWith(" │ Ladenpreis............. 24.8"));
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("\u2594"))) << "nothing of the chart is left";
  t.Keys("F10 Escape");
  EXPECT_EQ(ExitStatus(), 0);
}

// The chart as block symbols while the window shrinks below the screen's
// size and grows again: the notice instead of texts with characters lost,
// then the chart whole, its clock running.
TEST_F(Programs, AChartInAShrunkenWindowGivesWayToTheNotice) {
  std::filesystem::copy_file(SAMPLE_DAT, dir.Path() / "LORANDIX.DAT");
  TmuxSession& t = StartSheet(LORANDIX, 80, 25);
  ASSERT_NO_FATAL_FAILURE(AskForSamplePriceChart(t));
  const std::string head = "   Die Uckermark zu Fu\u00df - Wanderf\u00fchrer, 2. Auflage";
  ASSERT_TRUE(t.WaitUntil([&] { return Line(1).starts_with(head); })) << t.Capture();

  t.Resize(70, 20);
  ASSERT_TRUE(t.WaitFor("Fenster zu klein: bitte auf mindestens 80 x 25 Zeichen vergr\u00f6\u00dfern")) << t.Capture();
  std::this_thread::sleep_for(1200ms);  // a tick of the clock leaves the notice standing
  EXPECT_THAT(t.Capture(), ContainsBytes("Fenster zu klein"));
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("Wanderf")));

  t.Resize(80, 25);
  ASSERT_TRUE(t.WaitUntil([&] { return Line(1).starts_with(head); })) << t.Capture();
  EXPECT_THAT(t.Capture(), Not(ContainsBytes("Fenster zu klein")));
  EXPECT_THAT(t.Capture(), ContainsBytes("Ladenpreis-Grafik"));
  const std::string clock = Line(1).substr(Line(1).size() - 8);
  EXPECT_TRUE(t.WaitUntil([&] { return Line(1).substr(Line(1).size() - 8) != clock; })) << "the clock runs: " << clock;
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  t.Keys("F10 Escape");
  EXPECT_EQ(ExitStatus(), 0);
}

// The line that goes with the sample's chart where chafa or libpng is
// missing or LORANDIX.PNG cannot be written, in both editions: without
// chafa the only line, at the top, with chafa in the last row under the
// chart; the true sentence, whole on its line. Esc gives the sheet back.
TEST_F(Programs, TheChartsLineSaysWhatBecameOfThePicture) {
  struct Case {
    const char* what;
    const char* program;
    int rows;
    std::string hidden;  // LD_LIBRARY_PATH
    bool folder;         // LORANDIX.PNG is a folder
    int row;             // where the line stands
    std::string line;
    bool written;
  };
  const std::string noChafa = WITHOUT_CHAFA, noPng = WITHOUT_PNG;
  const Case cases[] = {
      {"no chafa, written", LORANDIX, 25, noChafa, false, 1,
       "Für die Grafik fehlt libchafa. Sie steht in LORANDIX.PNG. Weiter mit Esc.", true},
      {"no chafa, no libpng", LORANDIX, 25, noChafa + ":" + noPng, false, 1,
       "Für die Grafik fehlt libchafa; LORANDIX.PNG nicht geschrieben: libpng fehlt.", false},
      {"no chafa, a folder LORANDIX.PNG", LORANDIX, 25, noChafa, true, 1,
       "Für die Grafik fehlt libchafa; LORANDIX.PNG nicht geschrieben: Fehler-Nr. 75.", false},
      {"chafa, no libpng", LORANDIX, 25, noPng, false, 25, "LORANDIX.PNG nicht geschrieben: libpng fehlt.", false},
      {"chafa, a folder LORANDIX.PNG", LORANDIX, 25, "", true, 25, "LORANDIX.PNG nicht geschrieben: Fehler-Nr. 75.",
       false},
      {"chafa, written", LORANDIX, 25, "", false, 25, "", true},
      {"lorapix, chafa, a folder LORANDIX.PNG", LORAPIX, 43, "", true, 43,
       "LORANDIX.PNG nicht geschrieben: Fehler-Nr. 75.", false},
      {"lorapix, no chafa, written", LORAPIX, 43, noChafa, false, 1,
       "Für die Grafik fehlt libchafa. Sie steht in LORANDIX.PNG. Weiter mit Esc.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir.Path() / "LORANDIX.PNG");
    if (c.folder) std::filesystem::create_directory(dir.Path() / "LORANDIX.PNG");
    std::filesystem::copy_file(SAMPLE_DAT, dir.Path() / "LORANDIX.DAT", std::filesystem::copy_options::overwrite_existing);
    TmuxSession& t = Start(c.program, 80, c.rows, "xterm-256color",
                           c.hidden.empty() ? "" : "LD_LIBRARY_PATH=" + ShellQuote(c.hidden) + " ");
    ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
    ASSERT_NO_FATAL_FAILURE(AskForSamplePriceChart(t));
    const bool chafa = c.row != 1;
    ASSERT_TRUE(t.WaitUntil([&] {
      const std::string screen = t.Capture();
      return screen.find("Grafik anzeigen") == std::string::npos &&
             (chafa ? screen.find("Ladenpreis-Grafik") : screen.find("libchafa")) != std::string::npos;
    })) << t.Capture();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Line(c.row), c.line) << t.Capture();
    if (!chafa) {
      EXPECT_EQ(Line(2), "") << "one line";
    }
    EXPECT_EQ(std::filesystem::is_regular_file(dir.Path() / "LORANDIX.PNG"), c.written);
    EXPECT_EQ(std::filesystem::is_directory(dir.Path() / "LORANDIX.PNG"), c.folder) << "a folder stays";
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
    t.Keys("F10 Escape");
    EXPECT_EQ(ExitStatus(), 0);
  }
}

// LORANDIX_GRAFIK names how charts reach the terminal: "sixel" inside tmux
// goes through passthrough to the terminal outside; this test's tmux has
// none that answers, so the chart comes as block symbols with a note in the
// last row instead of a blank window. "zeichen" is block symbols anyway.
TEST_F(Programs, TheProtocolVariableDecidesHowTheChartIsSent) {
  for (const char* word : {"sixel", "zeichen"}) {
    SCOPED_TRACE(word);
    std::filesystem::copy_file(SAMPLE_DAT, dir.Path() / "LORANDIX.DAT", std::filesystem::copy_options::overwrite_existing);
    TmuxSession& t = Start(LORANDIX, 80, 26, "xterm-256color", std::string("LORANDIX_GRAFIK=") + word + " ");
    ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
    ASSERT_NO_FATAL_FAILURE(AskForSamplePriceChart(t));
    ASSERT_TRUE(t.WaitUntil([&] { return dir.Exists("LORANDIX.PNG"); })) << t.Capture();
    ASSERT_TRUE(t.WaitUntil([&] { return t.Capture().find("Grafik anzeigen") == std::string::npos; })) << t.Capture();
    std::this_thread::sleep_for(300ms);
    EXPECT_THAT(t.Capture(), ContainsBytes("Ladenpreis-Grafik"));
    EXPECT_EQ(Line(26), std::string(word) == "sixel" ? "tmux l\u00e4sst keine Bildpunkte durch: set -g allow-passthrough on" : "")
        << t.Capture();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
    t.Keys("F10 Escape");
    EXPECT_EQ(ExitStatus(), 0);
    std::filesystem::remove(dir.Path() / "LORANDIX.PNG");
  }
}

}  // namespace
}  // namespace lora::testing
