#include "platform/png_picture.h"

#include "platform/error.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace lora::platform {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here; nothing between the
// setjmp and the jump owns anything that needs cleaning up.
bool Encode(png_structp png, png_infop info, std::string* out, int w, int h, int depth, const png_color* palette,
            int paletteSize, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, paletteSize);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

std::string EncodePng(const Raster& raster) {
  const int w = raster.Width(), h = raster.Height();
  const bool twoColours = raster.Colours() == 2;
  const int depth = twoColours ? 1 : raster.Colours() <= 16 ? 4 : 8;

  std::vector<png_color> palette;
  if (twoColours) {
    palette = {{0, 0, 0}, {0xFF, 0xFF, 0xFF}};
  } else {
    for (const Rgb& c : VgaPalette()) palette.push_back({c.r, c.g, c.b});
    // 256 colours: the VGA colours first, the rest as grey steps.
    for (int i = 16; i < raster.Colours(); ++i) {
      const auto v = static_cast<png_byte>(i);
      palette.push_back({v, v, v});
    }
  }

  // Rows packed to the bit depth, leftmost pixel in the high bits.
  const int perByte = 8 / depth;
  const std::size_t stride = static_cast<std::size_t>((w + perByte - 1) / perByte);
  std::vector<png_byte> rows(stride * static_cast<std::size_t>(h), 0);
  const auto& pixels = raster.Pixels();
  for (int y = 0; y < h; ++y) {
    png_byte* row = &rows[stride * static_cast<std::size_t>(y)];
    for (int x = 0; x < w; ++x) {
      const int shift = 8 - depth * (x % perByte + 1);
      row[x / perByte] |= static_cast<png_byte>(pixels[static_cast<std::size_t>(y) * w + x] << shift);
    }
  }
  std::vector<png_bytep> rowPointers(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) rowPointers[static_cast<std::size_t>(y)] = &rows[stride * static_cast<std::size_t>(y)];

  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool ok = info != nullptr && Encode(png, info, &out, w, h, depth, palette.data(),
                                            static_cast<int>(palette.size()), rowPointers.data());
  png_destroy_write_struct(&png, &info);
  if (!ok) throw PlatformError(error::OutOfMemory, "PNG");
  return out;
}

void WritePng(FileSystem& files, std::string_view name, const Raster& raster) {
  const std::string bytes = EncodePng(raster);
  files.Replace(name, [&](OutFile& out) { out.Write(bytes); });
}

}  // namespace lora::platform
