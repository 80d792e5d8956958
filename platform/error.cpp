/*
 * Words the what() texts and folds the many errno values into the few numbers of the table, so
 * several causes share one number.
 */
#include "platform/error.h"

#include <cerrno>
#include <utility>

namespace lora::platform {

PlatformError::PlatformError(int number, const std::string& subject)
    : std::runtime_error("error " + std::to_string(number) + (subject.empty() ? "" : ": " + subject)),
      number_(number) {}

// The base text is built before the members take the strings over, so both are still whole when it
// reads them.
NotInstalled::NotInstalled(std::string name, std::string package)
    : std::runtime_error("not installed: " + name + " (" + package + ")"),
      name_(std::move(name)),
      package_(std::move(package)) {}

LibraryError::LibraryError(const std::string& library, const std::string& report)
    : std::runtime_error(library + ": " + report) {}

int ErrorNumberFromErrno(int err) {
  switch (err) {
    // A caller that misses a directory has to pass ENOTDIR instead to get PathNotFound.
    case ENOENT:
      return error::FileNotFound;
    case ENOTDIR:
      return error::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return error::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error::DiskFull;
    case EIO:
      return error::DeviceIoError;
    case EMFILE:
    case ENFILE:
      return error::TooManyFiles;
    case ENAMETOOLONG:
    case EILSEQ:
      return error::BadFileName;
    case ENOMEM:
      return error::OutOfMemory;
    case ENXIO:
    case ENODEV:
      return error::DeviceUnavailable;
    // EEXIST, EISDIR and ELOOP, among others, end here as 75.
    default:
      return error::PathFileAccessError;
  }
}

}  // namespace lora::platform
