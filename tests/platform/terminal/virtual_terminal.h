// A virtual terminal for the tests: replays the bytes a backend sent, as an
// xterm shows them, into a grid of cells with their glyph and look. It
// knows what ncurses sends to an xterm (cursor moves, erasing, inserting
// and deleting, scrolling regions, the colours and attributes of SGR, the
// line-drawing character set, automatic margins) and collects every
// sequence it does not know, so that a test never compares a picture the
// terminal would show otherwise.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lora::testing {

// Replays terminal output into a grid of cells, one byte at a time. Feed passes each byte to Byte,
// which chooses by state_ how to take it, so a sequence may be split between two Feed calls.
// Printable characters reach Put, which writes them at the cursor in the look held by pen_.
// Control sequences gather in seq_ until their final byte, then Csi moves the cursor, edits the
// grid or lets Sgr change pen_. Sequences that match no case are collected in unknown_.
struct TerminalCell {
  std::string glyph = " ";  // UTF-8
  int fore = -1;             // colour number; -1: the terminal's own
  int back = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool operator==(const TerminalCell&) const = default;
};

class VirtualTerminal {
 public:
  VirtualTerminal(int rows, int cols) : rows_(rows), cols_(cols), grid_(static_cast<std::size_t>(rows * cols)) {
    // The scrolling region starts as the whole screen: top_ is 0 and bottom_ the last row, both
    // counted from 0.
    bottom_ = rows_ - 1;
  }

  void Feed(std::string_view bytes) {
    for (char ch : bytes) Byte(static_cast<unsigned char>(ch));
  }

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Rows and columns count from 1.
  const TerminalCell& At(int row, int col) const {
    // The cells lie row by row, so with 80 columns At(2, 3) reads index 82. Row and column must
    // lie within the screen, as the index is not checked.
    return grid_[static_cast<std::size_t>((row - 1) * cols_ + (col - 1))];
  }
  int CursorRow() const { return row_ + 1; }
  int CursorCol() const { return col_ + 1; }
  bool CursorVisible() const { return cursorVisible_; }
  // The sequences and control bytes it did not understand, as sent.
  const std::vector<std::string>& Unknown() const { return unknown_; }

  // What a person sees of a cell: a blank shows only its background (after
  // reverse video) and its underline.
  static TerminalCell Seen(const TerminalCell& c) {
    TerminalCell seen = c;
    // The swap has to come before a blank loses its foreground. A reversed blank with fore 1 and
    // back 4 shows colour 1, which the swap moves into back; clearing fore first would lose it.
    if (seen.reverse) std::swap(seen.fore, seen.back);
    seen.reverse = false;
    if (seen.glyph == " ") {
      seen.fore = -1;
      seen.bold = false;
    }
    return seen;
  }

 private:
  enum class State { Text, Escape, Csi, Charset, Utf8 };

  TerminalCell& Cell(int r, int c) { return grid_[static_cast<std::size_t>(r * cols_ + c)]; }
  // What an erased cell holds: a blank in the current background.
  TerminalCell Blank() const {
    TerminalCell b;
    // Only the background is taken from the pen; underline and reverse stay off in an erased cell.
    b.back = pen_.back;
    return b;
  }

  void Byte(unsigned char b) {
    switch (state_) {
      case State::Text:
        return Text(b);
      case State::Escape:
        return Escape(b);
      case State::Csi:
        seq_ += static_cast<char>(b);
        // Parameter bytes such as digits, ';' and '?' lie below 0x40, so the first byte from 0x40
        // to 0x7E ends the sequence. The '[' was already taken by Escape and cannot be mistaken
        // for that end.
        if (b >= 0x40 && b <= 0x7E) {
          state_ = State::Text;
          Csi(seq_);
        }
        return;
      case State::Charset:
        // seq_ already holds ESC and the bracket; this third byte names the set, '(' assigning it
        // to G0 and ')' to G1.
        seq_ += static_cast<char>(b);
        state_ = State::Text;
        if (seq_ == "\x1b(0")
          g0Lines_ = true;
        else if (seq_ == "\x1b(B")
          g0Lines_ = false;
        else if (seq_ == "\x1b)0")
          g1Lines_ = true;
        else if (seq_ == "\x1b)B")
          g1Lines_ = false;
        else
          unknown_.push_back(seq_);
        return;
      case State::Utf8:
        utf8_ += static_cast<char>(b);
        // The glyph is put only once its last byte is in, so a character of several bytes fills
        // one cell.
        if (--utf8Left_ == 0) {
          state_ = State::Text;
          Put(utf8_);
        }
        return;
    }
  }

