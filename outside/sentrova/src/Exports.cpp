/*
 * Answers the program's alarm plug-in calls with fixed results: the show query returns 0 and the
 * type, info and action queries return 1. The start flag and language index are kept in atomics
 * and influence none of these answers.
 */
#include <atomic>

#include "sentrova/sentrova.h"

namespace sentrova {
namespace {
std::atomic<bool> g_started{false};
std::atomic<int> g_langIndex{0};
}  // namespace
}  // namespace sentrova

SENTROVA_API int SV_Initialize(void) {
    sentrova::g_started = true;
    return 0;
}

SENTROVA_API int SV_UnInitialize(void) {
    sentrova::g_started = false;
    return 0;
}

SENTROVA_API int SV_SetLangType(int nLangIndex) {
    // A refused index leaves the earlier language in place.
    if (nLangIndex < 0) return 1;
    sentrova::g_langIndex = nLangIndex;
    return 0;
}

// No alarm type is defined by this build: every alarm belongs to the program.
SENTROVA_API int SV_IsShowAlarm(const void* /*pAlarm*/) {
    return 0;
}

// Returns without touching pBuffer, whatever the arguments.
SENTROVA_API int SV_GetAlarmType(const void* pAlarm, char16_t* pBuffer, int nBufferBytes) {
    (void)pAlarm;
    (void)pBuffer;
    (void)nBufferBytes;
    return 1;
}

SENTROVA_API int SV_GetAlarmInfo(const void* pAlarm, char16_t* pBuffer, int nBufferBytes) {
    (void)pAlarm;
    (void)pBuffer;
    (void)nBufferBytes;
    return 1;
}

SENTROVA_API int SV_GetAlarmAction(const void* pAlarm, void* pAction, int32_t* pValue) {
    (void)pAlarm;
    (void)pAction;
    (void)pValue;
    return 1;
}
