/*
 * Reports a printer's state as a single code and sends it text byte by byte. Both raw routines
 * check the port number before they touch the port, and the string entries only pass their
 * arguments on.
 */
#include "support/printer_services.h"

#include <chrono>
#include <cstdint>

#include "platform/keys.h"

namespace lora::support {
namespace {

namespace bits = platform::printer_status;

constexpr int BadNumber = 99;
constexpr int EscPressed = 1;
constexpr int EmptyText = 0;

// How long one look at the keyboard waits while the printer is not ready,
// so that the wait does not spin.
constexpr std::chrono::milliseconds KeyPoll(20);

bool ValidNumber(int printerNumber) { return printerNumber >= 1 && printerNumber <= 3; }

}  // namespace

int ASMPRNSTATUS(platform::Machine& machine, int printerNumber) {
  if (!ValidNumber(printerNumber)) return BadNumber;
  const std::uint8_t status = machine.Printer(printerNumber).Status();
  // Selected and NotBusy are good when set, the other two when clear. The first match decides: a
  // printer both off-line and out of paper gives 4.
  if (!(status & bits::Selected)) return 4;
  if (status & bits::OutOfPaper) return 5;
  if (status & bits::IoError) return 3;
  if (!(status & bits::NotBusy)) return 7;
  return PrinterOk;
}

int ASMPRNWRITE(platform::Machine& machine, int printerNumber, const char* buffer, std::size_t length) {
  if (!ValidNumber(printerNumber)) return BadNumber;
  if (length == 0) return EmptyText;
  platform::PrinterPort& port = machine.Printer(printerNumber);
  std::size_t next = 0;
  while (next < length) {
    // A byte counts as sent only when Send accepts it; a refused one is tried again after the
    // keyboard wait below.
    if (bits::IsReady(port.Status()) && port.Send(static_cast<std::uint8_t>(buffer[next]))) {
      ++next;
      continue;
    }
    if (machine.PollKey(KeyPoll) == platform::keys::Esc) return EscPressed;
  }
  return PrinterOk;
}

int BASPRNSTATUS(platform::Machine& machine, const int& printerNumber) {
  return ASMPRNSTATUS(machine, printerNumber);
}

// The size is passed along, so zero bytes inside the text are sent too.
int BASPRNWRITE(platform::Machine& machine, const int& printerNumber, const std::string& text) {
  return ASMPRNWRITE(machine, printerNumber, text.data(), text.size());
}

}  // namespace lora::support
