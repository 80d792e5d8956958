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

// The bytes of the PNG file. Throws PlatformError when libpng cannot be
// loaded.
std::string EncodePng(const Raster& raster);

// Writes the picture to `name` in the file layer's directory, replacing a
// file of the name; a failed write leaves the old file as it was and throws
// PlatformError.
void WritePng(FileSystem& files, std::string_view name, const Raster& raster);

}  // namespace lora::platform
