/*
 * Builds a PDF in memory by driving cairo through function pointers that are looked up at run
 * time. A process-wide record loads cairo and fontconfig once and keeps the typefaces, and each
 * document borrows from it. A document's state ties one cairo surface to a byte buffer that a
 * write callback fills. Font, colour, line settings and clip live in the cairo context and outlast
 * a page, so the page methods put the monospaced face and black back for the next text page.
 * Failures are collected by one check, which throws, and finishing the surface yields the bytes.
 */
#include "platform/pdf_document.h"

#include <cairo/cairo-ft.h>
#include <cairo/cairo-pdf.h>
#include <cairo/cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/cp437.h"
#include "platform/error.h"
#include "platform/library.h"

namespace lora::platform {
namespace {

// The entry points of cairo and fontconfig, looked up once.
struct PdfApi {
  // The entries take their types from the headers, while their values come from the tables in
  // Load. An entry without a row there stays null, so both are changed together.
  decltype(&::cairo_pdf_surface_create_for_stream) pdfCreate;
  decltype(&::cairo_pdf_surface_set_metadata) pdfMetadata;
  decltype(&::cairo_pdf_surface_set_size) pdfSize;
  decltype(&::cairo_surface_finish) surfaceFinish;
  decltype(&::cairo_surface_destroy) surfaceDestroy;
  decltype(&::cairo_surface_status) surfaceStatus;
  decltype(&::cairo_surface_flush) surfaceFlush;
  decltype(&::cairo_surface_mark_dirty) surfaceMarkDirty;
  decltype(&::cairo_image_surface_create) imageCreate;
  decltype(&::cairo_image_surface_get_data) imageData;
  decltype(&::cairo_image_surface_get_stride) imageStride;
  decltype(&::cairo_create) create;
  decltype(&::cairo_destroy) destroy;
  decltype(&::cairo_status) status;
  decltype(&::cairo_status_to_string) statusText;
  decltype(&::cairo_show_page) showPage;
  decltype(&::cairo_save) save;
  decltype(&::cairo_restore) restore;
  decltype(&::cairo_translate) translate;
  decltype(&::cairo_scale) scale;
  decltype(&::cairo_set_source_rgb) sourceRgb;
  decltype(&::cairo_set_source_surface) sourceSurface;
  decltype(&::cairo_get_source) getSource;
  decltype(&::cairo_pattern_set_filter) patternFilter;
  decltype(&::cairo_paint) paint;
  decltype(&::cairo_set_font_face) setFontFace;
  decltype(&::cairo_set_font_size) setFontSize;
  decltype(&::cairo_get_scaled_font) getScaledFont;
  decltype(&::cairo_scaled_font_text_to_glyphs) textToGlyphs;
  decltype(&::cairo_scaled_font_text_extents) textExtents;
  decltype(&::cairo_glyph_free) glyphFree;
  decltype(&::cairo_text_cluster_free) clusterFree;
  decltype(&::cairo_show_text_glyphs) showTextGlyphs;
  decltype(&::cairo_ft_font_face_create_for_pattern) ftFace;
  decltype(&::cairo_font_face_destroy) faceDestroy;
  decltype(&::cairo_font_face_status) faceStatus;
  decltype(&::FcNameParse) fcNameParse;
  decltype(&::FcConfigSubstitute) fcSubstitute;
  decltype(&::FcDefaultSubstitute) fcDefaultSubstitute;
  decltype(&::FcFontMatch) fcFontMatch;
  decltype(&::FcPatternGetString) fcPatternGetString;
  decltype(&::FcPatternDestroy) fcPatternDestroy;
  decltype(&::cairo_debug_reset_static_data) cairoReset;
  decltype(&::FcFini) fcFini;
  // The drawn pages.
  decltype(&::cairo_move_to) moveTo;
  decltype(&::cairo_line_to) lineTo;
  decltype(&::cairo_new_path) newPath;
  decltype(&::cairo_close_path) closePath;
  decltype(&::cairo_rectangle) rectangle;
  decltype(&::cairo_stroke) stroke;
  decltype(&::cairo_fill) fill;
  decltype(&::cairo_clip) clip;
  decltype(&::cairo_set_line_width) lineWidth;
  decltype(&::cairo_set_dash) dash;
  decltype(&::cairo_set_line_join) lineJoin;
  decltype(&::cairo_rotate) rotate;
  decltype(&::cairo_show_text) showText;
  decltype(&::cairo_text_extents) extents;
  decltype(&::cairo_pdf_surface_add_outline) outline;
};

const PdfMissing NoCairo{PdfMissing::Kind::Library, "libcairo.so.2", "libcairo2"};
// The library names serve twice: Load opens the libraries by them and then compares them with the
// name that failed.
const PdfMissing NoFontconfig{PdfMissing::Kind::Library, "libfontconfig.so.1", "libfontconfig1"};
const PdfMissing NoTypeface{PdfMissing::Kind::Typeface, pdf_page::Typeface, "fonts-dejavu-core"};
// The typeface of the drawn pages.
constexpr const char* SansTypeface = "DejaVu Sans";
const PdfMissing NoSans{PdfMissing::Kind::Typeface, SansTypeface, "fonts-dejavu-core"};

// What the process shares between documents. While `missing` is empty, the entry points are filled
// and `face` is valid. The faces belong to this record, and documents only borrow them.
struct Loaded {
  PdfApi api{};
  std::optional<PdfMissing> missing;  // what failed
  cairo_font_face_t* face = nullptr;
  // Worked out by the PdfDocument constructor from the face's own advance; 10 stays where the face
  // reports none.
  double fontSize = 10;  // one character advances CharWidth
  // The drawn pages' typeface, regular and bold, looked for when first
  // asked; the bold one is the regular one where there is no bold.
  bool sansLooked = false;
  // Has a meaning only once `sansLooked` is set. It is kept apart from `missing` because text
  // pages work without this typeface.
  std::optional<PdfMissing> sansMissing;
  cairo_font_face_t* sans = nullptr;
  cairo_font_face_t* sansBold = nullptr;

