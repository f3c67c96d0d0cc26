#pragma once

// One loaded report plug-in library of the VP_ interface (the web-browser plug-in) with its twelve bound names.
// "VP_Initialize" is required: without it the library is unloaded again at once. "VP_Test" is looked up too,
// though no plug-in exports it and nothing calls it. Each of the seven wrappers passes its arguments through
// and returns the export's result, or 1 when that export is not bound. UI thread only.

#include <QString>

#include "foundation/PluginEntity.h"
#include "vessa/vessa_browser.h"

class CPluginReportEntity : public CPluginEntity {
public:
    CPluginReportEntity() = default;
    ~CPluginReportEntity() override;

    int Initialize();
    // The path goes over as 8-bit text in the thread code page.
    int SetLangPath(const QString& path);
    int SetURL(const QString& url, int kind);
    int OpenHandle(HWND parent, VP_HANDLE* handle);
    int MoveWnd(VP_HANDLE handle);
    int SetDevList(VP_HANDLE handle, const void* data, int count);
    int Msg(int code, int value, void* data);

    // The plug-in's name: the file name up to its first "." (the whole name without one).
    void SetName(const QString& fileName);
    QString GetName() const { return m_name; }

    bool IsBound() const { return m_initialize != nullptr; }
    bool HasTest() const { return m_test != nullptr; }

protected:
    int Bind() override;
    int Unbind() override;

private:
    decltype(&VP_Initialize) m_initialize = nullptr;
    decltype(&VP_UnInitialize) m_unInitialize = nullptr;
    decltype(&VP_SetCompetence) m_setCompetence = nullptr;
    decltype(&VP_SetThemePath) m_setThemePath = nullptr;
    decltype(&VP_SetLangPath) m_setLangPath = nullptr;
    decltype(&VP_OpenHandle) m_openHandle = nullptr;
    decltype(&VP_CloseHandle) m_closeHandle = nullptr;
    decltype(&VP_SetDevList) m_setDevList = nullptr;
    decltype(&VP_MoveWnd) m_moveWnd = nullptr;
    decltype(&VP_SetURL) m_setURL = nullptr;
    decltype(&VP_MSG) m_msg = nullptr;
    void (*m_test)() = nullptr;
    QString m_name;
};
