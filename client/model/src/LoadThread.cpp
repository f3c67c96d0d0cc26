/*
 * Runs the downloads around a login: application information, user information, device list, map
 * tables, device status and two queries. Each start method opens a handle through the installed
 * network calls, registers a static callback with this object as user pointer, and starts the
 * request. The callbacks run on the library's threads, store or pass on the records, and post a
 * step message to the window at the end or on failure. The device list fills m_fleet, the status
 * download needs its device ids, and the end of the status download hands the fleet to the
 * registries.
 */
#include "model/LoadThread.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/LayoutMgr.h"
#include "foundation/LogWriter.h"
#include "model/GpsConvert.h"
#include "model/LoginSvrInfo.h"
#include "model/MapLibrary.h"
#include "model/ModelEnv.h"
#include "model/ModelText.h"
#include "model/UserMapConfig.h"
#include "model/UserPrivilegeManger.h"
#include "model/VMgrMyMapInfomation.h"
#include "platform/WindowHooks.h"

using namespace model;

namespace model {

namespace {
// The start methods test only the open entry of a group, so whoever installs it must fill in the
// other entries that the start uses. Missing stop and close entries are tolerated.
LoadThreadNetCalls g_netCalls;
LoaderServices g_loaderServices;
}  // namespace

void SetLoadThreadNetCalls(const LoadThreadNetCalls& calls) {
    g_netCalls = calls;
}
const LoadThreadNetCalls& GetLoadThreadNetCalls() {
    return g_netCalls;
}
void SetLoaderServices(LoaderServices services) {
    g_loaderServices = std::move(services);
}

}  // namespace model

namespace {

// These numbers overlap, and the callback decides which name applies: 1 is a record for the status
// but a group in the device list, and 4 is a device there but an object in the map tables.
constexpr int kKindRecord = 1;
constexpr int kKindFailed = 2;
constexpr int kKindDone = 3;
constexpr int kKindVehicle = 0;
constexpr int kKindGroup = 1;
constexpr int kKindDevice = 4;
constexpr int kKindMapObject = 4;
constexpr int kKindMapLine = 5;
// Message numbers of the query callbacks, separate from the kinds above.
constexpr int kQueryFailed = 1;
constexpr int kQueryDone = 3;
constexpr int kCustomFrameHead = 16;  // head bytes of a custom-query frame before its record
constexpr int kVariantFeatureBit = 15;
constexpr size_t kServerConfigSize = 4;
constexpr size_t kAccountTypeSize = 4;
constexpr size_t kModuleFlagsSize = 28;

// The steps as the log names them, and why a request did not get going.
constexpr const char* kStepAppInfo = "the server's application information";
constexpr const char* kStepUserInfo = "the user information";
constexpr const char* kStepDevList = "the device list";
constexpr const char* kStepMapTable = "the user's map tables";
constexpr const char* kStepStatus = "the device status";
constexpr const char* kStepTasks = "the task query";
constexpr const char* kStepVariant = "the variant query";
constexpr const char* kNotOpened = "the network library gave no request handle";
constexpr const char* kNotStarted = "the network library did not start the request";

// A view, not a copy: p must have n readable bytes, and the view is good only as long as the
// library's buffer.
std::span<const uint8_t> Bytes(const void* p, size_t n) {
    return {static_cast<const uint8_t*>(p), n};
}

// Stops and closes a handle of one kind; the stop waits for its thread, so no callback follows.
void StopAndClose(void*& handle, int (*stop)(void*), int (*close)(void*)) {
    // Null means nothing is open, so stopping twice does no harm.
    if (!handle) return;
    if (stop) stop(handle);
    if (close) close(handle);
    handle = nullptr;
}

// Why the library gave up on a one-shot request: its error code (kind 2's record).
std::string DownFailure(const void* pRecord) {
    // For this kind the pointer argument carries a number and must not be dereferenced.
    const auto code = reinterpret_cast<intptr_t>(pRecord);
    if (code == 1) return "no connection to the user server or no valid reply (the network library's log says which)";
    return "the server refused it (result " + std::to_string(code) + ")";
}

// Why a query gave up (its message callback's parameter).
std::string QueryFailure(int nParam) {
    if (nParam == 101) return "no connection to the user server or no reply after two tries";
    if (nParam == 110) return "the connection was lost or stayed silent";
    return "the server refused it (result " + std::to_string(nParam) + ")";
}

// The bytes of a custom-query row inside its frame, at most want bytes; the rest zero.
template <size_t N>
bool RowRecord(const void* pRecord, int nFrameLength, std::array<uint8_t, N>& out) {
    if (!pRecord || nFrameLength <= kCustomFrameHead) return false;
    // The frame length includes the head, but pRecord already points at the row, so only the
    // length is reduced. A frame of 116 bytes with N = 200 copies 100 bytes and leaves the other
    // 100 zero.
    size_t available = std::min(static_cast<size_t>(nFrameLength - kCustomFrameHead), N);
    out.fill(0);
    std::memcpy(out.data(), pRecord, available);
    return true;
}

}  // namespace

