/*
 * Ties alarm rows to map markers and to the addresses the geocoder finds for them. AddAlarm makes
 * an entry per row id, places a marker where the type and position allow it, and asks for an
 * address when none was given. The answer passes through AddressCallback as a posted message and
 * is applied by OnAddressResolved, which updates the cache, the popup and the sink. Entries hold
 * plain pointers to records owned elsewhere, so RemoveVehicle must run before a record is freed.
 */
#include "alarm/marker/AlarmMarkerManager.h"

#include "alarm/list/AlarmList.h"
#include "alarm/marker/AlarmAddressCache.h"
#include "alarm/marker/AlarmMarkerMap.h"
#include "model/ModelEnv.h"
#include "foundation/StringUtil.h"
#include "model/AlarmText.h"
#include "model/DevBase.h"
#include "model/GPSAddreeParseManager.h"
#include "model/GpsText.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"

CAlarmMarkerManager g_AlarmMarkerManager;

namespace {

// Label and value are both escaped, so a "<" in a name or an alarm text is shown as a character
// and does not break the popup's markup.
QString PopupRow(uint32_t labelId, const QString& value) {
    return QStringLiteral("<span class =\"b\">") + model::LangText(labelId).toHtmlEscaped() +
           QStringLiteral(":</span>") + value.toHtmlEscaped() + QStringLiteral("<br/>");
}

// The vehicle's display name; the record's device IDNO when the device or its vehicle is unknown.
QString VehicleNameOf(const model::VehiAlarmRecord& record) {
    if (auto device = g_VMgrDevice.FindDeviceByIdno(record.DevIdno())) {
        const QByteArray idno = device->GetIdnoText().toLocal8Bit();
        if (auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(std::string_view(idno.constData(), idno.size())))
            return vehicle->GetDisplayName();
    }
    return AnsiToQString(record.DevIdno());
}

}  // namespace

bool CAlarmMarkerManager::IsMarkerType(int alarmType) {
    return alarmType == 35 || alarmType == 36 || alarmType == 38 || alarmType == 123;
}

// A row id that is already known returns 0 and leaves its entry as it was. A row with another
// type, no valid position or no map still gets an entry, with marker 0, so that removal and late
// addresses work the same for it. The record must stay alive until RemoveVehicle or Forget.
int CAlarmMarkerManager::AddAlarm(int32_t rowId, const model::VehiAlarmRecord& record, const QString& address) {
    if (m_entries.count(rowId) != 0) return 0;
    const model::GpsRecord gps = record.Gps();
    const bool valid = model::IsGpsValid(gps);
    intptr_t marker = 0;
    if (valid && IsMarkerType(record.AlarmType()) && m_map != nullptr) {
        marker = m_map->InsertAlarmMarker(model::LangText(69203), kMarkerIcon, record.AlarmType());
        if (marker != 0) UpdateMarker(record, marker, address);
    }
    // The entry is stored before the address request, so that the answer finds its row.
    m_entries[rowId] = Entry{&record, marker};
    // Without a notification window the answer could not be delivered, so nothing is requested.
    if (valid && address.isEmpty() && m_hNotify.load() != nullptr)
        g_GPSAddreeParseManager.RequestAddress(&CAlarmMarkerManager::AddressCallback, this, rowId, gps.longitude,
                                               gps.latitude);
    // A nonzero marker comes only from the branch that tested m_map, so the pointer needs no
    // second test.
    if (marker != 0) m_map->SelectAlarmMarker(marker);
    return 1;
}

// The marker is copied out because erasing ends the iterator. The entry goes before the map is
// called, so a lookup made during that call no longer finds the row.
int CAlarmMarkerManager::RemoveVehicle(int32_t rowId) {
    auto it = m_entries.find(rowId);
    if (it == m_entries.end()) return 0;
    const intptr_t marker = it->second.marker;
    m_entries.erase(it);
    if (marker != 0 && m_map != nullptr) m_map->RemoveAlarmMarker(marker);
    return 1;
}

// Drops the entries without telling the map, so no marker is removed from it; an address that
// arrives later finds no row.
void CAlarmMarkerManager::Forget() {
    m_entries.clear();
}

// A result of 1 means that the row is known, not that it has a marker: the handle may still be 0.
int CAlarmMarkerManager::GetMarker(int32_t rowId, intptr_t* handle) const {
    auto it = m_entries.find(rowId);
    if (it == m_entries.end()) return 0;
    if (handle != nullptr) *handle = it->second.marker;
    return 1;
}

