// Writing a whole buffer to a file descriptor, for the file layer and the
// terminal backend.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace lora::platform {

// Writes all `length` bytes, retrying short writes and interruptions.
// Returns 0, or the errno of the write that failed. Async-signal-safe.
inline int WriteAll(int fd, const char* data, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::write(fd, data + done, length - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      return n < 0 ? errno : EIO;
  }
  return 0;
}

}  // namespace lora::platform
