// The one error type of the platform: an operation that fails throws it with
// the error number the fatal-error screen shows.
#pragma once

#include <stdexcept>
#include <string>

namespace lora::platform {

namespace error {
inline constexpr int IllegalFunctionCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int DivisionByZero = 11;
inline constexpr int OutOfStringSpace = 14;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int DeviceIoError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int DiskMediaError = 72;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
}  // namespace error

class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(int number, const std::string& what = {});
  int Number() const { return number_; }

 private:
  int number_;
};

// The error number for a failed system call's errno.
int ErrorNumberFromErrno(int err);

// A short German description of an error number, for the line that follows
// the fatal-error screen (code page 437).
std::string ErrorDescription(int number);

}  // namespace lora::platform
