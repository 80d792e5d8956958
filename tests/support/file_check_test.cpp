/*
 * Fills a fresh temporary directory with files, directories, links, a pipe and a socket, then asks
 * BASFILECHECK for each name and compares the code it gives. The names asked often differ in case
 * from those on disk, so the lookup is tested together with the attributes. ASMFILECHECK, which
 * takes bytes and a length, is tested apart from it. Entries must exist and have their mode set
 * before the check runs, because the answer is read from the real file system.
 */
#include "support/file_check.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/temp_dir.h"

namespace lora::support {
namespace {

using lora::testing::TempDir;
namespace fc = filecheck;

// dir stands before fs because members are built in the order they are declared, and fs is given
// the path of a directory that must exist by then.
class FileCheck : public ::testing::Test {
 protected:
  TempDir dir;
  platform::FileSystem fs{dir.Path()};

  // chmod is used because the umask does not apply to it, so the bits are exactly those asked for.
  // The ASSERT leaves this helper on failure, not the test that called it.
  void Mode(const std::string& name, mode_t mode) { ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0); }
};

// Where two attributes meet, the table fixes which one wins: .NUR.DAT is hidden and read-only and
// gives HiddenOrSystem, ZU.DAT is a directory without write permission and gives Directory.
TEST_F(FileCheck, EveryKindOfEntryGivesItsCode) {
  dir.Write("KALK.DAT", "x");
  dir.Write("lower.dat", "x");
  dir.Write("NUR.DAT", "x");
  Mode("NUR.DAT", 0444);
  dir.Write("nurklein.dat", "x");
  Mode("nurklein.dat", 0400);
  dir.Write("GRUPPE.DAT", "x");
  Mode("GRUPPE.DAT", 0466);  // others may write, the owner may not
  dir.Write(".VERSTECK.DAT", "x");
  dir.Write(".NUR.DAT", "x");
  Mode(".NUR.DAT", 0444);
  std::filesystem::create_directory(dir / "SUB.DAT");
  std::filesystem::create_directory(dir / ".sub");
  std::filesystem::create_directory(dir / "ZU.DAT");
  Mode("ZU.DAT", 0555);
  ASSERT_EQ(::mkfifo((dir / "X.DAT").c_str(), 0644), 0);
  // Links are followed, and the code is that of the target: NULL.DAT leads to a device and counts
  // as a system file, LINK.DAT to a plain file, and LOSE.DAT to nothing, so it is not found
  // although the link itself exists.
  std::filesystem::create_symlink("/dev/null", dir / "NULL.DAT");
  std::filesystem::create_symlink(dir / "KALK.DAT", dir / "LINK.DAT");
  std::filesystem::create_symlink(dir / "WEG", dir / "LOSE.DAT");

  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"KALK.DAT", fc::Ordinary},       {"kalk.dat", fc::Ordinary},   {"LOWER.DAT", fc::Ordinary},
      {"NUR.DAT", fc::ReadOnly},        {"NURKLEIN.DAT", fc::ReadOnly}, {"GRUPPE.DAT", fc::ReadOnly},
      {".VERSTECK.DAT", fc::HiddenOrSystem}, {".versteck.dat", fc::HiddenOrSystem},
      {".sub", fc::HiddenOrSystem},     {".NUR.DAT", fc::HiddenOrSystem},     {"X.DAT", fc::HiddenOrSystem}, {"NULL.DAT", fc::HiddenOrSystem},
      {"SUB.DAT", fc::Directory},       {"zu.dat", fc::Directory},    {"LINK.DAT", fc::Ordinary},
      {"LOSE.DAT", fc::NotFound},       {"NICHTDA.DAT", fc::NotFound}, {"../KALK.DAT", fc::NotFound},
      {"SUB.DAT/A", fc::NotFound},      {"", fc::BadArgument},
  };
  // EXPECT lets the loop go on after a mismatch, and the name is printed to tell which entry
  // failed.
  for (const Case& c : cases) EXPECT_EQ(BASFILECHECK(fs, c.name), c.code) << c.name;
}

