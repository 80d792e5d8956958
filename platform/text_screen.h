// The 80-column colour text screen as the programs see it: cells of a code
// page 437 byte and a colour attribute, a cursor with position, visibility and
// shape, and the current colours. A console backend shows it, and sends only
// the rows that changed since it last did (RowVersion).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lora::platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // 16 x background + foreground
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  static constexpr int Columns = 80;

  explicit TextScreen(int rows = 25);

  int Rows() const { return rows_; }
  // Switches the text mode: the screen gets `rows` rows and is cleared in
  // light grey on black, the cursor at the top left, visible.
  void SetRows(int rows);

  // Colours 0-15; an attribute is 16 x background + foreground.
  void SetColor(int fore, int back);
  int Fore() const { return fore_; }
  int Back() const { return back_; }
  std::uint8_t Attr() const { return static_cast<std::uint8_t>(back_ * 16 + fore_); }

  // Fills the screen with blanks in the current colours; cursor to 1,1.
  void Clear();

  // Rows and columns count from 1.
  void Locate(int row, int col);
  int CursorRow() const { return cursorRow_; }
  int CursorCol() const { return cursorCol_; }

  // Writes text at the cursor in the current colours without a line break.
  // A character after column 80 goes on at the start of the next row; past
  // the last row the screen scrolls up by one row. Writing the last column
  // itself leaves the cursor there, so the bottom-right cell can be written
  // without scrolling.
  void Print(std::string_view cp437);
  // Cursor to column 1 of the next row, scrolling on the last row.
  void NewLine();
  void PrintLine(std::string_view cp437) { Print(cp437); NewLine(); }

  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }
  // Cursor shape as the start and stop scan line of a character cell (0-13
  // on a VGA text screen; 12-13 is a thin line, 10-13 a taller block).
  void SetCursorShape(int start, int stop);
  int CursorStart() const { return cursorStart_; }
  int CursorStop() const { return cursorStop_; }

  const Cell& At(int row, int col) const;
  void Put(int row, int col, Cell cell);
  // The characters of one row, 80 bytes.
  std::string RowText(int row) const;

  // A number that every change of the row's cells (writing, clearing,
  // scrolling) replaces by one never given before in the run, on any
  // screen: a row, of this screen or of a copy of it, whose version is one
  // a backend has drawn holds what it drew. Never 0.
  std::uint64_t RowVersion(int row) const;

  // The same picture: cells, cursor and colours (not the versions).
  bool operator==(const TextScreen& other) const;

 private:
  void Scroll();
  void Changed(int row);  // 1-based
  void ChangedAll();

  int rows_;
  std::vector<Cell> cells_;
  std::vector<std::uint64_t> rowVersions_;
  int fore_ = 7;
  int back_ = 0;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  bool pendingWrap_ = false;  // the last column was written
  bool cursorVisible_ = true;
  int cursorStart_ = 12;
  int cursorStop_ = 13;
};

// The rows of a screen up to the last non-blank one, trailing blanks
// removed (code page 437): what a backend leaves readable at the end.
std::vector<std::string> ScreenLines(const TextScreen& screen);

}  // namespace lora::platform
