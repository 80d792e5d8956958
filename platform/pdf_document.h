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
//
// A drawn page holds text in a proportional typeface (DejaVu Sans, regular
// and bold, embedded like the monospaced one), lines, areas and rectangles
// placed in points from the top left of an upright A4 page. Documents that
// draw pages ask DrawingMissing() first; the text pages need only the
// monospaced typeface. Bookmarks (the viewer's outline) point at pages.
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

// What the document is, for a viewer's document properties (UTF-8); an
// empty field is left out.
struct PdfInfo {
  std::string title;
  std::string creator;
  std::string subject = {};
};

// The typefaces of a drawn page.
enum class PdfFace { Sans, SansBold, Mono };

struct PdfColour {
  double r = 0, g = 0, b = 0;  // 0 to 1
};

struct PdfPoint {
  double x = 0, y = 0;
};

// How a line is drawn: its width in points, its colour, and the lengths of
// its dashes and gaps (none: solid).
struct PdfStroke {
  double width = 0.5;
  PdfColour colour;
  std::vector<double> dash;
};

enum class PdfAlign { Left, Centre, Right };

// How a text is set: typeface, size in points, colour, where `x` is (at its
// left end, its middle or its right end) and the angle in degrees
// (counter-clockwise; 90 reads upwards).
struct PdfTextStyle {
  PdfFace face = PdfFace::Sans;
  double size = 9;
  PdfColour colour;
  PdfAlign align = PdfAlign::Left;
  double angle = 0;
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

  // What keeps drawn pages from being made: the proportional typeface
  // (DejaVu Sans) missing, or what Missing() names. Looks for the typeface
  // on the first call.
  static std::optional<PdfMissing> DrawingMissing();

  // An upright page of lines; line 1 on the first line below the top
  // margin. Lines past the page's last are left out. A `footer` (UTF-8)
  // stands centred in the bottom margin in the proportional typeface.
  void TextPage(const std::vector<std::string>& cp437Lines);
  void TextPage(const std::vector<std::string>& cp437Lines, std::string_view footer);

  // A drawn page: begun, drawn on, ended. Throws NotInstalled where
  // DrawingMissing() names something.
  void BeginDrawnPage();
  void EndDrawnPage();
  // The width of a text in points as Text() sets it (UTF-8).
  double TextWidth(std::string_view utf8, PdfFace face, double size);
  // A text with its baseline at `y`.
  void Text(double x, double y, std::string_view utf8, const PdfTextStyle& style);
  // A line through the points.
  void Line(const std::vector<PdfPoint>& points, const PdfStroke& stroke);
  // The area inside the points.
  void Area(const std::vector<PdfPoint>& points, PdfColour colour);
  // A rectangle: filled, or outlined with `stroke`.
  void FillRect(double x, double y, double width, double height, PdfColour colour);
  void StrokeRect(double x, double y, double width, double height, const PdfStroke& stroke);
  // Until PopClip, nothing is drawn outside the rectangle.
  void PushClip(double x, double y, double width, double height);
  void PopClip();

  // A bookmark under `parent` (0: at the top of the outline) that opens
  // `page` (1: the first); its id, for the bookmarks under it.
  int Bookmark(int parent, std::string_view utf8, int page);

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
