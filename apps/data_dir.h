// Where the installed data files (help text, sample calculation) live.
#pragma once

#include <filesystem>

namespace lora::apps {

// share/lorandix beside the program's own bin folder when it is there, so
// that a program unpacked or installed under another root finds the data of
// that root; otherwise the folder of the build's install prefix.
std::filesystem::path InstalledDataDir(const std::filesystem::path& executable,
                                       const std::filesystem::path& configured);

// The same for the running program (its path from /proc/self/exe).
std::filesystem::path InstalledDataDir();

}  // namespace lora::apps
