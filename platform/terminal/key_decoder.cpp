#include "platform/terminal/key_decoder.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace lora::platform::terminal {
namespace {

using Kind = Decoded::Kind;
using std::chrono::milliseconds;

constexpr unsigned char kEsc = 0x1b;

Decoded KeyOf(std::string key, std::size_t length) { return {Kind::Key, std::move(key), length, {}}; }
Decoded Dropped(std::size_t length) { return {Kind::Dropped, {}, length, {}}; }

// More bytes may complete the sequence; after a pause of `wait` what has
// come is dropped.
Decoded Unfinished(std::size_t have, milliseconds quiet, milliseconds wait) {
  if (quiet >= wait) return Dropped(have);
  return {Kind::Incomplete, {}, 0, wait};
}

// A typed character as the PC delivers it, if it is one.
std::optional<std::string> FromCharacter(char32_t ch) {
  switch (ch) {
    case 0: return std::nullopt;  // Ctrl+Space: a lone 0 would read as the start of an extended key
    case 8:
    case 127: return keys::Backspace;
    case 10:
    case 13: return keys::Enter;
    default: break;
  }
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));  // printable ASCII and other control codes
  auto b = UnicodeToCp437(ch);
  if (!b) return std::nullopt;  // not in code page 437
  // A glyph of the control range (☺, ♪, ← …) is a typed character; where its
  // code is a key of its own (Backspace, Tab, Enter, Esc) it must not act as
  // that key, so it is dropped. § (21) and the others pass.
  if (*b == 0 || *b == 8 || *b == 9 || *b == 10 || *b == 13 || *b == 27) return std::nullopt;
  return std::string(1, static_cast<char>(*b));
}

// The Alt keys the programs know: Esc followed by this character.
std::optional<std::string> AltKey(unsigned char ch) {
  switch (ch) {
    case 't':
    case 'T': return keys::AltT;
    case 'r':
    case 'R': return keys::AltR;
    case 'a':
    case 'A': return keys::AltA;
    case '0': return keys::F(10);
    default: break;
  }
  if (ch >= '1' && ch <= '9') return keys::F(ch - '0');
  return std::nullopt;
}

// The length of the UTF-8 character starting with `lead`; 0 for a byte no
// character starts with.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// One character at the start of `bytes`: its code point and length, or
// nothing with the number of bytes to drop (0: more bytes are needed).
struct Character {
  std::optional<char32_t> ch;
  std::size_t length = 0;
};

Character ReadCharacter(std::string_view bytes, const InputCharset& charset) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {lead, 1};
  if (!charset.utf8) return {charset.high[lead - 0x80], 1};
  const std::size_t n = Utf8Length(lead);
  if (n == 0) return {std::nullopt, 1};
  if (bytes.size() < n) {
    for (std::size_t i = 1; i < bytes.size(); ++i)
      if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return {std::nullopt, i};
    return {std::nullopt, 0};
  }
  char32_t ch = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) return {std::nullopt, i};
    ch = (ch << 6) | (b & 0x3F);
  }
  const bool overlong = (n == 3 && ch < 0x800) || (n == 4 && ch < 0x10000);
  if (overlong || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) return {std::nullopt, n};
  return {ch, n};
}

// A control sequence starting at `start` (just after Esc [ or Esc O):
// parameter and intermediate bytes up to a final byte. The length of the
// whole sequence from `bytes[0]`, 0 when it is not complete yet, or nothing
// when a byte that cannot be part of it comes first (dropped up to there).
struct SequenceEnd {
  std::size_t length = 0;  // 0: not complete
  bool broken = false;     // a foreign byte at `length`
};

SequenceEnd FindFinal(std::string_view bytes, std::size_t start) {
  for (std::size_t i = start; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x40 && c <= 0x7E) return {i + 1, false};
    if (c < 0x20 || c > 0x3F) return {i, true};
  }
  return {0, false};
}

Decoded Lookup(std::string_view sequence, const SequenceTable& table) {
  if (const std::string* key = table.Find(sequence)) return KeyOf(*key, sequence.size());
  return Dropped(sequence.size());  // a key the programs do not know, or a report of the terminal
}

// Esc [ or Esc O and what follows.
Decoded ControlSequence(std::string_view bytes, milliseconds quiet, const SequenceTable& table) {
  const bool csi = bytes[1] == '[';
  // The Linux console's F1 … F5: Esc [ [ and one letter.
  if (csi && bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4) return Unfinished(bytes.size(), quiet, kEscWait);
    return Lookup(bytes.substr(0, 4), table);
  }
  const SequenceEnd end = FindFinal(bytes, 2);
  if (end.broken) return Dropped(end.length);
  // A private marker (ESC [ ? …) starts no key but a reply of the terminal,
  // which may come in pieces over a slow link.
  const bool reply = csi && bytes.size() >= 3 && bytes[2] >= '<' && bytes[2] <= '?';
  if (end.length == 0) return Unfinished(bytes.size(), quiet, reply ? kStringWait : kEscWait);
  return Lookup(bytes.substr(0, end.length), table);
}

// Esc ] (OSC), Esc P (DCS), Esc _ (APC), Esc ^ (PM), Esc X (SOS): a string
// up to BEL or the string terminator Esc \, dropped whole. CAN and SUB
// cancel it; an Esc before anything but \ ends it and starts what follows.
Decoded TerminalString(std::string_view bytes, milliseconds quiet) {
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x07 || c == 0x18 || c == 0x1A) return Dropped(i + 1);
    if (c == kEsc) {
      if (i + 1 == bytes.size()) return Unfinished(bytes.size(), quiet, kStringWait);
      return Dropped(bytes[i + 1] == '\\' ? i + 2 : i);
    }
  }
  return Unfinished(bytes.size(), quiet, kStringWait);
}

