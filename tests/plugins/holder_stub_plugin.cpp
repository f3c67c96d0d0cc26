// A tiny stand-in library for the plug-in holder tests. Built in several variants: HOLDER_HTTP exports the
// bus-line names, HOLDER_ALARM the alarm plug-in names; HOLDER_OMIT_INIT leaves out the required
// initialise name and HOLDER_OMIT_OPTIONAL one optional name.

#include <cstdint>

// C linkage keeps the names unmangled, so they can be looked up as plain text, and default
// visibility exports them even in a build that hides symbols.
#define HOLDER_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef HOLDER_HTTP
using PointCB = void (*)(int, const char*, void*);

namespace {
// Set by HTTP_SetGetStartEndPointCB and used by both the start and the end point requests.
PointCB g_pointCB = nullptr;
void* g_pointUser = nullptr;
}  // namespace

#ifndef HOLDER_OMIT_INIT
HOLDER_EXPORT int HTTP_Initialize(const char*) {
    return 0;
}
#endif
HOLDER_EXPORT int HTTP_UnInitialize() {
    return 0;
}
HOLDER_EXPORT int HTTP_OpenLineInfo(int* pHandle) {
    *pHandle = 42;
    return 0;
}
// Accepts only the 42 that HTTP_OpenLineInfo gave out, so a holder that passes on a wrong handle
// gets 1.
HOLDER_EXPORT int HTTP_CloseLineInfo(int nHandle) {
    return nHandle == 42 ? 0 : 1;
}
HOLDER_EXPORT int HTTP_SetLineGPSInfoCB(int, void*, void*) {
    return 0;
}
HOLDER_EXPORT int HTTP_SetGetLineMsgCB(int, void*, void*) {
    return 0;
}
HOLDER_EXPORT int HTTP_GetLineGPSInfoEx(int, const char*) {
    return 0;
}
// The user pointer comes before the function here, but the callback receives it last.
HOLDER_EXPORT int HTTP_SetGetStartEndPointCB(int, void* pUser, PointCB pfn) {
    g_pointCB = pfn;
    g_pointUser = pUser;
    return 0;
}
HOLDER_EXPORT int HTTP_GetStartPoint(int) {
    // The callback runs before this function returns, with 0 for the start point; HTTP_GetEndPoint
    // passes 1.
    if (g_pointCB) g_pointCB(0, "stub start", g_pointUser);
    return 0;
}
#ifndef HOLDER_OMIT_OPTIONAL
HOLDER_EXPORT int HTTP_GetEndPoint(int) {
    if (g_pointCB) g_pointCB(1, "stub end", g_pointUser);
    return 0;
}
#endif
HOLDER_EXPORT int HTTP_SetVehicleTypeCB(int, void*, void*) {
    return 0;
}
HOLDER_EXPORT int HTTP_GetVehicleType(int) {
    return 0;
}
#endif

#ifdef HOLDER_ALARM
#ifndef HOLDER_OMIT_INIT
HOLDER_EXPORT int SV_Initialize() {
    return 0;
}
#endif
HOLDER_EXPORT int SV_UnInitialize() {
    return 0;
}
HOLDER_EXPORT int SV_SetLangType(int) {
    return 0;
}
// Claims alarms whose first body byte is 200.
HOLDER_EXPORT int SV_IsShowAlarm(const void* pAlarm) {
    return static_cast<const unsigned char*>(pAlarm)[0] == 200 ? 1 : 0;
}
HOLDER_EXPORT int SV_GetAlarmType(const void*, char16_t* pBuffer, int nBufferBytes) {
    const char16_t text[] = u"Stub type";
    // The size is in bytes, not characters: "Stub type" with its terminator is 10 units of 2
    // bytes, so 20 bytes suffice, while 19 give 1 and leave the buffer untouched.
    if (nBufferBytes < static_cast<int>(sizeof(text))) return 1;
    for (unsigned i = 0; i < sizeof(text) / sizeof(text[0]); ++i) pBuffer[i] = text[i];
    return 0;
}
// Always answers 1 and writes nothing, so the caller's buffer keeps what it held.
HOLDER_EXPORT int SV_GetAlarmInfo(const void*, char16_t*, int) {
    return 1;
}
#ifndef HOLDER_OMIT_OPTIONAL
HOLDER_EXPORT int SV_GetAlarmAction(const void*, void* pAction, int32_t* pValue) {
    // Only the first byte of the action is written; the rest stays as the caller left it.
    static_cast<unsigned char*>(pAction)[0] = 3;
    *pValue = 9;
    return 0;
}
#endif
#endif
