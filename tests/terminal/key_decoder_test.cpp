/*
 * Feeds made-up terminal input to DecodeKey and compares the key strings that come out, each table
 * row being one case. Check passes a row's events to DecodeAll, which plays the console's part: it
 * hands over the first event, lets the decoder fetch more through a callback and queues again
 * whatever is put back. All events are waiting from the start, so an empty queue stands for a
 * pause in typing. On a mismatch, the two Show functions print events and keys as numbers, since
 * many of them are not printable.
 */
#include "platform/terminal/key_decoder.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace lora::platform::terminal {
namespace {

namespace k = lora::platform::keys;

// The flag keeps characters and curses key codes apart, as their numbers overlap: KEY_BACKSPACE is
// 263, which is also the character ć (U+0107).
InputEvent Ch(char32_t c) { return {static_cast<std::uint32_t>(c), false}; }
InputEvent Kc(int code) { return {static_cast<std::uint32_t>(code), true}; }
const std::string kResize = "<resize>";

// Runs a whole event sequence through the decoder as the console does: the
// events are all there at once; what the decoder reads ahead and puts back
// starts the next key. A resize shows as "<resize>".
std::vector<std::string> DecodeAll(const std::vector<InputEvent>& events) {
  std::deque<InputEvent> queue(events.begin(), events.end());
  // An empty result means that nothing more has arrived, which is how a lone Esc is told from the
  // start of a sequence. The queue is captured by reference, so an event read here is gone unless
  // it is put back.
  const PollInput more = [&]() -> std::optional<InputEvent> {
    if (queue.empty()) return std::nullopt;
    InputEvent ev = queue.front();
    queue.pop_front();
    return ev;
  };
  std::vector<std::string> keys;
  while (!queue.empty()) {
    InputEvent first = queue.front();
    queue.pop_front();
    Decoded d = DecodeKey(first, more);
    // Goes to the front to keep the typing order. For Esc and x, the first round reads both,
    // returns Esc and puts x back, and the second round starts with x.
    if (d.putBack) queue.push_front(*d.putBack);
    if (d.resize) keys.push_back(kResize);
    // A dropped or swallowed event sets neither field, so it leaves no entry and the cases can
    // expect an empty list.
    if (d.key) keys.push_back(*d.key);
  }
  return keys;
}

std::string Show(const std::vector<InputEvent>& events) {
  std::string out;
  for (const auto& e : events)
    out += (e.keyCode ? "KEY " : "ch ") + std::to_string(e.code) + "; ";
  return out;
}

std::string Show(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& key : keys) {
    out += "[";
    // Going through unsigned char prints 0x84 as 132; a signed char would give -124.
    for (unsigned char c : key) out += std::to_string(c) + " ";
    out += "]";
  }
  return out;
}

struct Case {
  const char* what;
  std::vector<InputEvent> events;
  std::vector<std::string> expected;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    auto got = DecodeAll(c.events);
    EXPECT_EQ(got, c.expected) << c.what << ": events " << Show(c.events) << "\n got " << Show(got)
                               << "\n expected " << Show(c.expected);
  }
}

// Several curses codes may stand for one key, such as KEY_HOME, KEY_A1 and KEY_FIND for Home.
// Codes without a counterpart vanish without disturbing the key after them.
TEST(KeyDecoder, CursesKeyCodes) {
  Check({
      {"F1", {Kc(KEY_F(1))}, {k::F(1)}},
      {"F10", {Kc(KEY_F(10))}, {k::F(10)}},
      {"F5 F6", {Kc(KEY_F(5)), Kc(KEY_F(6))}, {k::F(5), k::F(6)}},
      {"F11 and F12 are no PC keys of the programs", {Kc(KEY_F(11)), Kc(KEY_F(12))}, {}},
      {"arrows", {Kc(KEY_UP), Kc(KEY_DOWN), Kc(KEY_LEFT), Kc(KEY_RIGHT)}, {k::Up, k::Down, k::Left, k::Right}},
      {"Home End", {Kc(KEY_HOME), Kc(KEY_END)}, {k::Home, k::End}},
      {"keypad Home End PgUp PgDn", {Kc(KEY_A1), Kc(KEY_C1), Kc(KEY_A3), Kc(KEY_C3)}, {k::Home, k::End, k::PgUp, k::PgDn}},
      {"Find and Select keys of VT220 keyboards", {Kc(KEY_FIND), Kc(KEY_SELECT)}, {k::Home, k::End}},
      {"PgUp PgDn", {Kc(KEY_PPAGE), Kc(KEY_NPAGE)}, {k::PgUp, k::PgDn}},
      {"Ins Del", {Kc(KEY_IC), Kc(KEY_DC)}, {k::Ins, k::Del}},
      {"Shift-Tab", {Kc(KEY_BTAB)}, {k::ShiftTab}},
      {"Backspace key code", {Kc(KEY_BACKSPACE)}, {k::Backspace}},
      {"keypad Enter", {Kc(KEY_ENTER)}, {k::Enter}},
      {"resize", {Kc(KEY_RESIZE)}, {kResize}},
      {"keypad centre and mouse are dropped", {Kc(KEY_B2), Kc(KEY_MOUSE), Kc(KEY_F(1))}, {k::F(1)}},
  });
}

