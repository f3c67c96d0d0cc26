#pragma once

// Run-time loading of shared objects under the Windows names. A path ending in ".dll" or ".ocx" (a control
// library; any case) loads the ".so" of the same name and folder; "\" separators are accepted.

#include <string>

#include "platform/WinTypes.h"

HMODULE LoadLibrary(const char* path);
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

namespace platform {

// The file name LoadLibrary would open for a Windows-style name.
std::string MapLibraryName(const std::string& path);
// dlerror() text of the last failed load in this thread, for logs.
std::string LastLibraryError();

}  // namespace platform
