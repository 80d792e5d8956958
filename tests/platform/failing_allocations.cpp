/*
 * Replaces the program's global operator new and delete with malloc and free, one flag for the
 * process deciding whether new throws.
 */
#include "tests/platform/failing_allocations.h"

#include <cstdlib>
#include <new>

namespace {
bool g_fail = false;
}  // namespace

namespace lora::testing {
AllocationsFail::AllocationsFail() { g_fail = true; }
AllocationsFail::~AllocationsFail() { g_fail = false; }
}  // namespace lora::testing

void* operator new(std::size_t size) {
  if (g_fail) throw std::bad_alloc();
  // malloc(0) may return null, which would be taken here for exhausted memory.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
