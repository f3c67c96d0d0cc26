// A stand-in report plug-in of the VP_ interface that writes each call it receives into a log the tests read
// (VpProbe_Log). VP_PROBE_NO_INIT leaves out the required "VP_Initialize". Like the real plug-in it has no
// "VP_Test".

#include <cstdint>
#include <cstring>
#include <string>

#include "vessa/vessa_browser.h"

namespace {

std::string g_log;
int g_handle = 0;

void Note(const std::string& line) {
    g_log += line;
    g_log += '\n';
}

std::string Utf16ToAscii(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* VpProbe_Log() {
    return g_log.c_str();
}

extern "C" __attribute__((visibility("default"))) void VpProbe_Reset() {
    g_log.clear();
}

#ifndef VP_PROBE_NO_INIT
VP_EXPORT int VP_Initialize(void) {
    Note("Initialize");
    return 0;
}
#endif

VP_EXPORT int VP_UnInitialize(void) {
    Note("UnInitialize");
    return 0;
}

VP_EXPORT int VP_SetCompetence(int) {
    return 0;
}

VP_EXPORT int VP_SetThemePath(const char*) {
    return 0;
}

VP_EXPORT int VP_SetLangPath(const char* path) {
    Note(std::string("SetLangPath ") + (path != nullptr ? path : "(null)"));
    return 0;
}

VP_EXPORT int VP_SetURL(const char16_t* url, int kind) {
    Note("SetURL " + Utf16ToAscii(url) + " " + std::to_string(kind));
    return 1;
}

VP_EXPORT int VP_OpenHandle(HWND parent, VP_HANDLE* handle) {
    if (parent == nullptr || handle == nullptr) return 1;
    *handle = &g_handle;
    Note("OpenHandle");
    return 0;
}

VP_EXPORT int VP_CloseHandle(VP_HANDLE) {
    Note("CloseHandle");
    return 0;
}

VP_EXPORT int VP_MoveWnd(VP_HANDLE handle) {
    Note(handle == &g_handle ? "MoveWnd" : "MoveWnd other");
    return 0;
}

// The list's records are 856 bytes each; the IDNO text is at byte 4 of each.
VP_EXPORT int VP_SetDevList(VP_HANDLE, const void* data, int count) {
    std::string line = "SetDevList " + std::to_string(count) + (data == nullptr ? " null" : "");
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int i = 0; bytes != nullptr && i < count; ++i) {
        const char* idno = reinterpret_cast<const char*>(bytes + static_cast<size_t>(i) * 856 + 4);
        line += " " + std::string(idno, strnlen(idno, 32));
    }
    Note(line);
    return 1;
}

VP_EXPORT int VP_MSG(int code, int value, void*) {
    Note("MSG " + std::to_string(code) + " " + std::to_string(value));
    return 1;
}
