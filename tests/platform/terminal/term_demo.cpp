// A small program for trying the terminal backend by hand and for the tests
// that drive it in tmux: a screen with box characters, umlauts and the
// sheet's colours, and every key as the codes it was decoded into.
//
//   term_demo [--rows 25|43] [--pid-file PATH] [--save-dir DIR]
//
// Ctrl+Q ends (the final screen stays in the terminal), Ctrl+W switches
// between 25 and 43 rows, Ins toggles the cursor between overwrite
// (underline) and insert (block), Ctrl+S starts a save of DEMO.DAT into the
// save directory that takes a minute (for interrupting it).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <string>
#include <thread>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/terminal/curses_console.h"
#include "platform/text_screen.h"
#include "tests/platform/terminal/test_texts.h"

namespace {

using lora::platform::TextScreen;

// Ctrl with a letter arrives as the letter's code with only the low five bits kept: 'Q' is 0x51,
// and 0x51 & 0x1F is 17.
constexpr char kCtrlQ = 17;
constexpr char kCtrlW = 23;
constexpr char kCtrlS = 19;

// The conversion comes before Print because the screen holds one code page 437 byte per cell,
// while an umlaut in the source takes two. The colour and the cursor position stay changed
// afterwards, so a caller that needs others sets them after its last call.
void Text(TextScreen& s, int row, int col, int fore, int back, const char* utf8) {
  s.SetColor(fore, back);
  s.Locate(row, col);
  s.Print(lora::platform::Utf8ToCp437(utf8));
}

// Going through unsigned char keeps codes from 128 up positive: ä shows as 132, not -124. A
// two-byte key such as F1 becomes "0,59".
std::string Codes(const std::string& key) {
  std::string out;
  for (unsigned char c : key) out += (out.empty() ? "" : ",") + std::to_string(c);
  return out;
}

struct Demo {
  TextScreen screen{25};
  int count = 0;
  std::string last;
  std::deque<std::string> history;
  bool insert = false;

  // Paints the whole picture anew from the fields, so text put on the screen elsewhere, such as
  // the save message, lasts only until the next call.
  void Draw() {
    TextScreen& s = screen;
    const int rows = s.Rows();
    s.SetColor(15, 1);
    s.Clear();
    Text(s, 1, 4, 15, 1, "LORA Terminal-Test   Strg+Q Ende   Strg+W 25/43 Zeilen   Einfg Cursor");
    // The two rows below the frame are for the key lines: with 25 rows the frame ends in row 23,
    // with 43 in row 41.
    const int bottom = rows - 2;
    for (int r = 2; r <= bottom; ++r) {
      const char* left = r == 2 ? "┌" : r == bottom ? "└" : "│";
      const char* mid = r == 2 ? "┬" : r == bottom ? "┴" : "│";
      const char* right = r == 2 ? "┐" : r == bottom ? "┘" : "│";
      Text(s, r, 2, 15, 1, left);
      Text(s, r, 38, 15, 1, mid);
      Text(s, r, 79, 15, 1, right);
      // Column 38 is left out so that the line does not overwrite the junction just drawn there.
      if (r == 2 || r == bottom)
        for (int c = 3; c < 79; ++c)
          if (c != 38) Text(s, r, c, 15, 1, "─");
    }
    Text(s, 3, 4, 15, 1, "Umlaute: äöü ÄÖÜ ß §");
    Text(s, 4, 4, 15, 1, "Rahmen: ╔═╦═╗ ║ ╚═╩═╝ ░▒▓█");
    Text(s, 5, 4, 14, 1, ("Zeilen: " + std::to_string(rows)).c_str());
    Text(s, 6, 4, 15, 1, "Eingabe:");
    Text(s, 6, 13, 15, 4, " Feld  ");
    Text(s, 3, 40, 15, 1, ("Taste #" + std::to_string(count) + ": " + last).c_str());
    int r = 5;
    for (const std::string& h : history) Text(s, r++, 40, 7, 1, h.c_str());
    Text(s, rows - 1, 4, 15, 12, " F1 Hilfe  F2 Titel  F5 Sichern  F10 Ende ");
    // Bytes 0x18 and 0x19 appear as the up and down arrows of code page 437.
    Text(s, rows, 4, 15, 12, " Tab Einzelposten  Bild\x18\x19 Schritt ");
    // This has to follow the last Text, which would otherwise leave the cursor behind the key line
    // instead of in the edit field.
    s.SetColor(15, 1);
    s.Locate(6, 14);
    s.SetCursorVisible(true);
    if (insert)
      s.SetCursorShape(10, 13);
    else
      s.SetCursorShape(12, 13);
  }

