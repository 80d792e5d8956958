/*
 * Runs the file layer against real temporary folders: lines written and read, names found whatever
 * their case, files replaced by way of a hidden temporary file, the writable probe and the
 * directory search. A test arranges the folder through dir, acts through fs on the same folder,
 * and mostly looks at the result through dir again, so that the layer does not vouch for itself.
 * SetFaultHook is called with the operation at hand: an errno it returns makes that operation
 * fail, 0 lets it go on, and some tests use the call only as a moment to interfere. ErrorOf turns
 * the thrown error into its number, 0 meaning success.
 */
#include "platform/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include "platform/cp437.h"
#include "platform/error.h"
#include "platform/temp_files.h"
#include "tests/platform/error_of.h"
#include "tests/temp_dir.h"

namespace lora::platform {
namespace {

using lora::testing::TempDir;

class FilesTest : public ::testing::Test {
 protected:
  // Declared before fs, which is built from its path: members are initialised in the order of
  // declaration.
  TempDir dir;
  FileSystem fs{dir.Path()};
};

TEST_F(FilesTest, LinesAreWrittenWithCarriageReturnAndLineFeedAndReadBack) {
  fs.Replace("A.DAT", [](OutFile& out) {
    out.WriteLine("eins");
    out.WriteLine("");
    // The literal is split because a hex escape takes every hex digit that follows, and the e is
    // one. The bytes are ö and ß in code page 437.
    out.WriteLine("Gr\x94\xE1" "e");
  });
  EXPECT_EQ(dir.Read("A.DAT"), "eins\r\n\r\nGr\x94\xE1" "e\r\n");

  auto in = fs.Open("A.DAT");
  EXPECT_EQ(in->ReadLine(), "eins");
  EXPECT_EQ(in->ReadLine(), "");
  EXPECT_EQ(in->ReadLine(), "Gr\x94\xE1" "e");
  EXPECT_TRUE(in->AtEnd());
  // Reading past the end throws instead of giving an empty line, so the blank line read above
  // cannot be confused with the end of the file.
  EXPECT_EQ(ErrorOf([&] { in->ReadLine(); }), error::InputPastEnd);
}

// What a file holds, as a save compares it later: the size and the first
// bytes, found whatever the case of the name; nothing for what is no
// readable regular file. Replace names the file it wrote.
TEST_F(FilesTest, ContentsGiveTheSizeAndTheFirstBytes) {
  // 14 bytes: 7 for the title with its line end, 7 from the Ctrl-Z on. The Ctrl-Z does not end the
  // contents here, as it does for ReadLine.
  dir.Write("kalk.dat", "Titel\r\n\x1a 12 \r\n");
  EXPECT_EQ(fs.Contents("KALK.DAT", 100), (FileContents{14, "Titel\r\n\x1a 12 \r\n"}));
  // The limit shortens only the bytes handed back; the size is still that of the whole file.
  EXPECT_EQ(fs.Contents("KALK.DAT", 5), (FileContents{14, "Titel"}));
  std::filesystem::create_directory(dir / "ORDNER.DAT");
  EXPECT_EQ(fs.Contents("ORDNER.DAT", 100), std::nullopt);
  EXPECT_EQ(fs.Contents("FEHLT.DAT", 100), std::nullopt);
  dir.Write("GESPERRT.DAT", "x");
  ::chmod((dir / "GESPERRT.DAT").c_str(), 0);
  // Root may read a file of mode 0, so the check holds only for an ordinary user.
  if (::geteuid() != 0) {
    EXPECT_EQ(fs.Contents("GESPERRT.DAT", 100), std::nullopt);
  }
  // The name handed back is the one on disk: the existing spelling where there is a file, the
  // given one where there is none.
  EXPECT_EQ(fs.Replace("KALK.DAT", [](OutFile& out) { out.WriteLine("neu"); }), "kalk.dat");
  EXPECT_EQ(fs.Replace("NEU.DAT", [](OutFile& out) { out.WriteLine("neu"); }), "NEU.DAT");
}

TEST_F(FilesTest, ReadingTakesEveryUsualLineEndAndStopsAtCtrlZ) {
  // One line for each kind of end: a has CR LF, b a lone LF, c a lone CR, and d ends at the
  // Ctrl-Z. AtEnd must then be true although bytes still follow.
  dir.Write("mixed.txt", "a\r\nb\nc\rd\x1a" "garbage\r\n");
  auto in = fs.Open("mixed.txt");
  std::vector<std::string> lines;
  while (!in->AtEnd()) lines.push_back(in->ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(FilesTest, NamesAreFoundWhateverTheirCase) {
  dir.Write("abc.dat", "x\r\n");
  // The answer is the spelling on disk, not the one asked for.
  EXPECT_EQ(fs.FindExisting("ABC.DAT"), "abc.dat");
  EXPECT_EQ(fs.Open("ABC.DAT")->ReadLine(), "x");
  EXPECT_TRUE(fs.Attributes("Abc.Dat").has_value());
}

TEST_F(FilesTest, AnExactMatchIsPreferredToAnotherCase) {
  // Two separate files, which needs a file system that tells upper from lower case.
  dir.Write("abc.dat", "lower");
  dir.Write("ABC.DAT", "upper");
  EXPECT_EQ(fs.FindExisting("ABC.DAT"), "ABC.DAT");
}

TEST_F(FilesTest, ReplaceWritesANewFileUnderTheGivenName) {
  fs.Replace("NEU.DAT", [](OutFile& out) { out.WriteLine("neu"); });
  // The listing shows hidden files too, so this also proves that no temporary file stayed behind.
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
  // The && keeps the counter from rising on anything but a write, so the third write is the one
  // that reports a full disk, with part of the new contents already handed over.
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
  // The rename comes last, when the new contents are complete in the hidden file; failing there
  // must still remove that file and leave the old one under its name.
  fs.SetFaultHook([](FileOp op, std::string_view) { return op == FileOp::Rename ? EIO : 0; });
  EXPECT_EQ(ErrorOf([&] { fs.Replace("KALK.DAT", [](OutFile& out) { out.WriteLine("neu"); }); }),
            error::DeviceIoError);
  EXPECT_EQ(dir.Listing(), "KALK.DAT");
  EXPECT_EQ(dir.Read("KALK.DAT"), "alt\r\n");
}

// What another program does to the file while a conditional replace
// writes: only where the name still stands for what was seen does the new
// file go into place; otherwise nothing on disk changes.
TEST_F(FilesTest, AConditionalReplaceGoesAheadOnlyWhileTheNameStandsForWhatWasSeen) {
  struct Case {
    const char* what;
    const char* before;  // KALK.DAT before the replace; nullptr: none
    // Run from inside ReplaceIf by the fault hook, as another program would act between the look
    // at the file and the rename.
    std::function<void(TempDir&)> meanwhile;
    bool written;
    const char* after;  // KALK.DAT afterwards; nullptr: none
  };
  // In "same size, other bytes" both contents are 5 bytes long, so comparing sizes alone would
  // miss the change. In "made in another case" the name counts as taken by kalk.dat, while
  // KALK.DAT in that exact spelling still does not exist, hence the nullptr.
  const Case cases[] = {
      {"unchanged", "alt\r\n", [](TempDir&) {}, true, "neu\r\n"},
      {"still none", nullptr, [](TempDir&) {}, true, "neu\r\n"},
      {"written by another", "alt\r\n", [](TempDir& d) { d.Write("KALK.DAT", "fremd\r\n"); }, false, "fremd\r\n"},
      {"same size, other bytes", "alt\r\n", [](TempDir& d) { d.Write("KALK.DAT", "alT\r\n"); }, false, "alT\r\n"},
      {"removed", "alt\r\n", [](TempDir& d) { std::filesystem::remove(d / "KALK.DAT"); }, false, nullptr},
      {"made by another", nullptr, [](TempDir& d) { d.Write("KALK.DAT", "fremd\r\n"); }, false, "fremd\r\n"},
      {"made in another case", nullptr, [](TempDir& d) { d.Write("kalk.dat", "fremd\r\n"); }, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case, so that a file from one case cannot be what the next one sees.
    TempDir d;
    FileSystem files(d.Path());
    if (c.before) d.Write("KALK.DAT", c.before);
    // Taken before anything changes. The limit is the same as in ReplaceIf below, and the files of
    // this test lie wholly within the 1024 bytes.
    const FileState seen = files.StateOf("KALK.DAT", 1024);
    files.SetFaultHook([&](FileOp op, std::string_view) {
      // At this point the state in seen is already old, so ReplaceIf can notice the change only by
      // looking at the name again afterwards.
      if (op == FileOp::Created) c.meanwhile(d);
      return 0;
    });
    // A replace that does not go ahead is told by an empty result, not by an exception.
    const auto written = files.ReplaceIf("KALK.DAT", seen, 1024, [](OutFile& out) { out.WriteLine("neu"); });
    EXPECT_EQ(written.has_value(), c.written);
    EXPECT_EQ(d.Exists("KALK.DAT"), c.after != nullptr);
    if (c.after) {
      EXPECT_EQ(d.Read("KALK.DAT"), c.after);
    }
    // A replace that was called off has a hidden file to clear as well, so the folder is searched
    // after every case.
    for (const auto& e : std::filesystem::directory_iterator(d.Path()))
      EXPECT_NE(e.path().filename().string()[0], '.') << "hidden file left: " << e.path();
  }
}

TEST_F(FilesTest, ReadOnlyFilesAreNotReplaced) {
  dir.Write("FEST.DAT", "alt\r\n");
  // A rename needs write permission for the folder, not for the file it replaces, so the system
  // would not stop it; the refusal has to come from the layer itself.
  ASSERT_EQ(::chmod((dir / "FEST.DAT").c_str(), 0444), 0);
  EXPECT_EQ(ErrorOf([&] { fs.Replace("fest.dat", [](OutFile& out) { out.WriteLine("neu"); }); }),
            error::PermissionDenied);
  EXPECT_EQ(dir.Read("FEST.DAT"), "alt\r\n");
  EXPECT_TRUE(fs.Attributes("FEST.DAT")->readOnly);
}

TEST_F(FilesTest, FailuresCarryTheirErrorNumbers) {
  // A folder under the name gives the same number for reading and for replacing, and not the one
  // for a missing file.
  std::filesystem::create_directory(dir / "ORDNER.ABC");
  EXPECT_EQ(ErrorOf([&] { fs.Open("FEHLT.DAT"); }), error::FileNotFound);
  const auto replace = [](FileSystem& files, std::string_view name) {
    files.Replace(name, [](OutFile& out) { out.WriteLine("x"); });
  };
  EXPECT_EQ(ErrorOf([&] { replace(fs, "ORDNER.ABC"); }), error::PathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { fs.Open("ORDNER.ABC"); }), error::PathFileAccessError);
  // Names that would lead out of the folder, and the empty name, are refused as names; the check
  // below shows that nothing was made in the parent folder on the way.
  EXPECT_EQ(ErrorOf([&] { replace(fs, "../AUSSEN.DAT"); }), error::BadFileName);
  EXPECT_EQ(ErrorOf([&] { replace(fs, ".."); }), error::BadFileName);
  EXPECT_EQ(ErrorOf([&] { replace(fs, ""); }), error::BadFileName);
  EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "AUSSEN.DAT"));

  // The folder itself is missing here, which has a number of its own, apart from that of a missing
  // file.
  FileSystem missing(dir / "gibt-es-nicht");
  EXPECT_EQ(ErrorOf([&] { replace(missing, "A.DAT"); }), error::PathNotFound);
}

// What the folder holds when the probe starts, and what must hold after it.
TEST_F(FilesTest, TheWritableProbeTouchesNothingThatIsThere) {
  TempDir outside;
  struct Case {
    const char* what;
    // Puts something under the probe's name, or nothing; check then looks at what the listing
    // cannot show, such as the contents or the target of a link.
    std::function<void()> arrange;
    std::string listing;  // the folder after the probe
    std::function<void()> check;
  };
  const std::string probe = "X2345678.ABC";
  // The arrange functions hold this by reference, so it has to live as long as the table.
  const std::string link = (dir / probe).string();
  const Case cases[] = {
      {"nothing there: created and removed again", [] {}, "", [] {}},
      {"a link to a file outside the folder",
       [&] {
         // The file has contents, so a probe that opened it through the link and cut it to nothing
         // would show.
         outside.Write("fremd.txt", "fremde Daten");
         ASSERT_EQ(::symlink((outside / "fremd.txt").c_str(), link.c_str()), 0);
       },
       probe, [&] { EXPECT_EQ(outside.Read("fremd.txt"), "fremde Daten"); }},
      {"a dangling link", [&] { ASSERT_EQ(::symlink((outside / "neu.txt").c_str(), link.c_str()), 0); }, probe,
       [&] { EXPECT_FALSE(outside.Exists("neu.txt")) << "the link's target is not created"; }},
      {"a pipe (opening it would hang)", [&] { ASSERT_EQ(::mkfifo(link.c_str(), 0600), 0); }, probe, [] {}},
      {"a file of the user's in another case", [&] { dir.Write("x2345678.abc", "meins"); }, "x2345678.abc",
       [&] { EXPECT_EQ(dir.Read("x2345678.abc"), "meins"); }},
      {"a folder of that name", [&] { std::filesystem::create_directory(dir / probe); }, probe, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    // The probe has to succeed in each of these cases: a name already taken says nothing against
    // the folder being writable.
    EXPECT_EQ(ErrorOf([&] { fs.ProveWritable(probe); }), 0);
    EXPECT_EQ(dir.Listing(), c.listing);
    c.check();
    // remove_all takes a link away without following it and copes with a folder too; the next line
    // clears the spelling of the other case. Neither minds a name that is not there.
    std::filesystem::remove_all(dir / probe);
    std::filesystem::remove(dir / "x2345678.abc");
  }
}

TEST_F(FilesTest, ProgramsProvingTheFolderAtTheSameMomentAllSucceed) {
  std::vector<std::thread> starts;
  // Counted from eight threads at once, hence atomic. The checks themselves are left to the main
  // thread, after the joins.
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t)
    starts.emplace_back([&] {
      // Eight threads probe the same name 200 times, 1600 probes in all, so one thread's probe
      // file can appear or vanish between two steps of another. That must not count as a failure.
      FileSystem own(dir.Path());
      for (int i = 0; i < 200; ++i)
        if (ErrorOf([&] { own.ProveWritable("X2345678.ABC"); }) != 0) ++failures;
    });
  for (auto& t : starts) t.join();
  EXPECT_EQ(failures, 0);
  // The last probe to finish leaves nothing behind either, whoever made the file.
  EXPECT_EQ(dir.Listing(), "");
}

TEST_F(FilesTest, AFolderThatCannotBeWrittenFailsTheProbe) {
  // The fault stands for a folder on a read-only file system, which is reported like a missing
  // permission.
  fs.SetFaultHook([](FileOp op, std::string_view) { return op == FileOp::Create ? EROFS : 0; });
  EXPECT_EQ(ErrorOf([&] { fs.ProveWritable("X2345678.ABC"); }), error::PermissionDenied);
  FileSystem gone(dir / "entfernt");
  EXPECT_EQ(ErrorOf([&] { gone.ProveWritable("X2345678.ABC"); }), error::PathNotFound);
  dir.Write("X2345678.ABC", "");  // the other way of proving fails the same way
  EXPECT_EQ(ErrorOf([&] { FileSystem(dir / "entfernt").ProveWritable("X2345678.ABC"); }), error::PathNotFound);
}

// A process id that is not running any more.
pid_t DeadProcess() {
  // The child ends at once through _exit, which skips the exit handlers and buffered output it
  // inherited from the test program. Waiting for it matters: until then a dead child still holds
  // its process id and would look alive.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(FilesTest, HiddenFilesOfKilledSavesAreClearedAtTheNextSaveOfTheName) {
  const std::string dead = std::to_string(DeadProcess());
  // The parent of the test program serves as the running program whose save must not be disturbed.
  const std::string alive = std::to_string(::getppid());
  const std::vector<std::string> kept = {
      ".KALK.DAT." + alive + ".0.tmp",  // a save of a program that still runs
      ".ANDERS.DAT." + dead + ".0.tmp",  // another name
      ".KALK.DAT.x.0.tmp",               // not of this form
      "KALK.DAT." + dead + ".0.tmp",     // not hidden
  };
  for (const auto& name : kept) dir.Write(name, "x");
  // The two files that must go: the same name written by a dead process, once in another case and
  // with another counter, so neither the spelling nor the number may matter.
  dir.Write(".KALK.DAT." + dead + ".0.tmp", "halb");
  dir.Write(".kalk.dat." + dead + ".3.tmp", "halb");
  // The link has the right form and a dead process id, and its target exists. Following it would
  // show a regular file, so the link itself has to be looked at.
  ASSERT_EQ(::symlink("/etc/passwd", (dir / (".KALK.DAT." + dead + ".1.tmp")).c_str()), 0);
  // The clearing is a side effect of an ordinary replace; there is no call for it alone.
  fs.Replace("KALK.DAT", [](OutFile& out) { out.WriteLine("neu"); });
  for (const auto& name : kept) EXPECT_TRUE(dir.Exists(name)) << name;
  EXPECT_FALSE(dir.Exists(".KALK.DAT." + dead + ".0.tmp"));
  EXPECT_FALSE(dir.Exists(".kalk.dat." + dead + ".3.tmp"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / (".KALK.DAT." + dead + ".1.tmp"))) << "only plain files go";
  EXPECT_EQ(dir.Read("KALK.DAT"), "neu\r\n");
}

TEST_F(FilesTest, TheFileBeingWrittenIsKnownForRemovalBySignal) {
  dir.Write("KALK.DAT", "alt\r\n");
  // With its hidden file gone the save cannot finish. Only the fact that it fails is checked, not
  // with which number.
  EXPECT_NE(ErrorOf([&] {
              fs.Replace("KALK.DAT", [&](OutFile& out) {
                out.WriteLine("neu");
                // While the callback runs, the hidden file already stands in the folder beside the
                // old KALK.DAT and comes first in the listing.
                ASSERT_THAT(dir.Listing(), ::testing::StartsWith(".KALK.DAT."));
                RemovePendingTempFile();  // what the signal rescue does
              });
            }),
            0);
  // Taking the pending file away must not touch the old file, which keeps its name until the
  // rename.
  EXPECT_EQ(dir.Listing(), "KALK.DAT");
  EXPECT_EQ(dir.Read("KALK.DAT"), "alt\r\n");
  RemovePendingTempFile();  // nothing pending after the save: nothing removed
  EXPECT_EQ(dir.Listing(), "KALK.DAT");
}

// A file-size limit (ulimit -f) fails the save like a full disk, in a child
// process, since the limit is the process's.
TEST_F(FilesTest, AFileSizeLimitGivesDiskFull) {
  dir.Write("KALK.DAT", "alt\r\n");
  pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // as the programs have it
    // A line is 20 characters and its line end, 22 bytes: four make 88, the fifth would reach 110
    // and cross the limit of 100. With the signal ignored, a write beyond the limit fails with
    // EFBIG instead of ending the process.
    rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The child cannot report a failed check to the parent's test run, so it hands the error
    // number over as its exit status.
    const int number = ErrorOf([&] {
      fs.Replace("KALK.DAT", [](OutFile& out) {
        for (int i = 0; i < 67; ++i) out.WriteLine(std::string(20, 'x'));
      });
    });
    ::_exit(number);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Without this check a child ended by a signal would have no exit status to compare.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), error::DiskFull);
  EXPECT_EQ(dir.Listing(), "KALK.DAT");
  EXPECT_EQ(dir.Read("KALK.DAT"), "alt\r\n");
}

