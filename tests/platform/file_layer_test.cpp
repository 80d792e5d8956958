// The save's last steps: the flush to disk before the rename, an error that
// only closing the file reports, and names that could lead elsewhere.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/files.h"
#include "tests/platform/error_of.h"
#include "tests/temp_dir.h"

namespace lora::platform {
namespace {

class FileLayer : public ::testing::Test {
 protected:
  void Save(std::string_view name = "KALK.DAT") {
    fs.Replace(name, [](OutFile& out) { out.WriteLine("neu"); });
  }
  testing::TempDir dir;
  FileSystem fs{dir.Path()};
};

// The new contents reach the disk before the rename puts them in place, so
// that a crash right after the save never leaves an empty file under the
// name.
TEST_F(FileLayer, TheNewFileIsOnDiskBeforeTheRename) {
  std::vector<FileOp> ops;
  fs.SetFaultHook([&](FileOp op, std::string_view) {
    ops.push_back(op);
    return 0;
  });
  Save();
  const std::vector<FileOp> tail = {FileOp::Sync, FileOp::Close, FileOp::Rename};
  ASSERT_GE(ops.size(), tail.size());
  EXPECT_EQ(std::vector<FileOp>(ops.end() - 3, ops.end()), tail);
  EXPECT_EQ(dir.Read("KALK.DAT"), "neu\r\n");
}

// A failed flush or close (a full disk or a lost server that the system
// reports only then) fails the save: the old file stays, no hidden file. A
// file system that cannot flush to disk at all (EINVAL) takes the file
// without it. The faults stand for what the system calls return.
TEST_F(FileLayer, AFailedFlushOrCloseFailsTheSave) {
  struct Case {
    const char* what;
    FileOp op;
    int err;
    int number;  // 0: saved
  };
  const Case cases[] = {
      {"flush: disk full", FileOp::Sync, ENOSPC, error::DiskFull},
      {"flush: I/O error", FileOp::Sync, EIO, error::DeviceIoError},
      {"flush: not on this file system", FileOp::Sync, EINVAL, 0},
      {"close: disk full", FileOp::Close, ENOSPC, error::DiskFull},
      {"close: I/O error", FileOp::Close, EIO, error::DeviceIoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("KALK.DAT", "alt\r\n");
    fs.SetFaultHook([&](FileOp op, std::string_view) { return op == c.op ? c.err : 0; });
    EXPECT_EQ(ErrorOf([&] { Save(); }), c.number);
    EXPECT_EQ(dir.Listing(), "KALK.DAT");
    EXPECT_EQ(dir.Read("KALK.DAT"), c.number == 0 ? "neu\r\n" : "alt\r\n");
  }
}

// A NUL ends a name for the system: "A\0/../X" would be "A". A name with a
// NUL is no name, whatever it is used for.
TEST_F(FileLayer, ANulInsideANameIsRefused) {
  dir.Write("A", "alt\r\n");
  for (const std::string& name : {std::string("A\0.DAT", 6), std::string("A\0", 2), std::string("\0", 1)}) {
    SCOPED_TRACE(::testing::PrintToString(name));
    EXPECT_EQ(ErrorOf([&] { Save(name); }), error::BadFileName);
    EXPECT_EQ(ErrorOf([&] { fs.Open(name); }), error::FileNotFound) << "no file has that name, not even A";
    EXPECT_FALSE(fs.Attributes(name).has_value());
  }
  EXPECT_EQ(dir.Listing(), "A");
  EXPECT_EQ(dir.Read("A"), "alt\r\n");
}

}  // namespace
}  // namespace lora::platform
