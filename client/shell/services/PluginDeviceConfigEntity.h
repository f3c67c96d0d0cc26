#pragma once

// One loaded configuration plug-in library with its ten bound MDVR_ functions. "MDVR_SetConfigFunction" is
// required: without it the library is unloaded again at once. Every wrapper whose function is not bound does
// nothing and returns 0, so a missing or unusable library leaves the parameter window on its own path.
// UI thread only.

#include <QString>

#include "config/Mdvr.h"
#include "foundation/PluginEntity.h"

class CPluginDeviceConfigEntity : public CPluginEntity {
public:
    CPluginDeviceConfigEntity() = default;
    ~CPluginDeviceConfigEntity() override;

    int IsLoadConfigFile();
    int GetDisplayWidth();
    int GetDisplayHeight();
    int ActivePage();
    void SetConfigFunction(ParamCallback param, CfgFileCallback file, void* user);
    // The texts go to the plug-in as 8-bit text in the thread code page; a null text as a null pointer.
    int SetLangPath(const QString& path);
    int DisplayConfig(HWND window, const QString& text);
    int SaveLocalCfgFile(const QString& fileName, int flag);
    // Non-zero: the plug-in consumed the message.
    int DllPreTranslateMessage(MSG* message);
    int SetDevChannelNum(int count);

    // Whether the required export was bound (the library is usable).
    bool IsBound() const { return m_setConfigFunction != nullptr; }

protected:
    int Bind() override;
    int Unbind() override;

private:
    decltype(&MDVR_SetConfigFunction) m_setConfigFunction = nullptr;
    decltype(&MDVR_IsLoadConfigFile) m_isLoadConfigFile = nullptr;
    decltype(&MDVR_GetDisplayWidth) m_getDisplayWidth = nullptr;
    decltype(&MDVR_GetDisplayHeight) m_getDisplayHeight = nullptr;
    decltype(&MDVR_SetLangPath) m_setLangPath = nullptr;
    decltype(&MDVR_DisplayConfig) m_displayConfig = nullptr;
    decltype(&MDVR_DllPreTranslateMessage) m_dllPreTranslateMessage = nullptr;
    decltype(&MDVR_ActivePage) m_activePage = nullptr;
    decltype(&MDVR_SaveLocalCfgFile) m_saveLocalCfgFile = nullptr;
    decltype(&MDVR_SetDevChannelNum) m_setDevChannelNum = nullptr;
};
