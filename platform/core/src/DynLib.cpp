/*
 * Implements the Windows library-loading calls over dlopen, dlsym and dlclose, rewriting Windows
 * paths first and keeping the text of a failed load per thread.
 */
#include "platform/DynLib.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>

namespace {
thread_local std::string t_lastError;
}

namespace platform {

std::string MapLibraryName(const std::string& path) {
    std::string mapped = path;
    std::replace(mapped.begin(), mapped.end(), '\\', '/');
    if (mapped.size() >= 4) {
        // The ending is compared without regard to case: "bin\Foo.DLL" becomes "bin/Foo.so".
        std::string suffix = mapped.substr(mapped.size() - 4);
        std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::tolower(c); });
        if (suffix == ".dll" || suffix == ".ocx") mapped.replace(mapped.size() - 4, 4, ".so");
    }
    return mapped;
}

std::string LastLibraryError() {
    return t_lastError;
}

}  // namespace platform

HMODULE LoadLibrary(const char* path) {
    if (path == nullptr || *path == '\0') return nullptr;
    const std::string file = platform::MapLibraryName(path);
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        // Only a failed dlopen writes this text; a later success, an empty path or a failed dlsym
        // leaves it as it was.
        t_lastError = error ? error : "dlopen failed";
    }
    return handle;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return dlsym(module, name);
}

BOOL FreeLibrary(HMODULE module) {
    // dlclose reports success as 0, the reverse of BOOL.
    return module != nullptr && dlclose(module) == 0 ? TRUE : FALSE;
}
