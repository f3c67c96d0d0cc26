/*
 * Turns fixed-layout records of points, areas and lines into markers on the map window. Each kept
 * record is stored with its marker key in m_points, m_areas or m_lines. DrawMarker is the single
 * way onto the map, used for loading, for newly drawn shapes and for showing hidden ones again.
 * Removing, selecting and hiding work from a record id, find the entry in those lists and use its
 * key. A shape drawn on the map enters at DrawnShape, passes the editor dialog, and on OK is shown
 * and handed to the host.
 */
#include "map/DlgPaneMap.h"

#include "common/ShellHelpers.h"
#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "map/MapPaneHost.h"
#include "map/MapWindowCalls.h"
#include "map/objects/DlgMarkerPoint.h"
#include "model/GpsText.h"
#include "platform/ui/PictureFile.h"

using namespace mappane;
namespace mo = model::mapobj;

namespace {

constexpr int kMaxPointsChars = 256;
// The two nines go to different places: this one is the marker type given to the map for a line,
// while kLineKind is the shape kind the map reports to DrawnShape.
constexpr int kLineMarkerType = 9;
constexpr int kCircleType = 10;
constexpr int kLineKind = 9;

QString FieldText(std::span<const uint8_t> record, size_t offset, size_t width) {
    return AnsiToQString(model::ReadText(record, offset, width));
}

int32_t IdOf(std::span<const uint8_t> record) {
    return model::ReadI32(record, mo::kId);
}

}  // namespace

QString CDlgPaneMap::BuildMarkerPopupHtml(std::span<const uint8_t> header) {
    // Names, categories, descriptions and paths come from users and the server: they show as text.
    QString html;
    const QString picture = MarkerPicturePath(IdOf(header));
    // The label reads the file itself: only a picture whose header the one reader accepts gets that far.
    if (platform::ui::CheckPictureFile(picture, platform::ui::kDevicePicture) == platform::ui::PictureRead::kRead) {
        // Escaping also turns a double quote into an entity, so a quote in the path cannot end the
        // src attribute early.
        html += QStringLiteral("<img width=\"200\" height=\"100\" src=\"%1\"/> <br/>").arg(picture.toHtmlEscaped());
    }
    const auto row = [&html](uint32_t label, const QString& value) {
        html += QStringLiteral("<span class =\"b\">") + CLanguage::Text(label) + QStringLiteral(":</span>") +
                value.toHtmlEscaped() + QStringLiteral("<br/>");
    };
    row(69102, model::GetMapObjectTypeText(model::ReadI32(header, mo::kCategory)));
    row(39793, FieldText(header, mo::kRemark, mo::kRemarkSize));
    return html;
}

// Works in two steps: insertMarker hands out a key, then updateMarker fills that marker with
// texts, points and popup. The header may be an object record or the leading part of a line
// record; the points come in separately because the two kinds keep them at different offsets.
int CDlgPaneMap::DrawMarker(std::span<const uint8_t> header, int type, const QString& longitudes,
                            const QString& latitudes, const QString& radius) {
    // Stays 0 if the map writes no key, and 0 is what the lists take as not drawn.
    int key = 0;
    MapCall(&MapWindowCalls::insertMarker, m_hMap, &key);
    const QString popup = BuildMarkerPopupHtml(header);
    const QString name = FieldText(header, mo::kName, mo::kNameSize);
    const QString colour = FieldText(header, mo::kColour, mo::kColourSize);
    MapCall(&MapWindowCalls::updateMarker, m_hMap, key, type, Utf16(name), Utf16(longitudes), Utf16(latitudes),
            model::ReadI32(header, mo::kCategory), Utf16(colour), Utf16(popup), Utf16(radius));
    return key;
}

void CDlgPaneMap::ShowMapObject(const model::UserMapObject& object, bool isPoint, bool keep) {
    const int type = model::ReadI32(object, mo::kType);
    // Only a circle has a radius. The 16-bit field is read as signed and cast back to unsigned, so
    // a stored 40000, read as -25536, still shows as 40000.
    const QString radius =
        type == kCircleType ? QString::number(static_cast<uint16_t>(model::ReadI16(object, mo::kNumber))) : QString();
    const int key = DrawMarker(object, type, FieldText(object, mo::kFirstPoints, mo::kPointsSize),
                               FieldText(object, mo::kSecondPoints, mo::kPointsSize), radius);
    // Without keep the marker is in neither list, so removing, selecting and hiding by id do not
    // find it.
    if (keep) (isPoint ? m_points : m_areas).push_back({object, key});
}

