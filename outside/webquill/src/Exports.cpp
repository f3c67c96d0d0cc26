/*
 * Exposes the line service as plain C functions. Each one forwards its arguments unchanged to the
 * single CLineService, which is built on the first call, and hands back that method's result as
 * its own. Callers hold only integer handles, so an unknown number is turned down by a table
 * lookup and no pointer from the caller is followed to find the handle.
 */
#include "LineService.h"
#include "webquill/webquill.h"

using webquill::CLineService;

WEBQUILL_API int HTTP_Initialize(const char* pszBaseUrl) {
    return CLineService::Instance().Initialize(pszBaseUrl);
}

WEBQUILL_API int HTTP_UnInitialize(void) {
    return CLineService::Instance().UnInitialize();
}

WEBQUILL_API int HTTP_OpenLineInfo(int* pHandle) {
    return CLineService::Instance().Open(pHandle);
}

WEBQUILL_API int HTTP_CloseLineInfo(int nHandle) {
    return CLineService::Instance().Close(nHandle);
}

WEBQUILL_API int HTTP_SetLineGPSInfoCB(int nHandle, void* pUser, HTTP_LineGPSInfoCB pfnCallback) {
    return CLineService::Instance().SetStationCallback(nHandle, pUser, pfnCallback);
}

WEBQUILL_API int HTTP_SetGetLineMsgCB(int nHandle, void* pUser, HTTP_GetLineMsgCB pfnCallback) {
    return CLineService::Instance().SetLineMsgCallback(nHandle, pUser, pfnCallback);
}

WEBQUILL_API int HTTP_GetLineGPSInfoEx(int nHandle, const char* pszLineName) {
    return CLineService::Instance().RequestLine(nHandle, pszLineName);
}

WEBQUILL_API int HTTP_SetGetStartEndPointCB(int nHandle, void* pUser, HTTP_GetStartEndPointCB pfnCallback) {
    return CLineService::Instance().SetPointCallback(nHandle, pUser, pfnCallback);
}

// Kind 0 selects the start points and is also the first argument the callback receives;
// HTTP_GetEndPoint differs only in passing 1.
WEBQUILL_API int HTTP_GetStartPoint(int nHandle) {
    return CLineService::Instance().RequestPoints(nHandle, 0);
}

WEBQUILL_API int HTTP_GetEndPoint(int nHandle) {
    return CLineService::Instance().RequestPoints(nHandle, 1);
}

WEBQUILL_API int HTTP_SetVehicleTypeCB(int nHandle, void* pUser, HTTP_VehicleTypeCB pfnCallback) {
    return CLineService::Instance().SetVehicleTypeCallback(nHandle, pUser, pfnCallback);
}

WEBQUILL_API int HTTP_GetVehicleType(int nHandle) {
    return CLineService::Instance().RequestVehicleTypes(nHandle);
}
