/*
 * Forwards alarm queries to the functions of a plugin library. The base class loads the library
 * and calls Bind, which looks up the exported names; Unbind clears the pointers when the library
 * goes. Each wrapper tests its own pointer and returns a fixed value when the function is absent,
 * so calls are possible without a loaded library.
 */
#include "foundation/PluginAlarm.h"

CPluginAlarm::~CPluginAlarm() {
    // Called here because in the base destructor the virtual Unbind would no longer reach this
    // class.
    Unload();
}

int CPluginAlarm::Bind() {
    m_pfnInitialize = reinterpret_cast<PfnInitialize>(Lookup("SV_Initialize"));
    if (m_pfnInitialize == nullptr) {
        LogMissing("SV_Initialize");
        // Frees the library and, through Unbind, resets the pointers.
        Unload();
        return 1;
    }
    // From here on the names are optional: a failed lookup leaves a null pointer and Bind still
    // succeeds.
    m_pfnUnInitialize = reinterpret_cast<PfnUnInitialize>(Lookup("SV_UnInitialize"));
    m_pfnSetLangType = reinterpret_cast<PfnSetLangType>(Lookup("SV_SetLangType"));
    m_pfnIsShowAlarm = reinterpret_cast<PfnIsShowAlarm>(Lookup("SV_IsShowAlarm"));
    m_pfnGetAlarmType = reinterpret_cast<PfnGetAlarmText>(Lookup("SV_GetAlarmType"));
    m_pfnGetAlarmInfo = reinterpret_cast<PfnGetAlarmText>(Lookup("SV_GetAlarmInfo"));
    m_pfnGetAlarmAction = reinterpret_cast<PfnGetAlarmAction>(Lookup("SV_GetAlarmAction"));
    return 0;
}

int CPluginAlarm::Unbind() {
    // Once the library is freed these addresses are no longer valid, so none may be kept.
    m_pfnInitialize = nullptr;
    m_pfnUnInitialize = nullptr;
    m_pfnSetLangType = nullptr;
    m_pfnIsShowAlarm = nullptr;
    m_pfnGetAlarmType = nullptr;
    m_pfnGetAlarmInfo = nullptr;
    m_pfnGetAlarmAction = nullptr;
    return 0;
}

int CPluginAlarm::Initialize() {
    return m_pfnInitialize ? m_pfnInitialize() : 1;
}

int CPluginAlarm::UnInitialize() {
    return m_pfnUnInitialize ? m_pfnUnInitialize() : 1;
}

int CPluginAlarm::SetLangType(int nLangIndex) {
    return m_pfnSetLangType ? m_pfnSetLangType(nLangIndex) : 1;
}

int CPluginAlarm::IsShowAlarm(const void* pAlarm) {
    // Falls back to 0 where the other wrappers give 1, since this value is an answer and not an
    // error code.
    return m_pfnIsShowAlarm ? m_pfnIsShowAlarm(pAlarm) : 0;
}

int CPluginAlarm::GetAlarmType(const void* pAlarm, char16_t* pBuffer, int nBufferBytes) {
    return m_pfnGetAlarmType ? m_pfnGetAlarmType(pAlarm, pBuffer, nBufferBytes) : 1;
}

int CPluginAlarm::GetAlarmInfo(const void* pAlarm, char16_t* pBuffer, int nBufferBytes) {
    return m_pfnGetAlarmInfo ? m_pfnGetAlarmInfo(pAlarm, pBuffer, nBufferBytes) : 1;
}

int CPluginAlarm::GetAlarmAction(const void* pAlarm, void* pAction, int32_t* pValue) {
    return m_pfnGetAlarmAction ? m_pfnGetAlarmAction(pAlarm, pAction, pValue) : 1;
}
