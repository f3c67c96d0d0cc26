/*
 * Downloads the device list through the service library and stages it until the UI thread takes
 * it. Start opens a handle and registers the callback; records then come in on the download thread
 * and go into m_staged under m_lock. The end or a failure is only posted, as a stage word with the
 * generation, and the receiver checks IsCurrent before it calls TakeFleet.
 */
#include "devtree/status/DevListDownload.h"

#include <utility>

#include "devtree/DevTreeMessages.h"
#include "devtree/DevTreeServices.h"
#include "platform/WindowHooks.h"

namespace {
constexpr int kKindVehicle = 0;
constexpr int kKindGroup = 1;
// This and the finished kind are also the stage numbers posted to the window.
constexpr int kKindFailed = 2;
constexpr int kKindFinished = 3;
constexpr int kKindDevice = 4;

std::span<const uint8_t> Bytes(const void* record, size_t size) {
    return {static_cast<const uint8_t*>(record), size};
}
}  // namespace

CDevListDownload::~CDevListDownload() {
    Stop();
}

static_assert(sizeof(WPARAM) >= 8, "WM_DEVLIST_STAGE carries the generation beside the stage");

// Stage 3 of generation 5 becomes 0x0000000500000003. Going through uint32_t keeps a negative
// stage from spreading its sign bits over the generation.
WPARAM CDevListDownload::StageWord(int stage, uint32_t generation) {
    return static_cast<WPARAM>(static_cast<uint32_t>(stage)) | (static_cast<WPARAM>(generation) << 32);
}

int CDevListDownload::StageOf(WPARAM word) {
    return static_cast<int>(static_cast<uint32_t>(word & 0xFFFFFFFFu));
}

uint32_t CDevListDownload::GenerationOf(WPARAM word) {
    return static_cast<uint32_t>(static_cast<uint64_t>(word) >> 32);
}

// The old download is stopped before the generation moves on, and the new callback is registered
// after it, so a late message of the old one carries a smaller number. Returns 1 when no handle
// could be opened, otherwise the library's start result.
int CDevListDownload::Start(HWND notify, bool ignoreGroups) {
    Stop();
    m_generation.fetch_add(1);
    const DevTreeServices& s = GetDevTreeServices();
    m_notify = notify;
    m_ignoreGroups = ignoreGroups;
    s.devOpenDevDownEx(&m_handle);
    if (m_handle == nullptr) return 1;
    s.devSetCharEx(m_handle, 1);
    s.devRegDevDownCBEx(m_handle, this, &CDevListDownload::DownloadCallback);
    const int started = s.devStartDevDownEx(m_handle, 0, 0);
    m_downloading = started == 0;
    return started;
}

void CDevListDownload::Stop() {
    if (m_handle != nullptr) {
        const DevTreeServices& s = GetDevTreeServices();
        // Only a download that did start is stopped, but the handle is closed in either case.
        if (m_downloading) s.devStopDevDownEx(m_handle);
        s.devCloseDevDownEx(m_handle);
        m_handle = nullptr;
    }
    m_downloading = false;
    // Comes after the close, so that no late record is left in the stage.
    ClearStaged();
}

std::shared_ptr<CFleetDownload> CDevListDownload::TakeFleet() {
    auto fleet = std::make_shared<CFleetDownload>();
    CAutoLock guard(&m_lock);
    // A swap keeps the lock short and leaves an empty fleet behind for the next download.
    std::swap(*fleet, m_staged);
    return fleet;
}

void CDevListDownload::ClearStaged() {
    CAutoLock guard(&m_lock);
    m_staged.Clear();
}

void CDevListDownload::DownloadCallback(int nKind, const void* pRecord, void* pUser) {
    if (pUser != nullptr) static_cast<CDevListDownload*>(pUser)->OnDownloadData(nKind, pRecord);
}

void CDevListDownload::OnDownloadData(int kind, const void* record) {
    // Handled before the null check, as these two kinds need no record.
    if (kind == kKindFailed || kind == kKindFinished) {
        PostMessage(m_notify, WM_DEVLIST_STAGE, StageWord(kind, m_generation.load()), 0);
        return;
    }
    if (record == nullptr) return;
    CAutoLock guard(&m_lock);
    switch (kind) {
        case kKindVehicle:
            m_staged.AddVehicleRecord(Bytes(record, model::kDevListVehicleSize));
            break;
        case kKindGroup:
            if (!m_ignoreGroups) m_staged.AddGroupRecord(Bytes(record, model::kDevListGroupSize));
            break;
        case kKindDevice:
            // A device whose vehicle is not staged (yet) is dropped.
            m_staged.AddDeviceRecord(Bytes(record, model::kDevListDeviceSize));
            break;
        default:
            break;
    }
}
