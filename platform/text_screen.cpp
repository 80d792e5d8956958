/*
 * Keeps a grid of character cells with a cursor, colours and a version number for each row. Print
 * writes at the cursor and goes on through NewLine and Scroll, while Put sets one cell and leaves
 * the cursor alone. Whatever alters a row's cells gives it a new version, so a caller that
 * remembers RowVersion can tell which rows to draw again.
 */
#include "platform/text_screen.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace lora::platform {
namespace {

// One counter serves all screens, so two changes do not share a number even on different screens;
// the first is 1. Relaxed order is enough, as only the number itself has to be unique.
std::uint64_t NextVersion() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

TextScreen::TextScreen(int rows) { SetRows(rows); }

void TextScreen::Changed(int row) { rowVersions_[static_cast<std::size_t>(row - 1)] = NextVersion(); }

void TextScreen::ChangedAll() {
  for (auto& version : rowVersions_) version = NextVersion();
}

std::uint64_t TextScreen::RowVersion(int row) const {
  if (row < 1 || row > rows_) throw std::out_of_range("TextScreen::RowVersion");
  return rowVersions_[static_cast<std::size_t>(row - 1)];
}

// Row versions are left out: two screens with the same content are equal whatever was drawn to get
// there.
bool TextScreen::operator==(const TextScreen& other) const {
  return rows_ == other.rows_ && cells_ == other.cells_ && fore_ == other.fore_ && back_ == other.back_ &&
         cursorRow_ == other.cursorRow_ && cursorCol_ == other.cursorCol_ && pendingWrap_ == other.pendingWrap_ &&
         cursorVisible_ == other.cursorVisible_ && cursorStart_ == other.cursorStart_ &&
         cursorStop_ == other.cursorStop_;
}

void TextScreen::SetRows(int rows) {
  if (rows < 1) throw std::invalid_argument("TextScreen: rows");
  rows_ = rows;
  fore_ = 7;
  back_ = 0;
  cells_.assign(static_cast<std::size_t>(rows_) * Columns, Cell{' ', Attr()});
  rowVersions_.assign(static_cast<std::size_t>(rows_), 0);
  ChangedAll();
  cursorRow_ = cursorCol_ = 1;
  pendingWrap_ = false;
  cursorVisible_ = true;
}

void TextScreen::SetColor(int fore, int back) {
  fore_ = fore & 15;
  back_ = back & 15;
}

void TextScreen::Clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', Attr()});
  ChangedAll();
  cursorRow_ = cursorCol_ = 1;
  pendingWrap_ = false;
}

void TextScreen::Locate(int row, int col) {
  cursorRow_ = std::clamp(row, 1, rows_);
  cursorCol_ = std::clamp(col, 1, Columns);
  pendingWrap_ = false;
}

void TextScreen::Print(std::string_view cp437) {
  // One new version for each row whose cells this call changes: no backend
  // looks at the screen before it returns.
  int changedRow = 0;
  for (char c : cp437) {
    if (pendingWrap_) NewLine();
    Cell& cell = cells_[static_cast<std::size_t>(cursorRow_ - 1) * Columns + (cursorCol_ - 1)];
    const Cell written{static_cast<std::uint8_t>(c), Attr()};
    if (cell != written && cursorRow_ != changedRow) {
      changedRow = cursorRow_;
      Changed(changedRow);
    }
    cell = written;
    // The cursor stays on the last column after filling it, and the line breaks only when another
    // character comes. So a text that ends exactly at the bottom right corner does not scroll the
    // screen.
    if (cursorCol_ < Columns)
      ++cursorCol_;
    else
      pendingWrap_ = true;
  }
}

void TextScreen::NewLine() {
  pendingWrap_ = false;
  cursorCol_ = 1;
  if (cursorRow_ < rows_)
    ++cursorRow_;
  else
    Scroll();
}

void TextScreen::Scroll() {
  // Moves the rows up by one; with a single row there is nothing to move and it is just blanked.
  std::move(cells_.begin() + Columns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - Columns, cells_.end(), Cell{' ', Attr()});
  ChangedAll();
}

void TextScreen::SetCursorShape(int start, int stop) {
  cursorStart_ = start;
  cursorStop_ = stop;
}

const Cell& TextScreen::At(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > Columns) throw std::out_of_range("TextScreen::At");
  return cells_[static_cast<std::size_t>(row - 1) * Columns + (col - 1)];
}

void TextScreen::Put(int row, int col, Cell cell) {
  if (row < 1 || row > rows_ || col < 1 || col > Columns) throw std::out_of_range("TextScreen::Put");
  Cell& old = cells_[static_cast<std::size_t>(row - 1) * Columns + (col - 1)];
  if (old == cell) return;
  old = cell;
  Changed(row);
}

std::string TextScreen::RowText(int row) const {
  std::string text(Columns, ' ');
  for (int c = 1; c <= Columns; ++c) text[c - 1] = static_cast<char>(At(row, c).ch);
  return text;
}

std::vector<std::string> ScreenLines(const TextScreen& screen) {
  std::vector<std::string> lines;
  for (int r = 1; r <= screen.Rows(); ++r) {
    std::string row = screen.RowText(r);
    // In a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    lines.push_back(std::move(row));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace lora::platform
