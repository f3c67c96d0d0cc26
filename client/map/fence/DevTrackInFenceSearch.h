#pragma once

// Owns the library's track-in-fence query handle and turns its callbacks (on the query thread) into
// messages for its window: WM_FENCE_SEARCH_MSG (kind, code) and WM_FENCE_SEARCH_DATA with a heap copy of
// the stay record, which the receiver frees. Every message carries the generation of the search that sent it
// (each Start begins a new one). Stop returns after the query thread has ended.

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

#include "linkara/linkara.h"
#include "platform/WinTypes.h"

class CDevTrackInFenceSearch {
public:
    CDevTrackInFenceSearch() = default;
    virtual ~CDevTrackInFenceSearch();
    CDevTrackInFenceSearch(const CDevTrackInFenceSearch&) = delete;
    CDevTrackInFenceSearch& operator=(const CDevTrackInFenceSearch&) = delete;

    void SetWindow(HWND window) { m_hWnd = window; }
    // Nothing when running or without vehicles; otherwise opens the handle when needed and starts the query.
    void Start(const std::vector<int32_t>& vehicleIds, const time16& begin, const time16& end, int nCoordKind,
               int nObjectType, const char* pszLongitudes, const char* pszLatitudes, int nLast);
    void Stop();
    void Close();
    bool IsRunning() const { return m_nRunning != 0; }
    // The generation of the last search started.
    uint32_t Generation() const { return m_generation.load(); }

private:
    static void MsgCallback(int nKind, int nCode, void* pUser);
    static void DataCallback(const void* pRecord, void* pUser);

    int32_t m_nRunning = 0;
    HWND m_hWnd = nullptr;
    void* m_hQuery = nullptr;
    std::atomic<uint32_t> m_generation{0};  // written before a query starts, read on its thread
};
