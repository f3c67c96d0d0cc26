/*
 * Shows alarms on the map as vehicle entries and carries out the commands of their menus. The map
 * knows each marker by the address of an AlarmMarkerKey owned by m_alarmMarkers, and the same
 * address serves callers as the handle. A menu click arrives with the marker's serial, is matched
 * to a handle that still exists, and then acts on the alarm record the marker manager holds for
 * it. Dispatch and resource commands go to the parent window or the dispatch window, and pictures
 * go through the pane host.
 */
#include "alarm/marker/AlarmMarkerManager.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "map/DlgPaneMap.h"
#include "map/MapDispatch.h"
#include "map/MapMessages.h"
#include "map/MapPaneHost.h"
#include "map/MapWindowCalls.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

using namespace mappane;

namespace {

// The state icon the map draws as an alarm.
constexpr int kAlarmStateIcon = 8;
constexpr int kTypePictures = 38;
constexpr int kTypeDevicePicture = 130;

// The order matters: these values are given to the map as entry numbers and come back in clicks.
enum AlarmMarkerMenu { kMenuDispatchHere, kMenuResources, kMenuPictures, kMenuDispatchPicked };

}  // namespace

intptr_t CDlgPaneMap::InsertAlarmMarker(const QString& name, int icon, int alarmType) {
    // The counter rises before use, so the first marker gets serial 1. A refused insertion still
    // uses up its number.
    auto key = std::make_unique<AlarmMarkerKey>(AlarmMarkerKey{alarmType, ++m_nLastMarkerSerial});
    void* mapKey = key.get();
    // On refusal the key is freed on return and nothing enters the table; 0 tells the caller that
    // there is no marker.
    if (MapCall(&MapWindowCalls::insertVehicle, m_hMap, mapKey) != 0) return 0;
    MapCall(&MapWindowCalls::setVehicleName, m_hMap, mapKey, Utf16(name));
    MapCall(&MapWindowCalls::setVehiIcon, m_hMap, mapKey, icon);
    const auto entry = [&](int menu, uint32_t textId) {
        MapCall(&MapWindowCalls::setVehiMenu, m_hMap, mapKey, menu, Utf16(CLanguage::Text(textId)), 0);
    };
    entry(kMenuDispatchHere, LangId(69601));
    entry(kMenuResources, LangId(69602));
    // Offered only for this alarm type; the other three entries are set for each marker.
    if (alarmType == kTypePictures) entry(kMenuPictures, LangId(69600));
    entry(kMenuDispatchPicked, LangId(33113));
    const auto handle = reinterpret_cast<intptr_t>(mapKey);
    // Moving the pointer hands over ownership without moving the object, so the address given to
    // the map stays valid.
    m_alarmMarkers.emplace(handle, std::move(key));
    return handle;
}

void CDlgPaneMap::UpdateAlarmMarker(intptr_t handle, const QString& longitude, const QString& latitude,
                                    const QString& time, const QString& html) {
    auto it = m_alarmMarkers.find(handle);
    // A handle that is no longer in the table is ignored, so an update may arrive after its marker
    // was removed.
    if (it == m_alarmMarkers.end()) return;
    // The state icon and the empty text are the same in each update; only position, time and HTML
    // change.
    MapCall(&MapWindowCalls::updateVehicle, m_hMap, static_cast<void*>(it->second.get()), Utf16(longitude),
            Utf16(latitude), 0, kAlarmStateIcon, u"", Utf16(time), Utf16(html));
}

void CDlgPaneMap::SelectAlarmMarker(intptr_t handle) {
    auto it = m_alarmMarkers.find(handle);
    if (it != m_alarmMarkers.end())
        MapCall(&MapWindowCalls::selectVehicle, m_hMap, static_cast<void*>(it->second.get()));
}

