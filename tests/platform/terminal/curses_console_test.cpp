// The console on a terminal type of choice, writing into a file: what it
// sends for a screen, a change, the cursor and the end, byte for byte.
#include "platform/terminal/curses_console.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/png_picture.h"
#include "platform/terminal/raster_view.h"
#include "platform/terminal/terminfo.h"
#include "tests/matchers.h"
#include "tests/platform/terminal/picture_decoder.h"
#include "tests/platform/terminal/test_texts.h"
#include "tests/platform/terminal/test_waiting.h"
#include "tests/platform/terminal/virtual_terminal.h"

namespace lora::platform {
namespace {

using lora::testing::ContainsBytes;
using ::testing::Not;

using lora::testing::Attr;
using terminal::ColourScheme;
namespace colour = lora::testing::colour;

// The bytes sent where `there`, not sent otherwise.
::testing::Matcher<const std::string&> BytesThereIf(bool there, const std::string& bytes) {
  if (there) return ContainsBytes(bytes);
  return Not(ContainsBytes(bytes));
}

// A screen of the sheet's kind: white on blue with a box frame, labels and
// values, two key lines on light red.
TextScreen SheetScreen() {
  TextScreen s(25);
  s.SetColor(colour::BrightWhite, colour::Blue);
  s.Clear();
  s.Locate(1, 4);
  s.Print(Utf8ToCp437("Kalkulation für Bücher                                    12:34:56 1"));
  s.Locate(2, 2);
  s.Print(Utf8ToCp437("┌" + std::string() ));
  for (int c = 3; c < 79; ++c) s.Print(Utf8ToCp437(c == 38 ? "┬" : "─"));
  s.Print(Utf8ToCp437("┐"));
  for (int r = 3; r <= 22; ++r) {
    for (int c : {2, 38, 79}) {
      s.Locate(r, c);
      s.Print(Utf8ToCp437("│"));
    }
    s.Locate(r, 4);
    s.Print(Utf8ToCp437("Eingabe Nr. " + std::to_string(r - 2)));
    s.Locate(r, 28);
    s.Print("    24.80");
    s.Locate(r, 40);
    s.Print(Utf8ToCp437("Ergebnis Größe " + std::to_string(r - 2)));
    s.Locate(r, 61);
    s.Print("        1,234.500");
  }
  s.Locate(23, 2);
  s.Print(Utf8ToCp437("└"));
  for (int c = 3; c < 79; ++c) s.Print(Utf8ToCp437(c == 38 ? "┴" : "─"));
  s.Print(Utf8ToCp437("┘"));
  s.SetColor(colour::BrightWhite, colour::LightRed);
  s.Locate(24, 4);
  s.Print(" F1 Hilfe  F2 Titel  F3 Konstanten  F4 Rechnen  F5 Sichern ");
  s.Locate(25, 4);
  s.Print(" F6 Laden  F7 Grafik  F8 Drucken  F9 Stückkosten  F10 Ende ");
  s.SetColor(colour::BrightWhite, colour::Blue);
  s.Locate(3, 28);
  return s;
}

class ConsoleOnFile : public ::testing::Test {
 protected:
  // Every wait of the console goes by the test's clock. `ask`: the console
  // asks the terminal what it shows.
  void Start(const char* term, int lines = 25, int columns = 80, bool ask = false,
             const terminal::TerminalCapabilities* capabilities = nullptr,
             std::optional<terminal::PixelProtocol> pictures = {}) {
    TearDown();
    ::setenv("LINES", std::to_string(lines).c_str(), 1);
    ::setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    out_ = std::tmpfile();
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    in_ = ::fdopen(keys[0], "r");
    keys_ = keys[1];
    ASSERT_NE(out_, nullptr);
    ASSERT_NE(in_, nullptr);
    CursesConsole::Options options{out_, in_, term};
    options.askTerminal = ask;
    options.capabilities = capabilities;
    options.waiting = clock_.Clock();
    options.texts = terminal::TestTexts();
    options.pictures = pictures;
    console_ = std::make_unique<CursesConsole>(options);
    Sent();
  }
  void TearDown() override {
    console_.reset();
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
    if (keys_ >= 0) ::close(keys_);
    keys_ = -1;
    out_ = in_ = nullptr;
    mark_ = 0;
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
  }
  // What was sent since the last call.
  std::string Sent() {
    struct stat st {};
    ::fstat(fileno(out_), &st);
    std::string bytes(static_cast<std::size_t>(st.st_size) - mark_, '\0');
    if (!bytes.empty()) ::pread(fileno(out_), bytes.data(), bytes.size(), static_cast<off_t>(mark_));
    mark_ = static_cast<std::size_t>(st.st_size);
    return bytes;
  }

