// Functions of a shared library that is loaded on first use (dlopen), so
// that a program which never needs it does not link it.
#pragma once

#include <dlfcn.h>

namespace lora::platform {

// Finds the function `name` in the loaded library `lib` and stores it in
// `f`; false when the library has no such function.
template <typename F>
bool Look(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(::dlsym(lib, name));
  return f != nullptr;
}

}  // namespace lora::platform