TEST_F(FilesTest, AttributesAndListing) {
  dir.Write("A.DAT", "");
  dir.Write(".versteckt", "");
  std::filesystem::create_directory(dir / "SUB");
  EXPECT_FALSE(fs.Attributes("a.dat")->readOnly);
  EXPECT_FALSE(fs.Attributes("a.dat")->directory);
  // Hidden means a name with a leading dot.
  EXPECT_TRUE(fs.Attributes(".versteckt")->hidden);
  EXPECT_TRUE(fs.Attributes("SUB")->directory);
  EXPECT_FALSE(fs.Attributes("NICHTS").has_value());
  auto names = fs.List();
  // List promises no order here, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  // List leaves out the folder but not the hidden file.
  EXPECT_EQ(names, (std::vector<std::string>{".versteckt", "A.DAT"}));
}


// The directory search as the title catalogue uses it.
TEST_F(FilesTest, TheSearchFindsOrdinaryFilesOfTheMaskSortedByNameCaseIgnored) {
  // Around the wanted names stand near misses: NEUNZEICH is nine letters long against eight
  // question marks, A.B.DAT has two dots, .VERSTECK.DAT and .DAT begin with one, and KALK.DATX and
  // KALK.DA have an extension too long or too short.
  for (const char* name : {"LORANDIX.DAT", "abc.dat", "Kalk.Dat", "b.DAT", "ACHTZEIC.DAT", "NEUNZEICH.DAT",
                           ".VERSTECK.DAT", "A.B.DAT", "KALK.DATX", "KALK.DA", "KALK", "KALK.TXT", ".DAT"})
    dir.Write(name, "x\r\n");
  std::filesystem::create_directory(dir / "ORDNER.DAT");
  // Its name fits the masks below, so only its kind keeps it out of the results.
  ASSERT_EQ(::mkfifo((dir / "X.DAT").c_str(), 0644), 0);
  // A link counts by what it leads to: this one is found like a file, while the dangling one on
  // the next line is left out.
  std::filesystem::create_symlink(dir / "abc.dat", dir / "LINK.DAT");
  std::filesystem::create_symlink(dir / "weg", dir / "LOSE.DAT");
  dir.Write("NUR.DAT", "x");
  ASSERT_EQ(::chmod((dir / "NUR.DAT").c_str(), 0444), 0);

  // A question mark also stands for no character at all, since abc.dat with three letters fits
  // eight of them.
  EXPECT_EQ(fs.Search("????????.dat", 1000),
            (std::vector<std::string>{"abc.dat", "ACHTZEIC.DAT", "b.DAT", "Kalk.Dat", "LINK.DAT", "LORANDIX.DAT", "NUR.DAT"}));
  // The limit cuts the sorted list, so these are the first three in order, not the first three the
  // directory happened to deliver.
  EXPECT_EQ(fs.Search("????????.dat", 3), (std::vector<std::string>{"abc.dat", "ACHTZEIC.DAT", "b.DAT"}));
  EXPECT_EQ(fs.Search("?.DAT", 1000), (std::vector<std::string>{"b.DAT"}));
  // The mask with a dot also finds KALK, which has none, but not KALK.DATX with its extension of
  // four letters.
  EXPECT_EQ(fs.Search("K*.*", 1000), (std::vector<std::string>{"KALK", "KALK.DA", "Kalk.Dat", "KALK.TXT"}));
}

