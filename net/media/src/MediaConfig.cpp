/*
 * Works out the path of the library's INI file from the address of its own code and reads integer
 * settings from it, applying defaults and limits. Each setting goes through ReadConfigInt, which
 * asks GetModuleIniPath for the path: the override when one is set, else the module's own path.
 */
#include "MediaConfig.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/Profile.h"

namespace streamora {

namespace {
constexpr char kSection[] = "CONFIG";

std::mutex g_pathLock;
std::string g_overridePath;  // guarded by g_pathLock

std::string ModuleIniPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ModuleIniPath), &info) == 0 || info.dli_fname == nullptr) {
        return "streamora.ini";
    }
    std::string path = info.dli_fname;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cutting at the first dot also drops a version suffix: "/opt/libstreamora.so.1" gives
    // "/opt/streamora.ini". The size test below keeps a file named just "lib" from losing its
    // whole name.
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    if (name.rfind("lib", 0) == 0 && name.size() > 3) name.erase(0, 3);
    return folder + name + ".ini";
}
}  // namespace

std::string GetModuleIniPath() {
    {
        std::lock_guard<std::mutex> lock(g_pathLock);
        if (!g_overridePath.empty()) return g_overridePath;
    }
    // Worked out on the first call that finds no override, then kept for the life of the process.
    static const std::string path = ModuleIniPath();
    return path;
}

void SetModuleIniPathOverride(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_pathLock);
    g_overridePath = path;
}

int ReadConfigInt(const char* pszKey, int nDefault) {
    return static_cast<int>(GetPrivateProfileInt(kSection, pszKey, nDefault, GetModuleIniPath().c_str()));
}

int ConfigRealPlayStreamType(int nCallerType) {
    if (ReadConfigInt("RealPlayStreamEnable", 0) == 0) return nCallerType;
    return ReadConfigInt("RealPlayStreamType", 1);
}

bool ConfigRecSearchMBSize() {
    return ReadConfigInt("RecSearchMBSize", 0) != 0;
}

int ConfigPlaybackDelayMinMs() {
    const int nValue = ReadConfigInt("PlaybackDelayMinSecond", 10000);
    // Only negative values are raised: -1 gives 1000, while 0 to 999 pass through unchanged.
    if (nValue < 0) return 1000;
    if (nValue > 10000) return 10000;
    return nValue;
}

}  // namespace streamora
