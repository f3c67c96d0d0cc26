/*
 * Turns alarm records into rows of display text and keeps the rows in step with the marker table.
 * A record passes the user's shield settings, is formatted for one of two column layouts and goes
 * in on top; in the version 2 layout it then absorbs an older row of the same alarm key. Marker
 * entries point at the records the rows own, so the code here takes a marker entry out before its
 * row goes. SetLayout has to come before the first record, because a row's texts are arranged for
 * the layout in force when it was added.
 */
#include "alarm/list/AlarmList.h"

#include "alarm/marker/AlarmAddressCache.h"
#include "alarm/marker/AlarmMarkerManager.h"
#include "model/ModelEnv.h"
#include "foundation/StringUtil.h"
#include "model/AlarmText.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/StatusText.h"
#include "model/VMgrDevice.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

bool IsOnlineOrOffline(int type) {
    return type == model::alarmtype::kOnline || type == model::alarmtype::kOffline;
}

// The device formatter takes the device by reference, so a record without a known device goes to
// the formatter that needs only the record.
void FormatTexts(const model::VehiAlarmRecord& record, const CDevBase* device, model::AlarmTextResult& result,
                 QString& detail) {
    if (device != nullptr)
        model::FormatAlarmText(record, result, detail, *device);
    else
        model::FormatGpsAlarmText(record, result, detail);
}

}  // namespace

CAlarmList::CAlarmList(CAlarmMarkerManager* markers) : m_markers(markers) {}

CAlarmList::~CAlarmList() {
    // The marker table holds plain pointers to the records in m_rows. Members are destroyed after
    // this body, so the entries leave while the records still exist; the marker manager must
    // outlive the list.
    if (m_markers != nullptr)
        for (const AlarmRow& row : m_rows.Rows()) m_markers->RemoveVehicle(row.id);
}

void CAlarmList::SetLayout(bool version2, bool narrow) {
    m_bVersion2 = version2;
    m_bNarrow = narrow;
}

std::vector<CAlarmList::Column> CAlarmList::Columns() const {
    // Wide enough for typical rows: "Bus 104(D30003)", "Current speed:0.00 km/h", the status of a vehicle of two
    // devices "ACC on,Hard disk(normal),Hard disk(normal)".
    if (m_bVersion2)
        return {{20006, 130}, {20002, 140}, {84000, 120}, {84001, 120}, {84007, 170},
                {84002, 140}, {84003, 140}, {84004, 240}, {84005, 240}, {84006, 100}};
    // The entries with width 0 hold the places of the address and status columns, so that
    // positions still match ColumnV1.
    if (m_bNarrow) return {{20006, 120}, {20001, 130}, {20002, 150}, {0, 0}, {20004, 300}, {0, 0}};
    return {{20006, 120}, {20001, 130}, {20002, 150}, {27020, 200}, {20004, 200}, {20013, 240}};
}

QString CAlarmList::CachedAddress(const model::GpsRecord& gps) {
    QString address;
    // An invalid position is not looked up and gives the same empty text as a miss; the fill
    // methods then show the position text instead.
    if (model::IsGpsValid(gps)) g_AlarmAddressCache.Find(gps.longitude, gps.latitude, address);
    return address;
}

QString CAlarmList::TimeText(uint32_t packed) {
    SYSTEMTIME time{};
    model::PackedTimeToSystemTime(packed, time);
    return model::FormatDateTimeText(time);
}

QString CAlarmList::StatusText(const model::GpsRecord& gps, const CDevBase* device) {
    QString normal, alarm, extra, joined;
    model::GetVehicleStatusTexts(gps, device, normal, alarm, extra, false);
    const QString separator = QStringLiteral(",");
    model::AppendWithSeparator(joined, alarm, separator);
    model::AppendWithSeparator(joined, normal, separator);
    model::AppendWithSeparator(joined, extra, separator);
    return joined;
}