  void Key(const std::string& key) {
    ++count;
    last = Codes(key);
    history.push_front("#" + std::to_string(count) + " " + last);
    while (static_cast<int>(history.size()) > screen.Rows() - 9) history.pop_back();
    if (key == lora::platform::keys::Ins) insert = !insert;
  }
};

}  // namespace

int main(int argc, char** argv) {
  int rows = 25;
  const char* pidFile = nullptr;
  const char* saveDir = ".";
  for (int i = 1; i < argc; ++i) {
    // An option that comes last without its value is ignored, and a row count other than 43 means
    // 25.
    if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc)
      rows = std::atoi(argv[++i]) == 43 ? 43 : 25;
    else if (std::strcmp(argv[i], "--pid-file") == 0 && i + 1 < argc)
      pidFile = argv[++i];
    else if (std::strcmp(argv[i], "--save-dir") == 0 && i + 1 < argc)
      saveDir = argv[++i];
  }
  if (!lora::platform::CursesConsole::TerminalAvailable()) {
    std::cerr << "term_demo: kein Terminal\n";
    return 2;
  }
  try {
    lora::platform::CursesConsole::Options options;
    options.texts = lora::platform::terminal::TestTexts();
    lora::platform::CursesConsole console(options);
    Demo demo;
    // The screen and the console each have their own idea of the row count, so both are told, here
    // and on Ctrl+W.
    demo.screen.SetRows(rows);
    console.TextModeChanged(rows);
    // Closed before the first picture is presented, so whoever sees "Taste #0:" can already read
    // the complete number.
    if (pidFile != nullptr) {
      if (FILE* f = std::fopen(pidFile, "w")) {
        std::fprintf(f, "%d\n", static_cast<int>(getpid()));
        std::fclose(f);
      }
    }
    for (;;) {
      demo.Draw();
      console.Present(demo.screen);
      auto key = console.ReadKey(std::chrono::milliseconds(500));
      // A wait that ends without a key goes round again and presents the same picture.
      if (!key) continue;
      if (*key == std::string(1, kCtrlQ)) break;
      if (*key == std::string(1, kCtrlS)) {
        // The minute passes inside the callback, with the file begun but the replacement not
        // complete. The message is presented after the first line is written, so a test that sees
        // it knows the save is under way. No keys are read meanwhile.
        lora::platform::FileSystem(saveDir).Replace("DEMO.DAT", [&](lora::platform::OutFile& out) {
          out.WriteLine("halb");
          Text(demo.screen, 7, 4, 15, 1, "Sichern l\u00e4uft");
          console.Present(demo.screen);
          std::this_thread::sleep_for(std::chrono::minutes(1));
        });
        continue;
      }
      if (*key == std::string(1, kCtrlW)) {
        rows = demo.screen.Rows() == 25 ? 43 : 25;
        demo.screen.SetRows(rows);
        console.TextModeChanged(rows);
        continue;
      }
      // Ctrl+Q, Ctrl+S and Ctrl+W are dealt with above and are not counted: F1 followed by Ctrl+Q
      // ends with "Tasten: 1".
      demo.Key(*key);
    }
    // The closing text replaces the demo picture while the console still exists, because Finish
    // needs it to leave these lines in the terminal.
    TextScreen& s = demo.screen;
    s.SetColor(7, 0);
    s.Clear();
    s.PrintLine(lora::platform::Utf8ToCp437("term_demo beendet. Auf Wiedersehen!"));
    s.PrintLine(lora::platform::Utf8ToCp437("Umlaute äöü ß, Rahmen ┌─┐ " + std::string("Tasten: ") +
                                            std::to_string(demo.count)));
    console.Finish(s);
  } catch (const lora::platform::TerminalError& e) {
    std::cerr << "term_demo: " << e.what() << "\n";
    return 1;
  } catch (const lora::platform::SessionEnded& e) {
    std::cerr << "term_demo: " << e.what() << "\n";  // F10 in the notice, or the terminal gone
    return 0;
  }
  return 0;
}