// A path with directories is checked like a name: relative ones from the
// program's directory, absolute ones from the root, every part whatever its
// case; the attributes are those of the last part.
TEST_F(FileCheck, PathsWithDirectoriesGiveTheCodeOfTheirLastPart) {
  std::filesystem::create_directories(dir / "Kalk" / "Alt");
  std::filesystem::create_directory(dir / ".sub");
  dir.Write("Kalk/TITEL.DAT", "x");
  dir.Write("Kalk/NUR.DAT", "x");
  Mode("Kalk/NUR.DAT", 0444);
  dir.Write("Kalk/.VERSTECK.DAT", "x");
  dir.Write("Kalk/Alt/alt.dat", "x");
  dir.Write(".sub/IN.DAT", "x");
  dir.Write("KALK.DAT", "x");
  const std::string root = dir.Path().string();
  // The directory's own last name lets a path climb out with ".." and come back in: "../" + outer
  // + "/KALK.DAT" ends at the same file as "KALK.DAT".
  const std::string outer = dir.Path().filename().string();

  struct Case {
    std::string path;
    int code;
  };
  // A slash at the end demands a directory, so "Kalk/Alt/" is found and "Kalk/TITEL.DAT/" is not.
  // The names "." and ".." give Directory although they begin with a dot, which elsewhere marks a
  // hidden entry.
  const Case cases[] = {
      {"Kalk/TITEL.DAT", fc::Ordinary},
      {"KALK/titel.dat", fc::Ordinary},
      {"kalk/alt/ALT.DAT", fc::Ordinary},
      {"./Kalk//TITEL.DAT", fc::Ordinary},
      {"Kalk/Alt/../TITEL.DAT", fc::Ordinary},
      {"../" + outer + "/KALK.DAT", fc::Ordinary},
      {root + "/Kalk/TITEL.DAT", fc::Ordinary},
      {root + "/KALK/ALT/ALT.DAT", fc::Ordinary},
      {".sub/IN.DAT", fc::Ordinary},  // the file's own attributes count
      {"Kalk/NUR.DAT", fc::ReadOnly},
      {"Kalk/.versteck.dat", fc::HiddenOrSystem},
      {"Kalk/../.sub", fc::HiddenOrSystem},
      {"Kalk", fc::Directory},
      {"Kalk/Alt/", fc::Directory},
      {"Kalk/..", fc::Directory},
      {".", fc::Directory},
      {"/", fc::Directory},
      {root, fc::Directory},
      {"Kalk/TITEL.DAT/", fc::NotFound},
      {"Kalk/NICHTDA.DAT", fc::NotFound},
      {"Weg/TITEL.DAT", fc::NotFound},
      {"KALK.DAT/TITEL.DAT", fc::NotFound},
      {root + "/Weg/KALK.DAT", fc::NotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(BASFILECHECK(fs, c.path), c.code) << c.path;
}

TEST_F(FileCheck, ASocketIsASystemFile) {
  const std::filesystem::path path = dir / "S.DAT";
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The comparison is >= because strcpy also writes the terminating zero, which needs a byte of
  // sun_path too.
  if (path.string().size() >= sizeof addr.sun_path) GTEST_SKIP() << "temporary path too long for a socket";
  std::strcpy(addr.sun_path, path.c_str());
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  // Binding is what creates the entry S.DAT in the directory; the socket call alone leaves nothing
  // there to check.
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(BASFILECHECK(fs, "s.dat"), fc::HiddenOrSystem);
  ::close(s);
}

TEST_F(FileCheck, NamesOf127CharactersAreAskedAndLongerOnesRefused) {
  const std::string name127(127, 'A');
  const std::string name128(128, 'A');
  dir.Write(name127, "x");
  // The file with 128 characters really exists, so the refusal below can only come from the length
  // of the name and not from a failed search.
  dir.Write(name128, "x");
  EXPECT_EQ(BASFILECHECK(fs, name127), fc::Ordinary);
  EXPECT_EQ(BASFILECHECK(fs, name128), fc::BadArgument);
  EXPECT_EQ(BASFILECHECK(fs, std::string(300, 'A')), fc::BadArgument);
}

// Eight bytes give "KALK.DAT", nine give "KALK.DATx", which does not exist. A zero byte ends the
// name earlier: of the 11 bytes passed, the first 8 count. A leading zero leaves an empty name and
// gives NotFound, while a length of 0 gives BadArgument.
TEST_F(FileCheck, TheRawLayerTakesBytesAndItsLengthAndStopsAtAZeroByte) {
  dir.Write("KALK.DAT", "x");
  const char bytes[] = "KALK.DATxyz";
  EXPECT_EQ(ASMFILECHECK(fs, bytes, 8), fc::Ordinary);
  EXPECT_EQ(ASMFILECHECK(fs, bytes, 9), fc::NotFound);
  EXPECT_EQ(ASMFILECHECK(fs, "KALK.DAT\0zz", 11), fc::Ordinary);
  EXPECT_EQ(ASMFILECHECK(fs, "\0KALK.DAT", 9), fc::NotFound);
  EXPECT_EQ(ASMFILECHECK(fs, bytes, 0), fc::BadArgument);
}

// The name asked is in code page 437 and the one on disk in UTF-8, so a match needs the letter
// converted as well as the case ignored.
TEST_F(FileCheck, UmlautNamesAreFoundWhateverTheirCase) {
  dir.Write("m\xC3\xBCller.dat", "x");  // "müller.dat" in UTF-8
  EXPECT_EQ(BASFILECHECK(fs, "M\x81LLER.DAT"), fc::Ordinary);  // "MüLLER" in code page 437
}

// FileSystem can be built on a directory that is not there; the failure shows later as NotFound,
// not as an exception.
TEST(FileCheckDirectory, ADirectoryThatCannotBeReadFindsNothing) {
  platform::FileSystem gone("/nonexistent-lora-directory");
  EXPECT_EQ(BASFILECHECK(gone, "KALK.DAT"), fc::NotFound);
}

}  // namespace
}  // namespace lora::support
