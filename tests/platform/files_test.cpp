#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "tests/temp_dir.h"

namespace lora::platform {
namespace {

using lora::testing::TempDir;

// The error number an operation throws, or 0 when it succeeds.
template <typename F>
int ErrorOf(F&& f) {
  try {
    f();
  } catch (const PlatformError& e) {
    return e.Number();
  }
  return 0;
}

class FilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  FileSystem fs{dir.Path()};
};

TEST_F(FilesTest, LinesAreWrittenWithCarriageReturnAndLineFeedAndReadBack) {
  auto out = fs.Create("A.DAT");
  out->WriteLine("eins");
  out->WriteLine("");
  out->WriteLine("Gr\x94\xE1" "e");
  out->Close();
  EXPECT_EQ(dir.Read("A.DAT"), "eins\r\n\r\nGr\x94\xE1" "e\r\n");

  auto in = fs.Open("A.DAT");
  EXPECT_EQ(in->ReadLine(), "eins");
  EXPECT_EQ(in->ReadLine(), "");
  EXPECT_EQ(in->ReadLine(), "Gr\x94\xE1" "e");
  EXPECT_TRUE(in->AtEnd());
  EXPECT_EQ(ErrorOf([&] { in->ReadLine(); }), error::InputPastEnd);
}

TEST_F(FilesTest, ReadingTakesEveryUsualLineEndAndStopsAtCtrlZ) {
  dir.Write("mixed.txt", "a\r\nb\nc\rd\x1a" "garbage\r\n");
  auto in = fs.Open("mixed.txt");
  std::vector<std::string> lines;
  while (!in->AtEnd()) lines.push_back(in->ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(FilesTest, NamesAreFoundWhateverTheirCase) {
  dir.Write("abc.dat", "x\r\n");
  EXPECT_EQ(fs.FindExisting("ABC.DAT"), "abc.dat");
  EXPECT_EQ(fs.Open("ABC.DAT")->ReadLine(), "x");

  fs.Create("Abc.Dat")->Close();  // truncates the existing file
  EXPECT_EQ(dir.Listing(), "abc.dat");
  EXPECT_EQ(dir.Read("abc.dat"), "");

  fs.Remove("ABC.dat");
  EXPECT_EQ(dir.Listing(), "");
}

TEST_F(FilesTest, AnExactMatchIsPreferredToAnotherCase) {
  dir.Write("abc.dat", "lower");
  dir.Write("ABC.DAT", "upper");
  EXPECT_EQ(fs.FindExisting("ABC.DAT"), "ABC.DAT");
}

TEST_F(FilesTest, ReplaceWritesANewFileUnderTheGivenName) {
  fs.Replace("NEU.DAT", [](OutFile& out) { out.WriteLine("neu"); });
  EXPECT_EQ(dir.Listing(), "NEU.DAT");
  EXPECT_EQ(dir.Read("NEU.DAT"), "neu\r\n");
}

TEST_F(FilesTest, ReplaceKeepsTheExistingNameAndLeavesNoSecondFile) {
  dir.Write("abc.dat", "alt\r\n");
  fs.Replace("ABC.DAT", [](OutFile& out) { out.WriteLine("neu"); });
  EXPECT_EQ(dir.Listing(), "abc.dat");
  EXPECT_EQ(dir.Read("abc.dat"), "neu\r\n");
}

TEST_F(FilesTest, AFailedReplaceLeavesTheOldFileIntactAndNoTemporaryFile) {
  dir.Write("KALK.DAT", "alt\r\n");
  int lines = 0;
  fs.SetFaultHook([&](FileOp op, std::string_view) { return op == FileOp::Write && ++lines == 3 ? ENOSPC : 0; });
  int number = ErrorOf([&] {
    fs.Replace("KALK.DAT", [](OutFile& out) {
      for (int i = 0; i < 5; ++i) out.WriteLine("neu");
    });
  });
  EXPECT_EQ(number, error::DiskFull);
  EXPECT_EQ(dir.Listing(), "KALK.DAT");
  EXPECT_EQ(dir.Read("KALK.DAT"), "alt\r\n");
}

TEST_F(FilesTest, AFailedRenameLeavesTheOldFileIntact) {
  dir.Write("KALK.DAT", "alt\r\n");
  fs.SetFaultHook([](FileOp op, std::string_view) { return op == FileOp::Rename ? EIO : 0; });
  EXPECT_EQ(ErrorOf([&] { fs.Replace("KALK.DAT", [](OutFile& out) { out.WriteLine("neu"); }); }),
            error::DeviceIoError);
  EXPECT_EQ(dir.Listing(), "KALK.DAT");
  EXPECT_EQ(dir.Read("KALK.DAT"), "alt\r\n");
}

TEST_F(FilesTest, ReadOnlyFilesAreNeitherTruncatedNorReplaced) {
  dir.Write("FEST.DAT", "alt\r\n");
  ASSERT_EQ(::chmod((dir / "FEST.DAT").c_str(), 0444), 0);
  EXPECT_EQ(ErrorOf([&] { fs.Create("FEST.DAT"); }), error::PermissionDenied);
  EXPECT_EQ(ErrorOf([&] { fs.Replace("fest.dat", [](OutFile& out) { out.WriteLine("neu"); }); }),
            error::PermissionDenied);
  EXPECT_EQ(dir.Read("FEST.DAT"), "alt\r\n");
  EXPECT_TRUE(fs.Attributes("FEST.DAT")->readOnly);
}

TEST_F(FilesTest, AFullDeviceGivesDiskFull) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ASSERT_EQ(::symlink("/dev/full", (dir / "VOLL.DAT").c_str()), 0);
  EXPECT_EQ(ErrorOf([&] {
              auto out = fs.Create("VOLL.DAT");
              out->WriteLine("x");
              out->Close();
            }),
            error::DiskFull);
}

TEST_F(FilesTest, FailuresCarryTheirErrorNumbers) {
  std::filesystem::create_directory(dir / "ORDNER.ABC");
  EXPECT_EQ(ErrorOf([&] { fs.Open("FEHLT.DAT"); }), error::FileNotFound);
  EXPECT_EQ(ErrorOf([&] { fs.Remove("FEHLT.DAT"); }), error::FileNotFound);
  EXPECT_EQ(ErrorOf([&] { fs.Create("ORDNER.ABC"); }), error::PathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { fs.Open("ORDNER.ABC"); }), error::PathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { fs.Create("../AUSSEN.DAT"); }), error::BadFileName);
  EXPECT_EQ(ErrorOf([&] { fs.Create(".."); }), error::BadFileName);
  EXPECT_EQ(ErrorOf([&] { fs.Create(""); }), error::BadFileName);
  EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "AUSSEN.DAT"));

  FileSystem missing(dir / "gibt-es-nicht");
  EXPECT_EQ(ErrorOf([&] { missing.Create("A.DAT"); }), error::PathNotFound);
}

TEST(ErrorNumbers, SystemErrorsMapOntoTheProgramsNumbers) {
  struct Case {
    int err;
    int number;
  };
  const Case cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},  {EROFS, 70},      {ENOSPC, 61},
      {EDQUOT, 61}, {EIO, 57},     {EMFILE, 67}, {ENFILE, 67}, {ENAMETOOLONG, 64}, {EISDIR, 75},
      {EEXIST, 75}, {EBUSY, 75},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberFromErrno(c.err), c.number) << "errno " << c.err;
}

TEST_F(FilesTest, AttributesAndListing) {
  dir.Write("A.DAT", "");
  dir.Write(".versteckt", "");
  std::filesystem::create_directory(dir / "SUB");
  EXPECT_FALSE(fs.Attributes("a.dat")->readOnly);
  EXPECT_FALSE(fs.Attributes("a.dat")->directory);
  EXPECT_TRUE(fs.Attributes(".versteckt")->hidden);
  EXPECT_TRUE(fs.Attributes("SUB")->directory);
  EXPECT_FALSE(fs.Attributes("NICHTS").has_value());
  auto names = fs.List();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".versteckt", "A.DAT"}));
}

}  // namespace
}  // namespace lora::platform