  void Text(unsigned char b) {
    if (b == 0x1B) {
      state_ = State::Escape;
      seq_ = "\x1b";
    } else if (b == '\r') {
      col_ = 0;
      // After a full row the cursor still stands in that row. With wrap_ left set, the next
      // character would go down a row instead of overwriting this one.
      wrap_ = false;
    } else if (b == '\n') {
      LineFeed();
    } else if (b == '\b') {
      wrap_ = false;
      if (col_ > 0) --col_;
    } else if (b == '\t') {
      // Goes to the next multiple of 8: from column 3 to 8, from 8 to 16. In 80 columns, 79 would
      // give 80 and is held at 79.
      col_ = std::min(cols_ - 1, (col_ / 8 + 1) * 8);
      wrap_ = false;
    } else if (b == 0x0E) {
      shifted_ = true;
    } else if (b == 0x0F) {
      shifted_ = false;
    } else if (b == 0x07) {
    } else if (b < 0x20 || b == 0x7F) {
      unknown_.push_back(std::string(1, static_cast<char>(b)));
    } else if (b < 0x80) {
      // The shift bytes 0x0E and 0x0F only choose between G1 and G0; whether the chosen one draws
      // lines was set by an earlier charset sequence.
      const bool lines = shifted_ ? g1Lines_ : g0Lines_;
      Put(lines ? LineDrawing(static_cast<char>(b)) : std::string(1, static_cast<char>(b)));
    } else {
      utf8_ = std::string(1, static_cast<char>(b));
      // The lead byte tells how many bytes follow: 0xE2 leaves 2 to come, for a character of three
      // bytes.
      utf8Left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      state_ = State::Utf8;
    }
  }

  static std::string LineDrawing(char c) {
    static const char* const glyphs[] = {"◆", "▒", "␉", "␌", "␍", "␊", "°", "±", "␤", "␋", "┘", "┐", "┌", "└", "┼", "⎺",
                                         "⎻", "─", "⎼", "⎽", "├", "┤", "┴", "┬", "│", "≤", "≥", "π", "≠", "£", "·"};
    // The table begins at 0x60, so 'q' (0x71) takes entry 17, the horizontal line. Characters
    // outside its range stay as they are.
    if (c >= 0x60 && c <= 0x7E) return glyphs[c - 0x60];
    return std::string(1, c);
  }

  void Put(const std::string& glyph) {
    // The wrap is carried out only when another character arrives. That way the bottom right cell
    // can be filled without scrolling the screen.
    if (wrap_) {
      wrap_ = false;
      col_ = 0;
      LineFeed();
    }
    if (insert_) {
      // Runs from the right so that each cell is copied before it is overwritten; the row's last
      // glyph drops out.
      for (int c = cols_ - 1; c > col_; --c) Cell(row_, c) = Cell(row_, c - 1);
    }
    TerminalCell& cell = Cell(row_, col_);
    // Copies the whole look of the pen, whose own glyph stays a blank, and then sets the
    // character.
    cell = pen_;
    cell.glyph = glyph;
    last_ = glyph;
    if (col_ == cols_ - 1)
      wrap_ = true;
    else
      ++col_;
  }

  void LineFeed() {
    wrap_ = false;
    // Scrolls only on the region's last row. Below the region the cursor moves down until the
    // screen's last row and then stays there. The column is kept.
    if (row_ == bottom_)
      ScrollUp(top_, bottom_, 1);
    else if (row_ < rows_ - 1)
      ++row_;
  }

  // Rows from..to (0-based, included) move up by n; blank rows come in below.
  void ScrollUp(int from, int to, int n) {
    // Scrolling one row at a time means that an n larger than the region simply leaves it blank.
    for (int i = 0; i < n; ++i) {
      for (int r = from; r < to; ++r)
        for (int c = 0; c < cols_; ++c) Cell(r, c) = Cell(r + 1, c);
      for (int c = 0; c < cols_; ++c) Cell(to, c) = Blank();
    }
  }
  void ScrollDown(int from, int to, int n) {
    for (int i = 0; i < n; ++i) {
      // Goes from the bottom up, the reverse of ScrollUp, or the first row would be copied over
      // all the others.
      for (int r = to; r > from; --r)
        for (int c = 0; c < cols_; ++c) Cell(r, c) = Cell(r - 1, c);
      for (int c = 0; c < cols_; ++c) Cell(from, c) = Blank();
    }
  }

