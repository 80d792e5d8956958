/*
 * Looks for the data folder under the root that holds the program's own folder, and falls back on
 * a configured one.
 */
#include "apps/data_dir.h"

#include <system_error>

namespace lora::apps {

std::filesystem::path InstalledDataDir(const std::filesystem::path& executable,
                                       const std::filesystem::path& configured) {
  if (!executable.empty()) {
    // /opt/x/bin/lorandix gives /opt/x/share/lorandix.
    const std::filesystem::path beside = executable.parent_path().parent_path() / "share" / "lorandix";
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return configured;
}

std::filesystem::path InstalledDataDir() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An unreadable link becomes an empty path, which leads straight to the configured folder.
  return InstalledDataDir(ec ? std::filesystem::path() : self, LORA_INSTALLED_DATA_DIR);
}

}  // namespace lora::apps
