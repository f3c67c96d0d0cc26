/*
 * Keeps the table of open handles and runs the requests made through them. A request looks up its
 * handle, fetches the whole answer, splits it into lines and passes these one by one to the
 * handle's callback. Handles are shared pointers, so one that is closed during a fetch stays alive
 * until the request sees bClosed and stops. Station requests also leave their outcome in the
 * handle for a message callback registered later. The base URL is shared by all handles and
 * settled by the first request if nobody has set it.
 */
#include "LineService.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "LineAnswer.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"

namespace webquill {

namespace {

constexpr char kDefaultBaseUrl[] = "http://127.0.0.1/";

// Folder of this library with a trailing '/'.
std::string OwnFolder() {
    Dl_info info{};
    // Looking up the address of a function in this library yields the path of the library itself,
    // not that of the program; "/opt/app/lib.so" gives "/opt/app/".
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return "./";
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

bool IsHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

CLineService& CLineService::Instance() {
    static CLineService s_service;
    return s_service;
}

int CLineService::Initialize(const char* pszBaseUrl) {
    std::string url = pszBaseUrl != nullptr ? pszBaseUrl : "";
    if (url.empty()) {
        url = platform::ProfileGetString(OwnFolder() + "webquill.ini", "CONFIG", "URL", kDefaultBaseUrl);
    }
    // Checked before anything is stored, so a refused URL leaves the previous one in force.
    if (!IsHttpUrl(url)) return 1;
    if (url.back() != '/') url += '/';
    std::lock_guard<std::mutex> guard(m_lock);
    m_baseUrl = url;
    return 0;
}

int CLineService::UnInitialize() {
    std::map<int, std::shared_ptr<Handle>> handles;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Emptying the table first lets the handle locks be taken without the table lock. A
        // running callback holds its handle's lock and may call back into the library, which needs
        // the table lock; waiting for it with the table locked would deadlock.
        handles.swap(m_handles);
    }
    for (auto& [id, handle] : handles) {
        std::lock_guard<std::recursive_mutex> guard(handle->lock);
        handle->bClosed = true;
    }
    return 0;
}

// Returns a copy, or an empty string when the configured URL is refused, which requests treat as
// failure. The first lock must be released before Initialize, which takes the same non-recursive
// mutex.
std::string CLineService::BaseUrl() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_baseUrl.empty()) return m_baseUrl;
    }
    if (Initialize(nullptr) != 0) return {};
    std::lock_guard<std::mutex> guard(m_lock);
    return m_baseUrl;
}

int CLineService::Open(int* pHandle) {
    if (pHandle == nullptr) return 1;
    std::lock_guard<std::mutex> guard(m_lock);
    const int id = m_nNextHandle++;
    if (m_nNextHandle <= 0) m_nNextHandle = 1;
    m_handles[id] = std::make_shared<Handle>();
    *pHandle = id;
    return 0;
}

int CLineService::Close(int nHandle) {
    // Declared before the guard below, so the handle's mutex is unlocked before the last reference
    // can destroy it.
    std::shared_ptr<Handle> handle;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_handles.find(nHandle);
        if (it == m_handles.end()) return 1;
        handle = it->second;
        m_handles.erase(it);
    }
    // Waits for a callback of the handle that runs on another thread.
    std::lock_guard<std::recursive_mutex> guard(handle->lock);
    // A callback may close its own handle, since the lock is recursive; the delivery loop finds
    // this flag once the callback returns.
    handle->bClosed = true;
    return 0;
}

std::shared_ptr<CLineService::Handle> CLineService::Find(int nHandle) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_handles.find(nHandle);
    // The returned reference keeps the handle alive after the table lock is released, even if
    // another thread closes it.
    return it == m_handles.end() ? nullptr : it->second;
}

int CLineService::SetStationCallback(int nHandle, void* pUser, HTTP_LineGPSInfoCB pfn) {
    auto handle = Find(nHandle);
    if (!handle) return 1;
    {
        std::lock_guard<std::recursive_mutex> guard(handle->lock);
        handle->pStationUser = pUser;
        handle->pfnStation = pfn;
    }
    // Called after the handle's lock is released, so a slow fetch does not block other calls on
    // this handle. The result of the registration is that of the request.
    return pfn == nullptr ? 0 : RequestStations(handle);
}

int CLineService::SetLineMsgCallback(int nHandle, void* pUser, HTTP_GetLineMsgCB pfn) {
    auto handle = Find(nHandle);
    if (!handle) return 1;
    std::lock_guard<std::recursive_mutex> guard(handle->lock);
    handle->pMsgUser = pUser;
    handle->pfnMsg = pfn;
    // Replays the stored outcome: after a request that delivered 12 stations the callback gets (1,
    // 12). At -1 there is nothing to report yet.
    if (pfn != nullptr && handle->nStationAnswer >= 0 && !handle->bClosed) {
        pfn(handle->nStationAnswer, handle->nStationCount, pUser);
    }
    return 0;
}