CLoadThread::CLoadThread() = default;

// The requests stop before the data is cleared, because their callbacks write into this object
// until then.
CLoadThread::~CLoadThread() {
    StopDeviceList();
    StopStatus();
    StopAppInfo();
    StopMapTable();
    StopUserInfo();
    StopTaskQuery();
    StopVariantQuery();
    ClearData();
}

void CLoadThread::PostStep(int nStep, LPARAM value) {
    // Posting does not wait for the window's thread, so a library thread is not held up here.
    // Without a window the step is dropped.
    if (m_hWnd) PostMessage(m_hWnd, m_nMessage, static_cast<WPARAM>(nStep), value);
}

// Used by the start methods as well as the callbacks. The window gets the same LOAD_FAILED for
// every step; which step failed and why is told only in the log.
void CLoadThread::Fail(const char* step, const std::string& reason) {
    if (CLogWriter* log = CLogWriter::GetInstance()) log->Print(2, "loading %s failed: %s", step, reason.c_str());
    PostStep(LOAD_FAILED, 0);
}

void CLoadThread::ClearData() {
    m_fleet.Clear();
}

void CLoadThread::StopAppInfo() {
    StopAndClose(m_hAppInfo, g_netCalls.appInfo.stop, g_netCalls.appInfo.close);
}
void CLoadThread::StopMapTable() {
    StopAndClose(m_hMapTable, g_netCalls.mapTable.stop, g_netCalls.mapTable.close);
}
void CLoadThread::StopStatus() {
    m_statusStart.Wait();  // no list or start goes to a handle closed, or to another that takes its address
    StopAndClose(m_hStatus, g_netCalls.status.stop, g_netCalls.status.close);
}
void CLoadThread::StopDeviceList() {
    StopAndClose(m_hDevList, g_netCalls.devListStop, g_netCalls.devListClose);
}
void CLoadThread::StopUserInfo() {
    StopAndClose(m_hUserInfo, g_netCalls.userInfoStop, g_netCalls.userInfoClose);
}
void CLoadThread::StopTaskQuery() {
    StopAndClose(m_hTaskQuery, g_netCalls.queryStop, g_netCalls.queryClose);
}
void CLoadThread::StopVariantQuery() {
    StopAndClose(m_hVariantQuery, g_netCalls.queryStop, g_netCalls.queryClose);
}

void CLoadThread::StartAppInfoDownload() {
    // Ends an earlier request of this kind first, as its handle would be overwritten by the open
    // below.
    StopAppInfo();
    PostStep(LOAD_OPENING, 0);
    const NetDownCalls& c = g_netCalls.appInfo;
    if (!c.open || c.open(&m_hAppInfo) != 0 || !m_hAppInfo) {
        // Open may have failed after writing something here; null keeps a later stop from using
        // it.
        m_hAppInfo = nullptr;
        Fail(kStepAppInfo, kNotOpened);
        return;
    }
    // Registered before the start, so that the first records find their callback.
    c.reg(m_hAppInfo, this, &CLoadThread::OnAppInfo);
    if (c.start(m_hAppInfo) != 0) Fail(kStepAppInfo, kNotStarted);
}

