// A printer port of the PC: its status byte and sending one byte. Ports 1
// to 3 are the parallel ports LPT1 to LPT3.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace lora::platform {

// Bits of the status byte as the PC's printer service reports them.
namespace printer_status {
inline constexpr std::uint8_t NotBusy = 0x80;
inline constexpr std::uint8_t Acknowledge = 0x40;
inline constexpr std::uint8_t OutOfPaper = 0x20;
inline constexpr std::uint8_t Selected = 0x10;
inline constexpr std::uint8_t IoError = 0x08;
inline constexpr std::uint8_t TimedOut = 0x01;

// Not busy and selected, no paper-out and no I/O error.
inline constexpr std::uint8_t Ready = NotBusy | Selected;
// The bits that decide whether a byte may go (acknowledge and time-out play
// no part).
inline constexpr std::uint8_t ReadyMask = NotBusy | OutOfPaper | Selected | IoError;
inline constexpr bool IsReady(std::uint8_t status) { return (status & ReadyMask) == Ready; }
// What a port without a printer reports: nothing selected.
inline constexpr std::uint8_t Absent = 0x00;
}  // namespace printer_status

// What became of a print-out at its end.
enum class PrintEnd {
  Printed,  // on its way in full
  GivenUp,  // the transfer was given up (the user pressed Esc); a print queue withdrew its job
  Refused,  // the print queue refused the job: when it was created, or its document started or ended
  Gone,     // the print server went away or did not answer in time: the job broke off
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;

  // The status byte (bits above).
  virtual std::uint8_t Status() = 0;

  // Sends one byte. False when the printer did not take it; the caller
  // sends it again once the printer is ready.
  virtual bool Send(std::uint8_t byte) = 0;

  // The bytes sent since the last end of a transfer form one print-out:
  // `complete` when every byte of it was sent, false when the transfer was
  // given up (a print queue then withdraws its job). Returns what became of
  // it: GivenUp for a transfer given up, and for a complete one Printed, or
  // why a queue did not take it.
  virtual PrintEnd EndTransfer(bool complete) { return complete ? PrintEnd::Printed : PrintEnd::GivenUp; }

  // A port that prints whole documents (a print queue) rather than bytes:
  // whether it takes a PDF now, and printing one as one print-out, which
  // tells what became of it (GivenUp where the wait hook gave a wait up).
  virtual bool TakesPdf() { return false; }
  virtual PrintEnd PrintPdf(std::string_view pdf) {
    (void)pdf;
    return PrintEnd::Refused;
  }

  // The library this port needs to reach its printer and cannot load, as
  // the system's package is named; empty when nothing is missing. A port
  // without its library reports no printer selected.
  virtual std::string_view MissingLibrary() { return {}; }

  // A port that waits for a server calls `keepWaiting` a few times a second
  // while it waits; false gives the wait up (the user pressed Esc).
  virtual void SetWaitHook(std::function<bool()> keepWaiting) { (void)keepWaiting; }
};

// A port with no printer attached.
class AbsentPrinter final : public PrinterPort {
 public:
  std::uint8_t Status() override { return printer_status::Absent; }
  bool Send(std::uint8_t) override { return false; }
};

}  // namespace lora::platform