  // Bytes as the terminal sends them when keys are pressed.
  void Type(const std::string& bytes) { ASSERT_EQ(::write(keys_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  terminal::TestWaiting clock_;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  int keys_ = -1;
  std::size_t mark_ = 0;
  std::unique_ptr<CursesConsole> console_;
};

TEST_F(ConsoleOnFile, SendsOnlyWhatChanged) {
  Start("xterm-256color");
  TextScreen s = SheetScreen();
  console_->Present(s);
  const std::string full = Sent();
  EXPECT_THAT(full, ContainsBytes("Ergebnis Größe 20"));
  EXPECT_THAT(full, ContainsBytes("┌───"));

  console_->Present(s);
  EXPECT_EQ(Sent(), "") << "nothing changed, nothing sent";

  s.Put(10, 30, Cell{0x84, Attr(colour::BrightWhite, colour::Red)});  // ä
  s.Locate(10, 31);
  console_->Present(s);
  const std::string one = Sent();
  EXPECT_THAT(one, ContainsBytes("ä"));
  EXPECT_THAT(one, Not(ContainsBytes("Eingabe"))) << "only the changed cell";
  // The move, the colours, the glyph and the attribute reset that ends every update.
  EXPECT_LT(one.size(), 64u);

  s.Locate(12, 5);
  console_->Present(s);
  const std::string move = Sent();
  EXPECT_NE(move, "");
  EXPECT_LT(move.size(), 12u) << "a cursor move alone";

  // A digit far from the cursor, which goes back to the first field.
  s.Put(20, 70, Cell{'7', Attr(colour::BrightWhite, colour::Blue)});
  s.Locate(3, 28);
  console_->Present(s);
  const std::string apart = Sent();
  EXPECT_THAT(apart, ContainsBytes("7"));
  EXPECT_LT(apart.size(), 64u);

  RecordProperty("full_sheet_bytes", static_cast<int>(full.size()));
  RecordProperty("one_cell_and_cursor_bytes", static_cast<int>(one.size()));
  std::printf("bytes sent, xterm-256color: full sheet %zu; one cell, cursor behind it %zu; one cell, cursor "
              "elsewhere %zu; cursor move alone %zu\n",
              full.size(), one.size(), apart.size(), move.size());
}

// A chart over a blanked window; the clock changing its head line redraws
// the picture over itself without blanking (no flicker); an unchanged one
// sends nothing; the sheet comes back whole.
TEST_F(ConsoleOnFile, ARasterIsDrawnOverItselfWhenItChanges) {
  if (!terminal::ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  Start("xterm-256color");
  const TextScreen sheet = SheetScreen();
  console_->Present(sheet);
  Sent();
  Raster chart(*GeometryOfMode(12));
  chart.Box(0, 0, 639, 479, 9);
  chart.Text(1, 70, "09:30:00", 12);
  const std::string clear = "\x1b[H\x1b[2J";
  console_->ShowRaster(chart);
  const std::string first = Sent();
  EXPECT_THAT(first, ContainsBytes(clear)) << "the window is blanked first";
  EXPECT_THAT(first, ContainsBytes("\x1b[1;1H"));

  console_->ShowRaster(chart);
  EXPECT_EQ(Sent(), "") << "an unchanged picture is not sent again";

  chart.Text(1, 70, "09:30:01", 12);
  console_->ShowRaster(chart);
  const std::string tick = Sent();
  EXPECT_THAT(tick, ContainsBytes("\x1b[1;1H")) << "the changed row is sent";
  EXPECT_THAT(tick, Not(ContainsBytes("\x1b[2;1H"))) << "and no other";
  EXPECT_THAT(tick, ContainsBytes("09:30:01")) << "the clock as characters";
  EXPECT_THAT(tick, Not(ContainsBytes(clear))) << "without blanking the window";

  ::raise(SIGWINCH);  // the window changed: the picture again, over a blanked window
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(10)), std::nullopt);
  const std::string resized = Sent();
  EXPECT_THAT(resized, ContainsBytes(clear));
  EXPECT_THAT(resized, ContainsBytes("\x1b[1;1H"));

  console_->Present(sheet);
  EXPECT_THAT(Sent(), ContainsBytes("Ergebnis Größe 20")) << "the sheet back whole";
}

TEST_F(ConsoleOnFile, CursorShapeAndVisibility) {
  Start("xterm-256color");
  TextScreen s = SheetScreen();
  s.SetCursorShape(12, 13);  // overwrite
  console_->Present(s);
  EXPECT_THAT(Sent(), ContainsBytes("\x1b[3 q")) << "underline";
  s.SetCursorShape(10, 13);  // insert
  console_->Present(s);
  EXPECT_THAT(Sent(), ContainsBytes("\x1b[1 q")) << "block";
  s.SetCursorShape(11, 13);
  console_->Present(s);
  EXPECT_EQ(Sent(), "") << "still a block";
  s.SetCursorVisible(false);
  console_->Present(s);
  EXPECT_THAT(Sent(), ContainsBytes("\x1b[?25l"));
  s.SetCursorVisible(true);
  console_->Present(s);
  const std::string back = Sent();
  EXPECT_THAT(back, ContainsBytes("\x1b[?25h"));
  EXPECT_THAT(back, ContainsBytes("\x1b[1 q")) << "the shape again after cnorm";
  console_->Finish(s);
  EXPECT_THAT(Sent(), ContainsBytes("\x1b[2 q")) << "shape reset at the end";
}

TEST_F(ConsoleOnFile, TerminalWithoutCursorShapesUsesVeryVisible) {
  Start("screen");  // no Ss; cvvis differs from cnorm
  TextScreen s = SheetScreen();
  s.SetCursorShape(10, 13);
  console_->Present(s);
  EXPECT_THAT(Sent(), ContainsBytes("\x1b[34l")) << "cvvis for the insert cursor";
  s.SetCursorShape(12, 13);
  console_->Present(s);
  EXPECT_THAT(Sent(), ContainsBytes("\x1b[34h")) << "cnorm for the overwrite cursor";
}

TEST_F(ConsoleOnFile, FinishLeavesTheFinalLines) {
  Start("xterm-256color");
  console_->Present(SheetScreen());
  TextScreen bye(25);
  bye.PrintLine(Utf8ToCp437("Auf Wiedersehen – äöü ß"));
  bye.Locate(3, 1);
  bye.Print(Utf8ToCp437("┌─┐ §"));
  console_->Finish(bye);
  const std::string sent = Sent();
  const std::size_t rmcup = sent.find("\x1b[?1049l");
  const std::size_t lines = sent.find("Auf Wiedersehen  äöü ß\n\n┌─┐ §\n");
  ASSERT_THAT(sent, ContainsBytes("\x1b[?1049l")) << "full-screen mode ends (rmcup)";
  ASSERT_THAT(sent, ContainsBytes("Auf Wiedersehen  äöü ß\n\n┌─┐ §\n"))
      << "the en dash is not in code page 437 and is dropped";
  EXPECT_LT(rmcup, lines) << "lines go to the normal screen, after full-screen mode ends";
  EXPECT_THAT(sent, ::testing::EndsWith("┌─┐ §\n"));

  console_->Finish(bye);
  console_.reset();
  EXPECT_EQ(Sent(), "") << "finishing twice and the destructor send nothing more";
}

// The keypad is switched to application mode while the program runs and
// back at the end (rmkx), as is xterm's Alt as Esc; after the alternate
// screen is left, so that the shell gets its cursor keys back.
TEST_F(ConsoleOnFile, KeypadAndAltModesAreResetAtTheEnd) {
  mark_ = 0;
  Start("xterm-256color");
  mark_ = 0;
  const std::string start = Sent();
  EXPECT_THAT(start, ContainsBytes("\x1b[?1h\x1b=")) << "keypad on (smkx)";
  EXPECT_THAT(start, ContainsBytes("\x1b[?1036h")) << "Alt as Esc";
  console_->Present(SheetScreen());
  Sent();
  console_->Finish(SheetScreen());
  const std::string end = Sent();
  const std::size_t rmcup = end.find("\x1b[?1049l");
  const std::size_t keypadOff = end.find("\x1b[?1l\x1b>");
  ASSERT_THAT(end, ContainsBytes("\x1b[?1l\x1b>")) << "keypad off (rmkx)";
  EXPECT_LT(rmcup, keypadOff);
  EXPECT_THAT(end, ContainsBytes("\x1b[?1036r")) << "Alt as it was";
}

// kitty keeps its pictures over the text: the picture is deleted when the
// sheet comes back, through tmux wrapped for passthrough.
TEST_F(ConsoleOnFile, TheKittyPictureIsRemovedWhenTheSheetReturns) {
  for (bool tmux : {false, true}) {
    SCOPED_TRACE(tmux ? "inside tmux" : "kitty");
    terminal::TerminalCapabilities kitty;
    kitty.colours = 256;
    kitty.pixels = terminal::PixelProtocol::Kitty;
    kitty.insideTmux = tmux;
    kitty.tmuxPassthrough = tmux;
    const std::string remove = terminal::RemovePictureBytes(kitty);
    ASSERT_FALSE(remove.empty());
    ::setenv("LINES", "25", 1);
    ::setenv("COLUMNS", "80", 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    CursesConsole::Options options{out_, in_, "xterm-256color"};
    options.capabilities = &kitty;
    options.waiting = clock_.Clock();
    console_ = std::make_unique<CursesConsole>(options);
    const TextScreen sheet = SheetScreen();
    console_->Present(sheet);
    EXPECT_THAT(Sent(), Not(ContainsBytes(remove))) << "no picture yet";
    Raster chart(*GeometryOfMode(12));
    console_->ShowRaster(chart);
    Sent();
    console_->Present(sheet);
    const std::string back = Sent();
    const std::size_t removed = back.find(remove);
    EXPECT_THAT(back, ContainsBytes(remove)) << "the picture deleted";
    EXPECT_LT(removed, back.find("Ergebnis Größe 20")) << "before the sheet is drawn";
    console_->Present(sheet);
    EXPECT_THAT(Sent(), Not(ContainsBytes(remove))) << "once";
    TearDown();
  }
}

// A chart drawn anew over a blanked window (the window changed) first
// deletes the kitty picture that stood there: blanking the window leaves
// kitty's images, and the old one would show beside or under the new one.
TEST_F(ConsoleOnFile, TheOldKittyPictureIsRemovedBeforeTheChartIsDrawnAnew) {
  if (!PngAvailable()) GTEST_SKIP() << "libpng16.so.16 is not installed";
  terminal::TerminalCapabilities kitty;
  kitty.colours = 256;
  kitty.pixels = terminal::PixelProtocol::Kitty;
  kitty.pixelsNamed = true;
  Start("xterm-256color", 25, 80, false, &kitty);
  console_->Present(SheetScreen());
  Raster chart(*GeometryOfMode(12));
  chart.Box(0, 0, 639, 479, 9);
  console_->ShowRaster(chart);
  Sent();
  ::raise(SIGWINCH);
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(10)), std::nullopt);
  const std::string again = Sent();
  const std::size_t removed = again.find(terminal::RemovePictureBytes(kitty));
  ASSERT_THAT(again, ContainsBytes(terminal::RemovePictureBytes(kitty))) << "the old picture deleted";
  EXPECT_LT(removed, again.find("\x1b_Ga=T")) << "before the new one comes";
}

// A chart as block symbols in a window narrower or lower than the screen
// would lose characters of its texts in shared cells: the notice stands
// instead, also when the clock in its head line changes.
TEST_F(ConsoleOnFile, AChartAsSymbolsInASmallWindowShowsTheNotice) {
  if (!terminal::ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  Raster chart(*GeometryOfMode(12));
  chart.Box(0, 0, 639, 479, 9);
  chart.Text(1, 4, "Die Eifel - Wanderf\x81hrer", 12);
  const struct {
    int lines, columns;
    bool notice;
  } cases[] = {{20, 70, true}, {25, 79, true}, {24, 80, true}, {25, 80, false}, {30, 100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.lines));
    Start("xterm-256color", c.lines, c.columns);
    chart.Text(1, 70, "09:30:00", 12);
    console_->ShowRaster(chart);
    const std::string first = Sent();
    EXPECT_THAT(first, BytesThereIf(c.notice, "Fenster zu klein"));
    EXPECT_THAT(first, BytesThereIf(!c.notice, "09:30:00"));
    chart.Text(1, 70, "09:30:01", 12);
    console_->ShowRaster(chart);
    const std::string tick = Sent();
    EXPECT_THAT(tick, BytesThereIf(!c.notice, "09:30:01"));
    EXPECT_THAT(tick, Not(ContainsBytes("\x1b[2;1H"))) << "only the clock's row, if anything";
    Type("x");
    EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)).has_value(), !c.notice)
        << "keys reach the program only while the chart is shown";
    TearDown();
  }
}

