// The exported MAP_ functions of the map window: handles checked, texts parsed, then handed to the window.

#include <QString>

#include "Degrees.h"
#include "MapHandles.h"
#include "MapWindow.h"
#include "TileLoader.h"
#include "TileSource.h"
#include "cartola/cartola.h"
#include "platform/WindowHooks.h"

namespace cartola {
namespace {

// A null pointer becomes an empty string, so callers of the exports may leave out a text.
QString Text(const char16_t* p) {
    return p ? QString::fromUtf16(p) : QString();
}

CMapWindow* MapOf(void* hMap) {
    return CMapHandles::Instance().Map(hMap);
}

// Pieces that are not whole numbers are skipped rather than failing the list: "1, 2,,x" gives {1,
// 2}. Order and duplicates are kept.
std::vector<int> ParseTypeList(const char16_t* text) {
    std::vector<int> types;
    for (const QString& piece : Text(text).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        int value = piece.trimmed().toInt(&ok);
        if (ok) types.push_back(value);
    }
    return types;
}

// A vehicle call: the vehicle when the map and key are known.
MapVehicle* VehicleOf(void* hMap, void* pVehicle) {
    CMapWindow* window = MapOf(hMap);
    return window ? window->Scene().FindVehicle(pVehicle) : nullptr;
}

struct TrackCall {
    CMapWindow* window = nullptr;
    MapTrack* track = nullptr;
};

// Gives both pointers or neither, so callers need to test only track before using window. The
// track pointer is looked up anew on each call and is not kept.
TrackCall TrackOf(void* hTrack) {
    TrackRef ref = CMapHandles::Instance().Track(hTrack);
    if (!ref.window) return {};
    MapTrack* track = ref.window->Scene().FindTrack(ref.nTrackId);
    return track ? TrackCall{ref.window, track} : TrackCall{};
}

}  // namespace
}  // namespace cartola

using namespace cartola;

// Here 1 means that the offline data is missing. The other exports return 0 for success and 1 for
// failure.
CARTOLA_API int MAP_IsInstallMapInfo(void) {
    return IsOfflineDataMissing() ? 1 : 0;
}

CARTOLA_API int MAP_InitMap(int nMapType, HWND hParent, int nZoom, const char16_t* pszCenterLongitude,
                            const char16_t* pszCenterLatitude, int /*nReserved*/, const char16_t* pszSkin,
                            int bAutoAddress, const char16_t* pszMapTypes, void** phMap) {
    // Both checks come before the window is created, so a refused call leaves nothing to free and
    // does not write *phMap.
    if (!phMap) return 1;
    auto* parent = static_cast<QWidget*>(platform::WidgetOfWindow(hParent));
    if (!parent) return 1;
    MapOptions options;
    options.nMapType = nMapType;
    options.nZoom = nZoom;
    // Unlike in MAP_SetCenter, a centre that does not parse does not fail the call.
    options.centre = ParsePosition(pszCenterLongitude, pszCenterLatitude);
    // The comparison is exact and case-sensitive; any other text, or null, leaves the blue skin
    // off.
    options.bBlueSkin = Text(pszSkin) == QStringLiteral("blue");
    options.bAutoAddress = bAutoAddress != 0;
    options.mapTypes = ParseTypeList(pszMapTypes);
    auto* window = new CMapWindow(parent, options);
    *phMap = CMapHandles::Instance().AddMap(window);
    return 0;
}

// Returns 0 once the map is loaded, and 1 both while it is loading and for an unknown handle, so a
// caller polling it cannot tell those two apart.
CARTOLA_API int MAP_IsLoadComplete(void* hMap) {
    CMapWindow* window = MapOf(hMap);
    return window && window->IsLoaded() ? 0 : 1;
}

CARTOLA_API int MAP_GetTileCount(void* hMap, int* pnWanted, int* pnLoaded) {
    CMapWindow* window = MapOf(hMap);
    if (!window || !pnWanted || !pnLoaded) return 1;
    *pnWanted = window->Tiles().Wanted();
    *pnLoaded = window->Tiles().LoadedWanted();
    return 0;
}

// Fails for a vehicle that has no position yet, as there is no point to report. The result is
// relative to the map view and may lie outside the visible area.
CARTOLA_API int MAP_GetVehiclePoint(void* hMap, void* pVehicle, int* pnX, int* pnY) {
    CMapWindow* window = MapOf(hMap);
    const MapVehicle* vehicle = window ? window->Scene().FindVehicle(pVehicle) : nullptr;
    if (!vehicle || !vehicle->bPlaced || !pnX || !pnY) return 1;
    const QPoint at = window->View().ToScreen(vehicle->pos).toPoint();
    *pnX = at.x();
    *pnY = at.y();
    return 0;
}