void CLoadThread::StartUserInfoDownload() {
    StopUserInfo();
    PostStep(LOAD_OPENING, 0);
    const LoadThreadNetCalls& c = g_netCalls;
    if (!c.userInfoOpen || c.userInfoOpen(&m_hUserInfo) != 0 || !m_hUserInfo) {
        m_hUserInfo = nullptr;
        Fail(kStepUserInfo, kNotOpened);
        return;
    }
    c.userInfoReg(m_hUserInfo, this, &CLoadThread::OnUserInfo);
    // Chooses which parts OnUserInfo will receive, so it has to come before the start.
    c.userInfoSetParts(m_hUserInfo, m_nUserInfoParts);
    if (c.userInfoStart(m_hUserInfo) != 0) Fail(kStepUserInfo, kNotStarted);
}

// Returns 0 once the request is running, 1 when no handle was opened, and otherwise the library's
// start result. The reload flag is kept for HandOver, which runs much later, at the end of the
// status download.
int CLoadThread::StartDeviceDownload(int nReload) {
    StopDeviceList();
    // After the stop, so that no late device record lands in the emptied fleet.
    ClearData();
    m_nReload = nReload;
    PostStep(LOAD_OPENING, 0);
    const LoadThreadNetCalls& c = g_netCalls;
    if (!c.devListOpen || c.devListOpen(&m_hDevList) != 0 || !m_hDevList) {
        m_hDevList = nullptr;
        Fail(kStepDevList, kNotOpened);
        return 1;
    }
    // An installed service decides; otherwise the flag comes from the login information, which
    // OnAppInfo fills, so that download should come first. The value is signed, so a byte of 128
    // or more counts as negative and leaves the character setting alone.
    int8_t utf8 = g_loaderServices.appInfoUtf8Flag
                      ? g_loaderServices.appInfoUtf8Flag()
                      : static_cast<int8_t>(g_LoginSvrInfo.GetAppInfo().U8(app::kUtf8Flag));
    if (utf8 > 0) c.devListSetChar(m_hDevList, 1);
    c.devListReg(m_hDevList, this, &CLoadThread::OnDeviceList);
    int result = c.devListStart(m_hDevList, 0, 0);
    if (result != 0) Fail(kStepDevList, kNotStarted);
    return result;
}

void CLoadThread::StopDeviceDownload() {
    StopDeviceList();
    ClearData();
}

void CLoadThread::StartMapTableDownload() {
    StopMapTable();
    PostStep(LOAD_OPENING, 0);
    const NetDownCalls& c = g_netCalls.mapTable;
    if (!c.open || c.open(&m_hMapTable) != 0 || !m_hMapTable) {
        m_hMapTable = nullptr;
        Fail(kStepMapTable, kNotOpened);
        return;
    }
    c.reg(m_hMapTable, this, &CLoadThread::OnMapTable);
    if (c.start(m_hMapTable) != 0) Fail(kStepMapTable, kNotStarted);
}

// Returns 0 when the fleet has no devices. No step is posted then, so the caller must go on by
// itself. Otherwise it returns 1, even if opening or starting fails, and the failure arrives as a
// posted step.
int CLoadThread::StartStatusDownload() {
    StopStatus();
    // Made on the download's thread when the list came in: a whole fleet's list would hold the login window.
    const DeviceIdnoArray ids = m_fleet.DeviceIdnos();
    if (ids->empty()) return 0;
    PostStep(LOAD_OPENING, 0);
    // Read once here, so that OnStatus converts every record of this download with the same map
    // type and language.
    m_nMapType = g_ConfigLumivoINI.GetMapType();
    m_nLangIndex = g_LangMgr.GetCurLang();
    const NetDownCalls& c = g_netCalls.status;
    if (!c.open || c.open(&m_hStatus) != 0 || !m_hStatus) {
        m_hStatus = nullptr;
        Fail(kStepStatus, kNotOpened);
        return 1;
    }
    c.reg(m_hStatus, this, &CLoadThread::OnStatus);
    // The list is handed over as rows of 32 characters, which is correct only if each entry has
    // exactly that size.
    static_assert(sizeof(DeviceIdnoEntry) == 32);
    // The library copies the list (12.8 MB of fresh memory at 400,000 devices), which would hold the login window:
    // the list and the start go to the request beside it, in this order.
    m_statusStart.Add([this, set = g_netCalls.setStatusDevice, start = c.start, handle = m_hStatus, ids] {
        set(handle, reinterpret_cast<const char(*)[32]>(ids->data()), static_cast<int>(ids->size()));
        if (start(handle) != 0) Fail(kStepStatus, kNotStarted);
    });
    return 1;
}

