// What the tests of the file layer ask of an operation: the error number it
// throws.
#pragma once

#include <functional>

#include "platform/error.h"

namespace lora::platform {

// The error number an operation throws, or 0 when it succeeds.
inline int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace lora::platform