TEST_F(FilesTest, TheSearchOrderDoesNotDependOnTheDirectory) {
  // The same names created in two orders give the same list; names equal
  // but for case come in byte order.
  const std::vector<std::string> names = {"zeta.dat", "ALPHA.DAT", "Beta.dat", "alpha.dat", "M\x81LLER.DAT", "MAUS.DAT"};
  // The names are given in code page 437 and converted for the disk, where they are UTF-8.
  for (const std::string& n : names) dir.Write(Cp437ToUtf8(n), "");
  TempDir other;
  FileSystem ofs(other.Path());
  for (auto it = names.rbegin(); it != names.rend(); ++it) other.Write(Cp437ToUtf8(*it), "");
  // ALPHA.DAT and alpha.dat are equal but for case, so the byte decides: A is 0x41, a is 0x61.
  const std::vector<std::string> expected = {"ALPHA.DAT", "alpha.dat", "Beta.dat", "MAUS.DAT", "M\x81LLER.DAT", "zeta.dat"};
  EXPECT_EQ(fs.Search("????????.DAT", 1000), expected);
  EXPECT_EQ(ofs.Search("????????.DAT", 1000), expected);
}

TEST_F(FilesTest, NamesOnDiskAreUtf8AndThoseOutsideCodePage437AreNotSeen) {
  // The first two names can be written in code page 437 and the other three cannot. The search
  // leaves those out entirely instead of showing them with a substitute character.
  dir.Write("m\xC3\xBCller.dat", "x\r\n");      // müller.dat
  dir.Write("STRA\xC3\x9F" "E.DAT", "x\r\n");   // STRAßE.DAT
  dir.Write("\xE2\x82\xAC" "URO.DAT", "x\r\n");  // €URO.DAT: no euro sign in code page 437
  dir.Write("L\xFC" "GE.DAT", "x\r\n");          // Latin-1, not UTF-8
  dir.Write("ZWEI\xCC\x88.DAT", "x\r\n");        // a combining diaeresis
  EXPECT_EQ(fs.Search("????????.DAT", 1000), (std::vector<std::string>{"m\x81ller.dat", "STRA\xE1" "E.DAT"}));
  // Ignoring case goes beyond ASCII: 0x9A is Ü, and the file on disk has the small ü, 0x81 in the
  // code page.
  EXPECT_EQ(fs.Open("M\x9ALLER.DAT")->ReadLine(), "x");  // MÜLLER.DAT
  EXPECT_EQ(fs.FindExisting("stra\xE1" "e.dat"), "STRA\xE1" "E.DAT");
  // 0x80 is Ç in code page 437, though the euro sign in Windows-1252; it must not lead to the euro
  // file.
  EXPECT_FALSE(fs.Exists("\x80URO.DAT"));
}

