// The built program in a pseudo-terminal that reports sizes no terminal has
// (a cell of 99999 x 99999 pixels, a window of 65535 x 65535 pixels), under
// a memory limit (in the sanitizer build without): the sample's chart is
// shown at a size the window can hold, Esc brings the sheet back, and the
// program ends with its farewell.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/matchers.h"
#include "tests/pty_program.h"
#include "tests/temp_dir.h"

namespace lora::testing {
namespace {

using namespace std::chrono_literals;

const std::string F6 = "\x1b[17~", F7 = "\x1b[18~", F10 = "\x1b[21~", Esc = "\x1b";

struct SizeCase {
  const char* what;
  const char* program;
  int rows;
  std::string cellSize;  // the reply to the cell size query
  unsigned short pixelWidth, pixelHeight;
  bool sixel;              // the terminal says it has sixel; else block symbols
  std::string picture;     // the sixel picture's raster attributes: width ; height
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// The sample's chart in a terminal that reports `c`, and the way out.
void ShowChartAndEnd(const SizeCase& c) {
  TempDir dir;
  std::filesystem::copy_file(SAMPLE_DAT, dir.Path() / "LORANDIX.DAT");
  PtyProgram::Options o;
  o.program = c.program;
  o.dir = dir.Path().string();
  o.replies = PtyProgram::Replies::AtOnce;
  o.attributes = c.sixel ? "\x1b[?62;4;22c" : "\x1b[?62;22c";
  o.cellSize = c.cellSize;
  o.rows = c.rows;
  o.pixelWidth = c.pixelWidth;
  o.pixelHeight = c.pixelHeight;
  // glibc reserves 64 MB of address space for the heap of each thread
  // (chafa's workers); one heap keeps the limit about what the program takes.
  o.env = {{"MALLOC_ARENA_MAX", "1"}};
  // The address sanitizer maps more than any limit allows; there it finds
  // an allocation too large by itself.
  o.memoryLimit = kAddressSanitizer ? 0 : std::size_t{1} << 30;
  PtyProgram p(o);
  ASSERT_TRUE(p.Started());
  ASSERT_TRUE(p.WaitFor("F10 = Ende", 10s)) << Visible(p.Output());

  // The sample loaded (its title shows), F7 L G F10: the chart.
  std::size_t from = p.Output().size();
  p.Type(F6);
  ASSERT_TRUE(p.WaitFor("mit F10", 5s, from)) << Visible(p.Output().substr(from));
  from = p.Output().size();
  p.Type(F10);
  ASSERT_TRUE(p.WaitFor("Uckermark", 5s, from)) << Visible(p.Output().substr(from));
  from = p.Output().size();
  p.Type(F7);
  ASSERT_TRUE(p.WaitFor("Grafik anzeigen", 5s, from)) << Visible(p.Output().substr(from));
  from = p.Output().size();
  p.Type("L\rG" + F10);
  if (c.sixel) {
    const std::string sixel = "\x1bP0;1;0q\"1;1;";
    ASSERT_TRUE(p.WaitFor(sixel, 10s, from)) << "a sixel picture: " << Visible(p.Output().substr(from, 200));
    const std::size_t at = p.Output().find(sixel, from) + sixel.size();
    ASSERT_TRUE(p.WaitFor("#", 5s, at));
    EXPECT_EQ(p.Output().substr(at, c.picture.size() + 1), c.picture + "#") << "the picture's pixels";
  } else {
    ASSERT_TRUE(p.WaitFor("Ladenpreis-Grafik", 10s, from)) << Visible(p.Output().substr(from, 200));
  }

  // The program answers: Esc gives the sheet back, F10 Esc ends it.
  from = p.Output().size();
  p.Type(Esc);
  ASSERT_TRUE(p.WaitFor("F10 = Ende", 10s, from)) << Visible(p.Output().substr(from));
  from = p.Output().size();
  p.Type(F10);
  ASSERT_TRUE(p.WaitFor("Dateiname OHNE", 5s, from)) << Visible(p.Output().substr(from));
  p.Type(Esc);
  const int status = p.Wait(10s);
  ASSERT_NE(status, -1) << "the program does not end";
  EXPECT_THAT(p.Output().substr(from), ContainsBytes("Auf Wiedersehen"));
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PictureSize, SizesNoTerminalHasNeitherEndTheProgramNorTakeItsMemory) {
  // 80 x 24 cells for the picture, 4:3: 64 x 24 cells of 8 x 16 pixels, the
  // size of a cell that is not known; 80 x 42 cells in lorapix: 80 x 30.
  const SizeCase cases[] = {
      {"a cell of 99999 x 99999 pixels", LORANDIX, 25, "\x1b[6;99999;99999t", 0, 0, true, "512;384"},
      {"a cell of 2000 x 2000 pixels", LORANDIX, 25, "\x1b[6;2000;2000t", 0, 0, true, "512;384"},
      {"a window of 65535 x 65535 pixels", LORANDIX, 25, "", 65535, 65535, true, "512;384"},
      {"both, lorapix", LORAPIX, 43, "\x1b[6;99999;99999t", 65535, 65535, true, "640;480"},
      {"a cell of 99999 x 99999 pixels, block symbols", LORANDIX, 25, "\x1b[6;99999;99999t", 65535, 65535, false, ""},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ShowChartAndEnd(c);
  }
}

}  // namespace
}  // namespace lora::testing