CARTOLA_API int MAP_MoveWnd(void* hMap) {
    CMapWindow* window = MapOf(hMap);
    if (!window) return 1;
    window->FitToParent();
    return 0;
}

CARTOLA_API int MAP_FreeMap(void* hMap) {
    // The handle and the map's track handles are dropped before the delete, so no call made during
    // destruction can reach the window through them. If the window is already gone this yields
    // nullptr and the call returns 1.
    CMapWindow* window = CMapHandles::Instance().RemoveMap(hMap);
    if (!window) return 1;
    delete window;
    return 0;
}

CARTOLA_API int MAP_ShowToolbar(void* hMap, int nItem, int bShow) {
    CMapWindow* window = MapOf(hMap);
    return window && window->ShowToolbarItem(nItem, bShow != 0) ? 0 : 1;
}

CARTOLA_API int MAP_ChangeToolbar(void* hMap, int nItem, int nState) {
    CMapWindow* window = MapOf(hMap);
    return window && window->SetToolbarState(nItem, nState) ? 0 : 1;
}

CARTOLA_API int MAP_SetCenter(void* hMap, const char16_t* pszLongitude, const char16_t* pszLatitude, int nZoom,
                              int /*nReserved*/) {
    CMapWindow* window = MapOf(hMap);
    auto pos = ParsePosition(pszLongitude, pszLatitude);
    // An unknown map and a position that does not parse are both refused before the view moves.
    if (!window || !pos) return 1;
    window->SetCenter(*pos, nZoom);
    return 0;
}

CARTOLA_API int MAP_SetClickMenuCB(void* hMap, void* pUser, MAP_ClickMenuCB pfnCallback) {
    CMapWindow* window = MapOf(hMap);
    if (!window) return 1;
    window->SetClickMenuCallback(pUser, pfnCallback);
    return 0;
}

CARTOLA_API int MAP_SetMapMarkerCB(void* hMap, void* pUser, MAP_MarkerCB pfnCallback) {
    CMapWindow* window = MapOf(hMap);
    if (!window) return 1;
    window->SetMarkerCallback(pUser, pfnCallback);
    return 0;
}

// Asks for no repaint: PaintVehicles skips a vehicle until bPlaced is set, which MAP_UpdateVehicle
// does.
CARTOLA_API int MAP_InsertVehicle(void* hMap, void* pVehicle) {
    CMapWindow* window = MapOf(hMap);
    return window && window->Scene().InsertVehicle(pVehicle) ? 0 : 1;
}

