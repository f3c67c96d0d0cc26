#pragma once

// The user's map objects as the platform stores them: UserMapObject (672 bytes: a point, rectangle, polygon
// or circle) and UserMapLine (a UserMapObject header followed by two 110,000-byte coordinate lists), read
// and written field by field. Texts are 8-bit in the process's ANSI code page and always end with a NUL
// inside their field: a longer text is cut at a whole character.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include <QString>

#include "model/VMgrMyMapInfomation.h"

namespace mapobjects {

// Object types (offset 4); every type other than kPoint is an area.
constexpr int32_t kTypePoint = 1;
constexpr int32_t kTypeRectangle = 2;
constexpr int32_t kTypePolygon = 3;
constexpr int32_t kTypeLine = 4;  // a line's header as the editor sends it
constexpr int32_t kTypeDrawnLine = 9;
constexpr int32_t kTypeCircle = 10;

// Offsets that the model's layout does not name.
constexpr size_t kReserved12 = 12;
constexpr size_t kTail = 642;
constexpr size_t kTailSize = 30;
static_assert(kTail + kTailSize == model::kUserMapObjectSize);
static_assert(model::mapobj::kColour + model::mapobj::kColourSize == model::mapobj::kRemark);
static_assert(model::mapobj::kSecondPoints + model::mapobj::kPointsSize == model::mapobj::kColour);

struct MapObjectFields {
    int32_t id = 0;
    int32_t type = 0;
    int32_t category = 0;
    int32_t reserved12 = 0;
    int32_t shared = 0;
    QString name;         // 31 bytes at most
    QString longitudes;   // 255 bytes at most
    QString latitudes;    // 255 bytes at most
    QString colour;       // "RRGGBB"; 9 bytes at most
    QString description;  // 63 bytes at most
    uint16_t radius = 0;  // metres (circles); at offset 638 the points' extinguisher count
    uint16_t coordSystem = 0;
    std::array<uint8_t, kTailSize> tail{};
    bool operator==(const MapObjectFields&) const = default;
};

struct MapLineFields {
    MapObjectFields header;
    QString longitudes;  // 109,999 bytes at most
    QString latitudes;
    bool operator==(const MapLineFields&) const = default;
};

// A record shorter than its size reads as empty fields.
MapObjectFields ReadMapObject(std::span<const uint8_t> record);
model::UserMapObject WriteMapObject(const MapObjectFields& fields);
MapLineFields ReadMapLine(std::span<const uint8_t> record);
model::UserMapLine WriteMapLine(const MapLineFields& fields);

// The text in the ANSI code page, cut at a whole character so that it takes at most maxBytes bytes.
std::string AnsiCut(const QString& text, size_t maxBytes);

// The coordinate system stored with an object for the map type in use ([MAP] MAPTYPE).
uint16_t CoordSystemOfMapType(int mapType);
// "%02X%02X%02X" of red, green and blue of a COLORREF value (red in the low byte).
QString ColourText(uint32_t colourRef);

}  // namespace mapobjects
