// The calculation a signal would take with it (the terminal window closed,
// the program killed): written on the way out to RETT0001.DAT, RETT0002.DAT
// … in the current folder, never over another file, so that F6 lists it;
// the next start in that folder names it until a key is pressed.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/rescue_file.h"
#include "sheet/program.h"

namespace lora::files {

// The rescue file of the folder of `files`.
platform::RescueFile MakeRescueFile(const platform::FileSystem& files);

// Keeps `rescue` holding the calculation on the sheet while it has changes
// that are not saved, and nothing otherwise. `held` is the record last
// handed over, so that an unchanged calculation costs no new bytes.
void KeepRescued(const sheet::Program& p, platform::RescueFile& rescue, core::CalcRecord& held);

// The rescue files in the folder, sorted by name; none where the folder
// cannot be listed.
std::vector<std::string> RescuedFiles(platform::FileSystem& files);

// Names the folder's rescue files in the key lines until a key is pressed;
// nothing where there are none.
void ShowRescuedFiles(sheet::Program& p);

}  // namespace lora::files
