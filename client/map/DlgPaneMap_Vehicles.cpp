/*
 * Places vehicles on the map, moves them as their status changes, extends their live tracks and
 * turns menu clicks into host actions. An entry's own address is its key on the map, and
 * m_vehicleKeys holds the keys the map has accepted. UpdateVehicleFromModel reads the model
 * through TextsOf and passes the result to UpdateVehiclePosition, which inserts a missing vehicle,
 * feeds its tracks and moves it. A click arrives with a key, is posted as a message carrying the
 * vehicle id, and is then routed by the protocol of the main device.
 */
#include "map/DlgPaneMap.h"

#include <algorithm>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "map/MapDispatch.h"
#include "map/MapMessages.h"
#include "map/MapPaneHost.h"
#include "map/MapWindowCalls.h"
#include "model/DevBase.h"
#include "model/DevTreeImages.h"
#include "model/GpsText.h"
#include "model/StatusText.h"
#include "model/UserPrivilegeManger.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "services/MenuManager.h"

using namespace mappane;

namespace {

constexpr int kAllChannels = 98;
// Control codes of the device tree's oil and power commands.
constexpr int kCtrlOilCut = 1;
constexpr int kCtrlOilRestore = 2;
constexpr int kCtrlPowerOff = 3;
constexpr int kCtrlPowerOn = 4;

bool Has(int privilege) {
    return g_UserPrivilegeManger.HasPrivilege(privilege) != 0;
}

}  // namespace

// Maps a heading to one of eight 45-degree sectors centred on the compass points, with 0 as north.
// The double modulo brings negative values into 0 to 359. Adding 22 shifts the borders: 22 gives
// 44 / 45 = 0 and 23 gives 45 / 45 = 1. The last modulo closes the circle: 350 gives 372 / 45 = 8,
// which becomes 0.
int CDlgPaneMap::DirectionSector(int headingDegrees) {
    const int normalised = ((headingDegrees % 360) + 360) % 360;
    return ((normalised + 22) / 45) % 8;
}

// ---- vehicles

int CDlgPaneMap::AddVehicle(MapVehicleEntry** place, const CVehicleBase& vehicle, int flag) {
    // The caller receives the entry through place even when the map refuses the insert, and must
    // end it with RemoveVehicle, which deletes it. An entry without a map key is tried again at
    // its next position update.
    auto* entry = new MapVehicleEntry{static_cast<uint32_t>(vehicle.GetId()), nullptr, flag};
    *place = entry;
    return InsertVehicleEntry(entry, vehicle, flag);
}

int CDlgPaneMap::InsertVehicleEntry(MapVehicleEntry* entry, const CVehicleBase& vehicle, int flag) {
    entry->mapKey = entry;
    // A result other than 0 is a refusal. The key goes back to null so that later calls see the
    // entry as not on the map.
    if (MapCall(&MapWindowCalls::insertVehicle, m_hMap, entry->mapKey) != 0) {
        entry->mapKey = nullptr;
        return 0;
    }
    // Added only after the map accepted the key, because the click handlers cast whatever is in
    // this set to a MapVehicleEntry.
    m_vehicleKeys.insert(entry->mapKey);
    const QString name = vehicle.GetDisplayName();
    MapCall(&MapWindowCalls::setVehicleName, m_hMap, entry->mapKey, Utf16(name));
    MapCall(&MapWindowCalls::setVehiIcon, m_hMap, entry->mapKey, vehicle.GetIconType());
    // Only entries with flag 0 get a menu. The callbacks capture the map handle and the key by
    // value, so they use neither this pane nor the entry's fields.
    if (flag == 0) {
        void* const map = m_hMap;
        void* const key = entry->mapKey;
        g_MenuManager.SetMapVehicleMenuIfAllowed(
            vehicle, {[map, key](int index, const QString& text, bool hasSub) {
                          MapCall(&MapWindowCalls::setVehiMenu, map, key, index, Utf16(text), hasSub ? 1 : 0);
                      },
                      [map, key](int index, int sub, const QString& text) {
                          MapCall(&MapWindowCalls::setVehiPopMenuName, map, key, index, sub, Utf16(text));
                      }});
    }
    return 1;
}

