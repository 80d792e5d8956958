/*
 * Opens libraries in table order and fills their function pointers, undoing everything at the
 * first failure.
 */
#include "platform/library.h"

#include <dlfcn.h>

#include <vector>

namespace lora::platform {

LibraryLoad LoadLibraries(std::span<const LibraryTable> libraries) {
  std::vector<void*> opened;
  const char* missing = nullptr;
  for (const LibraryTable& library : libraries) {
    // RTLD_NOW resolves the library's undefined symbols here, so an unresolvable one fails the
    // load rather than a later call.
    void* handle = ::dlopen(library.file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      missing = library.file;
      break;
    }
    opened.push_back(handle);
    for (const LibraryFunction& function : library.functions) {
      void* address = ::dlsym(handle, function.Name());
      if (address == nullptr) {
        missing = library.file;
        break;
      }
      function.Assign(address);
    }
    // The break above leaves only the function loop; this one stops further libraries from being
    // opened.
    if (missing != nullptr) break;
  }
  // The handles are dropped without dlclose, which keeps the stored addresses valid.
  if (missing == nullptr) return {};

  // Nothing half loaded: no pointer into a library that is closed again.
  for (const LibraryTable& library : libraries)
    for (const LibraryFunction& function : library.functions) function.Assign(nullptr);
  for (auto it = opened.rbegin(); it != opened.rend(); ++it) ::dlclose(*it);
  return {missing};
}

}  // namespace lora::platform
