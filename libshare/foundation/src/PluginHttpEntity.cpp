/*
 * Forwards calls to a plugin library that sits in the application's folder, through function
 * pointers looked up by export name. Bind fills the pointers and Unbind sets them back to null, so
 * the wrapper methods reach the library only between the two. A wrapper whose pointer is null
 * returns 1 instead of calling, which lets callers use the shared g_PluginHttpEntity even when
 * nothing is bound.
 */
#include "foundation/PluginHttpEntity.h"

#include "foundation/FileUtil.h"

CPluginHttpEntity g_PluginHttpEntity;

CPluginHttpEntity::~CPluginHttpEntity() {
    // Done here and not left to a base class: once this destructor has finished, a virtual call
    // can no longer reach this class's overrides.
    Unload();
}

int CPluginHttpEntity::LoadFromProgramFolder() {
    return Load(GetAppDir() + QStringLiteral("webquill.dll"));
}

// Returns 0 on success and 1 when HTTP_Initialize is absent. The casts are unchecked, so each Pfn
// type must match the signature of the export it is paired with.
int CPluginHttpEntity::Bind() {
    m_pfnInitialize = reinterpret_cast<PfnInitialize>(Lookup("HTTP_Initialize"));
    // This is the one export that Bind insists on. Without it the failure is logged and the
    // library is given up again, before the other pointers are looked up.
    if (m_pfnInitialize == nullptr) {
        LogMissing("HTTP_Initialize");
        Unload();
        return 1;
    }
    // From here on a missing export is neither logged nor an error: its pointer stays null and
    // Bind still returns 0.
    m_pfnUnInitialize = reinterpret_cast<PfnUnInitialize>(Lookup("HTTP_UnInitialize"));
    m_pfnOpenLineInfo = reinterpret_cast<PfnOpenLineInfo>(Lookup("HTTP_OpenLineInfo"));
    m_pfnCloseLineInfo = reinterpret_cast<PfnCloseLineInfo>(Lookup("HTTP_CloseLineInfo"));
    m_pfnSetLineGPSInfoCB = reinterpret_cast<PfnSetLineGPSInfoCB>(Lookup("HTTP_SetLineGPSInfoCB"));
    m_pfnSetGetLineMsgCB = reinterpret_cast<PfnSetGetLineMsgCB>(Lookup("HTTP_SetGetLineMsgCB"));
    m_pfnGetLineGPSInfoEx = reinterpret_cast<PfnGetLineGPSInfoEx>(Lookup("HTTP_GetLineGPSInfoEx"));
    m_pfnSetGetStartEndPointCB = reinterpret_cast<PfnSetGetStartEndPointCB>(Lookup("HTTP_SetGetStartEndPointCB"));
    m_pfnGetStartPoint = reinterpret_cast<PfnGetStartPoint>(Lookup("HTTP_GetStartPoint"));
    m_pfnGetEndPoint = reinterpret_cast<PfnGetEndPoint>(Lookup("HTTP_GetEndPoint"));
    m_pfnSetVehicleTypeCB = reinterpret_cast<PfnSetVehicleTypeCB>(Lookup("HTTP_SetVehicleTypeCB"));
    m_pfnGetVehicleType = reinterpret_cast<PfnGetVehicleType>(Lookup("HTTP_GetVehicleType"));
    return 0;
}

// Has to name every pointer that Bind sets; one left out would keep pointing into the library
// after it is unloaded.
int CPluginHttpEntity::Unbind() {
    m_pfnInitialize = nullptr;
    m_pfnUnInitialize = nullptr;
    m_pfnOpenLineInfo = nullptr;
    m_pfnCloseLineInfo = nullptr;
    m_pfnSetLineGPSInfoCB = nullptr;
    m_pfnSetGetLineMsgCB = nullptr;
    m_pfnGetLineGPSInfoEx = nullptr;
    m_pfnSetGetStartEndPointCB = nullptr;
    m_pfnGetStartPoint = nullptr;
    m_pfnGetEndPoint = nullptr;
    m_pfnSetVehicleTypeCB = nullptr;
    m_pfnGetVehicleType = nullptr;
    return 0;
}

// A result of 1 may come from the library or mean that the export is not bound; the other wrappers
// below share this convention.
int CPluginHttpEntity::OpenLineInfo(int* pHandle) {
    return m_pfnOpenLineInfo ? m_pfnOpenLineInfo(pHandle) : 1;
}

int CPluginHttpEntity::CloseLineInfo(int nHandle) {
    return m_pfnCloseLineInfo ? m_pfnCloseLineInfo(nHandle) : 1;
}

int CPluginHttpEntity::SetLineGPSInfoCB(int nHandle, void* pUser, LineGPSInfoCB pfn) {
    return m_pfnSetLineGPSInfoCB ? m_pfnSetLineGPSInfoCB(nHandle, pUser, pfn) : 1;
}

int CPluginHttpEntity::SetGetLineMsgCB(int nHandle, void* pUser, GetLineMsgCB pfn) {
    return m_pfnSetGetLineMsgCB ? m_pfnSetGetLineMsgCB(nHandle, pUser, pfn) : 1;
}

int CPluginHttpEntity::SetGetStartEndPointCB(int nHandle, void* pUser, GetStartEndPointCB pfn) {
    return m_pfnSetGetStartEndPointCB ? m_pfnSetGetStartEndPointCB(nHandle, pUser, pfn) : 1;
}

int CPluginHttpEntity::GetStartPoint(int nHandle) {
    return m_pfnGetStartPoint ? m_pfnGetStartPoint(nHandle) : 1;
}

int CPluginHttpEntity::GetEndPoint(int nHandle) {
    return m_pfnGetEndPoint ? m_pfnGetEndPoint(nHandle) : 1;
}

int CPluginHttpEntity::SetVehicleTypeCB(int nHandle, void* pUser, VehicleTypeCB pfn) {
    return m_pfnSetVehicleTypeCB ? m_pfnSetVehicleTypeCB(nHandle, pUser, pfn) : 1;
}

int CPluginHttpEntity::GetVehicleType(int nHandle) {
    return m_pfnGetVehicleType ? m_pfnGetVehicleType(nHandle) : 1;
}