  void Escape(unsigned char b) {
    seq_ += static_cast<char>(b);
    state_ = State::Text;
    switch (b) {
      case '[':
        state_ = State::Csi;
        return;
      case '(':
      case ')':
        state_ = State::Charset;
        return;
      case 'M':  // reverse index
        wrap_ = false;
        if (row_ == top_)
          ScrollDown(top_, bottom_, 1);
        else if (row_ > 0)
          --row_;
        return;
      case 'D':
        LineFeed();
        return;
      case 'E':
        col_ = 0;
        LineFeed();
        return;
      case '7':
        savedRow_ = row_;
        savedCol_ = col_;
        savedPen_ = pen_;
        return;
      case '8':
        row_ = savedRow_;
        col_ = savedCol_;
        pen_ = savedPen_;
        wrap_ = false;
        return;
      case '=':
      case '>':  // keypad modes
        return;
      default:
        unknown_.push_back(seq_);
    }
  }

  static std::vector<int> Params(std::string_view body) {
    std::vector<int> params;
    // -1 marks a parameter left out: "5;;3" gives 5, -1, 3. An empty body gives a single -1, so
    // the list is never empty.
    int value = -1;
    for (char c : body) {
      if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value * 10) + (c - '0');
      } else if (c == ';' || c == ':') {
        params.push_back(value);
        value = -1;
      }
    }
    params.push_back(value);
    return params;
  }

  void Csi(const std::string& seq) {
    const char final = seq.back();
    std::string_view body(seq);
    // Cuts off ESC, '[' and the final byte: "12;5" remains of ESC[12;5H. The shortest sequence has
    // three bytes and leaves an empty body.
    body = body.substr(2, body.size() - 3);
    const bool priv = !body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '=');
    const bool space = !body.empty() && body.back() == ' ';
    if (space) {
      if (final != 'q') unknown_.push_back(seq);  // q: the cursor's shape
      return;
    }
    if (priv) {
      const std::vector<int> p = Params(body.substr(1));
      if (body[0] == '?' && (final == 'h' || final == 'l')) {
        for (int mode : p) {
          // Modes other than 25 and 1049 pass without effect and are not reported as unknown.
          if (mode == 25) cursorVisible_ = final == 'h';
          if (mode == 1049 && final == 'h') {
            for (auto& cell : grid_) cell = TerminalCell{};
            row_ = col_ = 0;
          }
        }
        return;
      }
      if (body[0] == '?' && (final == 's' || final == 'r')) return;  // modes saved and restored
      unknown_.push_back(seq);
      return;
    }
    const std::vector<int> p = Params(body);
    // A parameter that is missing or 0 takes the fallback, so both ESC[A and ESC[0A move up one
    // row.
    auto arg = [&](std::size_t i, int fallback) { return i < p.size() && p[i] > 0 ? p[i] : fallback; };
    const int n = arg(0, 1);
    switch (final) {
      case 'H':
      case 'f':
        row_ = std::clamp(arg(0, 1) - 1, 0, rows_ - 1);
        col_ = std::clamp(arg(1, 1) - 1, 0, cols_ - 1);
        break;
      case 'G':
      case '`':
        col_ = std::clamp(n - 1, 0, cols_ - 1);
        break;
      case 'd':
        row_ = std::clamp(n - 1, 0, rows_ - 1);
        break;
      case 'A':
        // The region's top stops a cursor that starts at or below it; one already above it may go
        // on to row 0. With top_ 4 and n 5, row 6 ends at 4 and row 2 at 0.
        row_ = std::max(row_ < top_ ? 0 : top_, row_ - n);
        break;
      case 'B':
        row_ = std::min(row_ > bottom_ ? rows_ - 1 : bottom_, row_ + n);
        break;
      case 'C':
        col_ = std::min(cols_ - 1, col_ + n);
        break;
      case 'D':
        col_ = std::max(0, col_ - n);
        break;
      case 'K': {
        const int mode = p.empty() || p[0] < 0 ? 0 : p[0];
        // Mode 0 erases from the cursor to the end, 1 from the start to the cursor, 2 the whole
        // row. The cursor's own cell is included each time.
        const int from = mode == 0 ? col_ : 0, to = mode == 1 ? col_ : cols_ - 1;
        for (int c = from; c <= to; ++c) Cell(row_, c) = Blank();
        break;
      }
      case 'J': {
        const int mode = p.empty() || p[0] < 0 ? 0 : p[0];
        for (int r = 0; r < rows_; ++r)
          for (int c = 0; c < cols_; ++c) {
            const bool after = r > row_ || (r == row_ && c >= col_);
            const bool before = r < row_ || (r == row_ && c <= col_);
            if (mode == 2 || (mode == 0 && after) || (mode == 1 && before)) Cell(r, c) = Blank();
          }
        break;
      }
      case 'X':
        for (int c = col_; c < std::min(cols_, col_ + n); ++c) Cell(row_, c) = Blank();
        break;
      case '@':
        // Each cell reads from n columns to its left, so the loop must run from the right. With n
        // 2 at column 3, columns 3 and 4 become blank.
        for (int c = cols_ - 1; c >= col_; --c) Cell(row_, c) = c - n >= col_ ? Cell(row_, c - n) : Blank();
        break;
      case 'P':
        for (int c = col_; c < cols_; ++c) Cell(row_, c) = c + n < cols_ ? Cell(row_, c + n) : Blank();
        break;
      case 'L':
        // Only the rows from the cursor to the region's bottom move. With the cursor outside the
        // region no row moves.
        if (row_ >= top_ && row_ <= bottom_) ScrollDown(row_, bottom_, n);
        col_ = 0;
        break;
      case 'M':
        if (row_ >= top_ && row_ <= bottom_) ScrollUp(row_, bottom_, n);
        col_ = 0;
        break;
      case 'S':
        ScrollUp(top_, bottom_, n);
        break;
      case 'T':
        ScrollDown(top_, bottom_, n);
        break;
      case 'b':
        for (int i = 0; i < n; ++i) Put(last_);
        break;
      case 'r':
        // Margins arrive counted from 1 and are kept from 0: ESC[5;20r gives 4 and 19. Without
        // parameters the region is the whole screen again.
        top_ = arg(0, 1) - 1;
        bottom_ = arg(1, rows_) - 1;
        row_ = col_ = 0;
        break;
      case 'h':
      case 'l':
        if (p.size() == 1 && p[0] == 4)
          insert_ = final == 'h';
        else
          unknown_.push_back(seq);
        break;
      case 'm':
        Sgr(p);
        break;
      case 't':  // window operations
        break;
      default:
        unknown_.push_back(seq);
        return;
    }
    wrap_ = false;
  }

  void Sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      // A missing parameter counts as 0, so a bare ESC[m resets the pen.
      const int v = p[i] < 0 ? 0 : p[i];
      if (v == 0) {
        pen_ = TerminalCell{};
      } else if (v == 1) {
        pen_.bold = true;
      } else if (v == 4) {
        pen_.underline = true;
      } else if (v == 7) {
        pen_.reverse = true;
      } else if (v == 22) {
        pen_.bold = false;
      } else if (v == 24) {
        pen_.underline = false;
      } else if (v == 27) {
        pen_.reverse = false;
      } else if (v >= 30 && v <= 37) {
        pen_.fore = v - 30;
      } else if (v >= 90 && v <= 97) {
        // The bright colours follow the eight normal ones: 91 becomes colour 9.
        pen_.fore = v - 90 + 8;
      } else if (v == 39) {
        pen_.fore = -1;
      } else if (v >= 40 && v <= 47) {
        pen_.back = v - 40;
      } else if (v >= 100 && v <= 107) {
        pen_.back = v - 100 + 8;
      } else if (v == 49) {
        pen_.back = -1;
      } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? pen_.fore : pen_.back) = p[i + 2];
        // Skips the 5 and the colour number; otherwise the loop would read them as attributes of
        // their own.
        i += 2;
      } else {
        unknown_.push_back("SGR " + std::to_string(v));
      }
    }
  }

  int rows_, cols_;
  std::vector<TerminalCell> grid_;
  // Counted from 0, unlike the public CursorRow and CursorCol.
  int row_ = 0, col_ = 0;
  bool wrap_ = false;  // the last column was written: the next character goes on in the next row
  int top_ = 0, bottom_ = 0;
  TerminalCell pen_;
  bool insert_ = false;
  bool g0Lines_ = false, g1Lines_ = false, shifted_ = false;
  bool cursorVisible_ = true;
  int savedRow_ = 0, savedCol_ = 0;
  TerminalCell savedPen_;
  std::string last_ = " ";
  State state_ = State::Text;
  std::string seq_;
  std::string utf8_;
  int utf8Left_ = 0;
  std::vector<std::string> unknown_;
};

}  // namespace lora::testing