void CDlgPaneMap::ShowMapLine(const model::UserMapLine& line, bool keep) {
    // The spans below need the full layout: first() must not be asked for more bytes than the span
    // holds.
    if (line.size() < model::kUserMapLineSize) return;
    const std::span<const uint8_t> bytes(line);
    const int key = DrawMarker(bytes.first(model::kUserMapObjectSize), kLineMarkerType,
                               FieldText(bytes, mo::kLineFirstPoints, model::kUserMapLinePointsSize),
                               FieldText(bytes, mo::kLineSecondPoints, model::kUserMapLinePointsSize), QString());
    if (keep) m_lines.push_back({line, key});
}

void CDlgPaneMap::RemoveMapObject(int32_t id) {
    for (std::vector<DrawnObject>* list : {&m_areas, &m_points}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (IdOf(it->record) != id) continue;
            MapCall(&MapWindowCalls::deleteMarker, m_hMap, it->key);
            list->erase(it);
            // Leaves the inner loop only: the erase made the iterator invalid, and the points list
            // still has to be searched.
            break;
        }
    }
}

void CDlgPaneMap::RemoveMapLine(int32_t id) {
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
        if (IdOf(it->record) != id) continue;
        MapCall(&MapWindowCalls::deleteMarker, m_hMap, it->key);
        m_lines.erase(it);
        return;
    }
}

void CDlgPaneMap::SelectMapObject(int32_t id, bool isPoint) {
    for (const DrawnObject& object : isPoint ? m_points : m_areas) {
        if (IdOf(object.record) != id) continue;
        MapCall(&MapWindowCalls::selectMarker, m_hMap, object.key);
        return;
    }
}

// Centres on the line's first vertex, not its middle: with longitudes "113.1,113.2" and latitudes
// "22.5,22.6" the centre becomes 113.1, 22.5.
void CDlgPaneMap::CenterOnLine(int32_t id) {
    for (const DrawnLine& line : m_lines) {
        if (IdOf(line.record) != id) continue;
        const QStringList longitudes =
            FieldText(line.record, mo::kLineFirstPoints, model::kUserMapLinePointsSize).split(QLatin1Char(','));
        const QStringList latitudes =
            FieldText(line.record, mo::kLineSecondPoints, model::kUserMapLinePointsSize).split(QLatin1Char(','));
        // Splitting an empty text still yields one empty part, so first() has an element to return
        // and this test catches a line without points.
        if (longitudes.first().isEmpty() || latitudes.first().isEmpty()) return;
        MapCall(&MapWindowCalls::setCenter, m_hMap, Utf16(longitudes.first()), Utf16(latitudes.first()), 12, 0);
        return;
    }
}

void CDlgPaneMap::SetMapObjectVisible(int32_t id, bool visible) {
    // A hidden object is deleted from the map and keeps its place in the list with key 0; showing draws it
    // again.
    for (std::vector<DrawnObject>* list : {&m_areas, &m_points}) {
        for (DrawnObject& object : *list) {
            if (IdOf(object.record) != id) continue;
            // The key tells the current state, so a repeated hide or show does nothing. The loops
            // do not stop at the first match: each entry with this id, in all three lists, follows
            // the call.
            if (!visible && object.key != 0) {
                MapCall(&MapWindowCalls::deleteMarker, m_hMap, object.key);
                object.key = 0;
            } else if (visible && object.key == 0) {
                const model::UserMapObject copy = object.record;
                const int type = model::ReadI32(copy, mo::kType);
                const QString radius = type == kCircleType
                                           ? QString::number(static_cast<uint16_t>(model::ReadI16(copy, mo::kNumber)))
                                           : QString();
                // The marker drawn again has a new key, which must replace the 0 or later calls
                // would still take the object for hidden.
                object.key = DrawMarker(copy, type, FieldText(copy, mo::kFirstPoints, mo::kPointsSize),
                                        FieldText(copy, mo::kSecondPoints, mo::kPointsSize), radius);
            }
        }
    }
    for (DrawnLine& line : m_lines) {
        if (IdOf(line.record) != id) continue;
        if (!visible && line.key != 0) {
            MapCall(&MapWindowCalls::deleteMarker, m_hMap, line.key);
            line.key = 0;
        } else if (visible && line.key == 0) {
            const std::span<const uint8_t> bytes(line.record);
            line.key = DrawMarker(bytes.first(model::kUserMapObjectSize), kLineMarkerType,
                                  FieldText(bytes, mo::kLineFirstPoints, model::kUserMapLinePointsSize),
                                  FieldText(bytes, mo::kLineSecondPoints, model::kUserMapLinePointsSize), QString());
        }
    }
}

