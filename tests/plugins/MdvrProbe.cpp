// A stand-in configuration plug-in for the host's tests: answers every MDVR_ export with a recognisable value
// and counts the language-path calls. Built three times: complete, without the required
// MDVR_SetConfigFunction (MDVR_PROBE_NO_CONFIG), and with the channel setter only under a decorated name
// (MDVR_PROBE_DECORATED).

#include <cstring>
#include <string>

#include "config/Mdvr.h"

namespace {
int g_langCalls = 0;
std::string g_langPath;
}  // namespace

MDVR_EXPORT int MdvrProbe_LangCalls() {
    return g_langCalls;
}
MDVR_EXPORT const char* MdvrProbe_LastLangPath() {
    return g_langPath.c_str();
}

MDVR_EXPORT int MDVR_SetLangPath(const char* file) {
    ++g_langCalls;
    g_langPath = file != nullptr ? file : "(null)";
    return 1;
}
MDVR_EXPORT int MDVR_GetDisplayWidth() {
    return 321;
}
MDVR_EXPORT int MDVR_GetDisplayHeight() {
    return 123;
}
#ifndef MDVR_PROBE_NO_CONFIG
MDVR_EXPORT void MDVR_SetConfigFunction(ParamCallback, CfgFileCallback, void*) {}
#endif
MDVR_EXPORT int MDVR_DisplayConfig(HWND, const char* text) {
    return text != nullptr ? static_cast<int>(std::strlen(text)) : -1;
}
MDVR_EXPORT int MDVR_DllPreTranslateMessage(MSG* message) {
    return message != nullptr && message->wParam == 9 ? 1 : 0;
}
MDVR_EXPORT int MDVR_ActivePage() {
    return 1;
}
MDVR_EXPORT int MDVR_SaveLocalCfgFile(const char*, int flag) {
    return flag + 10;
}
#ifdef MDVR_PROBE_DECORATED
extern "C" __attribute__((visibility("default"))) int DecoratedSetDevChannelNum(int count) __asm__(
    "_MDVR_SetDevChannelNum$4");
int DecoratedSetDevChannelNum(int count) {
    return count;
}
#else
MDVR_EXPORT int MDVR_SetDevChannelNum(int count) {
    return count;
}
#endif
MDVR_EXPORT int MDVR_IsLoadConfigFile() {
    return 7;
}
