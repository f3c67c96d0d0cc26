/*
 * Keeps one line's record, name and stations, and shows the line on the map through the installed
 * marker calls. StartLoad fetches the stations on a loader thread, where OnStation collects them;
 * ShowOnMap fetches them itself if that has not succeeded. m_loadMutex lets one load run at a
 * time, while m_stationMutex guards the station list. A non-zero m_markerKey means the line has a
 * marker.
 */
#include "model/LineInfo.h"

#include <bit>
#include <cstring>

#include "model/LineMarkers.h"
#include "model/LineService.h"
#include "model/ModelRecords.h"
#include "model/ModelText.h"

namespace model {

namespace {
// Assembles the bytes lowest first, so the result does not depend on the machine's byte order.
// Eight bytes must be available from the offset.
double ReadDoubleLE(std::span<const uint8_t> bytes, size_t offset) {
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(bytes[offset + i]) << (8 * i);
    return std::bit_cast<double>(bits);
}
}  // namespace

std::string LineAnsiNameOf(std::span<const uint8_t, kLineRecordSize> record) {
    const std::string_view first = ReadText(record, kLineFirstText, kLineSecondText - kLineFirstText);
    const std::string_view second = ReadText(record, kLineSecondText, kLineRecordSize - kLineSecondText);
    return std::string(first) + '-' + std::string(second);
}

QString LineNameOf(std::span<const uint8_t, kLineRecordSize> record) {
    return AnsiText(LineAnsiNameOf(record));
}

}  // namespace model

using namespace model;

// The name is made from the member m_record, so m_record must be declared before m_name.
CLineInfo::CLineInfo(const LineRecord& record) : m_record(record), m_name(LineNameOf(m_record)) {}

CLineInfo::~CLineInfo() {
    // The loader works on this object, so it has to end before the members go.
    m_loader.Stop();
}

void CLineInfo::StartLoad() {
    m_loader.Start(&CLineInfo::LoaderBody, this);
}

DWORD CLineInfo::LoaderBody(void* user) {
    return static_cast<CLineInfo*>(user)->LoadStations();
}

void CLineInfo::WaitLoaded() {
    m_loader.Stop();
}

// A caller that waited for another load finds m_loaded set and returns. The service results are
// not checked: success means at least one station arrived, and otherwise a later call tries again.
DWORD CLineInfo::LoadStations() {
    std::lock_guard load(m_loadMutex);
    {
        // Released before the requests, because OnStation takes this mutex for each station and
        // would block on it.
        std::lock_guard lock(m_stationMutex);
        if (m_loaded.load() || m_stations.size() >= kLineEnoughStations) return 0;
        m_stations.clear();
        m_delivered = 0;
    }
    int handle = 0;
    LineServiceOpen(&handle);
    // Name the line first, so that the station request below asks the service for this line's stations.
    const std::string name = LineAnsiNameOf(m_record);
    LineServiceNameLine(handle, name.c_str());
    LineServiceSetStationCallback(handle, this, &CLineInfo::OnStation);
    LineServiceSetLineMessageCallback(handle, this, &CLineInfo::OnLineMessage);
    LineServiceClose(handle);
    std::lock_guard lock(m_stationMutex);
    if (!m_stations.empty()) m_loaded.store(true);
    return 0;
}

void CLineInfo::OnStation(const void* station, void* user) {
    if (!station || !user) return;
    auto* line = static_cast<CLineInfo*>(user);
    StationRecord record;
    std::memcpy(record.data(), station, record.size());
    std::lock_guard lock(line->m_stationMutex);
    line->m_stations.push_back(record);
    ++line->m_delivered;
}

void CLineInfo::OnLineMessage(int, int, void*) {}

size_t CLineInfo::GetStationCount() const {
    std::lock_guard lock(m_stationMutex);
    return m_stations.size();
}

std::vector<StationRecord> CLineInfo::CopyStations() const {
    std::lock_guard lock(m_stationMutex);
    return m_stations;
}

// List A takes the double at bytes 8 to 15 of each station and list B the one at bytes 0 to 7, so
// equal positions in both lists belong to the same station.
void CLineInfo::BuildCoordinateLists(QString& listA, QString& listB) const {
    std::lock_guard lock(m_stationMutex);
    for (const StationRecord& station : m_stations) {
        if (!listA.isEmpty()) listA += u',';
        if (!listB.isEmpty()) listB += u',';
        listA += QString::asprintf("%0.8f", ReadDoubleLE(station, 8));
        listB += QString::asprintf("%0.8f", ReadDoubleLE(station, 0));
    }
}

int CLineInfo::ShowOnMap(HWND map, const QString& colour, const QString& secondText) {
    if (!IsLoaded()) LoadStations();
    if (map == nullptr || HasMapMarker() || !IsLoaded()) return 0;
    const LineMarkerCalls& calls = GetLineMarkerCalls();
    if (!calls.insert || !calls.update) return 0;
    QString listA;
    QString listB;
    BuildCoordinateLists(listA, listB);
    int32_t key = 0;
    calls.insert(map, &key);
    if (key == 0) return 0;  // no marker: nothing could be removed later
    // Stored before the update, as SelectOnMap and RemoveFromMap find the marker by this key.
    m_markerKey = key;
    calls.update(map, key, kLineMarkerType, m_name, listA, listB, 0, colour, secondText, QString());
    if (calls.select) calls.select(map, key);
    return 1;
}

int CLineInfo::SelectOnMap(HWND map) {
    if (map == nullptr || m_markerKey == 0) return 0;
    const LineMarkerCalls& calls = GetLineMarkerCalls();
    if (calls.select) calls.select(map, m_markerKey);
    return 1;
}

int CLineInfo::RemoveFromMap(HWND map) {
    if (map == nullptr || m_markerKey == 0) return 0;
    const LineMarkerCalls& calls = GetLineMarkerCalls();
    if (calls.remove) calls.remove(map, m_markerKey);
    // Cleared even when no remove call is installed, so that ShowOnMap can insert a new marker.
    m_markerKey = 0;
    return 1;
}