TEST_F(FilesTest, ADirectoryThatCannotBeReadIsAFailureNotAnEmptyFolderButTakesFilesUnderTheirExactName) {
  dir.Write("A.DAT", "x");
  // The error comes from each of the three ways of reading the folder: an empty list or "no such
  // name" would hide that the folder is gone.
  FileSystem gone(dir / "weg");
  EXPECT_EQ(ErrorOf([&] { gone.Search("????????.DAT", 1000); }), error::PathNotFound);
  EXPECT_EQ(ErrorOf([&] { gone.List(); }), error::PathNotFound);
  EXPECT_EQ(ErrorOf([&] { gone.FindExisting("A.DAT"); }), error::PathNotFound);

  // A hook instead of chmod makes the directory unreadable for root as well, whom permissions
  // would not stop.
  fs.SetFaultHook([](FileOp op, std::string_view) { return op == FileOp::ReadDirectory ? EACCES : 0; });
  EXPECT_EQ(ErrorOf([&] { fs.Search("????????.DAT", 1000); }), error::PermissionDenied);
  EXPECT_EQ(ErrorOf([&] { fs.List(); }), error::PermissionDenied);
  // A folder that may not be listed shows no other case of a name: only
  // the exact name is found, and the folder can still take new files.
  EXPECT_EQ(ErrorOf([&] { fs.Open("a.dat"); }), error::FileNotFound);
  EXPECT_EQ(fs.Open("A.DAT")->ReadLine(), "x");
  EXPECT_EQ(fs.FindExisting("NEU.DAT"), std::nullopt);
  EXPECT_EQ(fs.Replace("NEU.DAT", [](OutFile& out) { out.WriteLine("neu"); }), "NEU.DAT");
  EXPECT_NO_THROW(fs.ProveWritable("X2345678.ABC"));
  fs.SetFaultHook({});
  // The new file is in place, and the probe made while the folder could not be listed has left
  // nothing behind.
  EXPECT_EQ(dir.Listing(), "A.DAT NEU.DAT");
}