// Queries the rows that CopyTaskList returns.
void CLoadThread::StartCustomQuery(int nKind, int nNumberA, int nNumberB, const QString& text1, const QString& text2,
                                   const int* pIds, int nCount) {
    StopTaskQuery();
    PostStep(LOAD_OPENING, 0);
    const LoadThreadNetCalls& c = g_netCalls;
    // Cleared after the old query has stopped, as OnTaskData appends to it from the library's
    // thread.
    m_taskList.clear();
    if (!c.queryOpen || c.queryOpen(&m_hTaskQuery) != 0 || !m_hTaskQuery) {
        m_hTaskQuery = nullptr;
        Fail(kStepTasks, kNotOpened);
        return;
    }
    c.queryMsgCB(m_hTaskQuery, this, &CLoadThread::OnTaskMsg);
    c.queryCountCB(m_hTaskQuery, this, &CLoadThread::OnCount);
    c.queryDataCB(m_hTaskQuery, this, &CLoadThread::OnTaskData);
    // The kind goes last although it is the first argument: kind 3, numbers 1 and 2, texts "a" and
    // "b" give "1,2,a,b,3".
    QString text = QStringLiteral("%1,%2,%3,%4,%5").arg(nNumberA).arg(nNumberB).arg(text1, text2).arg(nKind);
    std::string ansi = ToAnsi(text);
    if (c.queryStart(m_hTaskQuery, pIds, nCount, 1, ansi.c_str(), "@1") != 0) Fail(kStepTasks, kNotStarted);
}

// Works like StartCustomQuery but sends no ids, and its rows go straight to the variantRecord
// service instead of being stored here.
void CLoadThread::StartVariantQuery() {
    StopVariantQuery();
    PostStep(LOAD_OPENING, 0);
    const LoadThreadNetCalls& c = g_netCalls;
    if (!c.queryOpen || c.queryOpen(&m_hVariantQuery) != 0 || !m_hVariantQuery) {
        m_hVariantQuery = nullptr;
        Fail(kStepVariant, kNotOpened);
        return;
    }
    c.queryMsgCB(m_hVariantQuery, this, &CLoadThread::OnVariantMsg);
    c.queryCountCB(m_hVariantQuery, this, &CLoadThread::OnCount);
    c.queryDataCB(m_hVariantQuery, this, &CLoadThread::OnVariantData);
    if (c.queryStart(m_hVariantQuery, nullptr, 0, 2, "0,0", "@1") != 0) Fail(kStepVariant, kNotStarted);
}

void CLoadThread::PostShieldStep() {
    PostStep(LOAD_DOWN_ARMSHILED_SUC, 0);
}

// The list has no lock and grows on the library's thread, so copy it only after LOAD_TASKS_SUC has
// arrived or the query has been stopped.
std::vector<QueryRecord> CLoadThread::CopyTaskList() const {
    return m_taskList;
}

// ---- callbacks, on the library's request threads

void CLoadThread::OnAppInfo(int nKind, const void* pRecord, void* pUser) {
    auto* self = static_cast<CLoadThread*>(pUser);
    if (nKind == kKindRecord && pRecord) {
        // Only kept here; it is published when the request is done, so a download that fails
        // halfway changes nothing outside this object.
        self->m_appInfo = *ParseRecord<SvrAppInfo>(Bytes(pRecord, kSvrAppInfoSize));
    } else if (nKind == kKindFailed) {
        self->Fail(kStepAppInfo, DownFailure(pRecord));
    } else if (nKind == kKindDone) {
        g_LoginSvrInfo.SetAppInfo(self->m_appInfo);
        if (g_loaderServices.setAppInfo) g_loaderServices.setAppInfo(self->m_appInfo);
        MapSetMapIPPort(g_LoginSvrInfo.GetServerAddress(), self->m_appInfo.I32(app::kWebPort));
        // The step carries the first integer of the record as its value.
        self->PostStep(LOAD_APP_INFO_SUC, self->m_appInfo.I32(0));
    }
}

