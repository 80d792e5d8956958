// How the programs word an error number of the fatal-error screen's table,
// in code page 437: the key lines, the fatal-error screen, the line under a
// chart and the messages on standard error all take it from here. The
// platform reports the numbers only (platform/error.h).
#pragma once

#include <string>

namespace lora::support {

enum class ErrorWording {
  // "Fehler-Nr. 70 ": the number as the free number format prints it (a
  // blank before the digits, one after), as a line of the key lines or of
  // the fatal-error screen shows it.
  Printed,
  // "Fehler-Nr. 70": inside a sentence.
  InText,
  // "Fehler-Nr. 70, Zugriff verweigert": with the error's name, for a
  // message that stands alone (standard error).
  Named,
};

std::string ErrorText(int number, ErrorWording wording);

// The error's name ("Zugriff verweigert"), as the line after the
// fatal-error screen's number shows it; "Unbekannter Fehler" for a number
// outside the table.
std::string ErrorName(int number);

}  // namespace lora::support