void CDlgPaneMap::LoadMapObjects(bool isPoint) {
    std::vector<DrawnObject>& list = isPoint ? m_points : m_areas;
    // Must come before the reload: the old keys are needed to delete the old markers, and
    // ShowMapObject only appends.
    ClearObjectList(list);
    std::vector<model::UserMapObject> objects;
    if (isPoint) {
        g_VMgrMyMapInfomation.GetTypeOneObjects(objects);
    } else {
        g_VMgrMyMapInfomation.GetShapeObjects(objects);
    }
    for (const model::UserMapObject& object : objects) ShowMapObject(object, isPoint, true);
}

void CDlgPaneMap::LoadMapLines() {
    for (const DrawnLine& line : m_lines) {
        if (line.key != 0) MapCall(&MapWindowCalls::deleteMarker, m_hMap, line.key);
    }
    m_lines.clear();
    std::vector<model::UserMapLine> lines;
    g_VMgrMyMapInfomation.GetLines(lines);
    for (const model::UserMapLine& line : lines) ShowMapLine(line, true);
}

void CDlgPaneMap::DrawnShape(int nKind, const char* pszLongitudes, const char* pszLatitudes, const char* pszThird) {
    const QString longitudes = AnsiToQString(pszLongitudes ? pszLongitudes : "");
    const QString latitudes = AnsiToQString(pszLatitudes ? pszLatitudes : "");
    // Counts characters of the whole comma-separated text: 256 pass, 257 bring up the message and
    // the shape is dropped before the editor opens.
    if (longitudes.size() > kMaxPointsChars || latitudes.size() > kMaxPointsChars) {
        ShowMsgTipById(80015, MsgTipOk);
        return;
    }
    CDlgMarkerPoint editor(this);
    if (nKind == kLineKind) editor.SetMode(CDlgMarkerPoint::kModeLine);
    editor.SetDrawnShape(nKind, longitudes, latitudes, AnsiToQString(pszThird ? pszThird : ""));
    // On any result but OK, neither the lists nor the host have been touched.
    if (RunMarkerEditor(editor) != IDOK) return;
    if (nKind == kLineKind) {
        ShowDrawnLine(editor.GetLineRecord());
    } else {
        ShowDrawnObject(editor.GetObjectRecord(), nKind);
    }
}

int CDlgPaneMap::RunMarkerEditor(CDlgMarkerPoint& editor) {
    return editor.DoModal();
}

void CDlgPaneMap::ShowDrawnObject(const model::UserMapObject& object, int nKind) {
    // Kind 1 goes to the points list, any other kind that gets here to the areas.
    ShowMapObject(object, nKind == 1, true);
    if (const auto& add = GetMapPaneHost().addUserObject) add(object);
}

void CDlgPaneMap::ShowDrawnLine(const model::UserMapLine& line) {
    ShowMapLine(line, true);
    if (const auto& add = GetMapPaneHost().addUserLine) add(line);
}

void CDlgPaneMap::ClearObjectList(std::vector<DrawnObject>& list) {
    for (const DrawnObject& object : list) {
        // A hidden entry has key 0 and no marker left to delete.
        if (object.key != 0) MapCall(&MapWindowCalls::deleteMarker, m_hMap, object.key);
    }
    list.clear();
}