CARTOLA_API int MAP_SelectVehicle(void* hMap, void* pVehicle) {
    CMapWindow* window = MapOf(hMap);
    MapVehicle* vehicle = VehicleOf(hMap, pVehicle);
    // A vehicle was found only if the map handle was known, so window needs no test of its own
    // below.
    if (!vehicle) return 1;
    window->Scene().SelectVehicle(pVehicle);
    // A vehicle without a position can be selected, but there is nowhere to pan to.
    if (vehicle->bPlaced) window->PanIntoView(vehicle->pos);
    window->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_DeleteVehicle(void* hMap, void* pVehicle) {
    CMapWindow* window = MapOf(hMap);
    if (!window || !window->Scene().DeleteVehicle(pVehicle)) return 1;
    window->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_SetVehicleName(void* hMap, void* pVehicle, const char16_t* pszName) {
    MapVehicle* vehicle = VehicleOf(hMap, pVehicle);
    if (!vehicle) return 1;
    vehicle->name = Text(pszName);
    // MapOf cannot return null here, since VehicleOf has just found the vehicle through the same
    // handle.
    MapOf(hMap)->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_SetVehiIcon(void* hMap, void* pVehicle, int nIcon) {
    MapVehicle* vehicle = VehicleOf(hMap, pVehicle);
    if (!vehicle) return 1;
    vehicle->nIcon = nIcon;
    MapOf(hMap)->SceneChanged();
    return 0;
}

// Call this before MAP_SetVehiPopMenuName for the same menu, because it clears the sub-items.
// nMenu must lie in 0 to kVehicleMenus - 1, as it indexes the menus directly.
CARTOLA_API int MAP_SetVehiMenu(void* hMap, void* pVehicle, int nMenu, const char16_t* pszCaption, int bHasSub) {
    MapVehicle* vehicle = VehicleOf(hMap, pVehicle);
    if (!vehicle || nMenu < 0 || nMenu >= kVehicleMenus) return 1;
    VehicleMenu& menu = vehicle->menus[nMenu];
    menu.bSet = true;
    menu.caption = Text(pszCaption);
    menu.bHasSub = bHasSub != 0;
    // The sub-items follow anew; a menu set again keeps none of the old ones.
    menu.subItems.clear();
    return 0;
}

CARTOLA_API int MAP_SetVehiPopMenuName(void* hMap, void* pVehicle, int nMenu, int nSubItem,
                                       const char16_t* pszCaption) {
    MapVehicle* vehicle = VehicleOf(hMap, pVehicle);
    if (!vehicle || nMenu < 0 || nMenu >= kVehicleMenus || nSubItem < 0) return 1;
    // Adds the sub-item or overwrites its caption if the index is already in use; indexes may have
    // gaps.
    vehicle->menus[nMenu].subItems[nSubItem] = Text(pszCaption);
    return 0;
}

CARTOLA_API int MAP_UpdateVehicle(void* hMap, void* pVehicle, const char16_t* pszLongitude, const char16_t* pszLatitude,
                                  int nSector, int nStateIcon, const char16_t* pszSpeed, const char16_t* pszTime,
                                  const char16_t* pszTip) {
    MapVehicle* vehicle = VehicleOf(hMap, pVehicle);
    auto pos = ParsePosition(pszLongitude, pszLatitude);
    // Tested before any field is written, so a position that does not parse leaves the vehicle as
    // it was.
    if (!vehicle || !pos) return 1;
    vehicle->bPlaced = true;
    // Goes through SetPos rather than assigning pos, since PaintVehicles projects from the
    // vehicle's world member.
    vehicle->SetPos(*pos);
    // Keeps the low three bits, which folds any number into the eight headings: 8 becomes 0, 9
    // becomes 1 and -1 becomes 7.
    vehicle->nSector = nSector & 7;
    vehicle->nStateIcon = nStateIcon;
    vehicle->speed = Text(pszSpeed);
    vehicle->time = Text(pszTime);
    vehicle->tip = Text(pszTip);
    MapOf(hMap)->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_InsertMarker(void* hMap, int* pnKey) {
    CMapWindow* window = MapOf(hMap);
    // pnKey is tested first, so no marker is created whose key the caller could not receive.
    if (!window || !pnKey) return 1;
    *pnKey = window->Scene().InsertMarker();
    return 0;
}

CARTOLA_API int MAP_UpdateMarker(void* hMap, int nKey, int nType, const char16_t* pszName,
                                 const char16_t* pszLongitudes, const char16_t* pszLatitudes, int nCategory,
                                 const char16_t* pszColor, const char16_t* pszPopup, const char16_t* pszRadius) {
    CMapWindow* window = MapOf(hMap);
    MapMarker* marker = window ? window->Scene().FindMarker(nKey) : nullptr;
    if (!marker) return 1;
    marker->type = MarkerTypeOf(nType);
    marker->name = Text(pszName);
    // Lists that do not parse leave the marker without points instead of failing the call;
    // PaintMarkers then skips it. Earlier points are replaced either way.
    marker->points = ParsePositions(pszLongitudes, pszLatitudes).value_or(std::vector<LonLat>{});
    marker->nCategory = nCategory;
    // A colour that does not parse falls back to red.
    marker->colour = ParseColour(Text(pszColor)).value_or(QColor(0xFF, 0, 0));
    marker->popup = Text(pszPopup);
    // A missing, unreadable or negative radius becomes 0, and PaintMarkers draws no circle for
    // that.
    marker->dRadiusMetres = std::max(0.0, ParseDegrees(pszRadius).value_or(0));
    window->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_SelectMarker(void* hMap, int nKey) {
    CMapWindow* window = MapOf(hMap);
    MapMarker* marker = window ? window->Scene().FindMarker(nKey) : nullptr;
    if (!marker) return 1;
    window->Scene().SelectMarker(nKey);
    // Pans to the first point only, which for a line or an area need not bring the whole shape
    // into view.
    if (!marker->points.empty()) window->PanIntoView(marker->points.front());
    window->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_DeleteMarker(void* hMap, int nKey) {
    CMapWindow* window = MapOf(hMap);
    if (!window || !window->Scene().DeleteMarker(nKey)) return 1;
    window->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_TKInsertTrack(void* hMap, void** phTrack) {
    CMapWindow* window = MapOf(hMap);
    if (!window || !phTrack) return 1;
    *phTrack = CMapHandles::Instance().AddTrack(hMap, window->Scene().InsertTrack());
    return 0;
}

CARTOLA_API int MAP_TKDeleteTrack(void* hTrack) {
    // Must be read before the handle is removed, as it holds the window and id needed for the
    // delete. The handle is dropped even when the call then returns 1.
    TrackRef ref = CMapHandles::Instance().Track(hTrack);
    CMapHandles::Instance().RemoveTrack(hTrack);
    if (!ref.window || !ref.window->Scene().DeleteTrack(ref.nTrackId)) return 1;
    ref.window->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_TKSetTrackColor(void* hTrack, const char16_t* pszColor) {
    TrackCall call = TrackOf(hTrack);
    auto colour = ParseColour(Text(pszColor));
    // A colour that does not parse is refused and the old one stays, unlike the red fallback in
    // MAP_UpdateMarker.
    if (!call.track || !colour) return 1;
    call.track->colour = *colour;
    call.window->SceneChanged();
    return 0;
}

// Only stores the point and asks for no repaint, so a long track can be pushed cheaply.
// MAP_TKDrawPoint makes the points pushed so far visible.
CARTOLA_API int MAP_TKPushPoint(void* hTrack, const char16_t* pszLongitude, const char16_t* pszLatitude) {
    TrackCall call = TrackOf(hTrack);
    auto pos = ParsePosition(pszLongitude, pszLatitude);
    if (!call.track || !pos) return 1;
    call.track->points.push_back(*pos);
    return 0;
}

CARTOLA_API int MAP_TKDrawPoint(void* hTrack) {
    TrackCall call = TrackOf(hTrack);
    if (!call.track) return 1;
    // PaintTracks draws the first nDrawn points. After three pushes nothing new shows until this
    // sets nDrawn to 3; a line needs at least 2.
    call.track->nDrawn = call.track->points.size();
    call.window->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_TKInsertMarker(void* hTrack, int nIndex, int nIcon) {
    TrackCall call = TrackOf(hTrack);
    if (!call.track || nIndex < 0) return 1;
    TrackMarker marker;
    marker.nIcon = nIcon;
    // Replaces a marker already at this index, dropping its name, position and other values. The
    // new one stays invisible until MAP_TKUpdateMarker places it.
    call.track->markers[nIndex] = marker;
    call.window->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_TKSelectMarker(void* hTrack, int nIndex) {
    TrackCall call = TrackOf(hTrack);
    if (!call.track) return 1;
    // Callers use -1 for the marker that is stored under kCurrentPositionIndex.
    if (nIndex == -1) nIndex = kCurrentPositionIndex;
    auto it = call.track->markers.find(nIndex);
    if (it == call.track->markers.end()) return 1;
    // The marker itself is not changed; selecting it means bringing it into view, and one not yet
    // placed is accepted without panning.
    if (it->second.bPlaced) call.window->PanIntoView(it->second.pos);
    call.window->SceneChanged();
    return 0;
}

CARTOLA_API int MAP_TKUpdateMarker(void* hTrack, int nIndex, const char16_t* pszName, const char16_t* pszLongitude,
                                   const char16_t* pszLatitude, int nSector, int nKind, const char16_t* pszEvent,
                                   const char16_t* pszTip, int bHighlight, const char16_t* pszSpeed,
                                   const char16_t* pszTime) {
    TrackCall call = TrackOf(hTrack);
    auto pos = ParsePosition(pszLongitude, pszLatitude);
    if (!call.track || !pos) return 1;
    auto it = call.track->markers.find(nIndex);
    // Updates do not create markers: MAP_TKInsertMarker must have run for this index first. The
    // icon chosen there is kept.
    if (it == call.track->markers.end()) return 1;
    TrackMarker& marker = it->second;
    marker.bPlaced = true;
    marker.name = Text(pszName);
    marker.pos = *pos;
    // Folded into the eight headings as in MAP_UpdateVehicle.
    marker.nSector = nSector & 7;
    marker.nKind = nKind;
    marker.event = Text(pszEvent);
    marker.tip = Text(pszTip);
    marker.bHighlight = bHighlight != 0;
    marker.speed = Text(pszSpeed);
    marker.time = Text(pszTime);
    call.window->SceneChanged();
    return 0;
}
