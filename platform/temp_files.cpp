#include "platform/temp_files.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace lora::platform {
namespace {

char g_path[4096];
volatile sig_atomic_t g_pending = 0;

}  // namespace

void SetPendingTempFile(const char* path) {
  g_pending = 0;
  if (path == nullptr || std::strlen(path) >= sizeof g_path) return;
  std::memcpy(g_path, path, std::strlen(path) + 1);
  g_pending = 1;
}

void RemovePendingTempFile() {
  if (g_pending == 0) return;
  g_pending = 0;
  ::unlink(g_path);
}

}  // namespace lora::platform
