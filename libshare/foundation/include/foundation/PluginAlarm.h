#pragma once

#include <cstdint>

#include "foundation/PluginEntity.h"

// Holder of the outside alarm plug-in "sentrova". SV_Initialize is required; the other names may be
// missing. Every entry point answers 0 for success except SV_IsShowAlarm, whose non-zero result means the
// alarm is to be shown. Wrappers of unbound entry points answer 1, IsShowAlarm answers 0.
class CPluginAlarm : public CPluginEntity {
public:
    using PfnInitialize = int (*)();
    using PfnUnInitialize = int (*)();
    using PfnSetLangType = int (*)(int nLangIndex);
    using PfnIsShowAlarm = int (*)(const void* pAlarm);
    // (alarm record from offset 32, UTF-16 buffer, buffer size in bytes)
    using PfnGetAlarmText = int (*)(const void* pAlarm, char16_t* pBuffer, int nBufferBytes);
    // (alarm body after the 32-byte device id, 100-byte action block, extra output value)
    using PfnGetAlarmAction = int (*)(const void* pAlarm, void* pAction, int32_t* pValue);

    CPluginAlarm() = default;
    ~CPluginAlarm() override;

    int Initialize();
    int UnInitialize();
    int SetLangType(int nLangIndex);
    int IsShowAlarm(const void* pAlarm);
    int GetAlarmType(const void* pAlarm, char16_t* pBuffer, int nBufferBytes);
    int GetAlarmInfo(const void* pAlarm, char16_t* pBuffer, int nBufferBytes);
    int GetAlarmAction(const void* pAlarm, void* pAction, int32_t* pValue);

protected:
    int Bind() override;
    int Unbind() override;

private:
    PfnInitialize m_pfnInitialize = nullptr;
    PfnUnInitialize m_pfnUnInitialize = nullptr;
    PfnSetLangType m_pfnSetLangType = nullptr;
    PfnIsShowAlarm m_pfnIsShowAlarm = nullptr;
    PfnGetAlarmText m_pfnGetAlarmType = nullptr;
    PfnGetAlarmText m_pfnGetAlarmInfo = nullptr;
    PfnGetAlarmAction m_pfnGetAlarmAction = nullptr;
};
