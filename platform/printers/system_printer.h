// Printer port n of this computer: the parallel printer device
// /dev/lp(n-1) or, where there is none, the USB printer device
// /dev/usb/lp(n-1), if the user may write to it; port 1 without either
// device is the system's default print queue. Which one serves is looked up afresh whenever no transfer is
// under way, so a printer plugged in later is found.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/printer.h"
#include "platform/printers/cups_printer.h"
#include "platform/printers/device_printer.h"

namespace lora::platform {

class SystemPrinter final : public PrinterPort {
 public:
  // `jobTitle` names the jobs on the print queue; `devices` is where the
  // device files are looked for (tests).
  SystemPrinter(int number, std::string jobTitle, std::filesystem::path devices = "/dev");

  // The device file that serves the port, or an empty path (queue or none).
  std::filesystem::path DevicePath() const;

  std::uint8_t Status() override;
  bool Send(std::uint8_t byte) override;
  PrintEnd EndTransfer(bool complete) override;
  bool TakesPdf() override;
  PrintEnd PrintPdf(std::string_view pdf) override;
  std::string_view MissingLibrary() override;
  void SetWaitHook(std::function<bool()> keepWaiting) override;

 private:
  PrinterPort& Current();

  int number_;
  std::string title_;
  std::filesystem::path devices_;
  std::unique_ptr<DevicePrinter> device_;
  std::unique_ptr<CupsPrinter> queue_;
  AbsentPrinter none_;
  PrinterPort* current_ = nullptr;
  bool transferring_ = false;
  std::function<bool()> hook_;
};

}  // namespace lora::platform
