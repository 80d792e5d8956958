#include "platform/png_picture.h"

#include "platform/error.h"
#include "platform/library.h"

#include <png.h>

#include <cctype>
#include <csetjmp>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace lora::platform {
namespace {

constexpr const char* PngLibrary = "libpng16.so.16";
constexpr const char* PngPackage = "libpng16-16";

// The functions of libpng used here, loaded on the first picture (libpng
// brings zlib with it), so that a program that never writes one does not
// pay for them.
struct PngApi {
  decltype(&png_create_write_struct) createWriteStruct;
  decltype(&png_create_info_struct) createInfoStruct;
  decltype(&png_destroy_write_struct) destroyWriteStruct;
  decltype(&png_set_longjmp_fn) setLongjmpFn;
  decltype(&png_longjmp) jump;
  decltype(&png_get_error_ptr) getErrorPtr;
  decltype(&png_set_write_fn) setWriteFn;
  decltype(&png_get_io_ptr) getIoPtr;
  decltype(&png_set_IHDR) setIhdr;
  decltype(&png_set_PLTE) setPlte;
  decltype(&png_write_info) writeInfo;
  decltype(&png_write_image) writeImage;
  decltype(&png_write_end) writeEnd;
};

const PngApi* LoadApi() {
  static PngApi api;
  const LibraryFunction functions[] = {
      {"png_create_write_struct", api.createWriteStruct},
      {"png_create_info_struct", api.createInfoStruct},
      {"png_destroy_write_struct", api.destroyWriteStruct},
      {"png_set_longjmp_fn", api.setLongjmpFn},
      {"png_longjmp", api.jump},
      {"png_get_error_ptr", api.getErrorPtr},
      {"png_set_write_fn", api.setWriteFn},
      {"png_get_io_ptr", api.getIoPtr},
      {"png_set_IHDR", api.setIhdr},
      {"png_set_PLTE", api.setPlte},
      {"png_write_info", api.writeInfo},
      {"png_write_image", api.writeImage},
      {"png_write_end", api.writeEnd},
  };
  const LibraryTable library[] = {{PngLibrary, functions}};
  return LoadLibraries(library).Loaded() ? &api : nullptr;
}

const PngApi* Api() {
  // The static runs the load once; a failed load is remembered as null and not tried again.
  static const PngApi* api = LoadApi();
  return api;
}

// One picture being encoded: its bytes and what went wrong. No exception
// may pass through libpng: a failure is noted here and told once libpng has
// returned.
struct Encoding {
  std::string bytes;
  bool outOfMemory = false;  // the bytes could not be kept
  std::string failure;       // libpng's own report of an error
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* e = static_cast<Encoding*>(Api()->getIoPtr(png));
  if (e->outOfMemory) return;
  try {
    e->bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    e->outOfMemory = true;
  }
}

// The output goes to memory, so there is nothing to flush. Passing null instead could select
// libpng's own flush, which takes the io pointer for a FILE.
void NoFlush(png_structp) {}

void OnWarning(png_structp, png_const_charp) {}

// Instead of libpng's own report on standard error (over the screen): the
// message is kept, and the long jump goes back to Encode.
void OnError(png_structp png, png_const_charp message) {
  auto* e = static_cast<Encoding*>(Api()->getErrorPtr(png));
  try {
    e->failure = message != nullptr ? message : "";
  } catch (const std::bad_alloc&) {
    e->outOfMemory = true;
  }
  Api()->jump(png, 1);
}

// Whether libpng's report says that its memory ran out.
bool AboutMemory(std::string_view report) {
  std::string lower(report);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("memory") != std::string::npos;
}

// libpng reports errors by a long jump back here; nothing between the
// setjmp and the jump owns anything that needs cleaning up.
bool Encode(const PngApi& png_, png_structp png, png_infop info, Encoding* out, int w, int h, int depth,
            const png_color* palette, int paletteSize, png_bytepp rows) {
  if (setjmp(*png_.setLongjmpFn(png, std::longjmp, sizeof(std::jmp_buf)))) return false;
  png_.setWriteFn(png, out, AppendBytes, NoFlush);
  png_.setIhdr(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_.setPlte(png, info, palette, paletteSize);
  png_.writeInfo(png, info);
  png_.writeImage(png, rows);
  png_.writeEnd(png, info);
  return true;
}

}  // namespace

bool PngAvailable() { return Api() != nullptr; }

std::string EncodePng(const Raster& raster) {
  const PngApi* api = Api();
  if (api == nullptr) throw NotInstalled(PngLibrary, PngPackage);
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

  // libpng gives no structures only when its memory runs out (the loaded
  // library is the version of the headers).
  Encoding out;
  png_structp png = api->createWriteStruct(PNG_LIBPNG_VER_STRING, &out, OnError, OnWarning);
  png_infop info = png != nullptr ? api->createInfoStruct(png) : nullptr;
  const bool made = info != nullptr;
  const bool ok = made && Encode(*api, png, info, &out, w, h, depth, palette.data(),
                                 static_cast<int>(palette.size()), rowPointers.data());
  api->destroyWriteStruct(&png, &info);
  if (!made || out.outOfMemory || (!ok && AboutMemory(out.failure))) throw std::bad_alloc();
  if (!ok) throw LibraryError("libpng", out.failure);
  return std::move(out.bytes);
}

void WritePng(FileSystem& files, std::string_view name, const Raster& raster) {
  // Encoding comes first, so a failure there throws before the file is touched.
  const std::string bytes = EncodePng(raster);
  files.Replace(name, [&](OutFile& out) { out.Write(bytes); });
}

}  // namespace lora::platform
