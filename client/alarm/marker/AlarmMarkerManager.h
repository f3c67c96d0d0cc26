#pragma once

// The alarm marker table: one entry per alarm row of the event pane, keyed by the row's id (never by an
// address). For the alarm types that carry a place (35, 36, 38, 123) with a valid position the entry owns a
// marker on the map; for every alarm with a valid position and no known address the geocoder is asked, and
// its answer comes back as WM_ALARM_MARKER to the event pane, which hands it to OnAddressResolved: it then
// lands in the marker's pop-up and, through the address sink, in the row. The table keeps the rows' records
// only by reference (the rows own them). UI thread, except AddressCallback (geocoder thread: it only posts).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>

#include <QString>

#include "model/AlarmRecord.h"
#include "platform/WinTypes.h"

class IAlarmMarkerMap;

// The block that carries a geocoded address to the UI thread; the receiver of WM_ALARM_MARKER frees it.
struct AlarmAddressBlock {
    int32_t rowId = 0;
    QString address;
};

class CAlarmMarkerManager {
public:
    static constexpr UINT WM_ALARM_MARKER = 0x507;
    static constexpr int kMarkerIcon = 8;

    // Where the rows get their address: (row id, address).
    using AddressSink = std::function<void(int32_t, const QString&)>;

    CAlarmMarkerManager() = default;
    virtual ~CAlarmMarkerManager() = default;
    CAlarmMarkerManager(const CAlarmMarkerManager&) = delete;
    CAlarmMarkerManager& operator=(const CAlarmMarkerManager&) = delete;

    void SetMap(IAlarmMarkerMap* map) { m_map = map; }
    // The window that receives WM_ALARM_MARKER (null: no geocoding).
    void SetNotifyWindow(HWND hwnd) { m_hNotify.store(hwnd); }
    void SetAddressSink(AddressSink sink) { m_sink = std::move(sink); }

    static bool IsMarkerType(int alarmType);

    // The record stays the row's and must outlive the entry. 0 when the row id is in the table already.
    int AddAlarm(int32_t rowId, const model::VehiAlarmRecord& record, const QString& address);
    // 1 when an entry was removed (its marker leaves the map), 0 when the row had none.
    int RemoveVehicle(int32_t rowId);
    // Removes every entry, never touching the map (the map is going away).
    void Forget();
    // 1 with the handle (0: no marker) when the row has an entry.
    int GetMarker(int32_t rowId, intptr_t* handle) const;
    int Contains(intptr_t handle) const;
    int GetPositionText(intptr_t handle, QString* longitude, QString* latitude) const;
    // The row id of the entry that holds the marker; 0 when none.
    int32_t RowOfMarker(intptr_t handle) const;
    // The alarm of the entry that holds the marker (the row's record); null when none.
    const model::VehiAlarmRecord* RecordOfMarker(intptr_t handle) const;
    void OnAddressResolved(const AlarmAddressBlock& block);
    size_t Count() const { return m_entries.size(); }

    // Five rows "<span class =\"b\">label:</span>value<br/>", every value HTML-escaped.
    static QString BuildPopupHtml(const model::VehiAlarmRecord& record, const QString& address);
    // The geocoder's callback: posts an AlarmAddressBlock (freed at once when the post fails).
    static void AddressCallback(int bFound, const QString& address, const QString& city, int32_t nTag, void* pUser);

private:
    struct Entry {
        const model::VehiAlarmRecord* record = nullptr;
        intptr_t marker = 0;
    };
    void UpdateMarker(const model::VehiAlarmRecord& record, intptr_t handle, const QString& address);
    const Entry* FindMarker(intptr_t handle) const;

    std::map<int32_t, Entry> m_entries;
    IAlarmMarkerMap* m_map = nullptr;
    std::atomic<HWND> m_hNotify{nullptr};  // read by the geocoder's thread
    AddressSink m_sink;
};

extern CAlarmMarkerManager g_AlarmMarkerManager;
