#pragma once

// Replacing a whole file so that a crash at any moment leaves either the old file or the new one: the bytes
// go to a temporary file beside the target ("." + name + ".tmp-<pid>-<n>"), are flushed to the disk, and the
// temporary file is then renamed over the target. Readers never open the temporary files.

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace platform {

// mode: the permissions of the new file; kKeepMode keeps those of the file replaced (or 0666 less the umask
// for a new file). Creates the target's folder when missing. A symbolic link is written through, not replaced.
// written (optional) receives the stat of the new file. Returns false when the file could not be replaced; the
// old file is then unchanged.
constexpr int kKeepMode = -1;
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, int mode = kKeepMode,
                           struct stat* written = nullptr);

}  // namespace platform
