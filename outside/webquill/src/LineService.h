#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HttpFetch.h"
#include "webquill/webquill.h"

namespace webquill {

// The handles of the library and the requests made through them. Requests fetch on the caller's thread
// without the table lock and deliver under the handle's own lock, which HTTP_CloseLineInfo also takes, so no
// callback of a handle runs after its close has returned. Lock order: table, then handle.
class CLineService {
public:
    static CLineService& Instance();

    int Initialize(const char* pszBaseUrl);
    int UnInitialize();
    int Open(int* pHandle);
    int Close(int nHandle);
    int SetStationCallback(int nHandle, void* pUser, HTTP_LineGPSInfoCB pfn);
    int SetLineMsgCallback(int nHandle, void* pUser, HTTP_GetLineMsgCB pfn);
    int RequestLine(int nHandle, const char* pszLineName);
    int SetPointCallback(int nHandle, void* pUser, HTTP_GetStartEndPointCB pfn);
    int RequestPoints(int nHandle, int nKind);
    int SetVehicleTypeCallback(int nHandle, void* pUser, HTTP_VehicleTypeCB pfn);
    int RequestVehicleTypes(int nHandle);

private:
    struct Handle {
        std::recursive_mutex lock;  // held while a callback of this handle runs
        bool bClosed = false;
        std::string lineName;  // ANSI
        void* pStationUser = nullptr;
        HTTP_LineGPSInfoCB pfnStation = nullptr;
        void* pMsgUser = nullptr;
        HTTP_GetLineMsgCB pfnMsg = nullptr;
        void* pPointUser = nullptr;
        HTTP_GetStartEndPointCB pfnPoint = nullptr;
        void* pTypeUser = nullptr;
        HTTP_VehicleTypeCB pfnType = nullptr;
        int nStationAnswer = -1;  // -1 none asked yet, 0 failed, 1 answered
        int nStationCount = 0;
    };

    std::shared_ptr<Handle> Find(int nHandle);
    std::string BaseUrl();
    int RequestStations(const std::shared_ptr<Handle>& handle);

    std::mutex m_lock;  // guards the members below
    std::map<int, std::shared_ptr<Handle>> m_handles;
    int m_nNextHandle = 1;
    std::string m_baseUrl;  // empty until set or read from the INI file
    FetchLimits m_limits;
};

}  // namespace webquill