// Under a chart drawn, in the window's last row that the picture leaves
// free, a line says when its file could not be made, cut short of the last
// column: sent with the whole picture only, not again with the clock's
// tick, and not with the next chart once the sheet was back.
TEST_F(ConsoleOnFile, AFileThatCouldNotBeMadeIsNamedUnderTheChart) {
  using Outcome = RasterFile::Outcome;
  struct Case {
    const char* what;
    terminal::PixelProtocol pixels;
    int lines, columns;
    RasterFile file;
    std::string note;
  };
  const Case cases[] = {
      {"sixel, not written", terminal::PixelProtocol::Sixel, 25, 80, {Outcome::Failed, 75}, "BILD.PNG: Fehler 75"},
      {"sixel, no libpng, a larger window", terminal::PixelProtocol::Sixel, 40, 120, {Outcome::NoLibrary},
       "BILD.PNG fehlt libpng"},
      {"sixel, a narrow window", terminal::PixelProtocol::Sixel, 25, 12, {Outcome::Failed, 75}, "BILD.PNG: F"},
      {"sixel, written", terminal::PixelProtocol::Sixel, 25, 80, {Outcome::Written}, ""},
      {"symbols, not written", terminal::PixelProtocol::None, 25, 80, {Outcome::Failed, 61}, "BILD.PNG: Fehler 61"},
      {"symbols, written", terminal::PixelProtocol::None, 25, 80, {Outcome::Written}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.pixels == terminal::PixelProtocol::None && !terminal::ChafaAvailable()) continue;
    terminal::TerminalCapabilities caps;
    caps.colours = 256;
    caps.pixels = c.pixels;
    caps.pixelsNamed = true;
    Start("xterm-256color", c.lines, c.columns, false, &caps);
    const TextScreen sheet = SheetScreen();
    console_->Present(sheet);
    Sent();
    Raster chart(*GeometryOfMode(12));
    chart.Box(0, 0, 639, 479, 9);
    chart.Text(1, 70, "09:30:00", 12);
    console_->NoteRasterFile(c.file);
    console_->ShowRaster(chart);
    const testing::Replay shown = testing::ReplayBytes(Sent());
    EXPECT_EQ(shown.Text(c.lines, 1, c.columns), c.note) << "the last row";
    chart.Text(1, 70, "09:30:01", 12);
    console_->ShowRaster(chart);
    EXPECT_EQ(testing::ReplayBytes(Sent()).Text(c.lines, 1, c.columns), "") << "a tick leaves the row alone";
    console_->Present(sheet);
    Sent();
    console_->ShowRaster(chart);
    EXPECT_EQ(testing::ReplayBytes(Sent()).Text(c.lines, 1, c.columns), "") << "the next chart, nothing told";
    TearDown();
  }
}