bool StartsString(char c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }

Decoded AfterEsc(std::string_view bytes, milliseconds quiet, const SequenceTable& table,
                 const InputCharset& charset) {
  if (bytes.size() == 1) {
    // Alone it is the Esc key, once it is clear that nothing follows.
    if (quiet >= kEscWait) return KeyOf(keys::Esc, 1);
    return {Kind::Incomplete, {}, 0, kEscWait};
  }
  const auto next = static_cast<unsigned char>(bytes[1]);
  if (next == '[' || next == 'O') return ControlSequence(bytes, quiet, table);
  if (StartsString(static_cast<char>(next))) return TerminalString(bytes, quiet);
  if (next == kEsc) {
    // Esc Esc [ …: Alt with a cursor or function key (rxvt), dropped whole.
    if (bytes.size() >= 3 && (bytes[2] == '[' || bytes[2] == 'O')) {
      const Decoded inner = ControlSequence(bytes.substr(1), quiet, table);
      if (inner.kind == Kind::Incomplete) return inner;
      return Dropped(inner.length + 1);
    }
    return KeyOf(keys::Esc, 1);  // Esc pressed twice: the first one now
  }
  if (auto alt = AltKey(next)) return KeyOf(*alt, 2);
  // Alt with any other key (a letter, Enter, Backspace, an umlaut): dropped
  // together with the key.
  if (next < 0x80) return Dropped(2);
  const Character c = ReadCharacter(bytes.substr(1), charset);
  if (c.length == 0) return Unfinished(bytes.size(), quiet, kEscWait);
  return Dropped(1 + c.length);
}

}  // namespace

void SequenceTable::Add(const std::string& bytes, const std::string& key) {
  if (!bytes.empty()) keys_.emplace(bytes, key);
}

void SequenceTable::Add(const std::vector<KeySequence>& sequences) {
  for (const KeySequence& s : sequences) Add(s.bytes, s.key);
}

const std::string* SequenceTable::Find(std::string_view bytes) const {
  auto it = keys_.find(bytes);
  return it == keys_.end() ? nullptr : &it->second;
}

const std::vector<KeySequence>& CommonKeySequences() {
  namespace k = keys;
  static const std::vector<KeySequence> kCommon = {
      // Cursor keys, normal and application mode.
      {"\x1b[A", k::Up}, {"\x1b[B", k::Down}, {"\x1b[C", k::Right}, {"\x1b[D", k::Left},
      {"\x1bOA", k::Up}, {"\x1bOB", k::Down}, {"\x1bOC", k::Right}, {"\x1bOD", k::Left},
      // Home and End: xterm, VT220 (Find, Select), rxvt.
      {"\x1b[H", k::Home}, {"\x1bOH", k::Home}, {"\x1b[1~", k::Home}, {"\x1b[7~", k::Home},
      {"\x1b[F", k::End}, {"\x1bOF", k::End}, {"\x1b[4~", k::End}, {"\x1b[8~", k::End},
      // The editing keys of the VT220 keypad.
      {"\x1b[2~", k::Ins}, {"\x1b[3~", k::Del}, {"\x1b[5~", k::PgUp}, {"\x1b[6~", k::PgDn},
      // F1 … F4: xterm and VT100 (SS3), rxvt and PuTTY (CSI 11 … 14 ~), the Linux console.
      {"\x1bOP", k::F(1)}, {"\x1bOQ", k::F(2)}, {"\x1bOR", k::F(3)}, {"\x1bOS", k::F(4)},
      {"\x1b[11~", k::F(1)}, {"\x1b[12~", k::F(2)}, {"\x1b[13~", k::F(3)}, {"\x1b[14~", k::F(4)},
      {"\x1b[[A", k::F(1)}, {"\x1b[[B", k::F(2)}, {"\x1b[[C", k::F(3)}, {"\x1b[[D", k::F(4)},
      {"\x1b[[E", k::F(5)},
      // F5 … F10.
      {"\x1b[15~", k::F(5)}, {"\x1b[17~", k::F(6)}, {"\x1b[18~", k::F(7)}, {"\x1b[19~", k::F(8)},
      {"\x1b[20~", k::F(9)}, {"\x1b[21~", k::F(10)},
      // Shift-Tab, and Enter of the keypad in application mode.
      {"\x1b[Z", k::ShiftTab}, {"\x1bOM", k::Enter},
  };
  return kCommon;
}

Decoded DecodeKey(std::string_view bytes, milliseconds quiet, const SequenceTable& table,
                  const InputCharset& charset) {
  if (bytes.empty()) return {Kind::Incomplete, {}, 0, {}};
  if (static_cast<unsigned char>(bytes[0]) == kEsc) return AfterEsc(bytes, quiet, table, charset);
  const Character c = ReadCharacter(bytes, charset);
  if (c.length == 0) return Unfinished(bytes.size(), quiet, kEscWait);
  if (!c.ch) return Dropped(c.length);
  if (auto key = FromCharacter(*c.ch)) return KeyOf(*key, c.length);
  return Dropped(c.length);
}

}  // namespace lora::platform::terminal
