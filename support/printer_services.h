// The printer services in two layers: the raw routines on a port number and
// a byte buffer, which return one status code and never touch the screen,
// and the string-level entries, which hand a text's bytes to them and return
// their code unchanged.
//
// Codes: -1 success; 99 a printer number outside 1 to 3 (LPT1 to LPT3).
//   status: 4 not selected (off-line or switched off), 5 out of paper,
//           3 I/O error, 7 busy, tested in this order;
//   write:  1 Esc was pressed while the printer was not ready (the bytes
//           before stay sent), 0 the text is empty.
#pragma once

#include <cstddef>
#include <string>

#include "platform/machine.h"

namespace lora::support {

inline constexpr int PrinterOk = -1;

int ASMPRNSTATUS(platform::Machine& machine, int printerNumber);

// Sends `length` bytes one by one. Before each byte the port's status is
// read; while the printer is not ready the keyboard is polled (without the
// clock tick): Esc ends the transfer with 1, other keys are thrown away, and
// the wait has no limit.
int ASMPRNWRITE(platform::Machine& machine, int printerNumber, const char* buffer, std::size_t length);

int BASPRNSTATUS(platform::Machine& machine, const int& printerNumber);
int BASPRNWRITE(platform::Machine& machine, const int& printerNumber, const std::string& text);

}  // namespace lora::support