void CDlgPaneMap::UpdateVehiclePosition(MapVehicleEntry* entry, const QString& name, const QString& longitude,
                                        const QString& latitude, const QString& speed, const QString& time,
                                        int headingDegrees, const QString& tip, int stateIcon) {
    if (entry == nullptr) return;
    (void)name;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(static_cast<int32_t>(entry->vehicleId));
    // Only an entry that is not on the map yet needs the model's vehicle; one already placed is
    // moved even if the lookup found nothing.
    if (entry->mapKey == nullptr) {
        // A vehicle that left the model has nothing to insert; its entry is taken off at its next update.
        if (!vehicle) return;
        if (InsertVehicleEntry(entry, *vehicle, entry->flag) == 0) return;
    }
    // Tracks grow only here, one point per update. The loop has no early exit, so every track of
    // this vehicle gets the point; a null track is one the map never created.
    for (const LiveTrackEntry& track : m_liveTracks) {
        if (track.vehicleId != static_cast<int>(entry->vehicleId) || track.track == nullptr) continue;
        MapCall(&MapWindowCalls::tkPushPoint, track.track, Utf16(longitude), Utf16(latitude));
        MapCall(&MapWindowCalls::tkDrawPoint, track.track);
    }
    MapCall(&MapWindowCalls::updateVehicle, m_hMap, entry->mapKey, Utf16(longitude), Utf16(latitude),
            DirectionSector(headingDegrees), stateIcon, Utf16(speed), Utf16(time), Utf16(tip));
}

namespace {

// The texts the map shows for a vehicle's current status.
struct VehicleTexts {
    QString longitude, latitude, speed, time, tip;
    int heading = 0;
    int stateIcon = 0;
    bool placeable = false;
};

VehicleTexts TextsOf(const CVehicleBase& vehicle) {
    VehicleTexts t;
    const model::GpsRecord gps = vehicle.GetStatus().Gps();
    // Either condition is enough to place the vehicle. With neither, UpdateVehicleFromModel leaves
    // the map as it is and LocateVehicle does not insert.
    t.placeable = gps.IsPositionValid() || gps.HasInvalidPositionFlag();
    t.longitude = model::GetLongitudeText(gps);
    t.latitude = model::GetLatitudeText(gps);
    t.speed = model::FormatSpeedAndDirection(gps);
    t.time = model::FormatDateTimeText(model::GpsTimeToSystemTime(gps));
    // The heading is in the low nine bits, and the higher bits must be masked off: 0x25A gives
    // 0x5A, which is 90 degrees and sector 2. Nine bits reach 511, which DirectionSector wraps.
    t.heading = static_cast<int>(gps.headingWord & 0x1FF);
    if (const auto device = vehicle.GetGpsDevice()) t.tip = model::FormatStatusTip(gps, *device, false, 0.0f, false);
    t.stateIcon = g_DevTreeImages.GetMapIconState(vehicle);
    return t;
}

}  // namespace

void CDlgPaneMap::UpdateVehicleFromModel(MapVehicleEntry* entry) {
    if (entry == nullptr) return;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(static_cast<int32_t>(entry->vehicleId));
    if (!vehicle) return;
    const VehicleTexts t = TextsOf(*vehicle);
    if (!t.placeable) return;
    UpdateVehiclePosition(entry, vehicle->GetDisplayName(), t.longitude, t.latitude, t.speed, t.time, t.heading, t.tip,
                          t.stateIcon);
}

int CDlgPaneMap::LocateVehicle(MapVehicleEntry* entry) {
    if (entry == nullptr) return 0;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(static_cast<int32_t>(entry->vehicleId));
    if (!vehicle) return 0;
    // A vehicle not on the map yet is inserted and given its position first, so that there is
    // something to select. Without a usable position the call gives up with 0.
    if (entry->mapKey == nullptr) {
        const VehicleTexts t = TextsOf(*vehicle);
        if (!t.placeable) return 0;
        if (InsertVehicleEntry(entry, *vehicle, entry->flag) != 0) {
            UpdateVehiclePosition(entry, vehicle->GetDisplayName(), t.longitude, t.latitude, t.speed, t.time, t.heading,
                                  t.tip, t.stateIcon);
        }
    }
    return MapCall(&MapWindowCalls::selectVehicle, m_hMap, entry->mapKey);
}

void CDlgPaneMap::RemoveVehicle(MapVehicleEntry* entry) {
    if (entry == nullptr) return;
    if (entry->mapKey != nullptr) MapCall(&MapWindowCalls::deleteVehicle, m_hMap, entry->mapKey);
    // The set holds entry addresses, so the entry itself is the value to erase, and if it was
    // never inserted nothing happens. This must precede the delete, or OnVehicleMenuClick would
    // read freed memory while searching the set.
    m_vehicleKeys.erase(entry);
    delete entry;
}

