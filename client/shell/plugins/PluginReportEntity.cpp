/*
 * Binds a plug-in library's exports by name and forwards calls to them. Bind fills one function
 * pointer per export, each wrapper tests its own pointer before calling, and Unbind clears them
 * all. The pointer to VP_Initialize also serves as the sign that the library is bound.
 */
#include "plugins/PluginReportEntity.h"

#include <string>

#include "foundation/StringUtil.h"

CPluginReportEntity::~CPluginReportEntity() {
    // Once the base destructor runs, a virtual call no longer reaches this override, so the
    // pointers are cleared here.
    Unbind();
}

int CPluginReportEntity::Bind() {
    // Looked up first, so that a library without it is dropped before other names are tried. The
    // later lookups are not checked: a missing export only makes its wrapper return 1.
    BindName("VP_Initialize", &m_initialize);
    if (m_initialize == nullptr) {
        Unload();
        return 1;
    }
    BindName("VP_UnInitialize", &m_unInitialize);
    BindName("VP_SetCompetence", &m_setCompetence);
    BindName("VP_SetThemePath", &m_setThemePath);
    BindName("VP_SetLangPath", &m_setLangPath);
    BindName("VP_OpenHandle", &m_openHandle);
    BindName("VP_CloseHandle", &m_closeHandle);
    BindName("VP_SetDevList", &m_setDevList);
    BindName("VP_MoveWnd", &m_moveWnd);
    BindName("VP_SetURL", &m_setURL);
    BindName("VP_MSG", &m_msg);
    BindName("VP_Test", &m_test);
    return 0;
}

// Only forgets the addresses and makes no call into the plug-in, so running it twice changes
// nothing.
int CPluginReportEntity::Unbind() {
    m_initialize = nullptr;
    m_unInitialize = nullptr;
    m_setCompetence = nullptr;
    m_setThemePath = nullptr;
    m_setLangPath = nullptr;
    m_openHandle = nullptr;
    m_closeHandle = nullptr;
    m_setDevList = nullptr;
    m_moveWnd = nullptr;
    m_setURL = nullptr;
    m_msg = nullptr;
    m_test = nullptr;
    return 0;
}

int CPluginReportEntity::Initialize() {
    return m_initialize != nullptr ? m_initialize() : 1;
}

int CPluginReportEntity::SetLangPath(const QString& path) {
    if (m_setLangPath == nullptr) return 1;
    // The converted text lives until this method returns, so the pointer handed over is good only
    // during the call.
    const std::string bytes = QStringToAnsi(path);
    return m_setLangPath(bytes.c_str());
}

int CPluginReportEntity::SetURL(const QString& url, int kind) {
    return m_setURL != nullptr ? m_setURL(reinterpret_cast<const char16_t*>(url.utf16()), kind) : 1;
}

int CPluginReportEntity::OpenHandle(HWND parent, VP_HANDLE* handle) {
    return m_openHandle != nullptr ? m_openHandle(parent, handle) : 1;
}

int CPluginReportEntity::MoveWnd(VP_HANDLE handle) {
    return m_moveWnd != nullptr ? m_moveWnd(handle) : 1;
}

int CPluginReportEntity::SetDevList(VP_HANDLE handle, const void* data, int count) {
    return m_setDevList != nullptr ? m_setDevList(handle, data, count) : 1;
}

int CPluginReportEntity::Msg(int code, int value, void* data) {
    return m_msg != nullptr ? m_msg(code, value, data) : 1;
}

void CPluginReportEntity::SetName(const QString& fileName) {
    // The first dot counts, not the last: "web.report.dll" gives "web".
    const qsizetype dot = fileName.indexOf(u'.');
    m_name = dot < 0 ? fileName : fileName.left(dot);
}