// Handle 0 is shared by all rows without a marker, so a search for it would return an unrelated
// entry. The table is keyed by row id, hence the scan.
const CAlarmMarkerManager::Entry* CAlarmMarkerManager::FindMarker(intptr_t handle) const {
    if (handle == 0) return nullptr;
    for (const auto& [id, entry] : m_entries)
        if (entry.marker == handle) return &entry;
    return nullptr;
}

int CAlarmMarkerManager::Contains(intptr_t handle) const {
    return FindMarker(handle) != nullptr ? 1 : 0;
}

// 0 can stand for "no row" because row ids start at 1.
int32_t CAlarmMarkerManager::RowOfMarker(intptr_t handle) const {
    if (handle == 0) return 0;
    for (const auto& [id, entry] : m_entries)
        if (entry.marker == handle) return id;
    return 0;
}

// The pointer belongs to the listed row and must not be kept beyond it.
const model::VehiAlarmRecord* CAlarmMarkerManager::RecordOfMarker(intptr_t handle) const {
    const Entry* entry = FindMarker(handle);
    return entry != nullptr ? entry->record : nullptr;
}

// The outputs stay untouched when the handle is unknown, and either pointer may be null.
int CAlarmMarkerManager::GetPositionText(intptr_t handle, QString* longitude, QString* latitude) const {
    const Entry* entry = FindMarker(handle);
    if (entry == nullptr) return 0;
    const model::GpsRecord gps = entry->record->Gps();
    if (longitude != nullptr) *longitude = model::GetLongitudeText(gps);
    if (latitude != nullptr) *latitude = model::GetLatitudeText(gps);
    return 1;
}

// The marker itself gets SecondTime(), while the first line of its popup shows AlarmTime().
void CAlarmMarkerManager::UpdateMarker(const model::VehiAlarmRecord& record, intptr_t handle, const QString& address) {
    if (m_map == nullptr) return;
    const model::GpsRecord gps = record.Gps();
    m_map->UpdateAlarmMarker(handle, model::GetLongitudeText(gps), model::GetLatitudeText(gps),
                             CAlarmList::TimeText(record.SecondTime()), BuildPopupHtml(record, address));
}

QString CAlarmMarkerManager::BuildPopupHtml(const model::VehiAlarmRecord& record, const QString& address) {
    model::AlarmTextResult texts;
    QString detail;
    model::FormatGpsAlarmText(record, texts, detail);
    const QString place = address.isEmpty() ? model::GetPositionText(record.Gps()) : address;
    return PopupRow(16112, CAlarmList::TimeText(record.AlarmTime())) + PopupRow(27109, place) +
           PopupRow(69517, texts.text) + PopupRow(34005, detail) + PopupRow(69518, VehicleNameOf(record));
}

// Leaves the entries alone and only posts the answer on; the row id comes back as nTag. A failed
// lookup ends here, and the row keeps its position text.
void CAlarmMarkerManager::AddressCallback(int bFound, const QString& address, const QString&, int32_t nTag,
                                          void* pUser) {
    auto* self = static_cast<CAlarmMarkerManager*>(pUser);
    const HWND target = self != nullptr ? self->m_hNotify.load() : nullptr;
    if (bFound == 0 || target == nullptr) return;
    // The block travels with the message, so whoever handles WM_ALARM_MARKER must free it;
    // OnAddressResolved only borrows it. If posting fails, no one else will receive it and it is
    // deleted here.
    auto* block = new AlarmAddressBlock{nTag, address};
    if (!PostMessage(target, WM_ALARM_MARKER, reinterpret_cast<WPARAM>(block), 0)) delete block;
}

void CAlarmMarkerManager::OnAddressResolved(const AlarmAddressBlock& block) {
    auto it = m_entries.find(block.rowId);
    if (it == m_entries.end()) return;  // the row went away meanwhile
    // A copy, so the steps below do not depend on the iterator staying valid through the map call.
    const Entry entry = it->second;
    const model::GpsRecord gps = entry.record->Gps();
    // Stored under the record's raw coordinates, the key CachedAddress uses, so the next alarm at
    // exactly this position has its address at once and needs no request.
    g_AlarmAddressCache.Put(gps.longitude, gps.latitude, block.address);
    if (entry.marker != 0) UpdateMarker(*entry.record, entry.marker, block.address);
    if (m_sink) m_sink(block.rowId, block.address);
}