int32_t CAlarmList::AddEventRecord(const model::VehiAlarmRecord& record) {
    const int type = record.AlarmType();
    const bool shielded = g_VMgrDeviceUserAlarmShield.IsShielded(type);
    // A shielded type ends here, except online and offline: those are still listed, but with
    // warning set to false below.
    if (shielded && !IsOnlineOrOffline(type)) return 0;
    // With 120 rows listed the whole list is emptied first, so the next record becomes its only
    // row.
    if (m_rows.Count() > kMaxRows - 1) ClearAlarmRows();
    const QString address = CachedAddress(record.Gps());
    auto copy = std::make_unique<model::VehiAlarmRecord>(record);
    QStringList texts = m_bVersion2 ? FillV2(record, address) : FillV1(record, address);
    const bool warning = !(IsOnlineOrOffline(type) && shielded);
    const int32_t id = m_rows.InsertTop(std::move(copy), std::move(texts), warning);
    // Pairing deletes only a row below the top, so row 0 is still the new one afterwards. The
    // marker table gets the row's own copy and not the parameter, because it keeps the pointer for
    // as long as the row is listed.
    if (m_bVersion2) PairWithOlderRow();
    if (m_markers != nullptr) m_markers->AddAlarm(id, *m_rows.At(0).record, address);
    return id;
}

// The texts start as kV1Count empty strings, so each column can be set by its enum value and later
// SetText calls find it. The device is reached through the vehicle; without a vehicle the IDNO
// stands in for the name and the texts come from the record alone.
QStringList CAlarmList::FillV1(const model::VehiAlarmRecord& record, const QString& address) const {
    QStringList texts;
    for (int i = 0; i < kV1Count; ++i) texts << QString();
    auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(record.DevIdno());
    auto device = vehicle ? vehicle->GetMainDevice() : nullptr;
    texts[kV1Vehicle] = vehicle ? vehicle->GetDisplayName() : AnsiToQString(record.DevIdno());
    texts[kV1Time] = TimeText(record.AlarmTime());
    model::AlarmTextResult result;
    QString detail;
    FormatTexts(record, device.get(), result, detail);
    texts[kV1Text] = result.text;
    texts[kV1Detail] = detail;
    if (!m_bNarrow) texts[kV1Address] = address.isEmpty() ? model::GetPositionText(record.Gps()) : address;
    texts[kV1Status] = StatusText(record.Gps(), device.get());
    return texts;
}

// Fills either the start or the end columns, as the formatter's ended value tells, and leaves the
// other side empty. An end report therefore shows no start until PairWithOlderRow brings it over.
// A known device without a vehicle gives an empty name before the brackets, such as "(D30003)".
QStringList CAlarmList::FillV2(const model::VehiAlarmRecord& record, const QString& address) const {
    QStringList texts;
    for (int i = 0; i < kV2Count; ++i) texts << QString();
    auto device = g_VMgrDevice.FindDeviceByIdno(record.DevIdno());
    if (device) {
        const QByteArray idno = device->GetIdnoText().toLocal8Bit();
        auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(std::string_view(idno.constData(), idno.size()));
        texts[kV2Vehicle] =
            QStringLiteral("%1(%2)").arg(vehicle ? vehicle->GetDisplayName() : QString(), device->GetIdnoText());
    } else {
        texts[kV2Vehicle] = AnsiToQString(record.DevIdno());
    }
    model::AlarmTextResult result;
    QString detail;
    FormatTexts(record, device.get(), result, detail);
    texts[kV2Text] = result.text;
    const bool ended = result.ended == 1;
    texts[ended ? kV2EndTime : kV2StartTime] = TimeText(record.AlarmTime());
    texts[ended ? kV2EndPlace : kV2StartPlace] = address.isEmpty() ? model::GetPositionText(record.Gps()) : address;
    texts[ended ? kV2EndStatus : kV2StartStatus] = StatusText(record.Gps(), device.get());
    texts[kV2Handling] = model::LangText(kTextHandled);
    texts[kV2Detail] = detail;
    return texts;
}

