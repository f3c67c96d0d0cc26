#pragma once

// The after-login loader. Not a thread of its own: it opens the network library's one-shot requests one at a
// time as its owner asks, receives their records on the library's request threads, fills the model from them
// and reports every step to the owner window with a posted message (wParam = step, lParam = value).
//
// Steps: LoadSteps.h. The owner drives the order. The loader's maps are not locked: only one request runs at a time,
// and a Stop waits for the request's thread, so no callback of a stopped request runs afterwards.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "foundation/CallsInOrder.h"
#include "model/FleetDownload.h"
#include "model/LoadSteps.h"
#include "model/LoadThreadNet.h"
#include "model/LoaderMessages.h"
#include "model/ModelRecords.h"
#include "model/QueryRecordStore.h"
#include "model/VMgrDevice.h"
#include "platform/WinTypes.h"

namespace model {

constexpr size_t kVariantQueryRecordSize = kVariantRecordSize;
constexpr int kUserInfoParts = 0x37;  // parts 0, 1, 2, 4, 5

// What the loader hands to the rest of the program; the program installs them once. Empty members do nothing
// (deviceTreePane: no pane, so a reload hands nothing over; utf8AppInfo: the login server information's flag).
struct LoaderServices {
    std::function<void(uint32_t word)> setServerConfig;   // user information part 0
    std::function<void(int32_t type)> setAccountType;     // part 4
    std::function<void(const SvrAppInfo&)> setAppInfo;    // the application object's copy
    std::function<int8_t()> appInfoUtf8Flag;              // byte 296 of the application object's copy
    std::function<HWND()> deviceTreePane;                 // receiver of WM_LOADER_DATA on a reload
    std::function<bool(GroupMap& groups)> variantGroups;  // customer variant: replaces the groups; false: none
    std::function<void()> variantRefresh;                 // customer variant: rebuild after a merge
    std::function<void(std::span<const uint8_t> record)> variantRecord;  // a 1196-byte variant record
};

void SetLoaderServices(LoaderServices services);

}  // namespace model

class CLoadThread {
public:
    CLoadThread();
    virtual ~CLoadThread();
    CLoadThread(const CLoadThread&) = delete;
    CLoadThread& operator=(const CLoadThread&) = delete;

    void SetWindow(HWND window) { m_hWnd = window; }
    void SetMessage(UINT message) { m_nMessage = message; }

    void StartAppInfoDownload();
    void StartUserInfoDownload();
    // Returns the start result (0 started).
    int StartDeviceDownload(int nReload);
    void StopDeviceDownload();
    void StartMapTableDownload();
    // 1 started, 0 when no device was downloaded (nothing posted). The request takes the device list and starts on
    // a thread of the loader's own (a fleet's list is not copied on the caller's).
    int StartStatusDownload();
    void StartCustomQuery(int nKind, int nNumberA, int nNumberB, const QString& text1, const QString& text2,
                          const int* pIds, int nCount);
    void StartVariantQuery();
    void PostShieldStep();
    std::vector<model::QueryRecord> CopyTaskList() const;

    const CFleetDownload& Fleet() const { return m_fleet; }
    model::SvrAppInfo GetAppInfo() const { return m_appInfo; }

private:
    void PostStep(int nStep, LPARAM value);
    // Logs which step failed and why, then posts LOAD_FAILED.
    void Fail(const char* step, const std::string& reason);
    void ClearData();
    void StopAppInfo();
    void StopUserInfo();
    void StopDeviceList();
    void StopMapTable();
    void StopStatus();
    void StopTaskQuery();
    void StopVariantQuery();
    void HandOver();

    static void OnAppInfo(int nKind, const void* pRecord, void* pUser);
    static void OnUserInfo(int nKind, int nPart, const void* pData, void* pUser);
    static void OnDeviceList(int nKind, const void* pRecord, void* pUser);
    static void OnStatus(int nKind, const void* pRecord, void* pUser);
    static void OnMapTable(int nKind, const void* pRecord, void* pUser);
    static void OnTaskMsg(int nMsg, int nParam, void* pUser);
    static void OnTaskData(const void* pRecord, int nFrameLength, void* pUser);
    static void OnVariantMsg(int nMsg, int nParam, void* pUser);
    static void OnVariantData(const void* pRecord, int nFrameLength, void* pUser);
    static void OnCount(intptr_t nCount, void* pUser);

    HWND m_hWnd = nullptr;
    UINT m_nMessage = 0;
    int m_nReload = 0;
    CFleetDownload m_fleet;
    void* m_hDevList = nullptr;
    void* m_hStatus = nullptr;
    CCallsInOrder m_statusStart;  // the status request's device list and start, waited for before it stops
    // The map settings the status records are converted with, read once when the status download starts (the
    // language index is read from its file).
    int m_nMapType = 0;
    int m_nLangIndex = 0;
    void* m_hMapTable = nullptr;
    void* m_hAppInfo = nullptr;
    int m_nUserInfoParts = model::kUserInfoParts;
    void* m_hUserInfo = nullptr;
    void* m_hTaskQuery = nullptr;
    std::vector<model::QueryRecord> m_taskList;  // filled on the query thread, copied out after step 15
    void* m_hVariantQuery = nullptr;
    model::SvrAppInfo m_appInfo;
};
