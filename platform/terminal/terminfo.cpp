/*
 * Answers questions about a terminal type through the low-level terminfo calls, which work on the
 * global cur_term. Capability and HasFlag read whichever entry is current, Expand turns a
 * capability into the bytes to send, and TerminfoKeySequences looks up a fixed table of key names.
 * KnownFullScreenTerminal and ClearScreenBytes set up a terminal for one question and make the
 * previous one current again. Expand collects through a global pointer, so two threads must not
 * run it at once.
 */
#include "platform/terminal/terminfo.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include "platform/keys.h"

namespace lora::platform::terminal {
namespace {

// tputs writes through a plain function; this collects its output.
std::string* g_collect = nullptr;
extern "C" int CollectChar(int c) {
  g_collect->push_back(static_cast<char>(c));
  return c;
}

}  // namespace

const char* Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // tigetstr gives -1 for a name that is no string capability and null for one the entry lacks; an
  // empty string counts as absent too.
  if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return nullptr;
  return s;
}

// tigetflag gives -1 for a name that is no boolean capability, which must not count as set.
bool HasFlag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

std::string Expand(const char* capability) {
  std::string out;
  if (capability == nullptr) return out;
  g_collect = &out;
  tputs(capability, 1, CollectChar);
  g_collect = nullptr;
  return out;
}

bool KnownFullScreenTerminal(const char* term, int fd) {
  int err = 0;
  TERMINAL* saved = cur_term;
  // With a place for the error code setupterm returns on failure; given a null pointer it would
  // end the program.
  if (setupterm(term, fd, &err) != OK) return false;
  const bool usable = Capability("cup") != nullptr;
  del_curterm(cur_term);
  set_curterm(saved);
  return usable;
}

std::string ClearScreenBytes(const char* term, int fd) {
  int err = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(term, fd, &err) != OK) return {};
  // Expand copies the bytes out before del_curterm frees the entry that the capability points
  // into.
  const std::string bytes = Expand(Capability("clear"));
  del_curterm(cur_term);
  set_curterm(saved);
  return bytes;
}

std::vector<KeySequence> TerminfoKeySequences() {
  namespace k = keys;
  const std::pair<const char*, std::string> kCaps[] = {
      {"kf1", k::F(1)},   {"kf2", k::F(2)},   {"kf3", k::F(3)},    {"kf4", k::F(4)},   {"kf5", k::F(5)},
      {"kf6", k::F(6)},   {"kf7", k::F(7)},   {"kf8", k::F(8)},    {"kf9", k::F(9)},   {"kf10", k::F(10)},
      {"kcuu1", k::Up},   {"kcud1", k::Down}, {"kcub1", k::Left},  {"kcuf1", k::Right}, {"khome", k::Home},
      {"kend", k::End},   {"kpp", k::PgUp},   {"knp", k::PgDn},    {"kich1", k::Ins},  {"kdch1", k::Del},
      {"kcbt", k::ShiftTab}, {"kent", k::Enter}, {"ka1", k::Home}, {"kc1", k::End},    {"ka3", k::PgUp},
      {"kc3", k::PgDn},   {"kfnd", k::Home},  {"kslt", k::End},
  };
  std::vector<KeySequence> sequences;
  for (const auto& [name, key] : kCaps) {
    const char* s = Capability(name);
    // Single characters (Backspace as ^H or DEL) are decoded as characters.
    if (s != nullptr && s[0] == '\x1b' && s[1] != '\0') sequences.push_back({s, key});
  }
  return sequences;
}

}  // namespace lora::platform::terminal
