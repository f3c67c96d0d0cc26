#pragma once

// The map window's own texts (toolbar tips, menus, hints, graticule labels) in the language of
// MAP_InitLangague: "chinese" gives Simplified Chinese, anything else English.

#include <string>

#include <QString>

namespace cartola {

enum class MapText {
    Point = 1,
    Rectangle,
    Polygon,
    AreaSearch,
    FullScreen,
    ResourcePanel,
    SaveView,
    MapType,
    Line,
    Circle,
    ZoomIn = 100,
    ZoomOut,
    HintPoint,
    HintRectangle,
    HintPolygon,
    HintLine,
    HintCircle,
    Speed,
    Time,
    MapTypeCaption,  // "%1": the type number
    North,
    South,
    East,
    West,
};

// Thread-safe.
void SetMapLanguage(const std::u16string& languageFolder);
bool IsChineseMap();
QString MapTr(MapText text);
// Toolbar item's tip; "" for items without a button.
QString ToolbarTip(int nItem);
// A map type's caption: its "Caption_<0|1>" in "MapType.ini", else a generic one.
QString MapTypeCaption(int nMapType);

}  // namespace cartola