  // At the end of the run the typefaces and the libraries' caches are given
  // back, so that a leak checker sees nothing left over.
  ~Loaded() {
    // With something missing there is no face to give back, and the entry points cannot be relied
    // on.
    if (missing) return;
    // Where bold stands in for regular, both pointers share one reference, which may be dropped
    // only once.
    if (sansBold && sansBold != sans) api.faceDestroy(sansBold);
    if (sans) api.faceDestroy(sans);
    api.faceDestroy(face);
    // cairo's reset needs all cairo objects gone, so the faces go first and no document may
    // outlive this record. Fontconfig comes last because cairo's font caches use it.
    api.cairoReset();
    api.fcFini();
  }
};

// The libraries stay loaded for the rest of the run.
void Load(Loaded& l) {
  PdfApi& a = l.api;
  // Each row pairs a symbol's name with the entry that receives its address.
  const LibraryFunction cairo[] = {
      {"cairo_pdf_surface_create_for_stream", a.pdfCreate},
      {"cairo_pdf_surface_set_metadata", a.pdfMetadata},
      {"cairo_pdf_surface_set_size", a.pdfSize},
      {"cairo_surface_finish", a.surfaceFinish},
      {"cairo_surface_destroy", a.surfaceDestroy},
      {"cairo_surface_status", a.surfaceStatus},
      {"cairo_surface_flush", a.surfaceFlush},
      {"cairo_surface_mark_dirty", a.surfaceMarkDirty},
      {"cairo_image_surface_create", a.imageCreate},
      {"cairo_image_surface_get_data", a.imageData},
      {"cairo_image_surface_get_stride", a.imageStride},
      {"cairo_create", a.create},
      {"cairo_destroy", a.destroy},
      {"cairo_status", a.status},
      {"cairo_status_to_string", a.statusText},
      {"cairo_show_page", a.showPage},
      {"cairo_save", a.save},
      {"cairo_restore", a.restore},
      {"cairo_translate", a.translate},
      {"cairo_scale", a.scale},
      {"cairo_set_source_rgb", a.sourceRgb},
      {"cairo_set_source_surface", a.sourceSurface},
      {"cairo_get_source", a.getSource},
      {"cairo_pattern_set_filter", a.patternFilter},
      {"cairo_paint", a.paint},
      {"cairo_set_font_face", a.setFontFace},
      {"cairo_set_font_size", a.setFontSize},
      {"cairo_get_scaled_font", a.getScaledFont},
      {"cairo_scaled_font_text_to_glyphs", a.textToGlyphs},
      {"cairo_scaled_font_text_extents", a.textExtents},
      {"cairo_glyph_free", a.glyphFree},
      {"cairo_text_cluster_free", a.clusterFree},
      {"cairo_show_text_glyphs", a.showTextGlyphs},
      {"cairo_ft_font_face_create_for_pattern", a.ftFace},
      {"cairo_font_face_destroy", a.faceDestroy},
      {"cairo_font_face_status", a.faceStatus},
      {"cairo_debug_reset_static_data", a.cairoReset},
      {"cairo_move_to", a.moveTo},
      {"cairo_line_to", a.lineTo},
      {"cairo_new_path", a.newPath},
      {"cairo_close_path", a.closePath},
      {"cairo_rectangle", a.rectangle},
      {"cairo_stroke", a.stroke},
      {"cairo_fill", a.fill},
      {"cairo_clip", a.clip},
      {"cairo_set_line_width", a.lineWidth},
      {"cairo_set_dash", a.dash},
      {"cairo_set_line_join", a.lineJoin},
      {"cairo_rotate", a.rotate},
      {"cairo_show_text", a.showText},
      {"cairo_text_extents", a.extents},
      {"cairo_pdf_surface_add_outline", a.outline},
  };
  const LibraryFunction fontconfig[] = {
      {"FcNameParse", a.fcNameParse},
      {"FcConfigSubstitute", a.fcSubstitute},
      {"FcDefaultSubstitute", a.fcDefaultSubstitute},
      {"FcFontMatch", a.fcFontMatch},
      {"FcPatternGetString", a.fcPatternGetString},
      {"FcPatternDestroy", a.fcPatternDestroy},
      {"FcFini", a.fcFini},
  };
  const LibraryTable libraries[] = {{NoCairo.name.c_str(), cairo}, {NoFontconfig.name.c_str(), fontconfig}};
  if (const LibraryLoad load = LoadLibraries(libraries); !load.Loaded()) {
    // A name other than cairo's can only be fontconfig's, as the table holds just these two.
    l.missing = load.missing == NoCairo.name ? NoCairo : NoFontconfig;
    return;
  }

  // The typeface: the font file fontconfig finds for it (another
  // monospaced one where it is not installed). Without any font file
  // fontconfig finds no match, or one that names no file.
  std::string name = std::string(pdf_page::Typeface) + ",monospace";
  // The comma separates two families in order of preference, so the general one is used only where
  // the first is not found.
  FcPattern* pattern = a.fcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (!pattern) {
    l.missing = NoTypeface;
    return;
  }
  // Fontconfig wants both substitutions done before a match: the first applies the configured
  // rules, the second fills in what the pattern leaves open.
  a.fcSubstitute(nullptr, pattern, FcMatchPattern);
  a.fcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = a.fcFontMatch(nullptr, pattern, &result);
  a.fcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  // `file` points into `match` and is not freed on its own. It is read only to see that a font
  // file exists, since cairo takes the whole pattern.
  if (!match || a.fcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file || !*file) {
    if (match) a.fcPatternDestroy(match);
    l.missing = NoTypeface;
    a.fcFini();
    return;
  }
  // The face does not depend on this reference to the pattern, so the pattern can be given back
  // before the status is looked at.
  l.face = a.ftFace(match);
  a.fcPatternDestroy(match);
  // cairo reports a failure through the status of the object it returns, not through a null
  // pointer.
  if (a.faceStatus(l.face) != CAIRO_STATUS_SUCCESS) {
    a.faceDestroy(l.face);
    l.face = nullptr;
    l.missing = NoTypeface;
    a.cairoReset();
    a.fcFini();
    return;
  }
}

// The record is built first, then the second static runs Load on it exactly once, even with
// several threads calling. The reference stays good until the end of the run, which lets a
// document's State hold on to `api`.
Loaded& Libraries() {
  static Loaded loaded;
  static const bool once = (Load(loaded), true);
  (void)once;
  return loaded;
}

// The font face fontconfig finds for `name`, only where it is of the family
// `family` (fontconfig would give another typeface in its place); nullptr
// where there is none.
cairo_font_face_t* FaceOfFamily(const PdfApi& a, const std::string& name, const char* family) {
  FcPattern* pattern = a.fcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (!pattern) return nullptr;
  // The same preparation as in Load, without which the match would not follow fontconfig's
  // configuration.
  a.fcSubstitute(nullptr, pattern, FcMatchPattern);
  a.fcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = a.fcFontMatch(nullptr, pattern, &result);
  a.fcPatternDestroy(pattern);
  if (!match) return nullptr;
  FcChar8* file = nullptr;
  FcChar8* found = nullptr;
  cairo_font_face_t* face = nullptr;
  // Only the first family name is compared, and exactly. The weight is not compared, so asking for
  // bold can give another weight of the same family. Both strings belong to `match`, which must
  // live until the comparison is done.
  if (a.fcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file && *file &&
      a.fcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch && found &&
      std::strcmp(reinterpret_cast<const char*>(found), family) == 0) {
    face = a.ftFace(match);
    if (a.faceStatus(face) != CAIRO_STATUS_SUCCESS) {
      a.faceDestroy(face);
      face = nullptr;
    }
  }
  a.fcPatternDestroy(match);
  return face;
}

// The libraries, with the drawn pages' typeface looked for once.
Loaded& DrawingLibraries() {
  Loaded& l = Libraries();
  // Without the libraries there is nothing to search with, so `sansMissing` stays empty in that
  // case.
  if (l.missing || l.sansLooked) return l;
  // Set before the search, so that a typeface that was not found is not looked for again on each
  // call.
  l.sansLooked = true;
  l.sans = FaceOfFamily(l.api, std::string(SansTypeface) + ":weight=regular:slant=roman", SansTypeface);
  if (!l.sans) {
    l.sansMissing = NoSans;
    return l;
  }
  l.sansBold = FaceOfFamily(l.api, std::string(SansTypeface) + ":weight=bold:slant=roman", SansTypeface);
  // No reference is added here; the destructor of Loaded relies on the two pointers being equal.
  if (!l.sansBold) l.sansBold = l.sans;
  return l;
}

// The file's bytes as cairo writes them, and the first write that failed:
// cairo does not report one that fails while the document is finished.
struct Output {
  std::string bytes;
  // Check reads this beside cairo's own status; Append keeps the first failure and does not
  // overwrite it.
  cairo_status_t failure = CAIRO_STATUS_SUCCESS;
};

// No exception may pass through cairo: memory that runs out is cairo's
// status here.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  // The closure is the `output` of the document's State, as handed over in the constructor.
  auto* out = static_cast<Output*>(closure);
  try {
    out->bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    if (out->failure == CAIRO_STATUS_SUCCESS) out->failure = CAIRO_STATUS_NO_MEMORY;
    return CAIRO_STATUS_NO_MEMORY;
  }
  return CAIRO_STATUS_SUCCESS;
}

// A4 turned on its side, so the upright height becomes the width.
constexpr double LandscapeWidth = pdf_page::Height;
constexpr double LandscapeHeight = pdf_page::Width;
// Picture pages keep a narrower margin above and below: the picture is
// large.
constexpr double PictureMargin = 36;
// The baseline of a line of text below the top of its line.
constexpr double Baseline = 9;

}  // namespace