TEST_F(FilesTest, OpeningCanReadOnlyTheBeginningOfAFile) {
  dir.Write("GROSS.DAT", "Titel\r\n" + std::string(1 << 20, 'x'));
  // Ten bytes are the title with its line end, 7, and three of the x's. The line cut off there is
  // still delivered as a line, and AtEnd holds although the file goes on for a megabyte.
  auto in = fs.Open("GROSS.DAT", 10);
  EXPECT_EQ(in->ReadLine(), "Titel");
  EXPECT_EQ(in->ReadLine(), "xxx");
  EXPECT_TRUE(in->AtEnd());
  EXPECT_EQ(fs.Open("gross.dat")->ReadLine(), "Titel");
}

TEST_F(FilesTest, APipeOrADeviceIsRefusedWithoutWaitingOnIt) {
  // Opening a pipe for reading normally waits for a writer, and none ever comes here: an ordinary
  // open would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir / "X.DAT").c_str(), 0644), 0);
  // The link is followed for reading, and it is the device behind it that is refused.
  std::filesystem::create_symlink("/dev/null", dir / "NULL.DAT");
  EXPECT_EQ(ErrorOf([&] { fs.Open("X.DAT"); }), error::DeviceUnavailable);
  EXPECT_EQ(ErrorOf([&] { fs.Open("null.dat"); }), error::DeviceUnavailable);
}

