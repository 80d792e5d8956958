// The PDF document's picture pages rendered back with pdftoppm, and its
// finished file when cairo fails at the end. Memory is made to run out on
// purpose here (tests/platform/failing_allocations.h), which is why these
// tests are a program of their own.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/pdf_document.h"
#include "tests/platform/failing_allocations.h"
#include "tests/print/pdf_tools.h"
#include "tests/temp_dir.h"

namespace lora::platform {
namespace {

class PdfPages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PdfDocument::Available()) GTEST_SKIP() << "SKIPPED: " << PdfDocument::Missing()->name << " cannot be loaded";
    if (!testing::HavePdfTools()) GTEST_SKIP() << "SKIPPED: poppler-utils are not installed";
  }
  testing::TempDir dir;
};

// The picture in the colours the raster's mode shows: the VGA palette, and
// in the two-colour modes black and bright white, as the PC shows them.
// Squares of 40 pixels, each in a colour of its own, sampled at their
// middle on the page rendered at a point a pixel.
TEST_F(PdfPages, APictureInTheColoursOfItsMode) {
  struct Case {
    int mode;
    std::vector<Rgb> shown;  // colour 0, 1, 2 … as the page shows it
  };
  const auto& vga = VgaPalette();
  const Rgb black{0, 0, 0}, white{255, 255, 255};
  const Case cases[] = {
      {12, {vga.begin(), vga.end()}},
      {9, {vga.begin(), vga.end()}},
      {2, {black, white}},
      {11, {black, white}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    Raster raster(*GeometryOfMode(c.mode));
    const int colours = static_cast<int>(c.shown.size());
    for (int y = 0; y < raster.Height(); y += 40)
      for (int x = 0; x < raster.Width(); x += 40) raster.Box(x, y, x + 39, y + 39, (x / 40 + y / 40) % colours);
    PdfDocument pdf({"Bild", "LORANDIX"});
    pdf.PicturePage(raster, {"  Bild"});
    dir.Write("bild.pdf", pdf.Finish());

    const PdfDocument::Box box = PdfDocument::PictureBox(raster.Width(), raster.Height(), 1);
    const int w = static_cast<int>(box.width), h = static_cast<int>(box.height);
    const testing::CommandRun r =
        testing::RunTool("pdftoppm -r 72 -x " + std::to_string(static_cast<int>(box.x)) + " -y " +
                         std::to_string(static_cast<int>(box.y)) + " -W " + std::to_string(w) + " -H " +
                         std::to_string(h) + " " + testing::Quoted(dir / "bild.pdf") + " " +
                         testing::Quoted(dir / "bild"));
    ASSERT_TRUE(r.Ok()) << r.out;
    const std::string ppm = testing::ReadFile(dir / "bild-1.ppm");
    const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    ASSERT_TRUE(ppm.starts_with(header)) << ppm.substr(0, 20);
    ASSERT_EQ(ppm.size(), header.size() + 3u * w * h);
    int wrong = 0;
    std::string first;
    for (int y = 20; y < raster.Height(); y += 40)
      for (int x = 20; x < raster.Width(); x += 40) {
        const int px = x * w / raster.Width(), py = y * h / raster.Height();
        const std::size_t at = header.size() + 3u * (static_cast<std::size_t>(py) * w + px);
        const Rgb got{static_cast<std::uint8_t>(ppm[at]), static_cast<std::uint8_t>(ppm[at + 1]),
                      static_cast<std::uint8_t>(ppm[at + 2])};
        if (got != c.shown[static_cast<std::size_t>(raster.At(x, y))] && wrong++ == 0)
          first = "first at " + std::to_string(x) + "," + std::to_string(y) + ": colour " +
                  std::to_string(raster.At(x, y));
      }
    EXPECT_EQ(wrong, 0) << first;
  }
}

// cairo writes the file's last parts (the typeface, the cross-reference
// table) when the document is finished; where that fails, here because
// memory runs out, Finish tells it and hands out no file cut short.
TEST_F(PdfPages, AFinishThatFailsGivesNoFile) {
  PdfDocument pdf({"Titel", "LORANDIX"});
  pdf.TextPage({"  Zeile"});
  EXPECT_THROW(
      {
        testing::AllocationsFail failing;
        pdf.Finish();
      },
      std::bad_alloc);

  PdfDocument next({"Titel", "LORANDIX"});
  next.TextPage({"  Zeile"});
  EXPECT_TRUE(next.Finish().starts_with(PdfSignature)) << "the next document is whole";
}

}  // namespace
}  // namespace lora::platform
