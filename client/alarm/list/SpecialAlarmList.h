#pragma once

// The event pane's special list (servers of version 2): the extended (1180-byte) and special (748-byte)
// records, newest on top, at most 119 rows (emptied, never trimmed). Each row owns its record; a record whose
// device is unknown is freed without a row. UI thread.

#include <memory>
#include <vector>

#include "alarm/list/AlarmList.h"

class CSpecialAlarmList {
public:
    static constexpr int kMaxRows = 119;
    enum Column { kVehicle, kKind, kTime, kText, kCount };
    static constexpr uint32_t kTextExtendedKind = 84213;

    std::vector<CAlarmList::Column> Columns() const { return {{20006, 120}, {20002, 130}, {20001, 130}, {20004, 300}}; }

    // Both take the record over; the row's id, or 0 when the device is unknown (the record is freed).
    int32_t AddExtendedAlarmRow(std::unique_ptr<model::VehiAlarmRecord> record);
    int32_t AddSpecialAlarmRow(std::unique_ptr<model::VehiAlarmRecord> record);
    void ClearSpecialRows() { m_rows.Clear(); }

    CAlarmRows& Rows() { return m_rows; }
    const CAlarmRows& Rows() const { return m_rows; }

private:
    int32_t Insert(std::unique_ptr<model::VehiAlarmRecord> record, QStringList texts);

    CAlarmRows m_rows;
};