TEST_F(FilesTest, ReplacingAFileKeepsItsPermissions) {
  // A new file loses the bits of the umask: with the usual 022, 0666 would become 0644. The modes
  // 0666 and 0660 therefore show that the old mode is set on the new file and not just asked for
  // when creating it.
  for (mode_t mode : {0600, 0640, 0644, 0666, 0660}) {
    SCOPED_TRACE(::testing::Message() << "mode " << std::oct << mode);
    dir.Write("KALK.DAT", "alt\r\n");
    ASSERT_EQ(::chmod((dir / "KALK.DAT").c_str(), mode), 0);
    fs.Replace("kalk.dat", [](OutFile& out) { out.WriteLine("neu"); });
    struct stat st{};
    ASSERT_EQ(::stat((dir / "KALK.DAT").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(dir.Read("KALK.DAT"), "neu\r\n");
  }
}

TEST_F(FilesTest, ReplacingTakesTheExactNameBeforeAnyOtherCase) {
  // In byte order the three are ABC.DAT, Abc.dat, abc.dat, since capitals come before small
  // letters.
  dir.Write("abc.dat", "klein");
  dir.Write("Abc.dat", "gemischt");
  dir.Write("ABC.DAT", "gross");
  fs.Replace("ABC.DAT", [](OutFile& out) { out.WriteLine("neu"); });
  EXPECT_EQ(dir.Read("ABC.DAT"), "neu\r\n");
  EXPECT_EQ(dir.Read("abc.dat"), "klein");
  EXPECT_EQ(dir.Read("Abc.dat"), "gemischt");
  // Without an exact match, the first other case in byte order.
  fs.Replace("aBC.DAT", [](OutFile& out) { out.WriteLine("zwei"); });
  // aBC.DAT matches none of them exactly, so ABC.DAT is taken as the first in byte order; once
  // that is removed below, Abc.dat is next.
  EXPECT_EQ(dir.Read("ABC.DAT"), "zwei\r\n");
  std::filesystem::remove(dir / "ABC.DAT");
  fs.Replace("aBC.DAT", [](OutFile& out) { out.WriteLine("drei"); });
  EXPECT_EQ(dir.Read("Abc.dat"), "drei\r\n");
  EXPECT_EQ(dir.Read("abc.dat"), "klein");
}

// Replace with a required head (the PDFs): only a regular file that begins
// with it is replaced; anything else of the name is named by its kind, and
// nothing is written, neither there nor beside it.
TEST_F(FilesTest, ARuleReplacesOnlyARegularFileWithTheRequiredHead) {
  // Both rules ask for the same head and differ in the name: pdf also takes a file whose name
  // differs in case, exactPdf looks only at the spelling given and puts a new file beside the
  // other.
  const ReplaceRule pdf{.requiredHead = "%PDF-"};
  const ReplaceRule exactPdf{.exactName = true, .requiredHead = "%PDF-"};
  TempDir outside;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    ReplaceRule rule;
    std::optional<EntryKind> refused;  // nothing: written
    std::string listing;               // the folder afterwards
  };
  // Links are refused even where they lead to a PDF, since a link is no regular file itself. A
  // regular file with the wrong head is reported as Regular, which tells the caller that the
  // contents were the reason.
  const Case cases[] = {
      {"nothing there", [] {}, pdf, std::nullopt, "OUT.PDF"},
      {"an earlier PDF", [&] { dir.Write("OUT.PDF", "%PDF-1.5 alt"); }, pdf, std::nullopt, "OUT.PDF"},
      {"an earlier PDF in another case", [&] { dir.Write("out.pdf", "%PDF-1.5 alt"); }, pdf, std::nullopt, "out.pdf"},
      {"a calculation", [&] { dir.Write("OUT.PDF", "Titel\r\n"); }, pdf, EntryKind::Regular, "OUT.PDF"},
      {"a file shorter than the head", [&] { dir.Write("OUT.PDF", "%PD"); }, pdf, EntryKind::Regular, "OUT.PDF"},
      {"a calculation in another case", [&] { dir.Write("out.pdf", "Titel\r\n"); }, pdf, EntryKind::Regular,
       "out.pdf"},
      {"a calculation in another case, the name taken as given", [&] { dir.Write("out.pdf", "Titel\r\n"); },
       exactPdf, std::nullopt, "OUT.PDF out.pdf"},
      {"a folder", [&] { std::filesystem::create_directory(dir / "OUT.PDF"); }, pdf, EntryKind::Directory,
       "OUT.PDF"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo((dir / "OUT.PDF").c_str(), 0644), 0); }, pdf, EntryKind::Pipe, "OUT.PDF"},
      {"a link to a PDF outside",
       [&] {
         outside.Write("fremd.pdf", "%PDF-1.5 fremd");
         std::filesystem::create_symlink(outside / "fremd.pdf", dir / "OUT.PDF");
       },
       pdf, EntryKind::Link, "OUT.PDF"},
      {"a dangling link", [&] { std::filesystem::create_symlink(outside / "neu.pdf", dir / "OUT.PDF"); }, pdf,
       EntryKind::Link, "OUT.PDF"},
      {"a socket",
       [&] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = (dir / "OUT.PDF").string();
         // A socket's path has to fit into the fixed array of the address with its closing zero,
         // so a long temporary folder fails here instead of overrunning it.
         ASSERT_LT(path.size(), sizeof address.sun_path);
         std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
         // bind makes the socket's entry in the folder, and the entry stays after the descriptor
         // is closed.
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       pdf, EntryKind::Other, "OUT.PDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    // Only a regular file is read for the later comparison; reading the pipe would wait for a
    // writer.
    const std::string before = dir.Exists("OUT.PDF") && std::filesystem::is_regular_file(dir / "OUT.PDF")
                                   ? dir.Read("OUT.PDF") : "";
    std::optional<EntryKind> refused;
    // Set inside the callback, so it stays false only if the refusal came before the callback was
    // ever run.
    bool written = false;
    try {
      fs.Replace("OUT.PDF", [&](OutFile& out) {
        written = true;
        out.Write("%PDF-1.7 neu");
      }, c.rule);
    } catch (const TargetRefused& e) {
      refused = e.Kind();
    }
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(written, !c.refused) << "nothing is written for a name that is refused";
    EXPECT_EQ(dir.Listing(), c.listing) << "no hidden file left";
    if (!c.refused) {
      // The written file is the first name of the listing: of "OUT.PDF out.pdf" the part up to the
      // space at 7 is OUT.PDF. A listing of one name has no space, and substr then takes it whole.
      EXPECT_EQ(dir.Read(c.listing.substr(0, c.listing.find(' '))), "%PDF-1.7 neu");
    } else if (!before.empty()) {
      EXPECT_EQ(dir.Read("OUT.PDF"), before);
    }
    // Neither kind of link may lead the write outside: the existing target keeps its contents,
    // which the next check reads, and the missing target is not created.
    EXPECT_EQ(outside.Listing(), c.what == std::string("a link to a PDF outside") ? "fremd.pdf" : "");
    if (outside.Exists("fremd.pdf")) {
      EXPECT_EQ(outside.Read("fremd.pdf"), "%PDF-1.5 fremd");
    }
    // Both folders are emptied for the next case; a link is removed as a link, not through to its
    // target.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) std::filesystem::remove_all(e.path());
    for (const auto& e : std::filesystem::directory_iterator(outside.Path())) std::filesystem::remove_all(e.path());
  }
}

