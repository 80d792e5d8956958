// The console on a terminal type of choice, writing into a file: what it
// sends for a screen, a change, the cursor and the end, byte for byte.
#include "platform/terminal/curses_console.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/cp437.h"

namespace lora::platform {
namespace {

using terminal::ColourScheme;

// A screen of the sheet's kind: white on blue with a box frame, labels and
// values, two key lines on light red.
TextScreen SheetScreen() {
  TextScreen s(25);
  // SetColor takes foreground and background. Setting white on blue before Clear matters, because
  // the later attribute checks assume the blank cells carry the sheet's colours too.
  s.SetColor(15, 1);
  s.Clear();
  s.Locate(1, 4);
  s.Print(Utf8ToCp437("Kalkulation für Bücher                                    12:34:56 1"));
  s.Locate(2, 2);
  s.Print(Utf8ToCp437("┌" + std::string() ));
  // The corner sits in column 2 and each Print moves the cursor one cell on, so c is the column
  // being written. The tee at 38 therefore meets the vertical lines drawn at 38 below, and the
  // right corner lands in 79.
  for (int c = 3; c < 79; ++c) s.Print(Utf8ToCp437(c == 38 ? "┬" : "─"));
  s.Print(Utf8ToCp437("┐"));
  // Twenty rows, numbered r - 2, so the last label is "Ergebnis Größe 20" in row 22. The tests
  // search for it as proof that the whole sheet was sent, and for "Eingabe" as a sign that too
  // much was.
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
  // Background 12 is one of the bright colours, so these two lines show how each terminal type
  // copes with a background beyond the basic eight.
  s.SetColor(15, 12);
  s.Locate(24, 4);
  s.Print(" F1 Hilfe  F2 Titel  F3 Konstanten  F4 Rechnen  F5 Sichern ");
  s.Locate(25, 4);
  s.Print(" F6 Laden  F7 Grafik  F8 Drucken  F9 Stückkosten  F10 Ende ");
  s.SetColor(15, 1);
  // The cursor rests on the first value, as it would in a form. Tests that move it must call
  // Locate again before Present.
  s.Locate(3, 28);
  return s;
}

// Holds one console and its two streams. A test calls Start, then alternates between console calls
// and Sent, which returns just the bytes caused by the calls in between.
class ConsoleOnFile : public ::testing::Test {
 protected:
  // May be called repeatedly in one test. The old console has to go first, since a second one
  // alive at the same time is refused. LINES and COLUMNS give curses its size, because a plain
  // file has no window to ask.
  void Start(const char* term, int lines = 25, int columns = 80) {
    TearDown();
    ::setenv("LINES", std::to_string(lines).c_str(), 1);
    ::setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    ASSERT_NE(out_, nullptr);
    ASSERT_NE(in_, nullptr);
    console_ = std::make_unique<CursesConsole>(CursesConsole::Options{out_, in_, term});
    // Discards what the constructor wrote, so the first Sent in a test begins with the test's own
    // calls.
    Sent();
  }
  // Runs after each test, from Start and directly from tests, so it must stand being called twice:
  // the null pointers keep a stream from being closed again. The console goes before the streams
  // it was given, and mark_ returns to 0 because the next file starts empty.
  void TearDown() override {
    console_.reset();
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
    out_ = in_ = nullptr;
    mark_ = 0;
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
  }
  // What was sent since the last call.
  std::string Sent() {
    // The size comes from the descriptor, so only bytes the console has flushed count. With mark_
    // at 100 and a size of 130, the 30 bytes from offset 100 are returned.
    struct stat st {};
    ::fstat(fileno(out_), &st);
    std::string bytes(static_cast<std::size_t>(st.st_size) - mark_, '\0');
    // pread leaves the file offset alone. The descriptor is shared with the console's stream, so
    // moving the offset would make later output land in the wrong place.
    if (!bytes.empty()) ::pread(fileno(out_), bytes.data(), bytes.size(), static_cast<off_t>(mark_));
    mark_ = static_cast<std::size_t>(st.st_size);
    return bytes;
  }

  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  std::size_t mark_ = 0;
  std::unique_ptr<CursesConsole> console_;
};

TEST_F(ConsoleOnFile, SendsOnlyWhatChanged) {
  Start("xterm-256color");
  TextScreen s = SheetScreen();
  console_->Present(s);
  const std::string full = Sent();
  EXPECT_NE(full.find("Ergebnis Größe 20"), std::string::npos);
  EXPECT_NE(full.find("┌───"), std::string::npos);

  console_->Present(s);
  EXPECT_EQ(Sent(), "") << "nothing changed, nothing sent";

  // The second byte is a PC attribute with the background in the high half: 0x4F is 4 * 16 + 15.
  s.Put(10, 30, Cell{0x84, 0x4F});  // ä, white on red
  // Column 31 is where the cursor stands after writing column 30, so this update needs no separate
  // move back.
  s.Locate(10, 31);
  console_->Present(s);
  const std::string one = Sent();
  EXPECT_NE(one.find("ä"), std::string::npos);
  EXPECT_EQ(one.find("Eingabe"), std::string::npos) << "only the changed cell";
  // The move, the colours, the glyph and the attribute reset that ends every update.
  EXPECT_LT(one.size(), 64u);

  s.Locate(12, 5);
  console_->Present(s);
  const std::string move = Sent();
  EXPECT_NE(move, "");
  // An absolute move such as ESC [ 12 ; 5 H takes 7 bytes, so 12 leaves no room for redrawn text.
  EXPECT_LT(move.size(), 12u) << "a cursor move alone";

  // Column 70 held the comma of "1,234.500", which starts in column 69, so the cell really differs
  // from the one sent before.
  s.Put(20, 70, Cell{'7', 0x1F});  // a digit far from the cursor, which goes back to the first field
  s.Locate(3, 28);
  console_->Present(s);
  const std::string apart = Sent();
  EXPECT_NE(apart.find('7'), std::string::npos);
  EXPECT_LT(apart.size(), 64u);

  RecordProperty("full_sheet_bytes", static_cast<int>(full.size()));
  RecordProperty("one_cell_and_cursor_bytes", static_cast<int>(one.size()));
  std::printf("bytes sent, xterm-256color: full sheet %zu; one cell, cursor behind it %zu; one cell, cursor "
              "elsewhere %zu; cursor move alone %zu\n",
              full.size(), one.size(), apart.size(), move.size());
}

TEST_F(ConsoleOnFile, CursorShapeAndVisibility) {
  Start("xterm-256color");
  TextScreen s = SheetScreen();
  s.SetCursorShape(12, 13);  // overwrite
  console_->Present(s);
  EXPECT_NE(Sent().find("\x1b[3 q"), std::string::npos) << "underline";
  s.SetCursorShape(10, 13);  // insert
  console_->Present(s);
  EXPECT_NE(Sent().find("\x1b[1 q"), std::string::npos) << "block";
  // Three scan lines instead of four. The numbers differ but map to the same shape, so the console
  // has to compare the resulting shape and not the scan lines. With an end of 13, the change to an
  // underline lies between a start of 11 and one of 12.
  s.SetCursorShape(11, 13);
  console_->Present(s);
  EXPECT_EQ(Sent(), "") << "still a block";
  s.SetCursorVisible(false);
  console_->Present(s);
  EXPECT_NE(Sent().find("\x1b[?25l"), std::string::npos);
  s.SetCursorVisible(true);
  console_->Present(s);
  const std::string back = Sent();
  EXPECT_NE(back.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(back.find("\x1b[1 q"), std::string::npos) << "the shape again after cnorm";
  console_->Finish(s);
  EXPECT_NE(Sent().find("\x1b[2 q"), std::string::npos) << "shape reset at the end";
}

TEST_F(ConsoleOnFile, TerminalWithoutCursorShapesUsesVeryVisible) {
  Start("screen");  // no Ss; cvvis differs from cnorm
  TextScreen s = SheetScreen();
  s.SetCursorShape(10, 13);
  console_->Present(s);
  EXPECT_NE(Sent().find("\x1b[34l"), std::string::npos) << "cvvis for the insert cursor";
  // Nothing but the shape changes here, so a cnorm found after this Present can come only from the
  // switch back.
  s.SetCursorShape(12, 13);
  console_->Present(s);
  EXPECT_NE(Sent().find("\x1b[34h"), std::string::npos) << "cnorm for the overwrite cursor";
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
  // The screen has 25 rows, yet only three lines are expected: blanks at line ends and empty rows
  // after the last text are cut, while the empty row 2 between them stays.
  const std::size_t lines = sent.find("Auf Wiedersehen  äöü ß\n\n┌─┐ §\n");
  ASSERT_NE(rmcup, std::string::npos);
  ASSERT_NE(lines, std::string::npos) << "the en dash is not in code page 437 and is dropped";
  EXPECT_LT(rmcup, lines) << "lines go to the normal screen, after full-screen mode ends";
  EXPECT_TRUE(sent.ends_with("┌─┐ §\n"));

  console_->Finish(bye);
  console_.reset();
  EXPECT_EQ(Sent(), "") << "finishing twice and the destructor send nothing more";
}

TEST_F(ConsoleOnFile, SmallTerminalShowsTheNoticeAndAsksToGrow) {
  // Wide enough but one row short of 25, so the height alone must bring up the notice.
  Start("xterm-256color", 24, 100);
  TextScreen s = SheetScreen();
  console_->Present(s);
  const std::string notice = Sent();
  EXPECT_NE(notice.find("Fenster zu klein: bitte auf mindestens 80 x 25 Zeichen vergrößern"), std::string::npos);
  EXPECT_EQ(notice.find("Eingabe"), std::string::npos) << "not the screen";
  console_->TextModeChanged(43);
  EXPECT_NE(Sent().find("\x1b[8;43;100t"), std::string::npos) << "grow to 43 rows, keep the width";
  // The input is /dev/null, which is at its end at once. ReadKey must report no key rather than
  // wait or fail.
  EXPECT_EQ(console_->ReadKey(std::chrono::milliseconds(0)), std::nullopt);
}

TEST_F(ConsoleOnFile, ColoursAndModesByTerminalType) {
  // On eight colours light red loses its brightness: colour 12 becomes 4, the PC's red, which is
  // 41 as an ANSI background. Without colours the key lines can only be set off by reverse video.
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
    EXPECT_NE(Sent().find(c.keyLine), std::string::npos);
    TearDown();
  }
}

TEST_F(ConsoleOnFile, FailsClearly) {
  // Opened by hand because no console is to exist yet. The Start further down closes them through
  // TearDown.
  out_ = std::tmpfile();
  in_ = std::fopen("/dev/null", "r");
  EXPECT_THROW(CursesConsole(CursesConsole::Options{out_, in_, "no-such-terminal"}), TerminalError);
  // This type is known to terminfo but cannot place the cursor, unlike the name above, which has
  // no entry.
  EXPECT_THROW(CursesConsole(CursesConsole::Options{out_, in_, "dumb"}), TerminalError);
  // That this succeeds shows as well that the two failed constructions do not count as the one
  // live console.
  Start("xterm");
  EXPECT_THROW(CursesConsole(CursesConsole::Options{out_, in_, "xterm"}), TerminalError) << "one at a time";
  EXPECT_FALSE(CursesConsole::TerminalAvailable(CursesConsole::Options{out_, in_, "xterm"})) << "not a terminal";
}

}  // namespace
}  // namespace lora::platform