TEST_F(ConsoleOnFile, SmallTerminalShowsTheNoticeAndAsksToGrow) {
  Start("xterm-256color", 24, 100);
  TextScreen s = SheetScreen();
  console_->Present(s);
  const std::string notice = Sent();
  EXPECT_THAT(notice, ContainsBytes("\x1b[8;25;100t")) << "grow to 25 rows, keep the width";
  EXPECT_THAT(notice, ContainsBytes("Fenster zu klein: bitte auf mindestens 80 x 25 Zeichen vergrößern"));
  EXPECT_THAT(notice, ContainsBytes("F10 = Programmende"));
  EXPECT_THAT(notice, Not(ContainsBytes("Eingabe"))) << "not the screen";
  console_->TextModeChanged(43);
  EXPECT_THAT(Sent(), ContainsBytes("\x1b[8;43;100t")) << "grow to 43 rows, keep the width";
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(0)), std::nullopt);
}

// The window grows from too small to large enough: the screen comes on a
// blank window, at the top left, and nothing of the notice's blue stays
// beside or below it. The window's size is the pseudo-terminal's the keys
// come from; what the terminal shows after the resize is replayed.
TEST_F(ConsoleOnFile, AWindowGrownPastTheNoticeShowsTheScreenOnABlankWindow) {
  winsize small{};
  small.ws_row = 24;
  small.ws_col = 100;
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &small), 0);
  ::setenv("LINES", "24", 1);
  ::setenv("COLUMNS", "100", 1);
  out_ = std::tmpfile();
  in_ = ::fdopen(slave, "r");
  CursesConsole::Options options{out_, in_, "xterm-256color"};
  options.waiting = clock_.Clock();
  options.texts = terminal::TestTexts();
  console_ = std::make_unique<CursesConsole>(options);
  console_->Present(SheetScreen());
  EXPECT_THAT(Sent(), ContainsBytes("Fenster zu klein"));

  winsize large = small;
  large.ws_row = 30;
  ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &large), 0);
  ::raise(SIGWINCH);
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(10)), std::nullopt);
  testing::VirtualTerminal shown(30, 100);
  shown.Feed(Sent());
  EXPECT_EQ(shown.At(2, 2).glyph, "┌") << "the screen at the top left";
  int blue = 0;
  for (int r = 1; r <= 30; ++r)
    for (int c = 1; c <= 100; ++c)
      if (r > 25 || c > 80) blue += testing::VirtualTerminal::Seen(shown.At(r, c)).back != -1;
  EXPECT_EQ(blue, 0) << "cells beside or below the screen not blank";
  TearDown();
  ::close(master);
}