// What one document holds. It owns the surface and the context, while the typefaces and `api`
// belong to the shared Loaded record. Both cairo pointers are null once Finish has succeeded,
// which tells the destructor that nothing is left to release.
struct PdfDocument::State {
  const PdfApi& api;
  Output output;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // The glyph of each code page 437 byte and its UTF-8, for the text of
  // the file (search, copy).
  std::array<unsigned long, 256> glyph{};
  // Filled by the constructor together with `glyph`. The glyph numbers count within the monospaced
  // face, so Line draws the right characters only while that face is set.
  std::array<std::string, 256> utf8{};
  // The size last given to cairo. It starts as false because the constructor opens the surface
  // upright.
  bool landscape = false;
  // The drawn pages' typefaces, where the document draws pages.
  cairo_font_face_t* sans = nullptr;
  cairo_font_face_t* sansBold = nullptr;
  // Kept so that the page methods can set the text face again after drawing in another one.
  cairo_font_face_t* mono = nullptr;
  double monoSize = 10;
  // The first failure cairo reported; the document stays failed.
  cairo_status_t failure = CAIRO_STATUS_SUCCESS;

  explicit State(const PdfApi& a) : api(a) {}

  // Tells a failure of cairo: out of memory as such, anything else in
  // cairo's words.
  [[noreturn]] void Fail(cairo_status_t status) {
    // Stored before throwing, so that each later Check throws the same failure again.
    failure = status;
    if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    throw LibraryError("cairo", api.statusText(status));
  }