int CLineService::RequestLine(int nHandle, const char* pszLineName) {
    auto handle = Find(nHandle);
    if (!handle || pszLineName == nullptr || *pszLineName == '\0') return 1;
    bool bRequest = false;
    {
        std::lock_guard<std::recursive_mutex> guard(handle->lock);
        // Longer names are cut to 255 bytes. The name stays in the handle and applies to later
        // station requests too.
        handle->lineName = std::string(pszLineName, strnlen(pszLineName, 255));
        bRequest = handle->pfnStation != nullptr;
    }
    return bRequest ? RequestStations(handle) : 0;
}

// Copies the line name under the lock, fetches without it, then locks again to deliver. State may
// have changed in between, so bClosed and the callbacks are read afresh after the fetch.
int CLineService::RequestStations(const std::shared_ptr<Handle>& handle) {
    std::string lineName;
    {
        std::lock_guard<std::recursive_mutex> guard(handle->lock);
        lineName = handle->lineName;
    }
    const std::string base = BaseUrl();
    std::string url = base + "line/stations";
    if (!lineName.empty()) url += "?name=" + EscapeQueryValue(platform::AnsiToUtf8(lineName));
    std::string body;
    const bool ok = !base.empty() && FetchText(url, m_limits, &body);

    std::lock_guard<std::recursive_mutex> guard(handle->lock);
    if (handle->bClosed) return 1;
    int count = 0;
    if (ok) {
        unsigned char record[WEBQUILL_STATION_SIZE];
        for (const std::string& line : SplitLines(body)) {
            // Malformed lines are skipped without failing the request: three lines with one
            // malformed are reported as (1, 2).
            if (!BuildStation(line, record)) continue;
            ++count;
            // Tested for each station because the callback can replace or clear itself through the
            // recursive lock; stations are counted even without a callback.
            if (handle->pfnStation != nullptr) handle->pfnStation(record, handle->pStationUser);
            if (handle->bClosed) return 0;  // closed by the callback
        }
    }
    // Stored before the message callback runs. A failed request has counted nothing, so it reports
    // (0, 0).
    handle->nStationAnswer = ok ? 1 : 0;
    handle->nStationCount = count;
    if (handle->pfnMsg != nullptr) handle->pfnMsg(handle->nStationAnswer, count, handle->pMsgUser);
    return ok ? 0 : 1;
}

int CLineService::SetPointCallback(int nHandle, void* pUser, HTTP_GetStartEndPointCB pfn) {
    auto handle = Find(nHandle);
    if (!handle) return 1;
    std::lock_guard<std::recursive_mutex> guard(handle->lock);
    handle->pPointUser = pUser;
    handle->pfnPoint = pfn;
    return 0;
}

int CLineService::RequestPoints(int nHandle, int nKind) {
    auto handle = Find(nHandle);
    if (!handle) return 1;
    const std::string base = BaseUrl();
    std::string body;
    if (base.empty() || !FetchText(base + (nKind == 0 ? "line/startpoints" : "line/endpoints"), m_limits, &body)) {
        return 1;
    }
    std::lock_guard<std::recursive_mutex> guard(handle->lock);
    for (const std::string& line : SplitLines(body)) {
        // Checked before each name, as the previous callback may have closed the handle or removed
        // itself. Stopping here still returns 0, because the request itself was answered.
        if (handle->bClosed || handle->pfnPoint == nullptr) break;
        const std::string name = platform::Utf8ToAnsi(line);
        handle->pfnPoint(nKind, name.c_str(), handle->pPointUser);
    }
    return 0;
}

int CLineService::SetVehicleTypeCallback(int nHandle, void* pUser, HTTP_VehicleTypeCB pfn) {
    auto handle = Find(nHandle);
    if (!handle) return 1;
    std::lock_guard<std::recursive_mutex> guard(handle->lock);
    handle->pTypeUser = pUser;
    handle->pfnType = pfn;
    return 0;
}

int CLineService::RequestVehicleTypes(int nHandle) {
    auto handle = Find(nHandle);
    if (!handle) return 1;
    const std::string base = BaseUrl();
    std::string body;
    // Fetched before the handle's lock is taken, so Close need not wait for the network.
    if (base.empty() || !FetchText(base + "line/vehicletypes", m_limits, &body)) return 1;
    std::lock_guard<std::recursive_mutex> guard(handle->lock);
    for (const std::string& line : SplitLines(body)) {
        if (handle->bClosed || handle->pfnType == nullptr) break;
        // Holds the converted text for the length of the call; the pointer given to the callback
        // is invalid afterwards.
        const std::string name = platform::Utf8ToAnsi(line);
        handle->pfnType(name.c_str(), handle->pTypeUser);
    }
    return 0;
}

}  // namespace webquill