// Keys typed while the notice shows: the reason the session ends, or none.
struct NoticeCase {
  const char* what;
  int unsaved;  // -1: no query
  std::vector<std::string> keys;  // each pressed after the one before was read
  bool ends;
  bool warns;  // the notice says the calculation is not saved
};

TEST_F(ConsoleOnFile, F10InTheNoticeEndsWithoutLosingWork) {
  const std::string f10 = "\x1b[21~", alt0 = "\x1b" "0";
  const NoticeCase cases[] = {
      {"nothing unsaved: F10 ends at once", 0, {f10}, true, false},
      {"nothing unsaved: Alt+0 ends at once", 0, {alt0}, true, false},
      {"unsaved: the first F10 warns", 1, {f10}, false, true},
      {"unsaved: a second F10 ends", 1, {f10, f10}, true, true},
      {"unsaved: another key withdraws the warning", 1, {f10, "x", f10}, false, true},
      {"no query: taken as unsaved", -1, {f10}, false, true},
      {"Esc, Ctrl-C, Ctrl-Z, Enter and Alt+S are swallowed", 0, {"\x1b", "\x03", "\x1a", "\r", "\x1bs"}, false, false},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Start("xterm-256color", 24, 80);
    if (c.unsaved >= 0) console_->SetUnsavedChangesQuery([&c] { return c.unsaved == 1; });
    console_->Present(SheetScreen());
    Sent();
    bool ended = false;
    for (const std::string& key : c.keys) {
      SCOPED_TRACE("the key " + testing::Visible(key));
      Type(key);
      try {
        EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)), std::nullopt) << "no key reaches the program";
      } catch (const SessionEnded& e) {
        EXPECT_EQ(e.GetReason(), SessionEnded::Reason::UserEnded);
        ended = true;
        break;
      }
    }
    EXPECT_EQ(ended, c.ends);
    const std::string shown = Sent();
    EXPECT_THAT(shown, BytesThereIf(c.warns, "Die Kalkulation ist nicht gesichert!"));
    TearDown();
  }
}

TEST_F(ConsoleOnFile, KeysReachTheProgramWhileTheWindowFits) {
  Start("xterm-256color", 25, 80);
  console_->Present(SheetScreen());
  Type("\x1b[6~\x1bt\x1bsa");
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)), keys::PgDn);
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)), keys::AltT);
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)), "a") << "Alt+S is dropped";
}

TEST_F(ConsoleOnFile, TheInputGoingAwayEndsTheSession) {
  Start("xterm-256color");
  console_->Present(SheetScreen());
  ::close(keys_);
  keys_ = -1;
  try {
    console_->ReadKey(std::chrono::milliseconds(1000));
    ADD_FAILURE() << "no end";
  } catch (const SessionEnded& e) {
    EXPECT_EQ(e.GetReason(), SessionEnded::Reason::TerminalGone);
  }
}

// The query goes out as the console starts; the replies are taken from the
// keys whenever they come and never reach the program, keys around them do.
TEST_F(ConsoleOnFile, TheTerminalsRepliesAreReadWithTheKeysAndNeverTyped) {
  ::unsetenv("TMUX");
  Start("xterm-256color", 25, 80, true);
  mark_ = 0;
  const std::string start = Sent();
  EXPECT_THAT(start, ContainsBytes(terminal::QueryBytes(false))) << "asked at once";
  EXPECT_EQ(console_->Capabilities().pixels, terminal::PixelProtocol::None);
  console_->Present(SheetScreen());
  Type("7[6;20;10t8[?62;4c9");
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)), "7");
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)), "8");
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)), "9");
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)), std::nullopt) << "nothing of the replies is typed";
  const auto caps = console_->Capabilities();
  EXPECT_EQ(caps.pixels, terminal::PixelProtocol::Sixel) << "the attributes list 4";
  EXPECT_EQ(caps.cellWidth, 10);
  EXPECT_EQ(caps.cellHeight, 20);
}

// The query goes out as the console starts, inside tmux through
// passthrough as well, to reach the terminal outside.
TEST_F(ConsoleOnFile, TheQueryGoesOutAtTheStartInsideTmuxThroughPassthrough) {
  for (const bool tmux : {false, true}) {
    SCOPED_TRACE(tmux ? "inside tmux" : "a terminal of its own");
    if (tmux)
      ::setenv("TMUX", "/tmp/tmux-1/default,1,0", 1);
    else
      ::unsetenv("TMUX");
    Start("xterm-256color", 25, 80, true);
    mark_ = 0;
    const std::string start = Sent();
    EXPECT_THAT(start, ContainsBytes(terminal::QueryBytes(tmux)));
    EXPECT_THAT(start, BytesThereIf(tmux, terminal::PassthroughQueryBytes()));
    TearDown();
  }
  ::unsetenv("TMUX");
}