  // Before and after each step: what cairo reported so far, kept by cairo
  // in the context or the surface for good (and by the document for a
  // picture it could not take and for a write that failed).
  void Check() {
    if (failure != CAIRO_STATUS_SUCCESS) Fail(failure);
    if (output.failure != CAIRO_STATUS_SUCCESS) Fail(output.failure);
    // Finish destroys the context first and then checks once more, with only the surface left to
    // ask.
    if (cr != nullptr)
      if (const cairo_status_t status = api.status(cr); status != CAIRO_STATUS_SUCCESS) Fail(status);
    if (const cairo_status_t status = api.surfaceStatus(surface); status != CAIRO_STATUS_SUCCESS) Fail(status);
  }

  void Size(bool across) {
    // cairo keeps the size for the pages that follow, so only a change is passed on. It must come
    // before the page's first drawing, which is why the page methods call it at their start.
    if (across != landscape) {
      landscape = across;
      api.pdfSize(surface, across ? LandscapeWidth : pdf_page::Width, across ? LandscapeHeight : pdf_page::Height);
    }
  }

  // One line of text with its first character's cell at `x` and its top at
  // `top`: every character in a cell of its own, so that columns stay where
  // they are; blanks are the space between glyphs.
  void Line(std::string_view cp437, double x, double top) {
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string text;
    for (std::size_t i = 0; i < cp437.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(cp437[i]);
      // A blank is left out of glyphs, clusters and text alike, but `i` still counts it. With `x`
      // at 54, "A B" puts A at 54 and B at 54 + 2 * 6 = 66.
      if (utf8[b] == " ") continue;
      glyphs.push_back({glyph[b], x + static_cast<double>(i) * pdf_page::CharWidth, top + Baseline});
      // Bytes of text, then glyphs: a character of two UTF-8 bytes gives {2, 1}. cairo refuses
      // clusters that do not add up to the whole text and all glyphs, so the three lists grow
      // together.
      clusters.push_back({static_cast<int>(utf8[b].size()), 1});
      text += utf8[b];
    }
    if (glyphs.empty()) return;
    // Flags of 0 mean that the clusters run in the same order for text and glyphs.
    api.showTextGlyphs(cr, text.data(), static_cast<int>(text.size()), glyphs.data(), static_cast<int>(glyphs.size()),
                       clusters.data(), static_cast<int>(clusters.size()), cairo_text_cluster_flags_t(0));
  }
};

