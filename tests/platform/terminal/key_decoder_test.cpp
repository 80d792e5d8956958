// The key decoder over byte tables: what terminals send, split into reads
// with pauses between them, and the keys that must come out.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/terminal/key_reader.h"
#include "tests/matchers.h"
#include "tests/platform/terminal/test_waiting.h"

namespace lora::platform::terminal {
namespace {

namespace k = lora::platform::keys;
using std::chrono::milliseconds;

// One read from the terminal and the pause before it.
struct Read {
  std::string bytes;
  // For the first read the pause has no effect, since the buffer is still empty when it is
  // drained.
  int pauseBeforeMs = 0;
};

// Decodes reads as the key reader does: after each read everything that can
// be decided is decoded; a pause lets unfinished sequences time out; at the
// end the terminal stays quiet.
std::vector<std::string> DecodeReads(const std::vector<Read>& reads, const SequenceTable& table,
                                     const InputCharset& charset = {}) {
  std::vector<std::string> keys;
  // Bytes that have arrived but are not decided yet. An unfinished sequence stays here between
  // reads, so the next read's bytes join it.
  std::string buffer;
  // The quiet time is only an argument to DecodeKey, so no test in this helper really waits. One
  // drain uses the same value for everything in the buffer.
  auto drain = [&](milliseconds quiet) {
    while (!buffer.empty()) {
      const Decoded d = DecodeKey(buffer, quiet, table, charset);
      if (d.kind == Decoded::Kind::Incomplete) return;
      // Each decided result has to use up at least one byte, because the loop ends only on an
      // empty buffer or an Incomplete result.
      EXPECT_GT(d.length, 0u) << "decoding " << testing::Visible(buffer);
      // A result that is neither Incomplete nor Key is erased without leaving a key, which is how
      // dropped sequences and swallowed replies show up in the tests.
      if (d.kind == Decoded::Kind::Key) keys.push_back(d.key);
      buffer.erase(0, d.length);
    }
  };
  for (const Read& r : reads) {
    // The pause must be applied before the new bytes are appended. For Esc, 100 ms, then x, this
    // drain turns the Esc into a key by itself; with x already in the buffer the two would be
    // decoded together as an Alt key.
    drain(milliseconds(r.pauseBeforeMs));
    buffer += r.bytes;
    // With no quiet time, only what the bytes alone decide comes out; a lone Esc or a half
    // sequence stays in the buffer.
    drain(milliseconds(0));
  }
  drain(milliseconds(10'000));
  return keys;
}

// Keys as their bytes made visible, each in brackets.
std::string Show(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& key : keys) out += "[" + testing::Visible(key) + "]";
  return out;
}

struct Case {
  const char* what;
  // Each inner brace is one read, so {{"\x1b[2"}, {"1~", 5}} is two reads 5 ms apart, while
  // several sequences in one string arrive together.
  std::vector<Read> reads;
  std::vector<std::string> expected;
};

void Check(const std::vector<Case>& cases, const SequenceTable& table = SequenceTable(CommonKeySequences()),
           const InputCharset& charset = {}) {
  for (const Case& c : cases) {
    std::string sent;
    for (const Read& r : c.reads)
      sent += "(" + std::to_string(r.pauseBeforeMs) + " ms) " + testing::Visible(r.bytes) + " ";
    const auto got = DecodeReads(c.reads, table, charset);
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
    EXPECT_EQ(got, c.expected) << c.what << ": sent " << sent << "\n got " << Show(got) << "\n expected "
                               << Show(c.expected);
  }
}

TEST(KeyDecoder, FunctionAndCursorKeysOfTheCommonTerminals) {
  // Several sequences share one read here, so each row also checks that the decoder finds where
  // one ends and the next begins without help from a pause. The last row must give nothing at all:
  // no key, and no stray letters or tildes from the ends of the sequences.
  Check({
      {"xterm F1 … F4 (SS3)", {{"\x1bOP\x1bOQ\x1bOR\x1bOS"}}, {k::F(1), k::F(2), k::F(3), k::F(4)}},
      {"xterm F5 … F10",
       {{"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}},
       {k::F(5), k::F(6), k::F(7), k::F(8), k::F(9), k::F(10)}},
      {"rxvt and PuTTY F1 … F4", {{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}}, {k::F(1), k::F(2), k::F(3), k::F(4)}},
      {"Linux console F1 … F5",
       {{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}},
       {k::F(1), k::F(2), k::F(3), k::F(4), k::F(5)}},
      {"arrows, normal mode", {{"\x1b[A\x1b[B\x1b[C\x1b[D"}}, {k::Up, k::Down, k::Right, k::Left}},
      {"arrows, application mode", {{"\x1bOA\x1bOB\x1bOC\x1bOD"}}, {k::Up, k::Down, k::Right, k::Left}},
      {"Page Up and Page Down (VT220, PuTTY, vt100 entries without them)", {{"\x1b[5~\x1b[6~"}}, {k::PgUp, k::PgDn}},
      {"Page Down then Page Up", {{"\x1b[6~"}, {"\x1b[5~", 200}}, {k::PgDn, k::PgUp}},
      {"Ins and Del", {{"\x1b[2~\x1b[3~"}}, {k::Ins, k::Del}},
      {"Home and End, xterm", {{"\x1b[H\x1b[F\x1bOH\x1bOF"}}, {k::Home, k::End, k::Home, k::End}},
      {"Home and End, VT220 and Linux console", {{"\x1b[1~\x1b[4~"}}, {k::Home, k::End}},
      {"Home and End, rxvt", {{"\x1b[7~\x1b[8~"}}, {k::Home, k::End}},
      {"Shift-Tab and keypad Enter", {{"\x1b[Z\x1bOM"}}, {k::ShiftTab, k::Enter}},
      {"F11, F12 and modified keys are no keys of the programs",
       {{"\x1b[23~\x1b[24~\x1b[1;5A\x1b[1;2P\x1b[15;5~\x1bO2Q"}},
       {}},
  });
}

TEST(KeyDecoder, TerminfoSequencesComeFirst) {
  SequenceTable table({{"\x1b[11~", k::F(5)}});  // an entry that says so
  // The common sequences give the same bytes as F1. Adding them after the entry must not replace
  // its F5, so the order of construction and Add decides which meaning wins.
  table.Add(CommonKeySequences());
  Check({{"the entry's meaning", {{"\x1b[11~"}}, {k::F(5)}},
         {"the common sequences fill in", {{"\x1b[5~\x1b[6~"}}, {k::PgUp, k::PgDn}}},
        table);
  // Even with an empty table the decoder has to know how long a sequence is: \x1b[A and \x1bOP go
  // as wholes and only the x is left as a key.
  Check({{"without a table, sequences are dropped", {{"\x1b[A\x1bOPx"}}, {"x"}}}, SequenceTable());
}

TEST(KeyDecoder, AltKeys) {
  // Literals such as "\x1b" "a" are split because a hex escape takes in every hex digit after it;
  // "\x1ba" would be one escape, not Esc and a. The same holds for digits, as in "\x1b" "1".
  Check({
      {"Alt+T and Alt+R, either case",
       {{"\x1bt"}, {"\x1bT", 100}, {"\x1br", 100}, {"\x1bR", 100}},
       {k::AltT, k::AltT, k::AltR, k::AltR}},
      {"Alt+A, either case", {{"\x1b" "a\x1b" "A"}}, {k::AltA, k::AltA}},
      {"Alt+1 … Alt+9, Alt+0 are F1 … F10", {{"\x1b" "1\x1b" "5\x1b" "9\x1b" "0"}}, {k::F(1), k::F(5), k::F(9), k::F(10)}},
      {"Alt+S is thrown away, not Esc and s", {{"\x1bs"}}, {}},
      {"Alt with other letters, digits' shifts and signs", {{"\x1bS\x1bx\x1b!\x1b \x1b."}}, {}},
      {"Alt+Enter, Alt+Backspace, Alt+Tab", {{"\x1b\r\x1b\x7f\x1b\t"}}, {}},
      {"Alt+umlaut", {{"\x1b\xc3\xa4"}}, {}},
      {"Alt+umlaut split between reads", {{"\x1b\xc3"}, {"\xa4", 5}}, {}},
      {"typing around an Alt key", {{"1"}, {"\x1bs", 100}, {"2", 100}}, {"1", "2"}},
      {"Alt with a cursor key (rxvt)", {{"\x1b\x1b[A"}}, {}},
      {"Alt+P (the start of a device string) alone", {{"\x1bP"}, {"a", 500}}, {"a"}},
  });
}

TEST(KeyDecoder, EscAndSplitReads) {
  // The same bytes mean different things depending on the pause. \x1b[2 followed by 1~ after 5 ms
  // is \x1b[21~, F10, but followed by x after 200 ms the first part is dropped and x is typed. A
  // control byte inside a sequence discards what came before it and is still delivered, so Ctrl+C
  // cannot be lost in a half sequence.
  Check({
      {"Esc alone answers once the terminal is quiet", {{"\x1b"}}, {k::Esc}},
      {"Esc, then a letter after a pause: both", {{"\x1b"}, {"x", 100}}, {k::Esc, "x"}},
      {"Esc pressed twice", {{"\x1b\x1b"}}, {k::Esc, k::Esc}},
      {"Esc then a function key", {{"\x1b"}, {"\x1bOQ", 100}}, {k::Esc, k::F(2)}},
      {"a sequence split between reads", {{"\x1b"}, {"[", 3}, {"6~", 3}}, {k::PgDn}},
      {"a sequence split after its parameters", {{"\x1b[2"}, {"1~", 5}}, {k::F(10)}},
      {"a sequence cut off: dropped, what follows stays", {{"\x1b[2"}, {"x", 200}}, {"x"}},
      {"a control byte inside an unfinished sequence ends it and counts", {{"\x1b[1\x03x"}}, {"\x03", "x"}},
      {"an Esc inside an unfinished sequence starts the next", {{"\x1b[1;\x1b[A"}}, {k::Up}},
      {"a control byte inside a sequence split over reads", {{"\x1b[2"}, {"\x15~", 5}}, {"\x15", "~"}},
      {"Alt+T split between reads", {{"\x1b"}, {"t", 5}}, {k::AltT}},
  });
}

TEST(KeyDecoder, TerminalStringsAndReportsAreSwallowed) {
  Check({
      {"OSC colour reply ended by BEL", {{"\x1b]11;rgb:0000/0000/aaaa\x07" "a"}}, {"a"}},
      {"OSC ended by ST", {{"\x1b]10;rgb:ffff/ffff/ffff\x1b\\b"}}, {"b"}},
      {"DCS reply", {{"\x1bP1$r0;1m\x1b\\c"}}, {"c"}},
      {"APC reply (kitty graphics)", {{"\x1b_Gi=31;OK\x1b\\d"}}, {"d"}},
      {"PM and SOS", {{"\x1b^x\x1b\\\x1bXy\x1b\\e"}}, {"e"}},
      {"a reply split over reads", {{"\x1b]11;rgb:00"}, {"00/0000/aa", 40}, {"aa\x1b"}, {"\\f", 40}}, {"f"}},
      {"a reply with an Esc inside ends there", {{"\x1b]11;x\x1b[A"}}, {k::Up}},
      {"a string that never ends times out", {{"\x1b]11;rgb"}, {"g", 1000}}, {"g"}},
      {"CAN cancels a string", {{"\x1bPabc\x18h"}}, {"h"}},
      {"SUB cancels a string", {{"\x1b]0;title\x1ai"}}, {"i"}},
      {"SUB cancels a device string split over reads", {{"\x1bP1$r"}, {"0m\x1a", 40}, {"j", 40}}, {"j"}},
      {"cursor position and device attribute reports", {{"\x1b[12;40R\x1b[?62;22c\x1b[?1;2$y"}}, {}},
  });
}

TEST(KeyDecoder, CharactersAndControlCodes) {
  // Expected values are code page 437 bytes, so ä, sent as \xc3\xa4, comes out as \x84. The row
  // with code 0 gives std::string a length because the literal would otherwise end at the null
  // byte. Overlong forms must not turn into control keys: \xc0\x9b carries the bits of 0x1b, yet
  // yields nothing. In broken input only the bad bytes go, so \xc3x still gives x.
  Check({
      {"ASCII", {{"A ~"}}, {"A", " ", "~"}},
      {"Backspace as DEL and as BS, Enter as CR and LF, Tab", {{"\x7f\b\r\n\t"}}, {k::Backspace, k::Backspace, k::Enter, k::Enter, k::Tab}},
      {"Ctrl+Space (code 0) would read as an extended key: dropped", {{std::string("\0a", 2)}}, {"a"}},
      {"other control codes pass as they are", {{"\x01\x11\x15"}}, {"\x01", "\x11", "\x15"}},
      {"umlauts and sharp s in code page 437", {{"äöüÄÖÜß"}}, {"\x84", "\x94", "\x81", "\x8E", "\x99", "\x9A", "\xE1"}},
      {"section sign is code 21", {{"§"}}, {"\x15"}},
      {"an umlaut split between reads", {{"\xc3"}, {"\xa4", 5}}, {"\x84"}},
      {"characters outside code page 437 are dropped", {{"€ł😀x"}}, {"x"}},
      {"broken UTF-8 is dropped", {{"\xff\xc3x\x80y"}}, {"x", "y"}},
      {"overlong two-byte forms (C0, C1) are no characters, Esc among them",
       {{"\xc0\x9b" "a\xc1\xbf" "b\xc0\x8d"}}, {"a", "b"}},
      {"overlong three- and four-byte forms of Esc and Enter",
       {{"\xe0\x80\x9b" "c\xf0\x80\x80\x9b" "d\xf0\x80\x80\x8d"}}, {"c", "d"}},
      {"a four-byte form of Esc split over reads", {{"\xf0\x80"}, {"\x80\x9b" "e", 5}}, {"e"}},
      {"glyphs whose code is a key of its own are dropped", {{"←♪◘○"}}, {}},
      {"other glyphs of the control range pass", {{"☺⌂"}}, {"\x01", "\x7F"}},
  });
}

TEST(KeyDecoder, OneByteCharsets) {
  InputCharset latin1;
  latin1.utf8 = false;
  // The table covers bytes 0x80 to 0xFF, indexed from 0x80. Latin-1 codes equal their Unicode code
  // points, so \xe4 looks up high[0x64], finds U+00E4 and ends as \x84.
  for (int b = 0x80; b < 0x100; ++b) latin1.high[b - 0x80] = static_cast<char32_t>(b);
  Check({{"Latin-1 umlauts", {{"\xe4\xdf"}}, {"\x84", "\xE1"}},
         {"Alt+umlaut in Latin-1", {{"\x1b\xe4x"}}, {"x"}}},
        SequenceTable(CommonKeySequences()), latin1);
}

// A sequence whose parts come some milliseconds apart is one key, however
// long it takes as a whole; one whose rest comes after the pause is no key.
TEST(KeyReader, ASequenceSplitOverReadsSomeMillisecondsApart) {
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    // The gap before each part after the first, not the time for the whole sequence.
    int apartMs;
    std::vector<std::string> expected;
  };
  // Three parts 20 ms apart take 40 ms in all and still make F10, while a single gap of 40 ms
  // breaks the sequence. The pause is therefore counted from the latest bytes, not from the Esc.
  const Case cases[] = {
      {"two reads 8 ms apart: F10", {"\x1b[2", "1~"}, 8, {k::F(10)}},
      {"three reads 20 ms apart: F10", {"\x1b[", "2", "1~"}, 20, {k::F(10)}},
      {"the rest after the pause: dropped, the rest typed", {"\x1b[2", "1~"}, 40, {"1", "~"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int in[2];
    ASSERT_EQ(::pipe(in), 0);
    TestWaiting clock;
    // The -1 stands where the next test passes the read end of its wake pipe; this test has no
    // wake-ups.
    KeyReader reader(in[0], SequenceTable(CommonKeySequences()), {}, -1, clock.Clock());
    std::vector<std::string> keys;
    // Collects keys until Next reports anything else, giving each call the full wait again.
    auto readAll = [&](int ms) {
      for (auto e = reader.Next(milliseconds(ms)); e.kind == KeyReader::Event::Kind::Key;
           e = reader.Next(milliseconds(ms)))
        keys.push_back(e.key);
    };
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
      // Reading between the writes is what makes the parts separate reads; written back to back,
      // they could be picked up from the pipe as one.
      if (i > 0) readAll(c.apartMs);
      ASSERT_EQ(::write(in[1], c.parts[i].data(), c.parts[i].size()), static_cast<ssize_t>(c.parts[i].size()))
          << "part " << i + 1;
    }
    readAll(100);
    EXPECT_EQ(keys, c.expected);
    ::close(in[0]);
    ::close(in[1]);
  }
}

// The reader over a pipe: keys as they come, Esc after its pause, a wake-up
// and the end of the input.
TEST(KeyReader, ReadsKeysWakesUpAndNoticesTheEnd) {
  int in[2], wake[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(wake), 0);
  TestWaiting clock;
  KeyReader reader(in[0], SequenceTable(CommonKeySequences()), {}, wake[0], clock.Clock());
  using Kind = KeyReader::Event::Kind;

  EXPECT_EQ(reader.Next(milliseconds(0)).kind, Kind::Timeout);
  // Three keys in one write: four bytes of Page Down, then a, then a lone Esc. The reader has to
  // keep the rest for the following calls, as nothing more is written before they are made.
  ASSERT_EQ(::write(in[1], "\x1b[6~a\x1b", 6), 6);
  auto e = reader.Next(milliseconds(1000));
  EXPECT_EQ(e.kind, Kind::Key);
  EXPECT_EQ(e.key, k::PgDn);
  EXPECT_EQ(reader.Next(milliseconds(1000)).key, "a");
  e = reader.Next(milliseconds(1000));
  EXPECT_EQ(e.kind, Kind::Key) << "the lone Esc comes after its pause, well within the wait";
  EXPECT_EQ(e.key, k::Esc);

  ASSERT_EQ(::write(wake[1], "w", 1), 1);
  EXPECT_EQ(reader.Next(milliseconds(1000)).kind, Kind::Wake);
  char c;
  // The wake byte is still in the pipe after Next has reported it, so taking it out is up to the
  // caller. It is removed here so that the last call meets the end of the input and not another
  // wake-up.
  ASSERT_EQ(::read(wake[0], &c, 1), 1);

  ::close(in[1]);
  // With the only write end closed, the pipe reports end of file, which Next must signal by
  // throwing and not by returning an event.
  try {
    reader.Next(milliseconds(1000));
    ADD_FAILURE() << "the end of the input must end the session";
  } catch (const SessionEnded& end) {
    EXPECT_EQ(end.GetReason(), SessionEnded::Reason::TerminalGone);
  }
  ::close(in[0]);
  ::close(wake[0]);
  ::close(wake[1]);
}

}  // namespace
}  // namespace lora::platform::terminal
