// Both editions, for the tests of what holds in each.
#pragma once

#include <array>

#include "sheet/edition.h"

namespace lora::testing {

inline const std::array<const sheet::EditionSettings*, 2>& Editions() {
  static const std::array<const sheet::EditionSettings*, 2> editions = {&sheet::GeneralEdition(),
                                                                        &sheet::VgaEdition()};
  return editions;
}

}  // namespace lora::testing
