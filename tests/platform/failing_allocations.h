// operator new of a test program that can be made to fail: while an
// AllocationsFail lives, every allocation through it throws std::bad_alloc,
// as where memory has run out. Link failing_allocations.cpp into the test.
#pragma once

namespace lora::testing {

class AllocationsFail {
 public:
  AllocationsFail();
  ~AllocationsFail();
  AllocationsFail(const AllocationsFail&) = delete;
  AllocationsFail& operator=(const AllocationsFail&) = delete;
};

}  // namespace lora::testing