// Code 21 passes unchanged and gives the same byte as a typed § below, so the programs cannot tell
// the two apart.
TEST(KeyDecoder, ControlCharacters) {
  Check({
      {"Backspace as DEL and as BS", {Ch(127), Ch(8)}, {k::Backspace, k::Backspace}},
      {"Enter as CR and as LF", {Ch(13), Ch(10)}, {k::Enter, k::Enter}},
      {"Tab", {Ch(9)}, {k::Tab}},
      {"Ctrl+Space (code 0) would read as an extended key: dropped", {Ch(0), Ch('a')}, {"a"}},
      {"other control codes pass as they are", {Ch(1), Ch(17), Ch(21)}, {"\x01", "\x11", "\x15"}},
  });
}

// Code page 437 also has glyphs at control codes. ← is 0x1B, ♪ is 0x0D, ◘ is 0x08 and ○ is 0x09,
// so passing them on would act as Esc, Enter, Backspace and Tab. ☺ at 0x01 collides with no such
// key and passes.
TEST(KeyDecoder, TypedText) {
  Check({
      {"ASCII", {Ch('A'), Ch(' '), Ch('~')}, {"A", " ", "~"}},
      {"umlauts and sharp s in code page 437",
       {Ch(U'ä'), Ch(U'ö'), Ch(U'ü'), Ch(U'Ä'), Ch(U'Ö'), Ch(U'Ü'), Ch(U'ß')},
       {"\x84", "\x94", "\x81", "\x8E", "\x99", "\x9A", "\xE1"}},
      {"section sign is code 21", {Ch(U'§')}, {"\x15"}},
      {"box character and Greek beta look-alike", {Ch(U'─'), Ch(U'β')}, {"\xC4", "\xE1"}},
      {"o with circumflex and grave stay letters", {Ch(U'ô'), Ch(U'ò')}, {"\x93", "\x95"}},
      {"characters outside code page 437 are dropped", {Ch(U'€'), Ch(U'ł'), Ch(U'😀'), Ch('x')}, {"x"}},
      {"glyphs whose code is a key of its own are dropped", {Ch(U'←'), Ch(U'♪'), Ch(U'◘'), Ch(U'○')}, {}},
      {"other glyphs of the control range pass", {Ch(U'☺'), Ch(U'⌂')}, {"\x01", "\x7F"}},
  });
}

// After Esc the decoder looks one event ahead and puts it back if the two do not belong together.
// In an unknown sequence it reads up to the final letter: ESC [ 1 ; 5 Q is consumed whole and the
// a after it is typed text. A key code in the middle ends the sequence and is kept as a key.
TEST(KeyDecoder, EscapeAndAlt) {
  Check({
      {"Esc alone answers at once", {Ch(27)}, {k::Esc}},
      {"Alt+T, either case", {Ch(27), Ch('t'), Ch(27), Ch('T')}, {k::AltT, k::AltT}},
      {"Alt+R, either case", {Ch(27), Ch('r'), Ch(27), Ch('R')}, {k::AltR, k::AltR}},
      {"Alt+1 … Alt+9, Alt+0 stand for F1 … F10",
       {Ch(27), Ch('1'), Ch(27), Ch('5'), Ch(27), Ch('9'), Ch(27), Ch('0')},
       {k::F(1), k::F(5), k::F(9), k::F(10)}},
      {"Esc then another character: both", {Ch(27), Ch('x')}, {k::Esc, "x"}},
      {"Esc then a key code: both", {Ch(27), Kc(KEY_F(2))}, {k::Esc, k::F(2)}},
      {"Esc Esc: two Esc", {Ch(27), Ch(27)}, {k::Esc, k::Esc}},
      {"Esc then umlaut", {Ch(27), Ch(U'ä')}, {k::Esc, "\x84"}},
      {"Esc then Alt+T", {Ch(27), Ch(27), Ch('t')}, {k::Esc, k::AltT}},
      {"unknown CSI sequence is swallowed", {Ch(27), Ch('['), Ch('1'), Ch(';'), Ch('5'), Ch('Q'), Ch('a')}, {"a"}},
      {"unknown SS3 sequence is swallowed", {Ch(27), Ch('O'), Ch('j'), Ch('b')}, {"b"}},
      {"a key code inside a broken sequence survives", {Ch(27), Ch('['), Ch('2'), Kc(KEY_UP)}, {k::Up}},
      {"a cut-off sequence gives nothing", {Ch(27), Ch('[')}, {}},
  });
}

}  // namespace
}  // namespace lora::platform::terminal
