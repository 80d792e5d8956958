#include "platform/terminal/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace lora::platform::terminal {
namespace {

std::string Char(std::uint32_t code) { return std::string(1, static_cast<char>(code)); }

std::optional<std::string> FromKeyCode(std::uint32_t code) {
  const int k = static_cast<int>(code);
  if (k >= KEY_F(1) && k <= KEY_F(10)) return keys::F(k - KEY_F0);
  switch (k) {
    case KEY_UP: return keys::Up;
    case KEY_DOWN: return keys::Down;
    case KEY_LEFT: return keys::Left;
    case KEY_RIGHT: return keys::Right;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND: return keys::Home;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: return keys::End;
    case KEY_PPAGE:
    case KEY_A3: return keys::PgUp;
    case KEY_NPAGE:
    case KEY_C3: return keys::PgDn;
    case KEY_IC: return keys::Ins;
    case KEY_DC: return keys::Del;
    case KEY_BTAB: return keys::ShiftTab;
    case KEY_BACKSPACE: return keys::Backspace;
    case KEY_ENTER: return keys::Enter;
    default: return std::nullopt;  // F11, F12, shifted and other keys the PC programs do not know
  }
}

std::optional<std::string> FromCharacter(std::uint32_t ch) {
  switch (ch) {
    case 0: return std::nullopt;  // Ctrl+Space: a lone 0 would read as the start of an extended key
    case 8:
    case 127: return keys::Backspace;
    case 10:
    case 13: return keys::Enter;
    default: break;
  }
  if (ch < 0x80) return Char(ch);  // printable ASCII and other control codes as they are
  auto b = UnicodeToCp437(static_cast<char32_t>(ch));
  if (!b) return std::nullopt;  // not in code page 437
  // A glyph of the control range (☺, ♪, ← …) is a typed character; where its
  // code is a key of its own (Backspace, Tab, Enter, Esc) it must not act as
  // that key, so it is dropped. § (21) and the others pass.
  if (*b == 0 || *b == 8 || *b == 9 || *b == 10 || *b == 13 || *b == 27) return std::nullopt;
  return Char(*b);
}

// After Esc: what the next character makes of it, if anything.
std::optional<std::string> AltKey(std::uint32_t ch) {
  switch (ch) {
    case 't':
    case 'T': return keys::AltT;
    case 'r':
    case 'R': return keys::AltR;
    case '0': return keys::F(10);
    default: break;
  }
  if (ch >= '1' && ch <= '9') return keys::F(static_cast<int>(ch - '0'));
  return std::nullopt;
}

// Esc '[' or Esc 'O' already read: the rest of a control sequence that the
// terminfo entry does not know is swallowed, so that it does not arrive as
// typed characters.
Decoded SwallowSequence(bool csi, const PollInput& more) {
  for (;;) {
    auto ev = more();
    if (!ev) return {};
    if (ev->keyCode) return {std::nullopt, false, ev};
    const std::uint32_t c = ev->code;
    if (!csi) return {};                      // SS3: one final character
    if (c >= 0x40 && c <= 0x7E) return {};    // final byte
    if (c < 0x20 || c > 0x3F) return {std::nullopt, false, ev};  // not part of a sequence
  }
}

}  // namespace

Decoded DecodeKey(InputEvent first, const PollInput& more) {
  if (first.keyCode) {
    if (first.code == static_cast<std::uint32_t>(KEY_RESIZE)) return {std::nullopt, true, std::nullopt};
    return {FromKeyCode(first.code), false, std::nullopt};
  }
  if (first.code != 27) return {FromCharacter(first.code), false, std::nullopt};

  // Esc: alone it answers at once; followed at once by a letter or digit it is
  // the terminal's form of an Alt key.
  auto next = more();
  if (!next) return {keys::Esc, false, std::nullopt};
  if (!next->keyCode) {
    if (auto alt = AltKey(next->code)) return {alt, false, std::nullopt};
    if (next->code == '[' || next->code == 'O') return SwallowSequence(next->code == '[', more);
  }
  return {keys::Esc, false, next};
}

std::span<const KeySequence> ExtraKeySequences() {
  static const KeySequence kExtra[] = {
      {"\x1b[1~", KEY_HOME}, {"\x1b[H", KEY_HOME},   {"\x1bOH", KEY_HOME},  {"\x1b[7~", KEY_HOME},
      {"\x1b[4~", KEY_END},  {"\x1b[F", KEY_END},    {"\x1bOF", KEY_END},   {"\x1b[8~", KEY_END},
      {"\x1b[2~", KEY_IC},   {"\x1b[3~", KEY_DC},    {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
      {"\x1b[A", KEY_UP},    {"\x1b[B", KEY_DOWN},   {"\x1b[C", KEY_RIGHT}, {"\x1b[D", KEY_LEFT},
      {"\x1bOA", KEY_UP},    {"\x1bOB", KEY_DOWN},   {"\x1bOC", KEY_RIGHT}, {"\x1bOD", KEY_LEFT},
      {"\x1bOP", KEY_F(1)},  {"\x1bOQ", KEY_F(2)},   {"\x1bOR", KEY_F(3)},  {"\x1bOS", KEY_F(4)},
      {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)}, {"\x1b[13~", KEY_F(3)}, {"\x1b[14~", KEY_F(4)},
      {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)}, {"\x1b[18~", KEY_F(7)}, {"\x1b[19~", KEY_F(8)},
      {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)}, {"\x1b[Z", KEY_BTAB},
  };
  return kExtra;
}

}  // namespace lora::platform::terminal
