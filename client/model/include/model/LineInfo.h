#pragma once

// One bus line: its 168-byte line record, its stations as the bus-line HTTP library delivers them, and its
// marker on the map window. The stations are loaded on a thread of the line's own right after the line is
// made, or again on the caller's thread when a line without stations is to be shown.
//
// Locks: m_loadMutex serialises loads (loader thread and caller); m_stationMutex is a leaf lock over the
// stations, written by the library's callback and read by the UI thread. The marker key belongs to the UI
// thread. The loader thread is stopped and joined when the line is destroyed.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include <QString>

#include "foundation/ThreadBase.h"
#include "platform/WinTypes.h"

namespace model {
constexpr size_t kLineRecordSize = 168;
constexpr size_t kLineFirstText = 0;
constexpr size_t kLineSecondText = 64;
constexpr size_t kStationRecordSize = 1312;
// Marker type of a line on the map window.
constexpr int kLineMarkerType = 9;
// A line with this many stations is not loaded again.
constexpr size_t kLineEnoughStations = 3;

using LineRecord = std::array<uint8_t, kLineRecordSize>;
using StationRecord = std::array<uint8_t, kStationRecordSize>;

// "%s-%s" of the record's two texts, from the ANSI code page.
QString LineNameOf(std::span<const uint8_t, kLineRecordSize> record);
// The 8-bit name "%s-%s" of the two texts (as the bus-line service knows the line).
std::string LineAnsiNameOf(std::span<const uint8_t, kLineRecordSize> record);
}  // namespace model

class CLineInfo {
public:
    explicit CLineInfo(const model::LineRecord& record);
    virtual ~CLineInfo();
    CLineInfo(const CLineInfo&) = delete;
    CLineInfo& operator=(const CLineInfo&) = delete;

    // Starts the station loader thread (once per line).
    void StartLoad();
    // Loads the stations on the calling thread; returns 0. Does nothing when the line is loaded or already
    // holds 3 or more stations; otherwise drops the held stations and asks the bus-line library again. The
    // line counts as loaded once at least one station arrived.
    DWORD LoadStations();
    // Waits for the loader thread to end (it ends by itself after one load).
    void WaitLoaded();

    QString GetName() const { return m_name; }
    const model::LineRecord& GetRecord() const { return m_record; }
    bool IsLoaded() const { return m_loaded.load(); }
    bool HasMapMarker() const { return m_markerKey != 0; }
    size_t GetStationCount() const;
    std::vector<model::StationRecord> CopyStations() const;
    // For each station in order: its second coordinate into A and its first into B, "%0.8f", comma-separated.
    void BuildCoordinateLists(QString& listA, QString& listB) const;
    // Draws the line as one marker (loading it first when it is not loaded); 1 when it was drawn.
    int ShowOnMap(HWND map, const QString& colour, const QString& secondText);
    // Removes the line's marker; 1 when one was removed.
    int RemoveFromMap(HWND map);
    // Has the map show the line's marker (it selects it); 1 when the line has one.
    int SelectOnMap(HWND map);

    // Callbacks handed to the bus-line library (user pointer = the line).
    static void OnStation(const void* station, void* user);
    static void OnLineMessage(int message, int value, void* user);

private:
    static DWORD LoaderBody(void* user);

    const model::LineRecord m_record;
    const QString m_name;
    std::atomic<bool> m_loaded{false};
    int32_t m_markerKey = 0;  // UI thread

    std::mutex m_loadMutex;  // serialises loads; taken before m_stationMutex

    mutable std::mutex m_stationMutex;  // guards the members below
    std::vector<model::StationRecord> m_stations;
    int32_t m_delivered = 0;  // stations delivered by the current load

    CThreadBase m_loader;
};
