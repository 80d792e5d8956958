// A raster as a PNG picture: the mode's width and height, an indexed image
// with the VGA palette (black and white in a two-colour mode). libpng is
// loaded on the first picture.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/raster.h"

namespace lora::platform {

// Whether libpng could be loaded (it is, on the first picture).
bool PngAvailable();

// The bytes of the PNG file. Throws NotInstalled when libpng cannot be
// loaded, std::bad_alloc when memory runs out (also libpng's), and
// LibraryError with libpng's words when it refuses the picture for another
// reason.
std::string EncodePng(const Raster& raster);

// Writes the picture to `name` in the file layer's directory, replacing a
// file of the name; throws as EncodePng, and a failed write leaves the old
// file as it was and throws PlatformError.
void WritePng(FileSystem& files, std::string_view name, const Raster& raster);

}  // namespace lora::platform
