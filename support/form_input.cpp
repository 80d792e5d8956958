/*
 * Edits a fixed-width field in two parts: FieldEdit applies one key to a text in memory and
 * answers with a Step, and BASFORMINPUT waits for keys, passes them on and reprints the positions
 * the Step names. The caller's string is replaced only after an ending key, Esc included, so a
 * caller for whom Esc means discard must keep its own copy.
 */
#include "support/form_input.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/keys.h"

namespace lora::support {
namespace {

namespace keys = platform::keys;

// Cursor scan lines: a taller block while inserting, a line while overwriting.
constexpr int InsertStart = 10, OverwriteStart = 12, CursorStop = 13;

bool IsPrintable(const std::string& key) {
  if (key.size() != 1) return false;
  // Where char is signed, bytes from 128 up would be negative and fail the range test.
  auto c = static_cast<unsigned char>(key[0]);
  return c == 21 || (c >= 32 && c <= 126) || (c >= 128 && c <= 254);
}

// Splits an attribute into foreground and background: 30 gives 14 on 1.
void SetColorFrom(platform::TextScreen& screen, int attr) { screen.SetColor(attr % 16, attr / 16); }

}  // namespace

bool IsEndingKey(const std::string& key) {
  static const std::array<std::string, 8> plain = {keys::Enter, keys::Tab, keys::ShiftTab, keys::Up,
                                                   keys::Down,  keys::Esc, keys::PgDn,     keys::PgUp};
  if (std::find(plain.begin(), plain.end(), key) != plain.end()) return true;
  for (int n = 1; n <= 10; ++n)
    if (key == keys::F(n)) return true;
  return false;
}

// initial_ copies text_, not the moved-from parameter; this relies on text_ being declared first.
FieldEdit::FieldEdit(std::string text, std::vector<std::string> alsoEnding)
    : text_(std::move(text)), initial_(text_), alsoEnding_(std::move(alsoEnding)) {
  if (text_.empty()) throw std::invalid_argument("FieldEdit: a field of width 0");
}

FieldEdit::Step FieldEdit::Key(const std::string& key) {
  const int n = Width();
  const auto toEnd = [n](int from) { return Step{from, n, false}; };

  if (IsPrintable(key)) {
    // On the last position an insertion has nothing to push right, so it replaces the character
    // there.
    if (!insert_ || pos_ == n) {
      text_[pos_ - 1] = key[0];
      const Step step{pos_, pos_, false};
      if (pos_ < n) ++pos_;
      return step;
    }
    text_.insert(text_.begin() + (pos_ - 1), key[0]);
    text_.pop_back();
    // The old position goes into the Step, since the new character stands there; the cursor then
    // moves on.
    return toEnd(pos_++);
  }
  if (key == keys::Ins) {
    insert_ = !insert_;
    return {};
  }
  if (key == keys::Backspace) {
    // On the first position it deletes the character under the cursor.
    text_.erase(text_.begin() + (pos_ > 1 ? pos_ - 2 : 0));
    text_.push_back(' ');
    if (pos_ > 1) --pos_;
    // Taken after the move: Backspace on position 4 erases position 3 and rewrites from 3.
    return toEnd(pos_);
  }
  if (key == keys::Del) {
    text_.erase(text_.begin() + (pos_ - 1));
    text_.push_back(' ');
    return toEnd(pos_);
  }
  if (key == keys::AltT) {
    std::fill(text_.begin() + (pos_ - 1), text_.end(), ' ');
    return toEnd(pos_);
  }
  if (key == keys::AltR) {
    text_ = initial_;
    pos_ = 1;
    return toEnd(1);
  }
  if (key == keys::Right) {
    if (pos_ < n) ++pos_;
  } else if (key == keys::Left) {
    if (pos_ > 1) --pos_;
  } else if (key == keys::Home) {
    pos_ = 1;
  } else if (key == keys::End) {
    // Behind the last non-blank character; on an all-blank field that is
    // the second position.
    pos_ = n;
    // With width 5, "AB" and three blanks stops at 2 and steps to 3; a full field stays on its
    // last position.
    if (n > 1) {
      while (pos_ > 1 && text_[pos_ - 1] == ' ') --pos_;
      if (pos_ < n) ++pos_;
    }
  } else if (IsEndingKey(key) || std::find(alsoEnding_.begin(), alsoEnding_.end(), key) != alsoEnding_.end()) {
    return {0, 0, true};
  }
  return {};
}

std::string BASFORMINPUT(platform::Machine& machine, std::string& fieldText, int row, int column,
                         int editAttr, int normalAttr, const std::vector<std::string>& alsoEnding) {
  platform::TextScreen& screen = machine.Screen();
  const int n = static_cast<int>(fieldText.size());
  const int lastColumn = column + n - 1;

  // Tested before FieldEdit is built, whose own exception for width 0 would otherwise come first.
  // Width 10 fits at column 71 (ends at 80), not at 72.
  if (row * column * n == 0 || row > 43 || lastColumn > 80) {
    screen.PrintLine("Falsche Parameter beim Aufruf von BASFORMINPUT!");
    throw ParameterError("Falsche Parameter beim Aufruf von BASFORMINPUT!");
  }

  FieldEdit edit(fieldText, alsoEnding);
  const int savedRow = screen.CursorRow();
  const int savedCol = screen.CursorCol();
  const bool placeCursor = editAttr > 0 && normalAttr > 0;

  // Writes positions from..to of the working text at their place.
  auto rewrite = [&](int from, int to) {
    screen.Locate(row, column + from - 1);
    screen.Print(std::string_view(edit.Text()).substr(from - 1, to - from + 1));
  };

  if (editAttr > 0) SetColorFrom(screen, editAttr);
  rewrite(1, n);

  std::string key;
  for (;;) {
    if (placeCursor) {
      // Needed before every key, as a rewrite leaves the cursor behind the printed text.
      screen.Locate(row, column + edit.Position() - 1);
      screen.SetCursorVisible(true);
      screen.SetCursorShape(edit.Inserting() ? InsertStart : OverwriteStart, CursorStop);
    }
    key = machine.WaitKey();
    const FieldEdit::Step step = edit.Key(key);
    if (step.ends) break;
    if (step.from > 0) rewrite(step.from, step.to);
  }

  const std::string& text = edit.Text();
  fieldText = text;
  if (normalAttr > 0) SetColorFrom(screen, normalAttr);
  screen.Locate(row, column);
  // Blanks the full width in the closing colours, so the editing colours don't remain behind a
  // short text.
  screen.Print(std::string(n, ' '));
  screen.Locate(row, column);
  // For an all-blank field the search gives npos, and npos + 1 wraps to 0: nothing is printed.
  screen.Print(std::string_view(text).substr(0, text.find_last_not_of(' ') + 1));
  if (placeCursor) {
    screen.Locate(savedRow, savedCol);
    screen.SetCursorVisible(true);
    screen.SetCursorShape(OverwriteStart, CursorStop);
  }
  return key;
}

}  // namespace lora::support
