#pragma once

// What one map shows above its tiles: vehicles, the user's markers and track layers, as the MAP_ calls set
// them. Plain data with the rules of those calls; the window draws it. UI thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QColor>
#include <QString>

#include "GpsDatum.h"
#include "MapVehicle.h"
#include "VehicleStore.h"

namespace cartola {

constexpr int kCurrentPositionIndex = 1000;

enum class MarkerType { None = 0, Point = 1, Rectangle = 2, Polygon = 3, Line = 9, Circle = 10 };

struct MapMarker {
    int nKey = 0;
    MarkerType type = MarkerType::None;  // None until updated: nothing drawn
    QString name;
    std::vector<LonLat> points;
    int nCategory = 0;
    QColor colour{0xFF, 0, 0};
    QString popup;
    double dRadiusMetres = 0;
};

struct TrackMarker {
    int nIcon = 0;
    bool bPlaced = false;
    QString name;
    LonLat pos;
    int nSector = 0;
    int nKind = 0;
    QString event;
    QString tip;
    bool bHighlight = false;
    QString speed;
    QString time;
};

struct MapTrack {
    QColor colour{0xFF, 0, 0};
    std::vector<LonLat> points;
    size_t nDrawn = 0;  // points shown; pushed ones wait for the next draw
    std::map<int, TrackMarker> markers;
};

// Maps a marker call's type number to a shape; 4 (a line record) is drawn as a line.
MarkerType MarkerTypeOf(int nType);
// "RRGGBB" (a leading '#' allowed); nullopt when malformed.
std::optional<QColor> ParseColour(const QString& text);

class CMapScene {
public:
    // Vehicles.
    bool InsertVehicle(void* key);
    bool DeleteVehicle(void* key);
    MapVehicle* FindVehicle(void* key);
    // The vehicle of the key when it is still the one inserted as that serial.
    MapVehicle* FindVehicle(void* key, uint64_t nSerial);
    const CVehicleStore& Vehicles() const { return m_vehicles; }
    void* SelectedVehicle() const { return m_selectedVehicle; }
    void SelectVehicle(void* key) { m_selectedVehicle = key; }

    // Markers.
    int InsertMarker();
    MapMarker* FindMarker(int nKey);
    bool DeleteMarker(int nKey);
    const std::map<int, MapMarker>& Markers() const { return m_markers; }
    int SelectedMarker() const { return m_nSelectedMarker; }
    void SelectMarker(int nKey) { m_nSelectedMarker = nKey; }

    // Track layers, by id (counted up from 1 per scene).
    int InsertTrack();
    MapTrack* FindTrack(int nId);
    bool DeleteTrack(int nId);
    const std::map<int, MapTrack>& Tracks() const { return m_tracks; }

    // Bumped by every change; the window repaints when it moved.
    uint64_t Revision() const { return m_nRevision; }
    void Touch() { ++m_nRevision; }

private:
    CVehicleStore m_vehicles;
    void* m_selectedVehicle = nullptr;
    uint64_t m_nLastVehicleSerial = 0;
    std::map<int, MapMarker> m_markers;
    int m_nLastMarkerKey = 0;
    int m_nSelectedMarker = 0;
    std::map<int, MapTrack> m_tracks;
    int m_nLastTrackId = 0;
    uint64_t m_nRevision = 0;
};

}  // namespace cartola