// A reply that comes after a picture was drawn without it decides the
// next picture: inside tmux the terminal outside, silent through the first
// chart, answers with kitty later, and the next chart is a kitty picture.
TEST_F(ConsoleOnFile, AReplyThatComesLateDecidesTheNextPicture) {
  ::setenv("TMUX", "/tmp/tmux-1/default,1,0", 1);
  Start("xterm-256color", 26, 80, true);
  console_->Present(SheetScreen());
  Type("\x1b[?1;2c");  // tmux's own reply
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(10)), std::nullopt);
  Sent();
  Raster chart(*GeometryOfMode(12));
  chart.Box(0, 0, 639, 479, 9);
  auto pictures = [this] {
    std::string out = Sent();
    const std::string again = terminal::PassthroughQueryBytes();
    if (out.starts_with(again)) out.erase(0, again.size());
    return testing::ReplayBytes(testing::Unwrap(out)).pictures;
  };
  console_->ShowRaster(chart);
  EXPECT_TRUE(pictures().empty()) << "no pixels while the outside is silent";
  console_->Present(SheetScreen());
  Type("\x1b_Gi=31;OK\x1b\\\x1b[?62;c");
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(10)), std::nullopt);
  Sent();
  console_->ShowRaster(chart);
  const auto later = pictures();
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].keys.at("f"), "100") << "a kitty picture";
  ::unsetenv("TMUX");
}

// A reply split over two reads some time apart is still a reply.
TEST_F(ConsoleOnFile, AReplyInPiecesIsNotTyped) {
  ::unsetenv("TMUX");
  Start("xterm-256color", 25, 80, true);
  console_->Present(SheetScreen());
  Type("[?62;");
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)), std::nullopt);
  Type("4c");
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(400)), std::nullopt);
  EXPECT_EQ(console_->Capabilities().pixels, terminal::PixelProtocol::Sixel);
}

// A picture asked for before the replies came waits for them, a short while
// after the query at most, and keeps the keys typed meanwhile. Inside tmux
// the terminal outside answers through passthrough, which tmux drops while
// no client shows the pane: it is asked again for the picture, and the
// picture waits for that answer within its bound.
TEST_F(ConsoleOnFile, APictureWaitsAShortWhileForTheReplies) {
  struct Case {
    const char* what;
    const char* tmux;  // $TMUX, nullptr: unset
    std::string replies;
    std::chrono::milliseconds later;  // from the query to the picture
    std::chrono::milliseconds until;  // the wait ends this long after the query; 0: no wait
    bool askedAgain;
  };
  using std::chrono::milliseconds;
  const std::string tmuxReply = "\x1b[?1;2c", outerReply = "\x1b[?62;22c";
  const char* tmux = "/tmp/tmux-1/default,1,0";
  const Case cases[] = {
      {"no reply: waits", nullptr, "", milliseconds(0), milliseconds(150), false},
      {"the reply came: no wait", nullptr, outerReply, milliseconds(0), milliseconds(0), false},
      {"long after the query: no wait", nullptr, "", milliseconds(1000), milliseconds(0), false},
      {"tmux, its own reply only: asks outside again and waits", tmux, tmuxReply, milliseconds(0), milliseconds(500),
       true},
      {"tmux, later, its own reply only: asks outside again and waits", tmux, tmuxReply, milliseconds(1000),
       milliseconds(1500), true},
      {"tmux, both replies: no wait", tmux, tmuxReply + outerReply, milliseconds(0), milliseconds(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tmux)
      ::setenv("TMUX", c.tmux, 1);
    else
      ::unsetenv("TMUX");
    const auto asked = clock_.Now();
    Start("xterm-256color", 25, 80, true);
    console_->Present(SheetScreen());
    Type(c.replies);
    EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(0)), std::nullopt);
    clock_.Advance(c.later);
    Type("5");
    const auto before = clock_.Now();
    Sent();
    Raster chart(*GeometryOfMode(12));
    console_->ShowRaster(chart);
    if (c.until > milliseconds(0))
      EXPECT_EQ(clock_.Since(asked), c.until) << "waits until then, no longer";
    else
      EXPECT_EQ(clock_.Since(before), milliseconds(0));
    EXPECT_EQ(Sent().starts_with(terminal::PassthroughQueryBytes()), c.askedAgain);
    console_->Present(SheetScreen());
    EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(0)), "5") << "the key typed meanwhile";
    TearDown();
  }
  ::unsetenv("TMUX");
}

// The replies to the query are read before the console ends, also when the
// program ends right after its start (a folder it cannot write on): what is
// left unread would be typed into the shell. The end waits for them no
// longer than a picture would.
TEST_F(ConsoleOnFile, AnEndRightAfterTheStartLeavesNoReplyForTheShell) {
  struct Case {
    const char* what;
    std::string replies;
    std::chrono::milliseconds later;  // from the query to the end
    std::chrono::milliseconds until;  // the end waits until this long after the query; 0: at once
  };
  using std::chrono::milliseconds;
  const Case cases[] = {
      {"the replies came, unread", "\x1b[6;20;10t\x1b[?62;4c", milliseconds(0), milliseconds(0)},
      {"no reply: waits", "", milliseconds(0), milliseconds(150)},
      {"some time after the start: waits the rest", "", milliseconds(100), milliseconds(150)},
      {"long after the start: no wait", "", milliseconds(1000), milliseconds(0)},
  };
  ::unsetenv("TMUX");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto asked = clock_.Now();
    Start("xterm-256color", 25, 80, true);
    console_->Present(SheetScreen());
    Type(c.replies);
    clock_.Advance(c.later);
    const auto before = clock_.Now();
    console_->Finish(SheetScreen());
    if (c.until > milliseconds(0))
      EXPECT_EQ(clock_.Since(asked), c.until) << "waits until then, no longer";
    else
      EXPECT_LE(clock_.Since(before), milliseconds(10)) << "ends as soon as the replies are in";
    ASSERT_EQ(::fcntl(fileno(in_), F_SETFL, O_NONBLOCK), 0);
    char left[64];
    EXPECT_EQ(::read(fileno(in_), left, sizeof left), -1) << "nothing left for the shell to read";
    TearDown();
  }
}

