#pragma once

#include <QString>

#include "foundation/PluginEntity.h"
#include "foundation/StaticObject.h"

// Holder of the bus-line HTTP service library "webquill" (loaded at start-up only in the KEMB variant,
// feature bit 15). HTTP_Initialize is required; every other name may be missing. Each wrapper returns 1
// when its entry point is not bound, else the entry point's result. Requests deliver their results through
// the registered callbacks before HTTP_CloseLineInfo returns; texts are in the ANSI code page.
class CPluginHttpEntity : public CPluginEntity, public CStaticObject<CPluginHttpEntity> {
public:
    // Callbacks handed to the library (user pointer last).
    using LineGPSInfoCB = void (*)(const void* pStation, void* pUser);  // 1312-byte station record
    using GetLineMsgCB = void (*)(int nMsg, int nValue, void* pUser);
    using GetStartEndPointCB = void (*)(int nKind, const char* pszName, void* pUser);
    using VehicleTypeCB = void (*)(const char* pszName, void* pUser);

    // The library's entry points.
    using PfnInitialize = int (*)(const char* pszBaseUrl);
    using PfnUnInitialize = int (*)();
    using PfnOpenLineInfo = int (*)(int* pHandle);
    using PfnCloseLineInfo = int (*)(int nHandle);
    using PfnSetLineGPSInfoCB = int (*)(int nHandle, void* pUser, LineGPSInfoCB pfn);
    using PfnSetGetLineMsgCB = int (*)(int nHandle, void* pUser, GetLineMsgCB pfn);
    using PfnGetLineGPSInfoEx = int (*)(int nHandle, const char* pszLineName);
    using PfnSetGetStartEndPointCB = int (*)(int nHandle, void* pUser, GetStartEndPointCB pfn);
    using PfnGetStartPoint = int (*)(int nHandle);
    using PfnGetEndPoint = int (*)(int nHandle);
    using PfnSetVehicleTypeCB = int (*)(int nHandle, void* pUser, VehicleTypeCB pfn);
    using PfnGetVehicleType = int (*)(int nHandle);

    CPluginHttpEntity() = default;
    ~CPluginHttpEntity() override;

    // Loads "webquill.dll" (the ".so") from the program folder; the start-up calls it only in the KEMB
    // variant and ignores the result.
    int LoadFromProgramFolder();

    int OpenLineInfo(int* pHandle);
    int CloseLineInfo(int nHandle);
    int SetLineGPSInfoCB(int nHandle, void* pUser, LineGPSInfoCB pfn);
    int SetGetLineMsgCB(int nHandle, void* pUser, GetLineMsgCB pfn);
    int SetGetStartEndPointCB(int nHandle, void* pUser, GetStartEndPointCB pfn);
    int GetStartPoint(int nHandle);
    int GetEndPoint(int nHandle);
    int SetVehicleTypeCB(int nHandle, void* pUser, VehicleTypeCB pfn);
    int GetVehicleType(int nHandle);

    // Bound but never called by the program itself; a report page plug-in given the holder may use them
    // (null when not bound).
    PfnInitialize GetInitializeEntry() const { return m_pfnInitialize; }
    PfnUnInitialize GetUnInitializeEntry() const { return m_pfnUnInitialize; }
    PfnGetLineGPSInfoEx GetLineGPSInfoExEntry() const { return m_pfnGetLineGPSInfoEx; }
    // Stays empty; kept for the plug-ins that read it.
    QString GetText() const { return m_text; }

protected:
    int Bind() override;
    int Unbind() override;

private:
    PfnInitialize m_pfnInitialize = nullptr;
    PfnUnInitialize m_pfnUnInitialize = nullptr;
    PfnOpenLineInfo m_pfnOpenLineInfo = nullptr;
    PfnCloseLineInfo m_pfnCloseLineInfo = nullptr;
    PfnSetLineGPSInfoCB m_pfnSetLineGPSInfoCB = nullptr;
    PfnSetGetLineMsgCB m_pfnSetGetLineMsgCB = nullptr;
    PfnGetLineGPSInfoEx m_pfnGetLineGPSInfoEx = nullptr;
    PfnSetGetStartEndPointCB m_pfnSetGetStartEndPointCB = nullptr;
    PfnGetStartPoint m_pfnGetStartPoint = nullptr;
    PfnGetEndPoint m_pfnGetEndPoint = nullptr;
    PfnSetVehicleTypeCB m_pfnSetVehicleTypeCB = nullptr;
    PfnGetVehicleType m_pfnGetVehicleType = nullptr;
    QString m_text;
};

// The one holder of the program, built with the static start-up.
extern CPluginHttpEntity g_PluginHttpEntity;