// ---- live tracks

void CDlgPaneMap::AddLiveTrack(int vehicleId, const QString& longitude, const QString& latitude) {
    // The starting point is only pushed; drawing begins when UpdateVehiclePosition adds the next
    // one. Existing tracks are not looked for here: IsVehicleTracked answers that.
    void* track = nullptr;
    MapCall(&MapWindowCalls::tkInsertTrack, m_hMap, &track);
    MapCall(&MapWindowCalls::tkSetTrackColor, track, u"FF0000");
    MapCall(&MapWindowCalls::tkPushPoint, track, Utf16(longitude), Utf16(latitude));
    m_liveTracks.push_back({vehicleId, track});
}

bool CDlgPaneMap::AddLiveTrackAtVehicle(int vehicleId) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle) return false;
    const model::GpsRecord gps = vehicle->GetStatus().Gps();
    AddLiveTrack(vehicleId, model::GetLongitudeText(gps), model::GetLatitudeText(gps));
    return true;
}

void CDlgPaneMap::RemoveLiveTrack(int vehicleId) {
    for (auto it = m_liveTracks.begin(); it != m_liveTracks.end(); ++it) {
        if (it->vehicleId != vehicleId) continue;
        MapCall(&MapWindowCalls::tkDeleteTrack, it->track);
        m_liveTracks.erase(it);
        // The erase made the iterator invalid, so the loop must not go on.
        return;
    }
}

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

// ---- vehicle menus

void CDlgPaneMap::OnMapMenuClick(void* key, int menu, int sub) {
    if (key == nullptr) return;
    // The menu is masked to 16 bits so that it cannot spill into the sub-entry: sub 2 with menu 4
    // gives 0x00020004.
    const LPARAM lParam = static_cast<LPARAM>((static_cast<uint32_t>(sub) << 16) | (menu & 0xFFFF));
    // Membership is tested before the cast, since the key may belong to an alarm marker. A key
    // found in neither table is ignored.
    if (m_vehicleKeys.count(key) != 0) {
        const auto* entry = static_cast<const MapVehicleEntry*>(key);
        PostMessage(Hwnd(), WM_MAP_MENU_CLICK, static_cast<WPARAM>(entry->vehicleId), lParam);
        return;
    }
    // Alarm markers are map vehicles of the alarm-marker table.
    const auto marker = m_alarmMarkers.find(reinterpret_cast<intptr_t>(key));
    if (marker != m_alarmMarkers.end())
        PostMessage(Hwnd(), WM_MAP_MARKER_MENU_CLICK, static_cast<WPARAM>(marker->second->serial), lParam);
}

void CDlgPaneMap::OnVehicleMenuClick(int vehicleId, int menu, int sub) {
    // The click waited in the message queue, so the vehicle may have left the map since. The set
    // is ordered by address, not by id, hence the search through all keys.
    const bool onMap = std::any_of(m_vehicleKeys.begin(), m_vehicleKeys.end(), [vehicleId](const void* key) {
        return static_cast<const MapVehicleEntry*>(key)->vehicleId == static_cast<uint32_t>(vehicleId);
    });
    if (!onMap) return;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle) return;
    const DevicePtr main = vehicle->GetMainDevice();
    if (!main) return;
    // The video test comes first, so a device that passes both tests gets the video menu. A device
    // that passes neither gets no action.
    if (main->IsType1() || main->IsVideoProtocol()) {
        OnVideoVehicleMenu(*vehicle, menu, sub);
    } else if (main->IsGpsProtocol()) {
        OnGpsVehicleMenu(*vehicle, menu);
    }
}

