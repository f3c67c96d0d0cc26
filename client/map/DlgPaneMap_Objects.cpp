#include "map/DlgPaneMap.h"

#include "map/MapWindowCalls.h"

using namespace mappane;

void CDlgPaneMap::ShowMapObject(const model::UserMapObject&, bool, bool) {}
void CDlgPaneMap::ShowMapLine(const model::UserMapLine&, bool) {}
void CDlgPaneMap::RemoveMapObject(int32_t) {}
void CDlgPaneMap::RemoveMapLine(int32_t) {}
void CDlgPaneMap::SelectMapObject(int32_t, bool) {}
void CDlgPaneMap::CenterOnLine(int32_t) {}
void CDlgPaneMap::LoadMapObjects(bool) {}
void CDlgPaneMap::LoadMapLines() {}
void CDlgPaneMap::SetMapObjectVisible(int32_t, bool) {}

QString CDlgPaneMap::BuildMarkerPopupHtml(std::span<const uint8_t>) {
    return {};
}

void CDlgPaneMap::DrawnShape(int, const char*, const char*, const char*) {}

void CDlgPaneMap::ClearObjectList(std::vector<DrawnObject>& list) {
    for (const DrawnObject& object : list) {
        if (object.key != 0) MapCall(&MapWindowCalls::deleteMarker, m_hMap, object.key);
    }
    list.clear();
}
