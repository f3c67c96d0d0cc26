#include "map/DlgPaneMap.h"

#include "map/MapWindowCalls.h"
#include "model/VehicleBase.h"

using namespace mappane;

int CDlgPaneMap::DirectionSector(int headingDegrees) {
    const int normalised = ((headingDegrees % 360) + 360) % 360;
    return ((normalised + 22) / 45) % 8;
}

int CDlgPaneMap::AddVehicle(MapVehicleEntry** place, const CVehicleBase& vehicle, int flag) {
    auto* entry = new MapVehicleEntry{static_cast<uint32_t>(vehicle.GetId()), nullptr, flag};
    *place = entry;
    return InsertVehicleEntry(entry, vehicle, flag);
}

int CDlgPaneMap::InsertVehicleEntry(MapVehicleEntry*, const CVehicleBase&, int) {
    return 0;
}

void CDlgPaneMap::UpdateVehiclePosition(MapVehicleEntry*, const QString&, const QString&, const QString&,
                                        const QString&, const QString&, int, const QString&, int) {}

void CDlgPaneMap::UpdateVehicleFromModel(MapVehicleEntry*) {}

int CDlgPaneMap::LocateVehicle(MapVehicleEntry*) {
    return 0;
}

void CDlgPaneMap::RemoveVehicle(MapVehicleEntry* entry) {
    if (entry == nullptr) return;
    if (entry->mapKey != nullptr) MapCall(&MapWindowCalls::deleteVehicle, m_hMap, entry->mapKey);
    delete entry;
}

void CDlgPaneMap::AddLiveTrack(int, const QString&, const QString&) {}

bool CDlgPaneMap::AddLiveTrackAtVehicle(int) {
    return false;
}

void CDlgPaneMap::RemoveLiveTrack(int) {}

bool CDlgPaneMap::IsVehicleTracked(int vehicleId) const {
    for (const LiveTrackEntry& entry : m_liveTracks) {
        if (entry.vehicleId == vehicleId) return true;
    }
    return false;
}

void CDlgPaneMap::DeleteLiveTracks() {
    for (const LiveTrackEntry& entry : m_liveTracks) MapCall(&MapWindowCalls::tkDeleteTrack, entry.track);
    m_liveTracks.clear();
}

void CDlgPaneMap::OnMapMenuClick(MapVehicleEntry*, int, int) {}
void CDlgPaneMap::OnVideoVehicleMenu(const CVehicleBase&, int, int) {}
void CDlgPaneMap::OnGpsVehicleMenu(const CVehicleBase&, int) {}
void CDlgPaneMap::OnDispatchVehicle(int) {}
