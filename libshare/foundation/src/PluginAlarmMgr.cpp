/*
 * Owns the alarm plugin and loads it on first use. Every query goes through Load, which creates,
 * initializes and sets the language of the plugin once; Release undoes this, and a later query
 * loads it again.
 */
#include "foundation/PluginAlarmMgr.h"

#include "foundation/FileUtil.h"
#include "foundation/LangMgr.h"

CPluginAlarmMgr g_PluginAlarmMgr;

CPluginAlarmMgr::~CPluginAlarmMgr() {
    Release();
}

CPluginAlarm* CPluginAlarmMgr::Load() {
    // The object is kept even if the library could not be loaded, so the attempt is not repeated
    // and queries get the wrappers' fallback values.
    if (m_plugin) return m_plugin.get();
    m_plugin = std::make_unique<CPluginAlarm>();
    m_plugin->Load(GetAppDir() + QStringLiteral("/sentrova_%1.dll").arg(kPluginType));
    m_plugin->Initialize();
    m_plugin->SetLangType(m_pfnLang ? m_pfnLang() : g_LangMgr.GetCurLang());
    return m_plugin.get();
}

int CPluginAlarmMgr::SetLangType(int nLangIndex) {
    return Load()->SetLangType(nLangIndex);
}

int CPluginAlarmMgr::IsShowAlarm(const void* pAlarm) {
    return Load()->IsShowAlarm(pAlarm);
}

bool CPluginAlarmMgr::GetAlarmType(const void* pAlarm, char16_t* pBuffer, int nBufferBytes) {
    // The plugin reports success as 0; an absent function gives 1 and therefore false.
    return Load()->GetAlarmType(pAlarm, pBuffer, nBufferBytes) == 0;
}

bool CPluginAlarmMgr::GetAlarmInfo(const void* pAlarm, char16_t* pBuffer, int nBufferBytes) {
    return Load()->GetAlarmInfo(pAlarm, pBuffer, nBufferBytes) == 0;
}

bool CPluginAlarmMgr::GetAlarmAction(const void* pAlarm, void* pAction, int32_t* pValue) {
    return Load()->GetAlarmAction(pAlarm, pAction, pValue) == 0;
}

void CPluginAlarmMgr::Release() {
    if (!m_plugin) return;
    // Must precede Unload, which clears the pointer this call needs.
    m_plugin->UnInitialize();
    m_plugin->Unload();
    m_plugin.reset();
}
