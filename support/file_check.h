// Whether a path names an ordinary file, asked without opening it (a pipe or
// a device is never opened, so nothing hangs).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/files.h"

namespace lora::support {

// Result codes of the file check.
namespace filecheck {
inline constexpr int Ordinary = -1;       // an ordinary file exists
inline constexpr int ReadOnly = 1;        // it exists and cannot be written
inline constexpr int HiddenOrSystem = 2;  // a name starting with a point, or neither file nor directory
inline constexpr int Directory = 3;
inline constexpr int NotFound = 4;        // no such name, or the directory cannot be asked
inline constexpr int BadArgument = 99;    // empty, or 128 characters or longer
inline constexpr std::size_t MaxPathLength = 127;
}  // namespace filecheck

// The raw layer: the path as bytes (code page 437) and their count; a name
// in the program's directory or a path with directories ("/" between them,
// relative ones from the program's directory), each part found whatever its
// case. Read-only means the file's own write bits are
// clear (so it holds for root too); hidden is a name starting with a point;
// system is anything neither a regular file nor a directory (device, socket,
// pipe). Checked in this order: hidden or system, directory, read-only.
// Never throws.
int ASMFILECHECK(const platform::FileSystem& files, const char* buffer, std::size_t length);

// The string layer over it: the code of ASMFILECHECK, unchanged.
int BASFILECHECK(const platform::FileSystem& files, std::string_view path);

}  // namespace lora::support
