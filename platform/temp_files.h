// The hidden file a save is writing at this moment, so that a signal that
// ends the program in the middle of a save can remove it on the way out.
#pragma once

namespace lora::platform {

// Records `path` (nullptr: none) as the file being written.
void SetPendingTempFile(const char* path);

// Removes the file being written, if any. Async-signal-safe.
void RemovePendingTempFile();

}  // namespace lora::platform
