#include "support/file_check.h"

#include <array>
#include <cstring>

#include "platform/error.h"

namespace lora::support {

int ASMFILECHECK(const platform::FileSystem& files, const char* buffer, std::size_t length) {
  if (length == 0 || length > filecheck::MaxPathLength) return filecheck::BadArgument;
  // The name as the query takes it: copied and ended with a zero byte; a
  // zero byte inside it ends it there.
  std::array<char, filecheck::MaxPathLength + 1> name{};
  std::memcpy(name.data(), buffer, length);
  const std::string_view query(name.data());
  if (query.empty()) return filecheck::NotFound;

  std::optional<platform::FileAttributes> a;
  try {
    a = files.Attributes(query);
  } catch (const platform::PlatformError&) {
    return filecheck::NotFound;  // the directory cannot be read
  }
  if (!a) return filecheck::NotFound;
  if (a->hidden || a->system) return filecheck::HiddenOrSystem;
  if (a->directory) return filecheck::Directory;
  if (a->readOnly) return filecheck::ReadOnly;
  return filecheck::Ordinary;
}

int BASFILECHECK(const platform::FileSystem& files, std::string_view path) {
  return ASMFILECHECK(files, path.data(), path.size());
}

}  // namespace lora::support
