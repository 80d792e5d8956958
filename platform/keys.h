// Key codes exactly as the PC keyboard service delivers them: one character
// for ordinary keys, code 0 followed by the scan code for extended keys.
#pragma once

#include <string>

namespace lora::platform::keys {

inline std::string Extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

inline const std::string Enter{'\r'};
inline const std::string Tab{'\t'};
inline const std::string Esc{'\x1b'};
inline const std::string Backspace{'\b'};

inline const std::string ShiftTab = Extended(15);
inline const std::string AltR = Extended(19);
inline const std::string AltT = Extended(20);
inline const std::string AltA = Extended(30);
inline const std::string Home = Extended(71);
inline const std::string Up = Extended(72);
inline const std::string PgUp = Extended(73);
inline const std::string Left = Extended(75);
inline const std::string Right = Extended(77);
inline const std::string End = Extended(79);
inline const std::string Down = Extended(80);
inline const std::string PgDn = Extended(81);
inline const std::string Ins = Extended(82);
inline const std::string Del = Extended(83);

// F1 .. F10: code 0 and 58 + n.
inline std::string F(int n) { return Extended(58 + n); }

}  // namespace lora::platform::keys
