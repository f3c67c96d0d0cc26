#pragma once

// The event pane's alarm list: every alarm and device event that reaches the program, newest on top, at most
// 120 rows (the list is emptied, never trimmed). Each row owns a copy of its record and has an entry in the
// alarm marker table while it is listed. On servers of version 2 the columns show an alarm's start and end
// side by side, and an end report takes over the older row of the same alarm key. No widgets: the pane's
// list view follows the rows through their observer. UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "alarm/list/AlarmRows.h"

class CAlarmMarkerManager;
class CDevBase;

class CAlarmList {
public:
    static constexpr int kMaxRows = 120;

    // Columns of servers other than version 2.
    enum ColumnV1 { kV1Vehicle, kV1Time, kV1Text, kV1Address, kV1Detail, kV1Status, kV1Count };
    // Columns of servers of version 2.
    enum ColumnV2 {
        kV2Vehicle,
        kV2Text,
        kV2StartTime,
        kV2EndTime,
        kV2Detail,
        kV2StartPlace,
        kV2EndPlace,
        kV2StartStatus,
        kV2EndStatus,
        kV2Handling,
        kV2Count
    };
    // Handling texts of version-2 rows.
    static constexpr uint32_t kTextHandled = 84128;
    static constexpr uint32_t kTextNotHandled = 84129;

    struct Column {
        uint32_t headingId = 0;  // 0: no heading
        int width = 0;
    };

    // The table keeps entries of this list's rows (may be null: no markers).
    explicit CAlarmList(CAlarmMarkerManager* markers);
    ~CAlarmList();
    CAlarmList(const CAlarmList&) = delete;
    CAlarmList& operator=(const CAlarmList&) = delete;

    // Fixed when the pane starts: the server's version and the narrow variant (client bit 0).
    void SetLayout(bool version2, bool narrow);
    bool IsVersion2() const { return m_bVersion2; }
    // The visible columns (the key and status columns of the view are not among them); the last with a width fills
    // the rest of the list.
    std::vector<Column> Columns() const;

    // Lists a copy of the record; the row's id, or 0 when a shielded type was ignored. The address is what
    // the caller could find without waiting (empty: the marker table asks the geocoder).
    int32_t AddEventRecord(const model::VehiAlarmRecord& record);
    // Removes one row: its marker leaves the table and its copy is freed.
    void DeleteRow(int index);
    void ClearAlarmRows();
    // The address found later for a row (nothing when the row is gone).
    void SetAlarmRowAddress(int32_t rowId, const QString& address);
    // The alarm-handling window's result for an alarm key: 0 handled, 2 not handled, other: flag cleared.
    void ApplyHandleResult(int code, const QString& alarmKey);

    CAlarmRows& Rows() { return m_rows; }
    const CAlarmRows& Rows() const { return m_rows; }

    // Commands of the list's context menu.
    static constexpr int kCmdClearAll = 33138;
    static constexpr int kCmdDelete = 33141;
    static constexpr int kCmdClearAlarm = 33142;
    static constexpr int kCmdHandle = 33069;
    static constexpr int kCmdListen = 33121;
    static constexpr int kCmdSnapshot = 33100;
    static constexpr int kCmdSendText = 33071;
    struct MenuItem {
        int command = 0;
        uint32_t textId = 0;
        bool operator==(const MenuItem&) const = default;
    };
    // The context menu for the selected row (-1: none): empty for an empty list.
    std::vector<MenuItem> ContextMenuItems(int selected) const;

    // The address text that the list can show at once for a position (the cache of geocoder answers).
    static QString CachedAddress(const model::GpsRecord& gps);
    // "%04d-%02d-%02d %02d:%02d:%02d" of a packed record time.
    static QString TimeText(uint32_t packed);
    // The three status texts of a position joined as the lists show them (alarm, normal, extra).
    static QString StatusText(const model::GpsRecord& gps, const CDevBase* device);

private:
    QStringList FillV1(const model::VehiAlarmRecord& record, const QString& address) const;
    QStringList FillV2(const model::VehiAlarmRecord& record, const QString& address) const;
    void PairWithOlderRow();

    CAlarmMarkerManager* m_markers;
    CAlarmRows m_rows;
    bool m_bVersion2 = false;
    bool m_bNarrow = false;
};
