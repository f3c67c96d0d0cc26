/*
 * Holds what one map shows and turns call arguments into shapes and colours. Marker keys, track
 * ids and vehicle serials come from counters that only rise, so a deleted one is not handed out
 * again. Adding a vehicle or deleting an object bumps the revision; the find methods return
 * pointers into the stores, so an edit through one does not bump it by itself.
 */
#include "MapScene.h"

namespace cartola {

MarkerType MarkerTypeOf(int nType) {
    switch (nType) {
        case 1:
            return MarkerType::Point;
        case 2:
            return MarkerType::Rectangle;
        case 3:
            return MarkerType::Polygon;
        case 4:
        case 9:
            return MarkerType::Line;
        case 10:
            return MarkerType::Circle;
        default:
            return MarkerType::None;
    }
}

// The length is checked once the '#' is gone: "#FF8000" gives 255, 128, 0, while "FFF" is refused.
std::optional<QColor> ParseColour(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(u'#')) t.remove(0, 1);
    if (t.size() != 6) return std::nullopt;
    bool ok = false;
    uint rgb = t.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool CMapScene::InsertVehicle(void* key) {
    MapVehicle* vehicle = m_vehicles.Insert(key);
    if (vehicle == nullptr) return false;
    // A key inserted again after a deletion gets a higher serial, so an old key and serial pair no
    // longer finds it.
    vehicle->nSerial = ++m_nLastVehicleSerial;
    Touch();
    return true;
}

bool CMapScene::DeleteVehicle(void* key) {
    if (!m_vehicles.Erase(key)) return false;
    if (m_selectedVehicle == key) m_selectedVehicle = nullptr;
    Touch();
    return true;
}

MapVehicle* CMapScene::FindVehicle(void* key) {
    return m_vehicles.Find(key);
}

MapVehicle* CMapScene::FindVehicle(void* key, uint64_t nSerial) {
    MapVehicle* vehicle = FindVehicle(key);
    return vehicle != nullptr && vehicle->nSerial == nSerial ? vehicle : nullptr;
}

int CMapScene::InsertMarker() {
    int nKey = ++m_nLastMarkerKey;
    m_markers[nKey].nKey = nKey;
    return nKey;
}

MapMarker* CMapScene::FindMarker(int nKey) {
    auto it = m_markers.find(nKey);
    return it == m_markers.end() ? nullptr : &it->second;
}

bool CMapScene::DeleteMarker(int nKey) {
    if (m_markers.erase(nKey) == 0) return false;
    // Keys start at 1, so 0 stands for no selection.
    if (m_nSelectedMarker == nKey) m_nSelectedMarker = 0;
    Touch();
    return true;
}

int CMapScene::InsertTrack() {
    int nId = ++m_nLastTrackId;
    // The lookup alone creates the layer; it is still empty, so the revision stays.
    m_tracks[nId];
    return nId;
}

MapTrack* CMapScene::FindTrack(int nId) {
    auto it = m_tracks.find(nId);
    return it == m_tracks.end() ? nullptr : &it->second;
}

bool CMapScene::DeleteTrack(int nId) {
    if (m_tracks.erase(nId) == 0) return false;
    Touch();
    return true;
}

}  // namespace cartola
