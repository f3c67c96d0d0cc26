/*
 * Looks up the map window's texts in a fixed table, by one language flag shared by the whole
 * process. A change of language affects later lookups only: strings already handed out stay as
 * they are, so widgets have to fetch theirs again. Captions of map types come from the settings
 * first and from the table last.
 */
#include "MapTexts.h"

#include <atomic>

#include "TileSource.h"

namespace cartola {

namespace {

// False, so English, until a language is set.
std::atomic<bool> g_bChinese{false};

struct Entry {
    MapText id;
    const char* english;
    const char* chinese;
};

constexpr Entry kTexts[] = {
    {MapText::Point, "Draw a point", "标注点"},
    {MapText::Rectangle, "Draw a rectangle", "绘制矩形"},
    {MapText::Polygon, "Draw a polygon", "绘制多边形"},
    {MapText::AreaSearch, "Search an area", "区域查车"},
    {MapText::FullScreen, "Full screen", "全屏"},
    {MapText::ResourcePanel, "Resource search", "资源搜索"},
    {MapText::SaveView, "Save as default view", "保存为默认视图"},
    {MapText::MapType, "Map type", "地图类型"},
    {MapText::Line, "Draw a line", "绘制线路"},
    {MapText::Circle, "Draw a circle", "绘制圆形"},
    {MapText::ZoomIn, "Zoom in", "放大"},
    {MapText::ZoomOut, "Zoom out", "缩小"},
    {MapText::HintPoint, "Click to place the point. Esc cancels.", "单击地图放置标注点，Esc 取消。"},
    {MapText::HintRectangle, "Drag to draw the rectangle. Esc cancels.", "拖动鼠标绘制矩形，Esc 取消。"},
    {MapText::HintPolygon, "Click the corners, double-click the last one. Esc cancels.",
     "单击各个顶点，双击最后一个顶点结束，Esc 取消。"},
    {MapText::HintLine, "Click the points, double-click the last one. Esc cancels.",
     "单击各个点，双击最后一个点结束，Esc 取消。"},
    {MapText::HintCircle, "Drag from the centre to set the radius. Esc cancels.", "从圆心拖动鼠标确定半径，Esc 取消。"},
    {MapText::Speed, "Speed", "速度"},
    {MapText::Time, "Time", "时间"},
    {MapText::MapTypeCaption, "Map type %1", "地图类型 %1"},
    {MapText::North, "N", "北纬"},
    {MapText::South, "S", "南纬"},
    {MapText::East, "E", "东经"},
    {MapText::West, "W", "西经"},
};

}  // namespace

// Outer spaces and case do not matter: " Chinese " switches to Chinese, while an empty name gives
// English.
void SetMapLanguage(const std::u16string& languageFolder) {
    g_bChinese = QString::fromStdU16String(languageFolder).trimmed().compare(u"chinese", Qt::CaseInsensitive) == 0;
}

bool IsChineseMap() {
    return g_bChinese;
}

QString MapTr(MapText text) {
    for (const Entry& entry : kTexts) {
        if (entry.id == text) return QString::fromUtf8(g_bChinese ? entry.chinese : entry.english);
    }
    // Reached only by an id without a row, so a new MapText value needs its row in the table.
    return {};
}

QString ToolbarTip(int nItem) {
    if (nItem < 1 || nItem > 10) return {};
    // The cast relies on the MapText values 1 to 10 being the item numbers: 4 becomes AreaSearch.
    return MapTr(static_cast<MapText>(nItem));
}

QString MapTypeCaption(int nMapType) {
    const std::string section = MapTypeSection(nMapType);
    if (!section.empty()) {
        QString caption = MapTypeValue(section, g_bChinese ? "Caption_1" : "Caption_0");
        if (!caption.isEmpty()) return caption;
    }
    // Used when the type has no section or its caption is empty: type 7 reads "Map type 7" in
    // English.
    return MapTr(MapText::MapTypeCaption).arg(nMapType);
}

}  // namespace cartola
