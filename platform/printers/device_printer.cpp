#include "platform/printers/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace lora::platform {
namespace {

constexpr std::chrono::milliseconds ReadyStatusKept(50);

// How long one byte waits for a device that cannot take it at once. A USB
// printer takes one write at a time and answers the next one with EAGAIN
// until the last has gone over the bus: waiting for that here, rather than
// in the caller's key poll, keeps the transfer at the speed of the bus.
constexpr std::chrono::milliseconds DeviceBusyWait(100);

}  // namespace

std::uint8_t StatusFromDevice(int deviceStatus, bool usb) {
  namespace bits = printer_status;
  const int lines = usb ? (LP_POUTPA | LP_PSELECD) : (LP_PBUSY | LP_PACK | LP_POUTPA | LP_PSELECD);
  std::uint8_t status = static_cast<std::uint8_t>(deviceStatus & lines);
  if (usb) status |= bits::NotBusy;
  if (!(deviceStatus & LP_PERRORP)) status |= bits::IoError;
  return status;
}

bool ReadDeviceStatus(int fd, int* status) { return ::ioctl(fd, LPGETSTATUS, status) == 0; }

DevicePrinter::DevicePrinter(std::string path, bool usb, DeviceStatusReader readStatus)
    : path_(std::move(path)), usb_(usb), readStatus_(std::move(readStatus)) {}

DevicePrinter::~DevicePrinter() { CloseDevice(); }

bool DevicePrinter::Open() {
  if (fd_ >= 0) return true;
  // Without blocking: the status can be read from a printer that is off, and
  // a write that the printer cannot take now comes back at once.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  return fd_ >= 0;
}

void DevicePrinter::CloseDevice() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::uint8_t DevicePrinter::Status() {
  const auto now = std::chrono::steady_clock::now();
  if (fd_ >= 0 && printer_status::IsReady(lastStatus_) && now - lastRead_ < ReadyStatusKept) return lastStatus_;
  int deviceStatus = 0;
  if (!Open()) {
    lastStatus_ = printer_status::Absent;
  } else if (!readStatus_(fd_, &deviceStatus)) {
    // A device that cannot tell its status is taken as not selected; it is
    // opened anew next time (a USB printer may have been unplugged).
    CloseDevice();
    lastStatus_ = printer_status::Absent;
  } else {
    lastStatus_ = StatusFromDevice(deviceStatus, usb_);
  }
  // The device is opened for one user at a time: a printer that is not
  // ready before a transfer is not held meanwhile.
  if (!sending_ && !printer_status::IsReady(lastStatus_)) CloseDevice();
  lastRead_ = now;
  return lastStatus_;
}

bool DevicePrinter::Send(std::uint8_t byte) {
  if (!Open()) return false;
  const auto until = std::chrono::steady_clock::now() + DeviceBusyWait;
  for (;;) {
    ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) {
      sending_ = true;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && WaitWritable(until)) continue;
    // Busy, off-line or gone: the status is read afresh before the next try.
    if (n < 0 && errno != EAGAIN) CloseDevice();
    lastStatus_ = printer_status::Absent;
    return false;
  }
}

bool DevicePrinter::WaitWritable(std::chrono::steady_clock::time_point until) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd pfd{fd_, POLLOUT, 0};
  return ::poll(&pfd, 1, static_cast<int>(left.count())) > 0 && (pfd.revents & POLLOUT);
}

PrintEnd DevicePrinter::EndTransfer(bool complete) {
  // Other programs may print on the device between two reports.
  CloseDevice();
  sending_ = false;
  return complete ? PrintEnd::Printed : PrintEnd::GivenUp;
}

}  // namespace lora::platform
