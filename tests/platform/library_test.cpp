// The loader of the libraries taken on first use: all functions or none,
// and nothing left open of a library that did not serve.
#include "platform/library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace lora::platform {
namespace {

using Probe = int (*)();

// Whether the library at `path` is loaded in the process.
bool IsLoaded(const char* path) {
  void* handle = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

TEST(LibraryLoader, LoadsEveryFunctionOfEveryLibraryAndKeepsThemLoaded) {
  Probe one = nullptr, two = nullptr;
  const LibraryFunction first[] = {{"lora_probe_one", one}};
  const LibraryFunction second[] = {{"lora_probe_two", two}};
  const LibraryTable libraries[] = {{PROBE_ONE, first}, {PROBE_TWO, second}};
  const LibraryLoad load = LoadLibraries(libraries);
  ASSERT_TRUE(load.Loaded()) << load.missing;
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(one(), 1);
  EXPECT_EQ(two(), 2);
  EXPECT_TRUE(IsLoaded(PROBE_ONE));
  EXPECT_TRUE(IsLoaded(PROBE_TWO));
}

// A library that cannot be opened or lacks a function: the result names
// it, no pointer is left set (also none into a library that did serve),
// and what was opened for the load is closed again. The probe files are
// loaded by no other test of this program.
TEST(LibraryLoader, AMissingLibraryOrFunctionLeavesNothingLoaded) {
  struct Case {
    const char* what;
    const char* firstFunction;
    const char* secondFile;
    const char* secondFunction;
    std::string missing;
  };
  const std::string absentFile = std::string(PROBE_ONE) + ".absent";
  const Case cases[] = {
      {"the first library lacks a function", "lora_probe_none", PROBE_TWO_AGAIN, "lora_probe_two", PROBE_ONE_AGAIN},
      {"the second library is missing", "lora_probe_one", absentFile.c_str(), "lora_probe_two", absentFile},
      {"the second library lacks a function", "lora_probe_one", PROBE_TWO_AGAIN, "lora_probe_one",
       PROBE_TWO_AGAIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe one = nullptr, two = nullptr;
    const LibraryFunction first[] = {{c.firstFunction, one}};
    const LibraryFunction second[] = {{c.secondFunction, two}};
    const LibraryTable libraries[] = {{PROBE_ONE_AGAIN, first}, {c.secondFile, second}};
    const LibraryLoad load = LoadLibraries(libraries);
    EXPECT_FALSE(load.Loaded());
    EXPECT_EQ(load.missing != nullptr ? std::string(load.missing) : "", c.missing);
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(two, nullptr);
    EXPECT_FALSE(IsLoaded(PROBE_ONE_AGAIN));
    EXPECT_FALSE(IsLoaded(PROBE_TWO_AGAIN));
  }
}

}  // namespace
}  // namespace lora::platform
