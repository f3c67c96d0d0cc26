#pragma once

// Where the main window's alarm dispatch hands the records that reach the event pane's lists. The event pane
// implements it; each call takes the record over (the row owns it; its marker, if any, follows the row).
// UI thread.

#include "model/AlarmRecord.h"

class IAlarmListSink {
public:
    virtual ~IAlarmListSink() = default;
    // An alarm or event that passed every rule of the dispatch: a row of the alarm list.
    virtual void AddAlarmRow(model::VehiAlarmRecord record) = 0;
    // Server version 2 only: a type-132 record (1180 bytes) as a row of the extended list. False when no row
    // was made (the record's device is unknown).
    virtual bool AddExtendedAlarmRow(model::VehiAlarmRecord record) = 0;
    // Server version 2 only: a type-116 record, or 113 with sub-type 15..18, as a row of the special list. False
    // when no row was made (the record's device is unknown).
    virtual bool AddSpecialAlarmRow(model::VehiAlarmRecord record) = 0;
};
