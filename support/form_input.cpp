/*
 * Runs one fixed-width text field on the screen: a loop waits for a key, changes a working copy of
 * the text, redraws what changed and stops at an ending key. Each insertion or deletion is
 * balanced at the right end, so the copy keeps the length that the screen positions are computed
 * from. The caller's string is written only after the loop, and the ending key goes back to the
 * caller to act on.
 */
#include "support/form_input.h"

#include <algorithm>
#include <array>

#include "platform/keys.h"

namespace lora::support {
namespace {

namespace keys = platform::keys;

// Cursor scan lines: a taller block while inserting, a line while overwriting.
constexpr int InsertStart = 10, OverwriteStart = 12, CursorStop = 13;

bool IsPrintable(const std::string& key) {
  if (key.size() != 1) return false;
  // Without the cast, codes from 128 up would be negative where char is signed and fail the range
  // test.
  auto c = static_cast<unsigned char>(key[0]);
  return c == 21 || (c >= 32 && c <= 126) || (c >= 128 && c <= 254);
}

bool IsEndingKey(const std::string& key) {
  static const std::array<std::string, 8> plain = {keys::Enter, keys::Tab, keys::ShiftTab, keys::Up,
                                                   keys::Down,  keys::Esc, keys::PgDn,     keys::PgUp};
  if (std::find(plain.begin(), plain.end(), key) != plain.end()) return true;
  for (int n = 1; n <= 10; ++n)
    if (key == keys::F(n)) return true;
  return false;
}

// An attribute is background times 16 plus foreground: 23 sets foreground 7 on background 1.
void SetColorFrom(platform::TextScreen& screen, int attr) { screen.SetColor(attr % 16, attr / 16); }

}  // namespace

std::string BASFORMINPUT(platform::Machine& machine, std::string& fieldText, int row, int column,
                         int editAttr, int normalAttr) {
  platform::TextScreen& screen = machine.Screen();
  std::string text = fieldText;
  const std::string initial = fieldText;
  const int n = static_cast<int>(text.size());
  const int lastColumn = column + n - 1;

  // The product is zero as soon as one factor is. Ten characters from column 71 end at column 80
  // and pass; eleven are refused.
  if (row * column * n == 0 || row > 43 || lastColumn > 80) {
    screen.PrintLine("Falsche Parameter beim Aufruf von BASFORMINPUT!");
    throw ParameterError("Falsche Parameter beim Aufruf von BASFORMINPUT!");
  }

  int pos = 1;  // editing position, 1 .. n
  bool insert = false;
  const int savedRow = screen.CursorRow();
  const int savedCol = screen.CursorCol();
  const bool placeCursor = editAttr > 0 && normalAttr > 0;

  // Writes characters from..n of the working text at their place.
  auto rewrite = [&](int from) {
    screen.Locate(row, column + from - 1);
    screen.Print(std::string_view(text).substr(from - 1));
  };

  if (editAttr > 0) SetColorFrom(screen, editAttr);
  rewrite(1);

  std::string key;
  for (;;) {
    if (placeCursor) {
      screen.Locate(row, column + pos - 1);
      screen.SetCursorVisible(true);
      screen.SetCursorShape(insert ? InsertStart : OverwriteStart, CursorStop);
    }
    key = machine.WaitKey();

    if (IsPrintable(key)) {
      // At the last position there is nothing to shift right, so a key overwrites there even in
      // insert mode, and the cursor stays.
      if (!insert || pos == n) {
        text[pos - 1] = key[0];
        screen.Locate(row, column + pos - 1);
        screen.Print(key);
        if (pos < n) ++pos;
      } else {
        // The last character drops out to make room: X typed at position 2 of "ABCD" gives "AXBC".
        text.insert(text.begin() + (pos - 1), key[0]);
        text.pop_back();
        rewrite(pos);
        ++pos;
      }
    } else if (key == keys::Ins) {
      insert = !insert;
    } else if (key == keys::Backspace) {
      if (pos > 1) {
        text.erase(text.begin() + (pos - 2));
        text.push_back(' ');
        --pos;
        rewrite(pos);
      } else {
        // At position 1 there is nothing to the left, so Backspace removes the first character
        // itself, as Del would.
        text.erase(text.begin());
        text.push_back(' ');
        rewrite(1);
      }
    } else if (key == keys::Del) {
      text.erase(text.begin() + (pos - 1));
      text.push_back(' ');
      rewrite(pos);
    } else if (key == keys::AltT) {
      std::fill(text.begin() + (pos - 1), text.end(), ' ');
      rewrite(pos);
    } else if (key == keys::AltR) {
      text = initial;
      pos = 1;
      rewrite(1);
    } else if (key == keys::Right) {
      if (pos < n) ++pos;
    } else if (key == keys::Left) {
      if (pos > 1) --pos;
    } else if (key == keys::Home) {
      pos = 1;
    } else if (key == keys::End) {
      pos = n;
      // Goes to just behind the last character that is not blank: "AB" in a field of 5 moves from
      // 5 back to 2, then to 3. A full field stays at its last position.
      if (n > 1) {
        while (pos > 1 && text[pos - 1] == ' ') --pos;
        if (pos < n) ++pos;
      }
    } else if (IsEndingKey(key)) {
      break;
    }
  }

  fieldText = text;
  if (normalAttr > 0) SetColorFrom(screen, normalAttr);
  screen.Locate(row, column);
  // Blanks in the new colour first cover the whole field, since the text is then printed without
  // its trailing blanks.
  screen.Print(std::string(n, ' '));
  screen.Locate(row, column);
  screen.Print(std::string_view(text).substr(0, text.find_last_not_of(' ') + 1));
  if (placeCursor) {
    screen.Locate(savedRow, savedCol);
    screen.SetCursorVisible(true);
    screen.SetCursorShape(OverwriteStart, CursorStop);
  }
  return key;
}

}  // namespace lora::support
