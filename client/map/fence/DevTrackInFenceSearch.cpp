/*
 * Runs one track-in-fence query at a time and passes on what the library reports as posted window
 * messages. Start opens the handle and registers both callbacks on first use, and later searches
 * use the same handle until Close gives it up. The running flag is cleared only by Stop, so a
 * search that ended by itself still blocks the next Start until Stop is called.
 */
#include "map/fence/DevTrackInFenceSearch.h"

#include <span>

#include "map/fence/FenceMessages.h"
#include "map/fence/FenceSearchRows.h"
#include "platform/WindowHooks.h"

using namespace fence;

// Stop comes first because it waits for the query thread; after it no callback can use this object
// or the handle that Close gives up.
CDevTrackInFenceSearch::~CDevTrackInFenceSearch() {
    Stop();
    Close();
}

void CDevTrackInFenceSearch::Start(const std::vector<int32_t>& vehicleIds, const time16& begin, const time16& end,
                                   int nCoordKind, int nObjectType, const char* pszLongitudes, const char* pszLatitudes,
                                   int nLast) {
    if (IsRunning() || vehicleIds.empty()) return;
    const std::vector<int> ids(vehicleIds.begin(), vehicleIds.end());
    if (m_hQuery == nullptr) {
        LINKARA_VTOpenVehiTrackInFence(&m_hQuery);
        if (m_hQuery == nullptr) return;
        LINKARA_VTSetVTrackInFenceMsgCB(m_hQuery, this, &CDevTrackInFenceSearch::MsgCallback);
        LINKARA_VTSetVTrackInFenceDataCB(m_hQuery, this, &CDevTrackInFenceSearch::DataCallback);
    }
    // Raised before the library starts, so even the first message of the new search carries its
    // number; the first search is generation 1.
    m_generation.fetch_add(1);
    LINKARA_VTStartVehiTrackInFence(m_hQuery, ids.data(), static_cast<int>(ids.size()), &begin, &end, nCoordKind,
                                    nObjectType, pszLongitudes, pszLatitudes, nLast);
    m_nRunning = 1;
}

void CDevTrackInFenceSearch::Stop() {
    if (!IsRunning()) return;
    LINKARA_VTStopVehiTrackInFence(m_hQuery);
    m_nRunning = 0;
}

void CDevTrackInFenceSearch::Close() {
    if (m_hQuery == nullptr) return;
    LINKARA_VTCloseVehiTrackInFence(m_hQuery);
    m_hQuery = nullptr;
}

void CDevTrackInFenceSearch::MsgCallback(int nKind, int nCode, void* pUser) {
    const auto* self = static_cast<CDevTrackInFenceSearch*>(pUser);
    if (self->m_hWnd != nullptr)
        PostMessage(self->m_hWnd, WM_FENCE_SEARCH_MSG, nKind, FenceSearchParam(self->Generation(), nCode));
}

void CDevTrackInFenceSearch::DataCallback(const void* pRecord, void* pUser) {
    const auto* self = static_cast<CDevTrackInFenceSearch*>(pUser);
    // Without a window nobody would free the copy, so none is made.
    if (self->m_hWnd == nullptr || pRecord == nullptr) return;
    // The library pads every record it hands over, so the whole stay can be read.
    auto* copy = new FenceStayRecord(*model::ParseRecord<FenceStayRecord>(
        std::span<const uint8_t>(static_cast<const uint8_t*>(pRecord), kFenceStayRecordSize)));
    // A posted copy belongs to the receiver; when posting fails it is still owned here.
    if (!PostMessage(self->m_hWnd, WM_FENCE_SEARCH_DATA, reinterpret_cast<WPARAM>(copy),
                     FenceSearchParam(self->Generation())))
        delete copy;
}