// Finds the nearest older row with the key of row 0, copies its start columns, detail and handling
// text over those of row 0, and deletes it. Row 0 keeps its own vehicle, alarm text and end
// columns. This runs for every version 2 record, whether or not it reports an end, and stops after
// one match.
void CAlarmList::PairWithOlderRow() {
    const std::string_view key = m_rows.At(0).record->AlarmKey();
    for (int i = 1; i < m_rows.Count(); ++i) {
        if (m_rows.At(i).record->AlarmKey() != key) continue;
        const QStringList older = m_rows.At(i).texts;
        for (int column : {kV2StartTime, kV2Detail, kV2StartPlace, kV2StartStatus, kV2Handling})
            m_rows.SetText(0, column, older[column]);
        DeleteRow(i);
        return;
    }
}

// The marker entry goes first, while the id and the record are still there: the record returned by
// RemoveAt is not kept, so it is freed at once.
void CAlarmList::DeleteRow(int index) {
    if (index < 0 || index >= m_rows.Count()) return;
    if (m_markers != nullptr) m_markers->RemoveVehicle(m_rows.At(index).id);
    m_rows.RemoveAt(index);
}

void CAlarmList::ClearAlarmRows() {
    if (m_markers != nullptr)
        for (const AlarmRow& row : m_rows.Rows()) m_markers->RemoveVehicle(row.id);
    m_rows.Clear();
}

// The answer arrives after other rows may have come or gone, so the row is found by id and not by
// an index remembered earlier.
void CAlarmList::SetAlarmRowAddress(int32_t rowId, const QString& address) {
    const int index = m_rows.IndexOf(rowId);
    if (index < 0) return;
    if (!m_bVersion2) {
        if (!m_bNarrow) m_rows.SetText(index, kV1Address, address);
        return;
    }
    // FillV2 writes the end place only for an end report, so a filled one means that the address
    // belongs to the end side; otherwise it goes to the start side.
    const bool hasEnd = !m_rows.At(index).texts[kV2EndPlace].isEmpty();
    m_rows.SetText(index, hasEnd ? kV2EndPlace : kV2StartPlace, address);
}

// Goes through all rows, since rows outside version 2 are not paired and may share a key. In
// version 2, code 0 sets the flag and the handled text, and code 2 clears the flag and sets the
// other text. Code 5, for instance, clears the flag and leaves the text. SetText reports the
// change itself, so NotifyUpdated is needed only when no text is set.
void CAlarmList::ApplyHandleResult(int code, const QString& alarmKey) {
    for (int i = 0; i < m_rows.Count(); ++i) {
        AlarmRow& row = m_rows.At(i);
        if (AnsiToQString(row.record->AlarmKey()) != alarmKey) continue;
        row.record->SetHandledFlag(code == 0 ? 1 : 0);
        if (m_bVersion2 && (code == 0 || code == 2))
            m_rows.SetText(i, kV2Handling, model::LangText(code == 0 ? kTextHandled : kTextNotHandled));
        else
            m_rows.NotifyUpdated(i);
    }
}

// The menu grows in stages: a list with rows gives three general commands, a valid selection in
// version 2 adds handling while the record's flag is 0, and a known device adds the commands its
// feature bits allow. With selected = -1 it stops after the first three.
std::vector<CAlarmList::MenuItem> CAlarmList::ContextMenuItems(int selected) const {
    std::vector<MenuItem> items;
    if (m_rows.Count() == 0) return items;
    items = {{kCmdClearAll, 20029}, {kCmdDelete, 20044}, {kCmdClearAlarm, 20036}};
    if (selected < 0 || selected >= m_rows.Count()) return items;
    const model::VehiAlarmRecord& record = *m_rows.At(selected).record;
    if (m_bVersion2 && record.HandledFlag() == 0) items.push_back({kCmdHandle, 84134});
    auto device = g_VMgrDevice.FindDeviceByIdno(record.DevIdno());
    if (!device) return items;
    if (device->HasFeatureBit4()) items.push_back({kCmdListen, 84135});
    if (device->HasFeatureBit5()) items.push_back({kCmdSnapshot, 84136});
    if (device->HasFeatureBit3()) items.push_back({kCmdSendText, 84137});
    return items;
}
