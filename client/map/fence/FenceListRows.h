#pragma once

// The rows of the device fence list: one per fence whose vehicle the client knows, numbered by the record's
// place in the download, holding that place as its key so that an action on a row acts on its record.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "map/fence/FenceRecord.h"

class CVehicleBase;

namespace fence {

constexpr int kFenceColumnCount = 12;

// Text of an alarm kind: 0 text 70167, 1 text 70203, 2 text 70204, any other value empty.
QString AlarmKindText(int32_t kind);
// "%s - %s" of the arm time's begin and end.
QString ArmTimeText(int32_t begin, int32_t end);

// The vehicle of a fence: its device IDNO looked up as a device IDNO first, then as a vehicle IDNO (servers
// that know vehicles only put the vehicle's IDNO there). Null when neither is known.
std::shared_ptr<CVehicleBase> FindFenceVehicle(const std::string& devIdno);

struct FenceRow {
    int nRecord = 0;    // index of the record in the download
    QStringList cells;  // columns 0-9
};
// The rows of the records, in record order; records of unknown vehicles get none.
std::vector<FenceRow> BuildFenceRows(const std::vector<FenceRecord>& records);
// The cells of one record whose vehicle has this display name.
QStringList FenceCells(int nRecord, const FenceRecord& record, const QString& vehicleName);

}  // namespace fence