// A device of its own in the folder (root only): never opened, never
// replaced.
TEST_F(FilesTest, ARuleRefusesADevice) {
  if (::geteuid() != 0) GTEST_SKIP() << "SKIPPED: only root can make a device node";
  // The node of /dev/null, made in the test's folder.
  ASSERT_EQ(::mknod((dir / "OUT.PDF").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  std::optional<EntryKind> refused;
  try {
    // Asked for in small letters, so the rule has to judge the entry found in another case, not
    // just the exact name.
    fs.Replace("out.pdf", [](OutFile& out) { out.Write("%PDF-1.7 neu"); }, {.requiredHead = "%PDF-"});
  } catch (const TargetRefused& e) {
    refused = e.Kind();
  }
  EXPECT_EQ(refused, EntryKind::Device);
  struct stat st{};
  // lstat looks at the entry without opening it, so the device is examined but never used.
  ASSERT_EQ(::lstat((dir / "OUT.PDF").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(dir.Listing(), "OUT.PDF");
}

// What takes the place of the name while the new file is written is looked
// at again right before the rename.
TEST_F(FilesTest, ARuleLooksAgainRightBeforeTheRename) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    // Run inside the write callback, when the first look at the name has already let the write
    // begin.
    std::function<void()> meanwhile;
    bool replaced;
    std::string listing;
  };
  const auto calculation = [&] { dir.Write("OUT.PDF", "Titel\r\n"); };
  const Case cases[] = {
      {"a free name taken by a calculation", [] {}, calculation, false, "OUT.PDF"},
      {"a PDF swapped for a calculation", [&] { dir.Write("OUT.PDF", "%PDF-1.5 alt"); },
       [&] {
         // The old entry is removed first, so another file takes over the name instead of the old
         // one getting new contents.
         std::filesystem::remove(dir / "OUT.PDF");
         calculation();
       },
       false, "OUT.PDF"},
      {"a PDF swapped for a pipe", [&] { dir.Write("OUT.PDF", "%PDF-1.5 alt"); },
       [&] {
         std::filesystem::remove(dir / "OUT.PDF");
         ASSERT_EQ(::mkfifo((dir / "OUT.PDF").c_str(), 0644), 0);
       },
       false, "OUT.PDF"},
      {"a free name taken by another PDF", [] {}, [&] { dir.Write("OUT.PDF", "%PDF-1.5 anders"); }, true, "OUT.PDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    bool refused = false;
    try {
      // The last case goes ahead although the file is not the one seen at the start: the rule asks
      // only for the head, unlike ReplaceIf, which compares with an earlier state.
      fs.Replace("OUT.PDF", [&](OutFile& out) {
        out.Write("%PDF-1.7 neu");
        c.meanwhile();
      }, {.requiredHead = "%PDF-"});
    } catch (const TargetRefused&) {
      refused = true;
    }
    EXPECT_EQ(refused, !c.replaced);
    EXPECT_EQ(dir.Listing(), c.listing) << "no hidden file left";
    // Keeps the pipe from being read. For the other cases the next check requires the new contents
    // exactly where a replacement was expected.
    if (std::filesystem::is_regular_file(dir / "OUT.PDF")) {
      EXPECT_EQ(dir.Read("OUT.PDF") == "%PDF-1.7 neu", c.replaced);
    }
    std::filesystem::remove(dir / "OUT.PDF");
  }
}

// A name as long as names may be: its hidden file fits, and one left by a
// program killed while writing it is removed at the next write of the name
// (in any case), while the hidden file of another long name stays.
TEST_F(FilesTest, TheHiddenFileOfALongNameFitsAndIsClearedAfterAKill) {
  // The name is 244 bytes long. In the usual form, a dot, the name, a dot, the process id and
  // ".0.tmp", its hidden file would need 252 bytes and the digits of the id, more than the 255 a
  // name may have from four digits on. The two names share their first 241 characters, so a hidden
  // name that was merely cut off could not tell them apart.
  const std::string base(240, 'a');
  const std::string name = base + ".PDF", other = base + ".DAT";
  const auto killedWhileWriting = [&](const std::string& target) {
    const pid_t child = ::fork();
    if (child == 0) {
      FileSystem own(dir.Path());
      own.Replace(target, [](OutFile& out) {
        out.Write("halb");
        // Closed before the kill, so that the bytes are handed to the system. SIGKILL cannot be
        // caught, so nothing gets to clean up the hidden file.
        out.Close();
        ::raise(SIGKILL);
      });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child whose write returned normally leaves through _exit instead and is found out here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write did not get as far as the kill";
  };
  // 255 bytes is the longest name the usual Linux file systems take; the four subtracted below
  // make room for ".PDF".
  for (std::size_t length : {244u, 255u}) {
    SCOPED_TRACE(length);
    const std::string target = std::string(length - 4, 'b') + ".PDF";
    EXPECT_EQ(ErrorOf([&] { fs.Replace(target, [](OutFile& out) { out.Write("%PDF-"); }); }), 0);
    EXPECT_EQ(dir.Read(target), "%PDF-");
    std::filesystem::remove(dir / target);
  }

  killedWhileWriting(name);
  killedWhileWriting(other);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) left.push_back(e.path().filename());
  // Two are left, so the write of the second name did not clear the hidden file of the first,
  // though its process was already dead.
  ASSERT_EQ(left.size(), 2u) << dir.Listing();
  for (const std::string& hidden : left) EXPECT_LE(hidden.size(), 255u) << hidden;

  // The killed writes never reached their rename, so no file of this name exists and the new one
  // gets the capitals as given.
  fs.Replace(Cp437Upper(name), [](OutFile& out) { out.Write("%PDF-"); });
  left.clear();
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 2u) << dir.Listing();
  // A dot sorts before the letters, so the hidden file is at 0 and the new file at 1.
  EXPECT_EQ(left[1], Cp437Upper(name));
  EXPECT_TRUE(left[0].starts_with(".") && left[0].ends_with(".tmp")) << left[0];
  // The one that stays is the other name's: cleared at its next write.
  fs.Replace(other, [](OutFile& out) { out.Write("x"); });
  EXPECT_EQ(dir.Listing(), Cp437Upper(name) + " " + other);
}

TEST(Cp437Upper, TheSmallLettersWithACapitalInTheCodePageAreUpperCased) {
  // The distance between a small letter and its capital varies: ä to Ä is 0x84 to 0x8E, ten
  // places, ö to Ö 0x94 to 0x99, five. The fixed step that works for a to z does not work here.
  EXPECT_EQ(Cp437Upper("az\x84\x94\x81\x82\x86\x91\xA4\x87"), "AZ\x8E\x99\x9A\x90\x8F\x92\xA5\x80");
  // ß, à, ÿ and the rest keep their form, like digits and capitals.
  EXPECT_EQ(Cp437Upper("\xE1\x85\x98\x83\xA0" "09AZ\x8E"), "\xE1\x85\x98\x83\xA0" "09AZ\x8E");
}

}  // namespace
}  // namespace lora::platform
