// Documents in PDF on A4: pages of code page 437 text lines in a monospaced
// typeface that is embedded in the file, and pages with the picture of a
// raster. Drawn with cairo's PDF surface; cairo and fontconfig are loaded
// when the first document is made, not at start-up, and stay loaded. The
// typeface is the font file fontconfig finds for DejaVu Sans Mono, another
// monospaced one where that is not installed.
//
// A text page is laid out as a print queue lays out plain text: 12
// characters and 6 lines per inch inside margins of 3/4 inch, each character
// in a cell of its own, so that columns stay where they are on paper.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster.h"

namespace lora::platform {

namespace pdf_page {
// A4 in points (1/72 inch), upright.
inline constexpr double Width = 595.276;
inline constexpr double Height = 841.89;
inline constexpr double Margin = 54;
inline constexpr double CharWidth = 6;    // 12 characters an inch
inline constexpr double LineHeight = 12;  // 6 lines an inch
// Lines of text on an upright page.
inline constexpr int Lines = static_cast<int>((Height - 2 * Margin) / LineHeight);
// The typeface asked of fontconfig.
inline constexpr const char* Typeface = "DejaVu Sans Mono";
}  // namespace pdf_page

// The first bytes of every PDF file.
inline constexpr const char* PdfSignature = "%PDF-";

// What keeps documents from being made: a library that cannot be loaded
// or a typeface that cannot be found, each with the Debian package that
// brings it.
struct PdfMissing {
  enum class Kind { Library, Typeface };
  Kind kind;
  std::string name;  // the library's file name, or the typeface
  std::string package;
};

// What the document is, for a viewer's document properties (UTF-8).
struct PdfInfo {
  std::string title;
  std::string creator;
};

class PdfDocument {
 public:
  // Whether documents can be made: cairo with its PDF surface and fontconfig
  // could be loaded, and fontconfig found a font file for the typeface.
  // Loads them on the first call.
  static bool Available();
  // What is missing; nothing when documents can be made.
  static std::optional<PdfMissing> Missing();

  // Throws NotInstalled (platform/error.h) with what Missing() names when
  // documents cannot be made.
  explicit PdfDocument(const PdfInfo& info);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // An upright page of lines; line 1 on the first line below the top
  // margin. Lines past the page's last are left out.
  void TextPage(const std::vector<std::string>& cp437Lines);

  // A page across (landscape) with `heading` lines of text above the
  // picture of `raster` and `notes` below it. The picture is drawn pixel for
  // pixel, each pixel a whole number of points where the page allows, never
  // smoothed; a raster of 640 x 480 is 640 x 480 points. Where PictureBox
  // says.
  void PicturePage(const Raster& raster, const std::vector<std::string>& heading,
                   const std::vector<std::string>& notes = {});

  // Where the picture of a raster of that size lands on its page, in points
  // from the top left of the landscape page: x, y, width and height.
  struct Box {
    double x, y, width, height;
  };
  static Box PictureBox(int rasterWidth, int rasterHeight, int headingLines);

  // The finished file's bytes; the document takes no more pages.
  //
  // Every step checks what cairo reports, and the first failure is told at
  // once, by the step that met it: std::bad_alloc where cairo's memory ran
  // out, LibraryError with cairo's words otherwise (a picture too large for
  // cairo, a failure in writing the file). cairo keeps a failure for good, so
  // a document that failed gives no file.
  std::string Finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace lora::platform
