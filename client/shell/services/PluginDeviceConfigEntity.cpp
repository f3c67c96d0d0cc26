/*
 * Looks up a plug-in library's functions by name, keeps their addresses, and forwards each wrapper
 * call through them. Bind fills the pointers and Unbind clears them. Each wrapper tests its own
 * pointer first, so it can be called before loading, after unloading, or on a library that lacks
 * that function. Texts pass through AnsiArgument, which holds the converted bytes for the length
 * of one call.
 */
#include "services/PluginDeviceConfigEntity.h"

#include <string>

#include "foundation/StringUtil.h"

namespace {

// Texts of this many characters or more go over as a null pointer, as they always have.
constexpr qsizetype kMaxTextChars = 1073741823;

// The 8-bit form of text, or nothing for a null or oversized text.
struct AnsiArgument {
    // Null and empty differ here: QString() reaches the plug-in as a null pointer, QString("") as
    // a pointer to an empty string. The size is tested before the conversion, so an oversized text
    // is never converted.
    explicit AnsiArgument(const QString& text) : present(!text.isNull() && text.size() < kMaxTextChars) {
        if (present) bytes = QStringToAnsi(text);
    }
    // The pointer belongs to bytes and dies with this object, so callers keep the argument in a
    // named local until the plug-in has returned.
    const char* Get() const { return present ? bytes.c_str() : nullptr; }

    bool present;
    std::string bytes;
};

}  // namespace

// The base destructor can no longer reach this class's Unbind override, so the pointers are
// cleared here.
CPluginDeviceConfigEntity::~CPluginDeviceConfigEntity() {
    Unbind();
}

// Returns 0 when the library is usable and 1 when the required function is missing; in that case
// the other nine are not looked up. A missing optional function is no failure: only its own
// wrapper goes quiet.
int CPluginDeviceConfigEntity::Bind() {
    BindName("MDVR_SetConfigFunction", &m_setConfigFunction);
    if (m_setConfigFunction == nullptr) {
        Unload();
        return 1;
    }
    BindName("MDVR_IsLoadConfigFile", &m_isLoadConfigFile);
    BindName("MDVR_GetDisplayWidth", &m_getDisplayWidth);
    BindName("MDVR_GetDisplayHeight", &m_getDisplayHeight);
    BindName("MDVR_SetLangPath", &m_setLangPath);
    BindName("MDVR_DisplayConfig", &m_displayConfig);
    BindName("MDVR_DllPreTranslateMessage", &m_dllPreTranslateMessage);
    BindName("MDVR_ActivePage", &m_activePage);
    BindName("MDVR_SaveLocalCfgFile", &m_saveLocalCfgFile);
    // Only the plain name: a library that has it only decorated is taken as not having it.
    BindName("MDVR_SetDevChannelNum", &m_setDevChannelNum);
    return 0;
}

// The addresses point into the library's code and must not outlive it. Clearing them also makes
// IsBound() false.
int CPluginDeviceConfigEntity::Unbind() {
    m_setConfigFunction = nullptr;
    m_isLoadConfigFile = nullptr;
    m_getDisplayWidth = nullptr;
    m_getDisplayHeight = nullptr;
    m_setLangPath = nullptr;
    m_displayConfig = nullptr;
    m_dllPreTranslateMessage = nullptr;
    m_activePage = nullptr;
    m_saveLocalCfgFile = nullptr;
    m_setDevChannelNum = nullptr;
    return 0;
}

// A 0 may be the plug-in's own answer or mean that the function is not bound; the result alone
// does not tell which. The same holds for the other wrappers that return int.
int CPluginDeviceConfigEntity::IsLoadConfigFile() {
    return m_isLoadConfigFile != nullptr ? m_isLoadConfigFile() : 0;
}

int CPluginDeviceConfigEntity::GetDisplayWidth() {
    return m_getDisplayWidth != nullptr ? m_getDisplayWidth() : 0;
}

int CPluginDeviceConfigEntity::GetDisplayHeight() {
    return m_getDisplayHeight != nullptr ? m_getDisplayHeight() : 0;
}

int CPluginDeviceConfigEntity::ActivePage() {
    return m_activePage != nullptr ? m_activePage() : 0;
}

void CPluginDeviceConfigEntity::SetConfigFunction(ParamCallback param, CfgFileCallback file, void* user) {
    if (m_setConfigFunction != nullptr) m_setConfigFunction(param, file, user);
}

// The pointer test comes first, so no text is converted for a function that is not there.
int CPluginDeviceConfigEntity::SetLangPath(const QString& path) {
    if (m_setLangPath == nullptr) return 0;
    const AnsiArgument file(path);
    return m_setLangPath(file.Get());
}

int CPluginDeviceConfigEntity::DisplayConfig(HWND window, const QString& text) {
    if (m_displayConfig == nullptr) return 0;
    const AnsiArgument argument(text);
    return m_displayConfig(window, argument.Get());
}

int CPluginDeviceConfigEntity::SaveLocalCfgFile(const QString& fileName, int flag) {
    if (m_saveLocalCfgFile == nullptr) return 0;
    const AnsiArgument file(fileName);
    return m_saveLocalCfgFile(file.Get(), flag);
}

int CPluginDeviceConfigEntity::DllPreTranslateMessage(MSG* message) {
    return m_dllPreTranslateMessage != nullptr ? m_dllPreTranslateMessage(message) : 0;
}

int CPluginDeviceConfigEntity::SetDevChannelNum(int count) {
    return m_setDevChannelNum != nullptr ? m_setDevChannelNum(count) : 0;
}
