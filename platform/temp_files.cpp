#include "platform/temp_files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace lora::platform {
namespace {

char g_path[4096];
volatile sig_atomic_t g_pending = 0;

}  // namespace

void SetPendingTempFile(const char* path) {
  g_pending = 0;
  if (path == nullptr || std::strlen(path) >= sizeof g_path) return;
  // The fences keep the compiler from moving the copy across the flag, so
  // that a signal never sees the flag set over a half-written path.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(g_path, path, std::strlen(path) + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_pending = 1;
}

void RemovePendingTempFile() {
  if (g_pending == 0) return;
  g_pending = 0;
  ::unlink(g_path);
}

}  // namespace lora::platform
