// Turns the bytes a terminal sends into keys as the PC keyboard delivers
// them (platform/keys.h). A pure function of the bytes read so far and of
// the time that has passed since the last of them, so that every sequence,
// every split read and every timeout can be checked without a terminal.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lora::platform::terminal {

// The bytes a terminal sends for a key and the PC key they stand for.
struct KeySequence {
  std::string bytes;
  std::string key;
};

// The sequences of the common terminals (xterm and its kind in both cursor
// modes, VT100 and VT220, the Linux console, rxvt, PuTTY, screen and tmux),
// for keys their terminfo entries lack.
const std::vector<KeySequence>& CommonKeySequences();

// The sequences one terminal sends: those added first win.
class SequenceTable {
 public:
  SequenceTable() = default;
  explicit SequenceTable(const std::vector<KeySequence>& sequences) { Add(sequences); }
  // Adds the sequences that are not in the table yet.
  void Add(const std::vector<KeySequence>& sequences);
  void Add(const std::string& bytes, const std::string& key);
  // The key of a complete sequence, or nullptr.
  const std::string* Find(std::string_view bytes) const;

 private:
  std::map<std::string, std::string, std::less<>> keys_;
};

// How the terminal encodes characters beyond ASCII: UTF-8, or one byte per
// character with the Unicode character of each byte 0x80 to 0xFF.
struct InputCharset {
  bool utf8 = true;
  std::array<char32_t, 128> high{};  // one-byte charsets: bytes 0x80 .. 0xFF
};

// How long the bytes of an unfinished sequence may pause before what has
// come is taken as complete: a lone Esc answers after a short pause (no
// terminal splits a key's sequence for that long), a string of the terminal
// (a reply to a query) may take longer to arrive.
inline constexpr std::chrono::milliseconds kEscWait{30};
inline constexpr std::chrono::milliseconds kStringWait{300};

struct Decoded {
  enum class Kind {
    Key,         // `key` is a PC key, made of the first `length` bytes
    Dropped,     // the first `length` bytes are no key of the programs
    Incomplete,  // the bytes may be the start of a longer sequence: more are
                 // awaited until the bytes have paused for `wait`
  };
  Kind kind = Kind::Incomplete;
  std::string key;
  std::size_t length = 0;
  std::chrono::milliseconds wait{0};
};

// Decodes the key at the start of `bytes` (not empty). `quiet` is the time
// since the last of the bytes arrived.
//  - Esc alone is the Esc key; Esc before a character is the terminal's Alt:
//    Alt+T, Alt+R, Alt+A and Alt+1 … Alt+0 (F1 … F10) are keys, every other Alt
//    combination is dropped whole.
//  - Control sequences (CSI, SS3) are looked up in `table`; unknown ones are
//    dropped whole, as are the terminal's strings (OSC, DCS, APC, PM, SOS).
//  - Characters are decoded from the charset into code page 437; those the
//    code page lacks are dropped.
Decoded DecodeKey(std::string_view bytes, std::chrono::milliseconds quiet, const SequenceTable& table,
                  const InputCharset& charset = {});

}  // namespace lora::platform::terminal
