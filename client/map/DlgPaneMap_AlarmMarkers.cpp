#include "map/DlgPaneMap.h"
#include "map/MapWindowCalls.h"

using namespace mappane;

intptr_t CDlgPaneMap::InsertAlarmMarker(const QString& name, int icon, int /*alarmType*/) {
    auto key = std::make_unique<int>(0);
    if (MapCall(&MapWindowCalls::insertVehicle, m_hMap, static_cast<void*>(key.get())) != 0) return 0;
    MapCall(&MapWindowCalls::setVehicleName, m_hMap, static_cast<void*>(key.get()), Utf16(name));
    MapCall(&MapWindowCalls::setVehiIcon, m_hMap, static_cast<void*>(key.get()), icon);
    const auto handle = reinterpret_cast<intptr_t>(key.get());
    m_alarmMarkers.emplace(handle, std::move(key));
    return handle;
}

void CDlgPaneMap::UpdateAlarmMarker(intptr_t handle, const QString& longitude, const QString& latitude,
                                    const QString& time, const QString& html) {
    auto it = m_alarmMarkers.find(handle);
    if (it == m_alarmMarkers.end()) return;
    MapCall(&MapWindowCalls::updateVehicle, m_hMap, static_cast<void*>(it->second.get()), Utf16(longitude),
            Utf16(latitude), 0, 0, u"", Utf16(time), Utf16(html));
}

void CDlgPaneMap::SelectAlarmMarker(intptr_t handle) {
    auto it = m_alarmMarkers.find(handle);
    if (it != m_alarmMarkers.end())
        MapCall(&MapWindowCalls::selectVehicle, m_hMap, static_cast<void*>(it->second.get()));
}

void CDlgPaneMap::RemoveAlarmMarker(intptr_t handle) {
    auto it = m_alarmMarkers.find(handle);
    if (it == m_alarmMarkers.end()) return;
    MapCall(&MapWindowCalls::deleteVehicle, m_hMap, static_cast<void*>(it->second.get()));
    m_alarmMarkers.erase(it);
}