void CDlgPaneMap::RemoveAlarmMarker(intptr_t handle) {
    auto it = m_alarmMarkers.find(handle);
    if (it == m_alarmMarkers.end()) return;
    // The map must forget the key before erase frees it, or it would be left with a dangling
    // address.
    MapCall(&MapWindowCalls::deleteVehicle, m_hMap, static_cast<void*>(it->second.get()));
    m_alarmMarkers.erase(it);
}

std::vector<intptr_t> CDlgPaneMap::AlarmMarkers() const {
    // Returns a copy, so a caller can remove markers while going through the list.
    std::vector<intptr_t> handles;
    for (const auto& [handle, key] : m_alarmMarkers) handles.push_back(handle);
    return handles;
}

void CDlgPaneMap::OnMarkerMenuClick(uint32_t serial, int menu) {
    // The table is keyed by handle, so the serial has to be searched for. When none matches, the
    // click has no effect.
    for (const auto& [handle, key] : m_alarmMarkers) {
        if (key->serial != serial) continue;
        OnAlarmMarkerMenu(handle, menu);
        // Leaves at once because the menu command may open windows and change the table meanwhile,
        // after which the loop could not go on.
        return;
    }
}

void CDlgPaneMap::OnAlarmMarkerMenu(intptr_t marker, int menu) {
    // The marker's own alarm (its row may go while a window of this menu is open: a copy is kept).
    const model::VehiAlarmRecord* held = g_AlarmMarkerManager.RecordOfMarker(marker);
    if (held == nullptr) return;
    const model::VehiAlarmRecord alarm = *held;
    const HWND parent = platform::ui::HwndOf(parentWidget());
    const MapPaneHost& host = GetMapPaneHost();
    switch (menu) {
        case kMenuDispatchHere:
            // The parent gets the marker's handle, not the copied record.
            SendMessage(parent, WM_MAP_DISPATCH_AT_ALARM, static_cast<WPARAM>(marker), 0);
            return;
        case kMenuResources:
            SendMessage(parent, WM_MAP_SHOW_RESSEARCH, static_cast<WPARAM>(marker), 0);
            return;
        case kMenuPictures:
            // The record's type picks the viewer. The host functions are optional, and with none
            // set the click does nothing.
            if (alarm.AlarmType() == kTypeDevicePicture) {
                if (host.showDevicePicture) host.showDevicePicture(alarm);
            } else if (alarm.AlarmType() == kTypePictures) {
                if (CDlgAlarmPic* pictures = host.alarmPictures ? host.alarmPictures() : nullptr)
                    pictures->OpenFor(alarm);
            }
            return;
        case kMenuDispatchPicked:
            DispatchPickedAtAlarm(alarm);
            return;
        default:
            return;
    }
}

void CDlgPaneMap::DispatchPickedAtAlarm(const model::VehiAlarmRecord& alarm) {
    const std::optional<std::vector<int>> picked = PickDispatchVehicles();
    // Only a cancelled picker ends here. Confirming with nothing ticked gives an empty list, and
    // the dispatch goes on without targets.
    if (!picked) return;
    mapdispatch::UseGivenId(AnsiToQString(alarm.AlarmKey()));
    // A dispatch window already on screen keeps its position and targets; the alarm's id has been
    // passed on either way.
    if (mapdispatch::IsWindowVisible()) return;
    const auto [longitude, latitude] = mapdispatch::ConvertedPosition(alarm.Gps());
    // Position first, then the window with its targets, so that it opens at the alarm.
    mapdispatch::SetPosition(longitude, latitude);
    mapdispatch::ShowWithTargets(mapdispatch::TargetsOf(*picked));
}

std::optional<std::vector<int>> CDlgPaneMap::PickDispatchVehicles() {
    CDlgDevList picker(this);
    picker.m_nCheckMode = 1;
    picker.m_nShowChannels = 0;
    // An empty optional marks a cancelled picker, which an empty vector could not be told apart
    // from.
    if (picker.DoModal() != IDOK) return std::nullopt;
    return picker.m_checkedVehicles;
}