bool PdfDocument::Available() { return !Libraries().missing; }

std::optional<PdfMissing> PdfDocument::Missing() { return Libraries().missing; }

std::optional<PdfMissing> PdfDocument::DrawingMissing() {
  const Loaded& l = DrawingLibraries();
  // A missing library or monospaced face is named first, since then the proportional one was never
  // looked for.
  return l.missing ? l.missing : l.sansMissing;
}

PdfDocument::PdfDocument(const PdfInfo& info) {
  Loaded& l = Libraries();
  if (l.missing) throw NotInstalled(l.missing->name, l.missing->package);
  const PdfApi& a = l.api;
  s_ = std::make_unique<State>(a);
  // cairo keeps the address of `output` for as long as the surface lives. It holds because the
  // State sits on the heap and is not replaced.
  s_->surface = a.pdfCreate(Append, &s_->output, pdf_page::Width, pdf_page::Height);
  s_->cr = a.create(s_->surface);
  if (!info.title.empty()) a.pdfMetadata(s_->surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
  if (!info.creator.empty()) a.pdfMetadata(s_->surface, CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
  if (!info.subject.empty()) a.pdfMetadata(s_->surface, CAIRO_PDF_METADATA_SUBJECT, info.subject.c_str());

  a.setFontFace(s_->cr, l.face);
  // Measured at size 1, the advance is the share of the font size that one character takes. An
  // advance of 0.6 gives 6 / 0.6 = 10 points, at which a character fills its cell exactly.
  a.setFontSize(s_->cr, 1);
  cairo_scaled_font_t* font = a.getScaledFont(s_->cr);
  cairo_text_extents_t m{};
  a.textExtents(font, "M", &m);
  if (m.x_advance > 0) l.fontSize = pdf_page::CharWidth / m.x_advance;
  a.setFontSize(s_->cr, l.fontSize);
  // The scaled font belongs to the context and is tied to a size, so it is fetched again after the
  // change and not released here.
  font = a.getScaledFont(s_->cr);

  // Code 0 and the control codes of a line end are blanks; the other
  // control codes are the PC's graphic glyphs, as on its screen.
  for (int b = 0; b < 256; ++b) {
    std::string& u = s_->utf8[b];
    const char32_t ch = b == 0 || b == '\r' || b == '\n' || b == '\f' ? U' ' : Cp437ToUnicode(static_cast<std::uint8_t>(b));
    AppendUtf8(u, ch);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // With no array passed in, cairo allocates one, which is freed in each round. A character that
    // does not come out as exactly one glyph keeps glyph number 0.
    if (a.textToGlyphs(font, 0, 0, u.data(), static_cast<int>(u.size()), &glyphs, &count, nullptr, nullptr, nullptr) ==
            CAIRO_STATUS_SUCCESS &&
        count == 1)
      s_->glyph[b] = glyphs[0].index;
    a.glyphFree(glyphs);
  }
  a.sourceRgb(s_->cr, 0, 0, 0);
  s_->mono = l.face;
  s_->monoSize = l.fontSize;
  // The calls above go unchecked because cairo keeps the first error in the context or surface,
  // where this finds it.
  s_->Check();
}

PdfDocument::~PdfDocument() {
  if (!s_) return;
  // Reached for a document that was not finished or that failed. Destroying the surface can still
  // write through Append, which works because `s_` and its buffer are released only after this
  // body.
  if (s_->cr) s_->api.destroy(s_->cr);
  if (s_->surface) s_->api.surfaceDestroy(s_->surface);
}

void PdfDocument::TextPage(const std::vector<std::string>& cp437Lines) {
  s_->Check();
  s_->Size(false);
  // The page holds (841.89 - 108) / 12 = 61.16, so 61 lines. The last one starts at 54 + 60 * 12 =
  // 774 and ends at 786, above the margin at 787.89.
  const int n = std::min<int>(static_cast<int>(cp437Lines.size()), pdf_page::Lines);
  for (int i = 0; i < n; ++i)
    s_->Line(cp437Lines[i], pdf_page::Margin, pdf_page::Margin + i * pdf_page::LineHeight);
  s_->api.showPage(s_->cr);
  s_->Check();
}

// Lays the lines out like the other overload and then sets the footer. The proportional typeface
// is asked for only when there is a footer.
void PdfDocument::TextPage(const std::vector<std::string>& cp437Lines, std::string_view footer) {
  s_->Check();
  s_->Size(false);
  const int n = std::min<int>(static_cast<int>(cp437Lines.size()), pdf_page::Lines);
  for (int i = 0; i < n; ++i)
    s_->Line(cp437Lines[i], pdf_page::Margin, pdf_page::Margin + i * pdf_page::LineHeight);
  if (!footer.empty()) {
    const Loaded& l = DrawingLibraries();
    // `missing` need not be asked, as the constructor has already thrown in that case.
    if (l.sansMissing) throw NotInstalled(l.sansMissing->name, l.sansMissing->package);
    s_->sans = l.sans;
    s_->sansBold = l.sansBold;
    PdfTextStyle style;
    style.size = 8;
    style.align = PdfAlign::Centre;
    // The baseline lies at 841.89 - 27 = 814.89, below the last possible text line, and the middle
    // at half the page width.
    Text(pdf_page::Width / 2, pdf_page::Height - pdf_page::Margin / 2, footer, style);
    // Text leaves its own face and size set in the context. The glyph numbers used by the next
    // page's lines would pick wrong characters from that face.
    s_->api.setFontFace(s_->cr, s_->mono);
    s_->api.setFontSize(s_->cr, s_->monoSize);
  }
  s_->api.showPage(s_->cr);
  s_->Check();
}

void PdfDocument::BeginDrawnPage() {
  const Loaded& l = DrawingLibraries();
  if (l.sansMissing) throw NotInstalled(l.sansMissing->name, l.sansMissing->package);
  // Text and TextWidth take the proportional faces from here, so this comes before them on a drawn
  // page.
  s_->sans = l.sans;
  s_->sansBold = l.sansBold;
  s_->Check();
  s_->Size(false);
  s_->api.lineJoin(s_->cr, CAIRO_LINE_JOIN_ROUND);
}

// Ends the page and restores what the text pages count on. Clips pushed on the page must be popped
// before, because a clip carries over to the next page.
void PdfDocument::EndDrawnPage() {
  s_->api.showPage(s_->cr);
  // The text pages' typeface is the one set between pages.
  s_->api.setFontFace(s_->cr, s_->mono);
  s_->api.setFontSize(s_->cr, s_->monoSize);
  // The fills and strokes leave their last colour in the context, and text lines are drawn in
  // whatever colour is set.
  s_->api.sourceRgb(s_->cr, 0, 0, 0);
  s_->Check();
}

namespace {

// Changes the context without saving it, so the face and size stay for whatever is drawn next.
void SetFace(const PdfApi& a, cairo_t* cr, cairo_font_face_t* face, double size) {
  a.setFontFace(cr, face);
  a.setFontSize(cr, size);
}

}  // namespace

// Measures with the face really set in the context, and leaves it set. The result is the advance,
// which counts spaces at the ends, not the extent of the ink.
double PdfDocument::TextWidth(std::string_view utf8, PdfFace face, double size) {
  const PdfApi& a = s_->api;
  SetFace(a, s_->cr, face == PdfFace::Mono ? s_->mono : face == PdfFace::SansBold ? s_->sansBold : s_->sans,
          size);
  // A string_view need not end in a null character, which cairo's text calls require.
  const std::string text(utf8);
  cairo_text_extents_t e{};
  a.extents(s_->cr, text.c_str(), &e);
  s_->Check();
  return e.x_advance;
}

void PdfDocument::Text(double x, double y, std::string_view utf8, const PdfTextStyle& style) {
  if (utf8.empty()) return;
  const PdfApi& a = s_->api;
  cairo_t* cr = s_->cr;
  // Left-aligned text starts at the anchor itself, so its width is not needed.
  const double width = style.align == PdfAlign::Left ? 0 : TextWidth(utf8, style.face, style.size);
  // Set before the save below, so the restore does not bring the former face back; callers that go
  // on with text lines must set it themselves.
  SetFace(a, cr, style.face == PdfFace::Mono ? s_->mono : style.face == PdfFace::SansBold ? s_->sansBold : s_->sans,
          style.size);
  const std::string text(utf8);
  a.save(cr);
  a.sourceRgb(cr, style.colour.r, style.colour.g, style.colour.b);
  // The origin moves to the anchor first, so that the text turns about that point and the offset
  // by alignment runs along the turned baseline.
  a.translate(cr, x, y);
  // The y axis points down, so cairo turns clockwise for positive angles. The minus makes 90 read
  // upwards.
  if (style.angle != 0) a.rotate(cr, -style.angle * 3.14159265358979323846 / 180);
  // For a width of 40 the text starts at 0, -20 or -40 for left, centre or right.
  a.moveTo(cr, style.align == PdfAlign::Left ? 0 : style.align == PdfAlign::Centre ? -width / 2 : -width, 0);
  a.showText(cr, text.c_str());
  // Showing text leaves a current point behind, and the path is not part of what save and restore
  // cover.
  a.newPath(cr);
  a.restore(cr);
  s_->Check();
}

namespace {

// Leaves an open path through the points in the context, for the caller to stroke or close.
// Starting a new path drops what an earlier step left.
void Path(const PdfApi& a, cairo_t* cr, const std::vector<PdfPoint>& points) {
  a.newPath(cr);
  for (std::size_t i = 0; i < points.size(); ++i)
    (i == 0 ? a.moveTo : a.lineTo)(cr, points[i].x, points[i].y);
}

// Draws the current path and uses it up, so the path must be built just before.
void Stroke(const PdfApi& a, cairo_t* cr, const PdfStroke& stroke) {
  a.lineWidth(cr, stroke.width);
  // The dash setting lasts from one stroke to the next, so a solid line has to clear it, which a
  // count of 0 does.
  a.dash(cr, stroke.dash.empty() ? nullptr : stroke.dash.data(), static_cast<int>(stroke.dash.size()), 0);
  a.sourceRgb(cr, stroke.colour.r, stroke.colour.g, stroke.colour.b);
  a.stroke(cr);
}

}  // namespace

void PdfDocument::Line(const std::vector<PdfPoint>& points, const PdfStroke& stroke) {
  if (points.size() < 2) return;
  Path(s_->api, s_->cr, points);
  Stroke(s_->api, s_->cr, stroke);
  s_->Check();
}

void PdfDocument::Area(const std::vector<PdfPoint>& points, PdfColour colour) {
  // Fewer than three points enclose nothing.
  if (points.size() < 3) return;
  const PdfApi& a = s_->api;
  Path(a, s_->cr, points);
  a.closePath(s_->cr);
  a.sourceRgb(s_->cr, colour.r, colour.g, colour.b);
  a.fill(s_->cr);
  s_->Check();
}

void PdfDocument::FillRect(double x, double y, double width, double height, PdfColour colour) {
  const PdfApi& a = s_->api;
  a.newPath(s_->cr);
  a.rectangle(s_->cr, x, y, width, height);
  a.sourceRgb(s_->cr, colour.r, colour.g, colour.b);
  a.fill(s_->cr);
  s_->Check();
}

void PdfDocument::StrokeRect(double x, double y, double width, double height, const PdfStroke& stroke) {
  const PdfApi& a = s_->api;
  a.newPath(s_->cr);
  a.rectangle(s_->cr, x, y, width, height);
  // The line is centred on the rectangle's edge, so half its width falls outside: 0.25 points for
  // a stroke of 0.5.
  Stroke(a, s_->cr, stroke);
  s_->Check();
}

// Clips nest: each one narrows the one around it. The save also records colour, font and line
// settings, so changes made to them inside are undone by PopClip.
void PdfDocument::PushClip(double x, double y, double width, double height) {
  const PdfApi& a = s_->api;
  a.save(s_->cr);
  a.newPath(s_->cr);
  a.rectangle(s_->cr, x, y, width, height);
  a.clip(s_->cr);
  s_->Check();
}

void PdfDocument::PopClip() {
  // Each call needs its PushClip. A restore without a save is an error that cairo keeps, and the
  // document fails for good.
  s_->api.restore(s_->cr);
  s_->Check();
}

int PdfDocument::Bookmark(int parent, std::string_view utf8, int page) {
  const std::string text(utf8);
  // cairo takes the target as attribute text, such as "page=3".
  const std::string link = "page=" + std::to_string(page);
  const int id = s_->api.outline(s_->surface, parent == 0 ? CAIRO_PDF_OUTLINE_ROOT : parent, text.c_str(), link.c_str(),
                                 cairo_pdf_outline_flags_t(0));
  s_->Check();
  return id;
}

// Works without a document, from sizes alone. A 640 x 480 raster with one heading line gets top 54
// and a height limit of 595.276 - 54 - 60 = 481.276. That allows a width of 641.7, so one point
// per pixel, and the box is 100, 54, 640, 480.
PdfDocument::Box PdfDocument::PictureBox(int rasterWidth, int rasterHeight, int headingLines) {
  // The picture as a PC screen shows it, 4:3, as wide as the page allows in
  // whole points per pixel (one point per pixel for 640 pixels).
  const double spaceBelow = PictureMargin + 2 * pdf_page::LineHeight;
  const double top = std::ceil(PictureMargin + headingLines * pdf_page::LineHeight + pdf_page::LineHeight / 2);
  const double maxWidth = LandscapeWidth - 2 * pdf_page::Margin;
  const double maxHeight = LandscapeHeight - top - spaceBelow;
  // The height limit is turned into a width through 4:3, so the tighter limit decides. A raster
  // 320 wide under one heading line gets floor(2.005) = 2.
  double perPixel = std::floor(std::min(maxWidth / rasterWidth, maxHeight * 4 / 3 / rasterWidth));
  // Below one point per pixel the whole number is given up and the picture fills the space. With
  // two heading lines, 640 pixels get only 625.7 points.
  double width = perPixel >= 1 ? perPixel * rasterWidth : std::min(maxWidth, maxHeight * 4 / 3);
  // The height follows from the width, not from the rows: 200 rows on a width of 640 still take
  // 480 points, 2.4 each.
  const double height = rasterHeight > 0 ? width * 3 / 4 : 0;
  return {std::floor((LandscapeWidth - width) / 2), top, width, height};
}

void PdfDocument::PicturePage(const Raster& raster, const std::vector<std::string>& heading,
                              const std::vector<std::string>& notes) {
  const PdfApi& a = s_->api;
  cairo_t* cr = s_->cr;
  s_->Check();
  // The page must be turned before the heading is drawn on it.
  s_->Size(true);
  for (std::size_t i = 0; i < heading.size(); ++i)
    s_->Line(heading[i], pdf_page::Margin, PictureMargin + static_cast<double>(i) * pdf_page::LineHeight);

  const int w = raster.Width(), h = raster.Height();
  const Box box = PictureBox(w, h, static_cast<int>(heading.size()));
  if (w > 0 && h > 0) {
    cairo_surface_t* image = a.imageCreate(CAIRO_FORMAT_RGB24, w, h);
    // An image that cairo refuses carries its error itself, where Check does not look. It is
    // released first because Fail throws.
    if (const cairo_status_t status = a.surfaceStatus(image); status != CAIRO_STATUS_SUCCESS) {
      a.surfaceDestroy(image);
      s_->Fail(status);
    }
    // cairo asks for a flush before its pixels are touched directly, and for the dirty mark once
    // they are written.
    a.surfaceFlush(image);
    unsigned char* data = a.imageData(image);
    const int stride = a.imageStride(image);
    const auto& palette = VgaPalette();
    const bool twoColours = raster.Colours() == 2;
    const std::vector<std::uint8_t>& pixels = raster.Pixels();
    for (int y = 0; y < h; ++y) {
      // The stride counts bytes and may be larger than 4 * w, so each row's start is computed from
      // it.
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        const int c = pixels[static_cast<std::size_t>(y) * w + x];
        // With two colours a value other than 0 is white. Otherwise the low four bits choose the
        // palette entry, which keeps the index within 0 to 15.
        const Rgb rgb = twoColours ? (c ? Rgb{255, 255, 255} : Rgb{0, 0, 0}) : palette[c & 15];
        // RGB24 holds each pixel in a 32-bit word with red above green above blue: {255, 128, 0}
        // becomes 0xFF8000.
        row[x] = (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
      }
    }
    a.surfaceMarkDirty(image);
    a.save(cr);
    a.translate(cr, box.x, box.y);
    // One unit is now one raster pixel, with its own factor each way: 2 and 2.4 for 320 x 200 in a
    // box of 640 x 480.
    a.scale(cr, box.width / w, box.height / h);
    a.sourceSurface(cr, image, 0, 0);
    // The filter belongs to the pattern that the line above has just made, so it cannot be set
    // earlier. Nearest keeps the pixel edges sharp.
    a.patternFilter(a.getSource(cr), CAIRO_FILTER_NEAREST);
    a.paint(cr);
    a.restore(cr);
    // Drops only this function's reference; cairo keeps its own for as long as the page needs the
    // picture.
    a.surfaceDestroy(image);
    a.sourceRgb(cr, 0, 0, 0);
  }
  // Notes start half a line below the picture, at 54 + 480 + 6 = 540 for 640 x 480 under one
  // heading line. PictureBox keeps two lines and the margin free below the picture.
  for (std::size_t i = 0; i < notes.size(); ++i)
    s_->Line(notes[i], pdf_page::Margin,
             box.y + box.height + pdf_page::LineHeight / 2 + static_cast<double>(i) * pdf_page::LineHeight);
  a.showPage(cr);
  s_->Check();
}

// Ends the document, so it is called once and after the last page. If a check throws, the surface
// stays set and the destructor releases it.
std::string PdfDocument::Finish() {
  const PdfApi& a = s_->api;
  s_->Check();
  // The context holds a reference to the surface and is given up first; the null keeps Check and
  // the destructor away from it.
  a.destroy(s_->cr);
  s_->cr = nullptr;
  // The file's last bytes are written now: a failure here leaves a broken
  // file, which is never handed out.
  a.surfaceFinish(s_->surface);
  s_->Check();
  // Taken only after the check has found no failed write, so a partial file does not leave this
  // method.
  std::string bytes = std::move(s_->output.bytes);
  a.surfaceDestroy(s_->surface);
  s_->surface = nullptr;
  return bytes;
}

}  // namespace lora::platform