// Inside tmux the terminal outside is asked again while the sheet stands,
// once, when it has not answered a while after the start; its answer then
// decides the first picture, which does not wait: kitty outside is found
// whether or not tmux dropped the first query.
TEST_F(ConsoleOnFile, InsideTmuxTheTerminalOutsideIsAskedAgainWhileTheSheetStands) {
  ::setenv("TMUX", "/tmp/tmux-1/default,1,0", 1);
  Start("xterm-256color", 26, 80, true);
  console_->Present(SheetScreen());
  Type("\x1b[?1;2c");
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(100)), std::nullopt);
  EXPECT_THAT(Sent(), Not(ContainsBytes(terminal::PassthroughQueryBytes()))) << "not yet";
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(200)), std::nullopt);
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(0)), std::nullopt);
  EXPECT_EQ(Sent(), terminal::PassthroughQueryBytes()) << "asked again, once";
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(1000)), std::nullopt);
  EXPECT_EQ(Sent(), "");
  Type("\x1b_Gi=31;OK\x1b\\\x1b[?62;c");
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(10)), std::nullopt);
  const auto before = clock_.Now();
  Raster chart(*GeometryOfMode(12));
  console_->ShowRaster(chart);
  EXPECT_EQ(clock_.Since(before), std::chrono::milliseconds(0));
  const testing::Replay screen = testing::ReplayBytes(testing::Unwrap(Sent()));
  ASSERT_EQ(screen.pictures.size(), 1u);
  EXPECT_EQ(screen.pictures[0].keys.at("f"), "100") << "a kitty picture";
  ::unsetenv("TMUX");
}

// A protocol the user names inside tmux reaches the terminal outside only
// through passthrough: where the terminal outside never answers through it
// (passthrough is off), the chart comes as block symbols with a note in the
// last row instead of a blank window; where it answers, as named.
TEST_F(ConsoleOnFile, ANamedProtocolWithoutPassthroughFallsBackToSymbolsWithANote) {
  if (!terminal::ChafaAvailable()) GTEST_SKIP() << "libchafa.so.0 is not installed";
  ::setenv("TMUX", "/tmp/tmux-1/default,1,0", 1);
  for (const bool passthrough : {false, true}) {
    SCOPED_TRACE(passthrough ? "passthrough on" : "passthrough off");
    Start("xterm-256color", 26, 80, true, nullptr, terminal::PixelProtocol::Sixel);
    console_->Present(SheetScreen());
    Type(passthrough ? "\x1b[?1;2c\x1b[?62;4c" : "\x1b[?1;2c");
    EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(10)), std::nullopt);
    Sent();
    Raster chart(*GeometryOfMode(12));
    chart.Box(0, 0, 639, 479, 9);
    chart.Text(30, 4, "Ladenpreis-Grafik", 12);
    console_->ShowRaster(chart);
    std::string out = Sent();
    const std::string again = terminal::PassthroughQueryBytes();
    EXPECT_EQ(out.starts_with(again), !passthrough) << "asked again where the outside has not answered";
    if (out.starts_with(again)) out.erase(0, again.size());
    const testing::Replay screen = testing::ReplayBytes(testing::Unwrap(out));
    const std::string note = "Keine Pixel durch tmux";
    if (passthrough) {
      ASSERT_EQ(screen.pictures.size(), 1u) << "sixel through tmux";
      EXPECT_THAT(screen.Text(26, 1, static_cast<int>(note.size())), Not(ContainsBytes(note)));
    } else {
      EXPECT_EQ(screen.pictures.size(), 0u);
      EXPECT_THAT(out, Not(ContainsBytes("\x1bPtmux;\x1b\x1bP0"))) << "no sixel sent";
      EXPECT_NE(screen.Text(25, 4, 17), "") << "the caption as characters";
      EXPECT_EQ(screen.Text(25, 4, 17), "Ladenpreis-Grafik");
      EXPECT_EQ(screen.Text(26, 1, static_cast<int>(note.size())), note);
    }
    TearDown();
  }
  ::unsetenv("TMUX");
}

// The parameters of every SGR sequence in `bytes`.
std::vector<std::vector<int>> SgrParams(const std::string& bytes) {
  std::vector<std::vector<int>> all;
  for (std::size_t i = bytes.find("\x1b["); i != std::string::npos; i = bytes.find("\x1b[", i + 1)) {
    std::size_t end = i + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
    if (end >= bytes.size() || bytes[end] != 'm') continue;
    std::vector<int> params;
    std::string num;
    for (char ch : bytes.substr(i + 2, end - i - 2) + ";") {
      if (ch == ';') {
        params.push_back(num.empty() ? 0 : std::stoi(num));
        num.clear();
      } else {
        num += ch;
      }
    }
    all.push_back(params);
  }
  return all;
}

// Bytes with an SGR sequence that sets `attribute` (7 reverse, 1 bold).
MATCHER_P(SetsAttribute, attribute,
          std::string(negation ? "sets no" : "sets the") + " SGR attribute " + std::to_string(attribute)) {
  *result_listener << "the bytes, made visible:\n" << testing::Visible(arg);
  for (const auto& params : SgrParams(arg))
    for (int p : params)
      if (p == attribute) return true;
  return false;
}

