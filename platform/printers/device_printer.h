// A printer port on a parallel or USB printer device (/dev/lp0,
// /dev/usb/lp0): the status byte from the device, bytes written to it
// directly, in code page 437 as they are.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/printer.h"

namespace lora::platform {

// The device's status register (LPGETSTATUS) in the bits of the PC's
// printer service. The register's error line is active low: a clear bit 3
// there is an I/O error here.
std::uint8_t StatusFromDevice(int deviceStatus);

class DevicePrinter final : public PrinterPort {
 public:
  explicit DevicePrinter(std::string path);
  ~DevicePrinter() override;
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  const std::string& Path() const { return path_; }

  std::uint8_t Status() override;
  bool Send(std::uint8_t byte) override;

 private:
  bool Open();
  void CloseDevice();

  std::string path_;
  int fd_ = -1;
  // A ready status is read again only after a while: on a USB printer each
  // read is a request on the bus.
  std::uint8_t lastStatus_ = printer_status::Absent;
  std::chrono::steady_clock::time_point lastRead_{};
};

}  // namespace lora::platform
