// A test's way to catch a program in the middle of a replace: where
// LORA_STOP_AT_FSYNC is set, the process stops itself (SIGSTOP) at the
// first flush to disk of a hidden ".….tmp" file, the moment that file is
// written in full and not yet renamed; the test then sends its signal and
// lets it go on. Linked into a test, or preloaded into a built program.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool IsHiddenTempFile(int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return false;
  const std::string_view name = std::string_view(path, static_cast<std::size_t>(n));
  const std::string_view base = name.substr(name.rfind('/') + 1);
  return base.starts_with(".") && base.ends_with(".tmp");
}

}  // namespace

extern "C" int fsync(int fd) {
  static bool stopped = false;
  if (!stopped && std::getenv("LORA_STOP_AT_FSYNC") != nullptr && IsHiddenTempFile(fd)) {
    stopped = true;
    ::raise(SIGSTOP);
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
