#pragma once

#include <cstdint>
#include <memory>

#include "foundation/PluginAlarm.h"
#include "foundation/StaticObject.h"

// Owner of the alarm plug-in, loaded on the first use of any operation from "sentrova_5.dll" (the ".so")
// in the program folder, initialised and told the current language. The plug-in object stays even when
// the file is missing, so loading is tried once per run. UI thread only; the lazy load is not guarded.
class CPluginAlarmMgr : public CStaticObject<CPluginAlarmMgr> {
public:
    static constexpr int kPluginType = 5;

    CPluginAlarmMgr() = default;
    ~CPluginAlarmMgr() override;

    int SetLangType(int nLangIndex);
    // Non-zero when the plug-in claims the alarm and wants it shown; 0 without a plug-in.
    int IsShowAlarm(const void* pAlarm);
    // True when the plug-in's call returned 0.
    bool GetAlarmType(const void* pAlarm, char16_t* pBuffer, int nBufferBytes);
    bool GetAlarmInfo(const void* pAlarm, char16_t* pBuffer, int nBufferBytes);
    bool GetAlarmAction(const void* pAlarm, void* pAction, int32_t* pValue);
    // UnInitialize and unload the plug-in and drop the object (also done at exit); the next use loads again.
    void Release();

    // Where the current language index comes from; null (the default) asks CLangMgr::GetCurLang.
    using LangSource = int (*)();
    void SetLangSource(LangSource pfn) { m_pfnLang = pfn; }

    // The plug-in object, null before the first use.
    CPluginAlarm* GetPlugin() const { return m_plugin.get(); }

private:
    CPluginAlarm* Load();

    std::unique_ptr<CPluginAlarm> m_plugin;
    LangSource m_pfnLang = nullptr;
};

// The one manager of the program, built with the static start-up.
extern CPluginAlarmMgr g_PluginAlarmMgr;