// On terminals without colours the field being edited and the key lines
// stand out by reverse video (or underline), bright text is bold.
TEST_F(ConsoleOnFile, MonochromeTerminalsShowWhereTheUserIs) {
  for (const char* term : {"xterm-mono", "vt100"}) {
    SCOPED_TRACE(term);
    Start(term);
    EXPECT_EQ(console_->Scheme(), ColourScheme::Mono);
    TextScreen s = SheetScreen();
    console_->Present(s);
    EXPECT_THAT(Sent(), SetsAttribute(7)) << "the key lines in reverse";
    s.Put(10, 30, Cell{'X', Attr(colour::BrightWhite, colour::Blue)});  // the sheet's own colours
    console_->Present(s);
    std::string sent = Sent();
    EXPECT_THAT(sent, ContainsBytes("X"));
    EXPECT_THAT(sent, Not(SetsAttribute(7))) << "sheet text is not reversed";
    EXPECT_THAT(sent, SetsAttribute(1)) << "bright white is bold";
    s.Put(10, 32, Cell{'Y', Attr(colour::BrightWhite, colour::Red)});  // the field being edited
    console_->Present(s);
    sent = Sent();
    EXPECT_THAT(sent, ContainsBytes("Y"));
    EXPECT_THAT(sent, SetsAttribute(7)) << "the edited field in reverse";
    TearDown();
  }
}

TEST_F(ConsoleOnFile, DirectColourTerminalsGetTheVgaPalette) {
  if (!terminal::KnownFullScreenTerminal("xterm-direct", -1)) GTEST_SKIP() << "no xterm-direct entry (ncurses-term)";
  Start("xterm-direct");
  EXPECT_EQ(console_->Scheme(), ColourScheme::Direct);
  console_->Present(SheetScreen());
  const std::string sent = Sent();
  EXPECT_THAT(sent, ContainsBytes("38:2::255:255:255")) << "bright white";
  EXPECT_THAT(sent, ContainsBytes("48:2::0:0:170")) << "blue";
  EXPECT_THAT(sent, ContainsBytes("48:2::255:85:85")) << "light red of the key lines";
  EXPECT_THAT(sent, Not(ContainsBytes("38:2::0:0:15"))) << "not colour number 15 as an RGB value";
}

TEST_F(ConsoleOnFile, ColoursAndModesByTerminalType) {
  struct Case {
    const char* term;
    ColourScheme scheme;
    bool mode12, mode13;
    const char* keyLine;  // how white on light red is set
  };
  const Case cases[] = {
      {"xterm-256color", ColourScheme::Sixteen, true, true, "\x1b[97m\x1b[101m"},
      {"xterm", ColourScheme::Eight, true, false, "\x1b[41m"},
      {"xterm-mono", ColourScheme::Mono, false, false, "\x1b[7m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    Start(c.term);
    EXPECT_EQ(console_->Scheme(), c.scheme);
    EXPECT_EQ(console_->CanEnterMode(12), c.mode12);
    EXPECT_EQ(console_->CanEnterMode(13), c.mode13);
    EXPECT_TRUE(console_->CanEnterMode(2));
    console_->Present(SheetScreen());
    EXPECT_THAT(Sent(), ContainsBytes(c.keyLine));
    TearDown();
  }
}

// What each signal the console touches does.
std::vector<void (*)(int)> Handlers() {
  std::vector<void (*)(int)> handlers;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGSEGV, SIGUSR1}) {
    struct sigaction sa {};
    ::sigaction(sig, nullptr, &sa);
    handlers.push_back(sa.sa_handler);
  }
  return handlers;
}

// curses' own suspend handler redraws the screen when the program goes on;
// it is gone before the screen is torn down, so that a Ctrl-Z at the end
// cannot bring back a screen half taken apart.
TEST_F(ConsoleOnFile, TheEndPutsBackWhatCtrlZDid) {
  struct sigaction before {};
  ::sigaction(SIGTSTP, nullptr, &before);
  Start("xterm-256color");
  struct sigaction running {};
  ::sigaction(SIGTSTP, nullptr, &running);
  EXPECT_NE(running.sa_handler, before.sa_handler) << "curses handles a suspend while the program runs";
  console_->Finish(SheetScreen());
  struct sigaction after {};
  ::sigaction(SIGTSTP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(ConsoleOnFile, FailsClearlyAndUndoesWhatItSetUp) {
  out_ = std::tmpfile();
  in_ = std::fopen("/dev/null", "r");
  const auto before = Handlers();
  for (const char* term : {"no-such-terminal", "dumb"}) {
    SCOPED_TRACE(term);
    try {
      CursesConsole console(CursesConsole::Options{out_, in_, term});
      ADD_FAILURE() << "started";
    } catch (const TerminalError& e) {
      EXPECT_EQ(e.Problem(), (TerminalProblem{TerminalProblem::Kind::UnknownType, term})) << "the type is named";
    }
  }
  EXPECT_EQ(Handlers(), before) << "the signals as they were";
  std::fclose(out_);
  std::fclose(in_);
  out_ = in_ = nullptr;
  Start("xterm");
  EXPECT_NE(Handlers(), before) << "the rescue is armed";
  TearDown();
  EXPECT_EQ(Handlers(), before) << "and gone with the console";
  Start("xterm");
  EXPECT_THROW(CursesConsole(CursesConsole::Options{out_, in_, "xterm"}), TerminalError) << "one at a time";
  EXPECT_EQ(CursesConsole::WhyUnavailable(CursesConsole::Options{out_, in_, "xterm"}),
            TerminalProblem{TerminalProblem::Kind::NoTerminal})
      << "a file and a pipe are no terminal";
}

}  // namespace
}  // namespace lora::platform
