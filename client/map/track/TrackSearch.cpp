/*
 * Runs one stored-track query on the network library through a replaceable table of function
 * pointers. SetQuery only stores the parameters; Start opens the handle if needed, converts them
 * and launches the query. Results return through three static callbacks, which recover the object
 * from the user pointer and forward to the owner. Stop keeps the handle for another Start, while
 * Close gives it up.
 */
#include "map/track/TrackSearch.h"

#include <array>
#include <cstring>
#include <string>

#include "foundation/TimeUtil.h"
#include "model/ModelRecords.h"
#include "model/ModelText.h"
#include "model/SvrVersion.h"
#include "foundation/StringUtil.h"

namespace {

// Built on first use with the library's own functions as defaults, and shared by every
// CTrackSearch.
TrackSearchCalls& InstalledTrackSearchCalls() {
    static TrackSearchCalls calls;
    return calls;
}

// The fields go in by position, day of week between month and day, so the order must match time16.
time16 ToTime16(const TrackQueryTime& t) {
    return time16{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

}  // namespace

void SetTrackSearchCalls(const TrackSearchCalls& calls) {
    // Handles already open are stopped and closed through the new table too, so install it before
    // Open.
    InstalledTrackSearchCalls() = calls;
}

const TrackSearchCalls& GetTrackSearchCalls() {
    return InstalledTrackSearchCalls();
}

CTrackSearch::~CTrackSearch() {
    Close();
}

int CTrackSearch::Open() {
    if (m_hQuery != nullptr) return 1;
    const TrackSearchCalls& calls = InstalledTrackSearchCalls();
    calls.openVehiTrack(&m_hQuery);
    // The library gets this object's address as user data, so the object must stay in place while
    // the handle is open.
    calls.setMsgCB(m_hQuery, this, &CTrackSearch::OnSearchMsgCB);
    calls.setDataCB(m_hQuery, this, &CTrackSearch::OnSearchDataCB);
    calls.setCountCB(m_hQuery, this, &CTrackSearch::OnSearchCountCB);
    return 1;
}

int CTrackSearch::SetQuery(const QString& vehicle, const TrackQueryTime& begin, const TrackQueryTime& end, int valueA,
                           int valueB, int valueC) {
    m_strVehicle = vehicle;
    m_begin = begin;
    m_end = end;
    m_nOption2 = valueA;
    m_nOption3 = valueB;
    m_nOption1 = valueC;
    return valueA;
}

int CTrackSearch::IsSameQuery(const QString& vehicle, const TrackQueryTime& begin, const TrackQueryTime& end,
                              int valueA, int valueB, int valueC) const {
    const bool same = vehicle == m_strVehicle && CompareSystemTime(begin, m_begin) == 0 &&
                      CompareSystemTime(end, m_end) == 0 && valueA == m_nOption2 && valueB == m_nOption3 &&
                      valueC == m_nOption1;
    return same ? 1 : 0;
}

int CTrackSearch::Start() {
    Open();
    // A finished or failed message leaves this flag set; Stop and Close reset it.
    m_bRunning = true;
    // Version-2 servers take UTF-8 names; older ones the 8-bit code page. The library keeps 31 bytes.
    std::array<char, 260> text{};
    const std::string converted =
        g_SvrVersion.IsVersion2() ? m_strVehicle.toUtf8().toStdString() : model::ToAnsi(m_strVehicle);
    // At most 259 bytes go into the zeroed buffer, so a NUL always follows the name.
    std::memcpy(text.data(), converted.data(), std::min(converted.size(), text.size() - 1));
    const time16 begin = ToTime16(m_begin);
    const time16 end = ToTime16(m_end);
    InstalledTrackSearchCalls().startVehiTrack(m_hQuery, text.data(), &begin, &end, m_nOption1, m_nOption2, m_nOption3);
    return 1;
}

int CTrackSearch::Stop() {
    if (m_hQuery == nullptr) return 1;
    InstalledTrackSearchCalls().stopVehiTrack(m_hQuery);
    m_bRunning = false;
    return 1;
}

int CTrackSearch::Close() {
    if (m_hQuery != nullptr) InstalledTrackSearchCalls().closeVehiTrack(m_hQuery);
    // The null handle keeps the destructor from closing it again after an explicit Close.
    m_hQuery = nullptr;
    m_bRunning = false;
    return 1;
}

void CTrackSearch::OnSearchMsgCB(int nKind, int nCode, void* pUser) {
    auto* self = static_cast<CTrackSearch*>(pUser);
    if (self->m_pOwner != nullptr) self->m_pOwner->OnSearchMsg(nKind, nCode);
}

void CTrackSearch::OnSearchDataCB(const void* pRecord, void* pUser) {
    auto* self = static_cast<CTrackSearch*>(pUser);
    if (pRecord != nullptr && self->m_pOwner != nullptr)
        self->m_pOwner->OnTrackData(static_cast<const uint8_t*>(pRecord));
}

void CTrackSearch::OnSearchCountCB(intptr_t nCount, void* pUser) {
    auto* self = static_cast<CTrackSearch*>(pUser);
    // The integer argument carries the address of a 12-byte record, not the count itself; the
    // count is its first 32-bit value.
    const auto* record = reinterpret_cast<const uint8_t*>(nCount);
    if (record == nullptr) return;
    const std::span<const uint8_t> values(record, 12);
    const int32_t count = model::ReadI32(values, 0);
    DebugTrace(" CTrackSearch::FUNTrackCountCB[count:%d]", count);
    if (self->m_pOwner != nullptr)
        self->m_pOwner->OnCountRecord(count, model::ReadI32(values, 4), model::ReadI32(values, 8));
}
