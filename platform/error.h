// What the platform reports when an operation fails. A small family, each
// a std::runtime_error whose what() is a short technical text for a
// programmer (English, no word of the programs); the programs word every
// failure themselves, from its number or its kind:
//
// - PlatformError: an operation on a file, a directory or a device failed.
//   Number() is the error number of the fatal-error screen's table: the one
//   ErrorNumberFromErrno gives for the system's errno, or InputPastEnd for a
//   line read past the end of a file, BadFileName for a name that is no
//   plain name in the directory.
//   - TargetRefused (files.h): Replace refused what stands under the name
//     (PathFileAccessError), and says what it is.
// - NotInstalled: a library taken on first use, or a typeface it needs, is
//   not installed; names it and the Debian package that brings it. No error
//   number: the table has none that means this.
// - LibraryError: a loaded library reported a failure of its own (cairo's
//   status, libpng's message). No error number either.
//
// Memory that runs out is std::bad_alloc wherever it runs out, also inside
// libpng or cairo. A call that breaks a function's contract throws a
// std::logic_error. The console's own reports (SessionEnded in console.h,
// TerminalError of the terminal backend) are not failures of an operation
// and stand beside this family.
//
// Not every operation throws: some answer a question and tell a failure by
// what they return (nothing found, nothing read; files.h says which), and a
// printer port answers with its status byte and with how a print-out ended
// (PrintEnd in printer.h).
#pragma once

#include <stdexcept>
#include <string>

namespace lora::platform {

// The numbers the platform reports, from the fatal-error screen's table.
namespace error {
inline constexpr int OutOfMemory = 7;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIoError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int InputPastEnd = 62;
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
}  // namespace error

class PlatformError : public std::runtime_error {
 public:
  // `subject`: what the operation worked on (a file's name), for what().
  explicit PlatformError(int number, const std::string& subject = {});
  int Number() const { return number_; }

 private:
  int number_;
};

class NotInstalled : public std::runtime_error {
 public:
  // `name`: the library's file name or the typeface; `package`: the Debian
  // package that brings it.
  NotInstalled(std::string name, std::string package);
  const std::string& Name() const { return name_; }
  const std::string& Package() const { return package_; }

 private:
  std::string name_;
  std::string package_;
};

class LibraryError : public std::runtime_error {
 public:
  // `library`: which one ("cairo", "libpng"); `report`: its own words.
  LibraryError(const std::string& library, const std::string& report);
};

// The error number for a failed system call's errno.
int ErrorNumberFromErrno(int err);

}  // namespace lora::platform
