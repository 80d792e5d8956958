/*
 * Forwards the printing calls to the port that Current picks: a device file, the print queue or an
 * absent printer. The choice is made anew on each call until Send has run, then holds until
 * EndTransfer, so the bytes of one transfer cannot be split between two printers.
 */
#include "platform/printers/system_printer.h"

#include <sys/stat.h>
#include <unistd.h>

namespace lora::platform {
namespace {

// A printer device this user may write to; one that is there but closed to
// the user (not in the group lp) leaves the port to the print queue, which
// usually drives the same printer.
bool IsUsableDevice(const std::filesystem::path& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

SystemPrinter::SystemPrinter(int number, std::string jobTitle, std::filesystem::path devices)
    : number_(number), title_(std::move(jobTitle)), devices_(std::move(devices)) {}

std::filesystem::path SystemPrinter::DevicePath() const {
  // Ports count from 1 and device names from 0: port 1 looks for lp0, then usb/lp0.
  const std::string name = "lp" + std::to_string(number_ - 1);
  for (const auto& path : {devices_ / name, devices_ / "usb" / name})
    if (IsUsableDevice(path)) return path;
  return {};
}

PrinterPort& SystemPrinter::Current() {
  if (transferring_ && current_) return *current_;
  if (auto path = DevicePath(); !path.empty()) {
    // Rebuilt only when the path changed, since a new object would lose the open descriptor and
    // last status the old one keeps between calls.
    if (!device_ || device_->Path() != path.string())
      device_ = std::make_unique<DevicePrinter>(path.string(), path.parent_path().filename() == "usb");
    current_ = device_.get();
  } else if (number_ == 1) {
    if (!queue_) {
      queue_ = std::make_unique<CupsPrinter>(title_);
      queue_->SetWaitHook(hook_);
    }
    current_ = queue_.get();
  } else {
    current_ = &none_;
  }
  return *current_;
}

std::uint8_t SystemPrinter::Status() { return Current().Status(); }

bool SystemPrinter::Send(std::uint8_t byte) {
  bool sent = Current().Send(byte);
  // Set even when the byte was refused, so the port stays chosen until EndTransfer clears this.
  transferring_ = true;
  return sent;
}

PrintEnd SystemPrinter::EndTransfer(bool complete) {
  const PrintEnd end = Current().EndTransfer(complete);
  transferring_ = false;
  return end;
}

bool SystemPrinter::TakesPdf() { return Current().TakesPdf(); }

PrintEnd SystemPrinter::PrintPdf(std::string_view pdf) { return Current().PrintPdf(pdf); }

std::string_view SystemPrinter::MissingLibrary() { return Current().MissingLibrary(); }

void SystemPrinter::SetWaitHook(std::function<bool()> keepWaiting) {
  hook_ = std::move(keepWaiting);
  // A queue made later gets the hook from Current.
  if (queue_) queue_->SetWaitHook(hook_);
}

}  // namespace lora::platform
