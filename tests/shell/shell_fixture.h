// The names the shell tests use without their namespaces: the sheet's, the
// program fixture, the keys, the byte matcher and the colours by name.
#pragma once

#include "tests/matchers.h"
#include "tests/program_fixture.h"

namespace lora::shell {

using namespace sheet;
using lora::testing::Attr;
using lora::testing::ContainsBytes;
using lora::testing::ProgramFixture;
namespace colour = lora::testing::colour;
namespace keys = platform::keys;

}  // namespace lora::shell
