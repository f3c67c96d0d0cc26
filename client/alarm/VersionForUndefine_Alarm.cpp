// The build's hooks on the event pane's lists.

#include "services/VersionForUndefine.h"

#include "alarm/EventStore.h"
#include "alarm/list/AlarmList.h"
#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "model/AlarmText.h"
#include "model/GpsText.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

// Turns an online or offline record into a system event and returns 1, or returns 0 with nothing
// added. An unknown device still gets a line: its text then comes from the GPS formatter, and its
// number stands in for a missing vehicle name.
int CVersionForUndefine::AddOnlineEventText(const model::VehiAlarmRecord& record, CEventStore& events) const {
    const int type = record.AlarmType();
    if (!IsEnabled() || (type != model::alarmtype::kOnline && type != model::alarmtype::kOffline)) return 0;
    model::AlarmTextResult result;
    QString detail;
    const auto device = g_VMgrDevice.FindDeviceByIdno(record.DevIdno());
    if (device)
        model::FormatAlarmText(record, result, detail, *device);
    else
        model::FormatGpsAlarmText(record, result, detail);
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(record.DevIdno());
    const QString name = vehicle ? vehicle->GetDisplayName() : AnsiToQString(record.DevIdno());
    _tagEventInfo* line = MakeSystemEvent(kEventVehicle, name + u' ' + result.text, 0);
    // The alarm's own time goes in before the store receives the record, since the event view
    // prints the stored time. The pointer is not used after the hand-over.
    model::PackedTimeToSystemTime(record.AlarmTime(), line->time);
    events.AddSystemEvent(line);
    return 1;
}

// Returns 1 when the command was carried out on the row and 0 otherwise. The row is checked first,
// so a selection of -1 or one past the last row changes nothing.
int CVersionForUndefine::OnAlarmListCommand(int command, CAlarmList& list, int selected) const {
    if (!IsEnabled() || selected < 0 || selected >= list.Rows().Count()) return 0;
    switch (command) {
        case kCmdDeleteRow:
            list.DeleteRow(selected);
            return 1;
        case kCmdMarkRow:
            list.Rows().SetText(selected, 4, CLanguage::Text(19981));
            return 1;
        default:
            return 0;
    }
}