// The parts come one at a time, each with its own layout, and go to the object that owns that
// setting. Failure and completion are handled before the null test, since neither carries a
// record.
void CLoadThread::OnUserInfo(int nKind, int nPart, const void* pData, void* pUser) {
    auto* self = static_cast<CLoadThread*>(pUser);
    if (nKind == kKindFailed) {
        self->Fail(kStepUserInfo, DownFailure(pData));
        return;
    }
    if (nKind == kKindDone) {
        // If no valid map configuration is present by the end, the absence is recorded explicitly
        // before the window is told.
        if (!g_UserMapConfig.IsValid()) g_UserMapConfig.Set(false, nullptr);
        self->PostStep(LOAD_USER_INFO_SUC, 0);
        return;
    }
    if (nKind != kKindRecord || !pData) return;
    switch (nPart) {
        case 0:
            if (g_loaderServices.setServerConfig)
                g_loaderServices.setServerConfig(ReadU32(Bytes(pData, kServerConfigSize), 0));
            break;
        case 1:
            g_UserPrivilegeManger.SetPrivileges(*ParseRecord<PrivilegeRecord>(Bytes(pData, kPrivilegeRecordSize)));
            break;
        case 2: {
            auto record = ParseRecord<UserMapConfigRecord>(Bytes(pData, kUserMapConfigSize));
            g_UserMapConfig.Set(true, &*record);
            break;
        }
        case 4:
            if (g_loaderServices.setAccountType)
                g_loaderServices.setAccountType(ReadI32(Bytes(pData, kAccountTypeSize), 0));
            break;
        case 5: {
            // Exactly 28 bytes are read, so the part must be at least that long.
            uint8_t flags[kModuleFlagsSize];
            std::memcpy(flags, pData, kModuleFlagsSize);
            g_LayoutMgr.SetModuleFlags(flags);
            break;
        }
        default:
            break;
    }
}

void CLoadThread::OnDeviceList(int nKind, const void* pRecord, void* pUser) {
    auto* self = static_cast<CLoadThread*>(pUser);
    if (nKind == kKindFailed) {
        self->Fail(kStepDevList, DownFailure(pRecord));
        return;
    }
    if (nKind == kKindDone) {
        // The status request's list, here rather than in the login window; the registry takes it with the fleet.
        self->m_fleet.DeviceIdnos();
        self->PostStep(LOAD_DOWN_DEV_SUC, 0);
        return;
    }
    if (!pRecord) return;
    if (nKind == kKindVehicle) {
        self->m_fleet.AddVehicleRecord(Bytes(pRecord, kDevListVehicleSize));
    } else if (nKind == kKindGroup) {
        // With the feature bit set, groups from the list are dropped; on a reload HandOver passes
        // the fleet's groups to the variantGroups service instead.
        if (!ClientBit(kVariantFeatureBit)) self->m_fleet.AddGroupRecord(Bytes(pRecord, kDevListGroupSize));
    } else if (nKind == kKindDevice) {
        self->m_fleet.AddDeviceRecord(Bytes(pRecord, kDevListDeviceSize));
    }
}

void CLoadThread::OnStatus(int nKind, const void* pRecord, void* pUser) {
    auto* self = static_cast<CLoadThread*>(pUser);
    if (nKind == kKindFailed) {
        self->Fail(kStepStatus, DownFailure(pRecord));
    } else if (nKind == kKindDone) {
        // Before the step, so that the registries already hold the fleet when the window reacts to
        // it on a first load.
        self->HandOver();
        self->PostStep(LOAD_STATUS_SUC, 0);
    } else if (nKind == kKindRecord && pRecord) {
        // The record of a device that the list did not name is refused by the download's own look-up.
        auto record = ParseRecord<VehiStatusRecord>(Bytes(pRecord, kVehiStatusRecordSize));
        // The position is taken out as a copy, converted and written back, so the fleet receives
        // coordinates that already suit the map.
        GpsRecord gps = record->Gps();
        CGpsConvert::ConvertPositionFor(gps, self->m_nMapType, self->m_nLangIndex);
        record->SetGps(gps);
        self->m_fleet.ApplyStatusRecord(record->Span());
    }
}

