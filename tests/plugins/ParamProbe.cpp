// A stand-in configuration plug-in for the parameter window's tests: on-line or file mode as the test sets
// it, the host's callbacks kept so the test can call them as a plug-in does, and a save that writes the
// test's text into the file the host names.

#include <cstdio>
#include <cstring>
#include <string>

#include "config/Mdvr.h"

namespace {
// ParamProbe_Setup fills the first five of these for the MDVR_ exports to answer with; the others
// record what the host passed in, for the tests to read.
int g_fileMode = 0;
int g_width = 0;
int g_height = 0;
int g_saveResult = 0;
std::string g_saveText;
std::string g_displayed;
std::string g_savedPath;
// -1 means no save has come since the last setup.
int g_savedFlag = -1;
int g_saves = 0;
ParamCallback g_param = nullptr;
CfgFileCallback g_file = nullptr;
void* g_user = nullptr;
}  // namespace

// Clears the records and also drops the callbacks, so a setup made after MDVR_SetConfigFunction
// leaves ParamProbe_Request and ParamProbe_File answering -1 until the host registers again.
MDVR_EXPORT void ParamProbe_Setup(int fileMode, int width, int height, int saveResult, const char* saveText) {
    g_fileMode = fileMode;
    g_width = width;
    g_height = height;
    g_saveResult = saveResult;
    g_saveText = saveText != nullptr ? saveText : "";
    g_displayed.clear();
    g_savedPath.clear();
    g_savedFlag = -1;
    g_saves = 0;
    g_param = nullptr;
    g_file = nullptr;
    g_user = nullptr;
}
// Passes back the user pointer the host registered, as its callback expects; -1 says there is no
// callback.
MDVR_EXPORT int ParamProbe_Request(int type, ParamBuf* request, ParamBuf* reply) {
    return g_param != nullptr ? g_param(type, request, reply, g_user) : -1;
}
MDVR_EXPORT int ParamProbe_File(int import, const char* path) {
    return g_file != nullptr ? g_file(import, path, g_user) : -1;
}
// The pointer refers to the probe's own string, so it is good only until the next setup or display
// call.
MDVR_EXPORT const char* ParamProbe_Displayed() {
    return g_displayed.c_str();
}
MDVR_EXPORT const char* ParamProbe_SavedPath() {
    return g_savedPath.c_str();
}
MDVR_EXPORT int ParamProbe_SavedFlag() {
    return g_savedFlag;
}
MDVR_EXPORT int ParamProbe_Saves() {
    return g_saves;
}

MDVR_EXPORT int MDVR_SetLangPath(const char*) {
    return 1;
}
MDVR_EXPORT int MDVR_GetDisplayWidth() {
    return g_width;
}
MDVR_EXPORT int MDVR_GetDisplayHeight() {
    return g_height;
}
MDVR_EXPORT void MDVR_SetConfigFunction(ParamCallback param, CfgFileCallback file, void* user) {
    g_param = param;
    g_file = file;
    g_user = user;
}
MDVR_EXPORT int MDVR_DisplayConfig(HWND, const char* text) {
    // "(null)" keeps a null text apart from an empty one and from no call at all, which both read
    // as "".
    g_displayed = text != nullptr ? text : "(null)";
    return 1;
}
MDVR_EXPORT int MDVR_DllPreTranslateMessage(MSG*) {
    return 0;
}
MDVR_EXPORT int MDVR_ActivePage() {
    return 1;
}
MDVR_EXPORT int MDVR_SaveLocalCfgFile(const char* path, int flag) {
    // The call is recorded before the outcome is decided, so saves set up to fail are counted too.
    ++g_saves;
    g_savedPath = path != nullptr ? path : "";
    g_savedFlag = flag;
    // A result of 0 plays the failed or declined save: the host's file stays untouched.
    if (g_saveResult != 0 && path != nullptr) {
        if (FILE* f = std::fopen(path, "wb")) {
            std::fwrite(g_saveText.data(), 1, g_saveText.size(), f);
            std::fclose(f);
        }
    }
    return g_saveResult;
}
MDVR_EXPORT int MDVR_SetDevChannelNum(int count) {
    return count;
}
MDVR_EXPORT int MDVR_IsLoadConfigFile() {
    return g_fileMode;
}