void CDlgPaneMap::OnVideoVehicleMenu(const CVehicleBase& vehicle, int menu, int sub) {
    const MapPaneHost& host = GetMapPaneHost();
    const int vehicleId = vehicle.GetId();
    const DevicePtr main = vehicle.GetMainDevice();
    const bool type1 = main && main->IsType1();
    switch (menu) {
        case 0:
            if (g_LayoutMgr.GetPage() == 1) g_LayoutMgr.SetPage(3, 0);
            // Only a type 1 device passes the sub-entry on as the channel; others send -1.
            PreviewFromMap(vehicleId, type1 ? sub : -1);
            return;
        case 1:
            // The client bit alone decides: when it is set and the host has no talkback function,
            // nothing happens and startVoice is not tried instead.
            if (g_VersionsMgr.IsClientBit5() != 0) {
                if (host.callTalkback) host.callTalkback(vehicleId);
            } else if (host.startVoice) {
                host.startVoice(vehicleId, 2, kAllChannels);
            }
            return;
        case 2:
            // Sub-entry 0 stands for all channels and the rest are shifted by one: sub 3 addresses
            // channel 2.
            if (host.startVoice) host.startVoice(vehicleId, 3, sub == 0 ? kAllChannels : sub - 1);
            return;
        case 3:
            if (host.snapshot) host.snapshot(vehicleId, type1 ? sub : 0);
            return;
        case 4:
            OnDeviceMenu(vehicle, sub);
            return;
        default:
            return;
    }
}

void CDlgPaneMap::OnDeviceMenu(const CVehicleBase& vehicle, int sub) {
    // The sub-entry is the action itself (the menu manager keeps each action's number whether or not the
    // others are offered); each action checks its own privilege again, and goes to this vehicle only.
    const DevicePtr target = vehicle.FindDeviceNotOfKind6();
    if (!target) return;
    const MapPaneHost& host = GetMapPaneHost();
    const int deviceId = target->GetId();
    const int vehicleId = vehicle.GetId();
    // All oil and power cases send through here, so the privilege and the host function are tested
    // in one place.
    const auto control = [&](int code) {
        if (Has(656) && host.sendVehicleControl) host.sendVehicleControl(vehicleId, code, 0);
    };
    switch (sub) {
        case CMenuManager::kMapDeviceInfo:
            if (Has(652) && host.showDeviceInfo) host.showDeviceInfo(deviceId);
            return;
        case CMenuManager::kMapDeviceParams:
            if (Has(651) && host.openParamConfig) host.openParamConfig(deviceId, 0);
            return;
        case CMenuManager::kMapDeviceUpgrade:
            if (!Has(653)) return;
            if (host.showEquipmentPromote) host.showEquipmentPromote();
            if (host.addEquipmentPromoteTargets) host.addEquipmentPromoteTargets(3, vehicleId);
            return;
        case CMenuManager::kMapDeviceOilCut:
            // Feature bit 1 wins over bit 2. A device with only bit 2 gets the power-off code in
            // place of the oil cut, and one with neither gets nothing.
            if (target->HasFeatureBit1()) {
                control(kCtrlOilCut);
            } else if (target->HasFeatureBit2()) {
                control(kCtrlPowerOff);
            }
            return;
        case CMenuManager::kMapDeviceOilRestore:
            // Bit 1 chooses the code here as well, so a cut sent as 1 is answered with 2 and one
            // sent as 3 with 4.
            control(target->HasFeatureBit1() ? kCtrlOilRestore : kCtrlPowerOn);
            return;
        case CMenuManager::kMapDevicePowerOff:
            control(kCtrlPowerOff);
            return;
        case CMenuManager::kMapDevicePowerOn:
            control(kCtrlPowerOn);
            return;
        default:
            return;
    }
}

void CDlgPaneMap::PreviewFromMap(int vehicleId, int channel) {
    if (const auto& open = GetMapPaneHost().openPreviewChannel)
        open(vehicleId, channel, g_ConfigLumivoINI.GetDragMainStream());
}

void CDlgPaneMap::OnGpsVehicleMenu(const CVehicleBase& vehicle, int menu) {
    if (menu != 0) return;
    // Outside the no-video build the dispatch also starts at the vehicle itself: the parent's handler looks
    // alarm markers up by key and would find none for a vehicle id.
    SendMessage(Hwnd(), WM_MAP_DISPATCH_VEHICLE, static_cast<WPARAM>(vehicle.GetId()), 0);
}

void CDlgPaneMap::OnDispatchVehicle(int vehicleId) {
    // Comes before the visibility test, so a window that is already open also switches to new ids,
    // while its position and targets stay as they are.
    mapdispatch::UseNewIds();
    if (mapdispatch::IsWindowVisible()) return;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle) return;
    const auto [longitude, latitude] = mapdispatch::ConvertedPosition(vehicle->GetStatus().Gps());
    mapdispatch::SetPosition(longitude, latitude);
    // The window comes up even if the vehicle does not qualify as a target; its list is then
    // empty.
    mapdispatch::ShowWithTargets(mapdispatch::TargetsOf({vehicleId}));
}