// A first load gives the fleet to the global registries directly. A reload builds a separate
// device registry and posts it to the tree pane, which merges it on its own thread.
void CLoadThread::HandOver() {
    if (m_nReload == 0) {
        // The registries take the fleet's objects themselves; the download's maps of a whole fleet go on this
        // request's thread, not with the login window on the UI thread.
        m_fleet.HandOverTo(g_VehicleBaseMgr, g_VMgrDevice);
        if (ClientBit(kVariantFeatureBit) && g_loaderServices.variantRefresh) g_loaderServices.variantRefresh();
        return;
    }
    if (ClientBit(kVariantFeatureBit) && g_loaderServices.variantGroups)
        g_loaderServices.variantGroups(m_fleet.MutableGroups());
    auto devices = std::make_unique<CVMgrDevice>();
    // Needed for the merge only; it is destroyed on return, while the device registry may live on
    // in the posted message.
    CVehicleBaseMgr vehicles;
    m_fleet.MergeInto(vehicles, *devices);
    // Without a pane, or if posting fails, the unique_ptr still owns the registry and frees it on
    // return.
    HWND pane = g_loaderServices.deviceTreePane ? g_loaderServices.deviceTreePane() : nullptr;
    // Posted with the registry, which the pane frees: a send from this request thread would wait for the UI
    // thread, which may be waiting for this request to stop. The pane merges before the step posted next.
    if (pane && PostMessage(pane, WM_LOADER_DATA, reinterpret_cast<WPARAM>(devices.get()), 0)) devices.release();
}

// Objects of type 1 and the other shapes are stored through separate methods, and lines arrive as
// a kind of their own. The records go straight into the global map store, so those that came
// before a failure stay there.
void CLoadThread::OnMapTable(int nKind, const void* pRecord, void* pUser) {
    auto* self = static_cast<CLoadThread*>(pUser);
    if (auto* log = CLogWriter::GetInstance()) log->Print(2, "DoDownMapTabCB");
    if (nKind == kKindFailed) {
        self->Fail(kStepMapTable, DownFailure(pRecord));
    } else if (nKind == kKindDone) {
        self->PostStep(LOAD_MAY_MAP_SUC, 0);
    } else if (nKind == kKindMapObject && pRecord) {
        auto record = Bytes(pRecord, kUserMapObjectSize);
        if (ReadI32(record, mapobj::kType) == 1)
            g_VMgrMyMapInfomation.PutTypeOneObject(record);
        else
            g_VMgrMyMapInfomation.PutShapeObject(record);
    } else if (nKind == kKindMapLine && pRecord) {
        g_VMgrMyMapInfomation.PutLine(Bytes(pRecord, kUserMapLineSize));
    }
}

// Messages other than failure and completion are ignored.
void CLoadThread::OnTaskMsg(int nMsg, int nParam, void* pUser) {
    auto* self = static_cast<CLoadThread*>(pUser);
    if (nMsg == kQueryFailed) self->Fail(kStepTasks, QueryFailure(nParam));
    if (nMsg == kQueryDone) self->PostStep(LOAD_TASKS_SUC, 0);
}

// Rows are kept in the order they arrive; a frame with no bytes after its head is skipped.
void CLoadThread::OnTaskData(const void* pRecord, int nFrameLength, void* pUser) {
    auto* self = static_cast<CLoadThread*>(pUser);
    QueryRecord record{};
    if (RowRecord(pRecord, nFrameLength, record)) self->m_taskList.push_back(record);
}

void CLoadThread::OnVariantMsg(int nMsg, int nParam, void* pUser) {
    auto* self = static_cast<CLoadThread*>(pUser);
    if (nMsg == kQueryFailed) self->Fail(kStepVariant, QueryFailure(nParam));
    if (nMsg == kQueryDone) self->PostStep(LOAD_VARIANT_SUC, 0);
}

void CLoadThread::OnVariantData(const void* pRecord, int nFrameLength, void*) {
    // Lives only for this call, so a service that keeps the row must copy it.
    std::array<uint8_t, kVariantRecordSize> record{};
    if (RowRecord(pRecord, nFrameLength, record) && g_loaderServices.variantRecord)
        g_loaderServices.variantRecord(record);
}

// Registered for both queries; the count is not used, as completion is told by the message
// callback.
void CLoadThread::OnCount(intptr_t, void*) {}
