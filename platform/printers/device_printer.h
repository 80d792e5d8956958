// A printer port on a parallel or USB printer device (/dev/lp0,
// /dev/usb/lp0): the status byte from the device, bytes written to it
// directly, in code page 437 as they are. The device is held open from a
// ready status to the end of the transfer, not longer: it serves one
// program at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/printer.h"

namespace lora::platform {

// The device's status (LPGETSTATUS) in the bits of the PC's printer
// service. The error line is active low: a clear bit 3 there is an I/O error
// here. A parallel port reads its busy line into bit 7; the port status of a
// USB printer has no busy bit (only paper empty, selected and not error), and
// such a printer is never busy: it takes a write or makes it wait.
std::uint8_t StatusFromDevice(int deviceStatus, bool usb);

// Reads the status register of an open printer device (LPGETSTATUS) into
// `status`; false when the device cannot tell.
bool ReadDeviceStatus(int fd, int* status);
using DeviceStatusReader = std::function<bool(int fd, int* status)>;

class DevicePrinter final : public PrinterPort {
 public:
  // `usb` for a USB printer device (/dev/usb/lp0); `readStatus` reads its
  // status register (tests give a device of their own).
  DevicePrinter(std::string path, bool usb, DeviceStatusReader readStatus = ReadDeviceStatus);
  ~DevicePrinter() override;
  DevicePrinter(const DevicePrinter&) = delete;
  DevicePrinter& operator=(const DevicePrinter&) = delete;

  const std::string& Path() const { return path_; }

  std::uint8_t Status() override;
  bool Send(std::uint8_t byte) override;
  PrintEnd EndTransfer(bool complete) override;

 private:
  bool Open();
  // Waits until the device takes a write again, at most until `until`.
  bool WaitWritable(std::chrono::steady_clock::time_point until);
  void CloseDevice();

  std::string path_;
  bool usb_;
  DeviceStatusReader readStatus_;
  int fd_ = -1;
  bool sending_ = false;  // bytes went to the device since the last transfer
  // A ready status is read again only after a while: on a USB printer each
  // read is a request on the bus.
  std::uint8_t lastStatus_ = printer_status::Absent;
  std::chrono::steady_clock::time_point lastRead_{};
};

}  // namespace lora::platform
