// The error numbers of failed system calls.
#include "platform/error.h"
#include "tests/matchers.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <string>

namespace lora::platform {
namespace {

using lora::testing::ContainsBytes;

TEST(ErrorNumbers, EverySystemErrorMapsOntoItsNumber) {
  struct Case {
    int err;
    int number;
  };
  const Case cases[] = {
      {ENOENT, 53},       {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},  {EROFS, 70},  {ETXTBSY, 70},
      {ENOSPC, 61},       {EDQUOT, 61},  {EFBIG, 61},  {EIO, 57},    {EMFILE, 67}, {ENFILE, 67},
      {ENAMETOOLONG, 64}, {EILSEQ, 64},  {ENOMEM, 7},  {ENXIO, 68},  {ENODEV, 68},
      // Everything else is an access error of the path or the file.
      {EISDIR, 75}, {EEXIST, 75}, {EBUSY, 75}, {ELOOP, 75}, {EINVAL, 75}, {0, 75},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberFromErrno(c.err), c.number) << "errno " << c.err;
}

// What the platform reports carries the number and, for a programmer, the
// file it was about; the programs word the number themselves.
TEST(ErrorNumbers, AnErrorCarriesItsNumberAndNamesItsSubject) {
  PlatformError e(61, "LORANDIX.DAT");
  EXPECT_EQ(e.Number(), 61);
  EXPECT_THAT(std::string(e.what()), ContainsBytes("LORANDIX.DAT"));
  EXPECT_EQ(PlatformError(70).Number(), 70);
}

}  // namespace
}  // namespace lora::platform
