// The user's map objects on the map pane: what each record draws (type, radius, line as type 9), the escaped
// pop-up, the lists behind select, centre, hide and remove, and the length limit of drawn shapes.

#include <gtest/gtest.h>

#include "MapCallsRecorder.h"
#include "ShellTestSupport.h"
#include "controls/ControlsEnv.h"
#include "map/DlgPaneMap.h"
#include "model/ModelRecords.h"
#include "map/objects/DlgMarkerPoint.h"

using namespace shelltest;
namespace mo = model::mapobj;

namespace {

// The two coordinate lists are parallel texts: the first values of both make one point, so the
// fixed "114.1,114.2" and "22.1,22.2" describe two points. Category 2 and colour FF0000 are fixed
// as well and come back in the updateMarker texts the tests compare.
model::UserMapObject MakeObject(int32_t id, int32_t type, const char* name, const char* remark, uint16_t radius = 0) {
    model::UserMapObject o{};
    model::WriteI32(o, mo::kId, id);
    model::WriteI32(o, mo::kType, type);
    model::WriteI32(o, mo::kCategory, 2);
    model::WriteText(o, mo::kName, mo::kNameSize, name);
    model::WriteText(o, mo::kFirstPoints, mo::kPointsSize, "114.1,114.2");
    model::WriteText(o, mo::kSecondPoints, mo::kPointsSize, "22.1,22.2");
    model::WriteText(o, mo::kColour, mo::kColourSize, "FF0000");
    model::WriteText(o, mo::kRemark, mo::kRemarkSize, remark);
    // The radius goes into a signed 16-bit field, so a value above 32767 would be stored as
    // negative; the tests use 350 and 0.
    model::WriteI16(o, mo::kNumber, static_cast<int16_t>(radius));
    return o;
}

// A line record begins with a whole object record, so the id, type, name and colour sit at the
// same offsets in both. The three-point lists go into the line's own fields, while the header
// keeps MakeObject's two points; a drawing with three points therefore shows that the line fields
// were read.
model::UserMapLine MakeLine(int32_t id, int32_t type) {
    model::UserMapLine line(model::kUserMapLineSize, 0);
    const model::UserMapObject header = MakeObject(id, type, "Route", "");
    std::copy(header.begin(), header.end(), line.begin());
    model::WriteText(line, mo::kLineFirstPoints, model::kUserMapLinePointsSize, "113.9,114.0,114.1");
    model::WriteText(line, mo::kLineSecondPoints, model::kUserMapLinePointsSize, "22.3,22.4,22.5");
    return line;
}

class MapObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        m_pane.InitMap();
        // Creating the map records calls of its own. Taking them here leaves each test with only
        // the calls it causes.
        m_map.Take();
    }
    // Declared before the pane, so the recorder is already there when the pane is built and still
    // there when it is destroyed.
    CMapCallsRecorder m_map;
    CDlgPaneMap m_pane{nullptr, CDlgPaneMap::kPaneMain};
};

TEST_F(MapObjectsTest, EachRecordDrawsItsTypeAndOnlyCirclesPassARadius) {
    m_pane.ShowMapObject(MakeObject(1, 10, "Depot", "", 350), false, true);
    m_pane.ShowMapObject(MakeObject(2, 2, "Yard", ""), false, true);
    m_pane.ShowMapObject(MakeObject(3, 3, "Zone", ""), false, true);
    // The record says type 4, yet the expected call carries 9: a line is drawn as 9 whatever type
    // it holds.
    m_pane.ShowMapLine(MakeLine(4, 4), true);
    const QStringList updates = m_map.Named("updateMarker");
    ASSERT_EQ(updates.size(), 4);
    EXPECT_TRUE(updates[0].startsWith("updateMarker 1 10 [Depot] [114.1,114.2] [22.1,22.2] 2 [FF0000]"));
    EXPECT_TRUE(updates[0].endsWith("[350]"));
    EXPECT_TRUE(updates[1].startsWith("updateMarker 2 2 [Yard]"));
    EXPECT_TRUE(updates[1].endsWith("[]"));
    EXPECT_TRUE(updates[2].endsWith("[]"));
    EXPECT_TRUE(updates[3].startsWith("updateMarker 4 9 [Route] [113.9,114.0,114.1] [22.3,22.4,22.5]"));
    // Types 10, 2 and 3 all count as areas here; the line is kept in its own list.
    EXPECT_EQ(m_pane.AreaList().size(), 3u);
    EXPECT_EQ(m_pane.LineList().size(), 1u);
}

TEST_F(MapObjectsTest, PopupWithoutPictureStartsWithTheTypeRowAndShowsMarkupAsText) {
    const model::UserMapObject object = MakeObject(77001, 1, "<i>Pump</i>", "<b>refill</b> & check");
    const QString html = CDlgPaneMap::BuildMarkerPopupHtml(object);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<span class =\"b\">") + English(69102) + ":</span>"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("&lt;b&gt;refill&lt;/b&gt; &amp; check<br/>")) << html.toStdString();
    // The type row's span has a class named b but no b tag, so this only trips on a remark that
    // was not escaped.
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_FALSE(html.contains("<img"));
}

TEST_F(MapObjectsTest, ListsBehindSelectCentreHideAndRemove) {
    m_pane.ShowMapObject(MakeObject(5, 1, "P", ""), true, true);
    m_pane.ShowMapObject(MakeObject(6, 3, "A", ""), false, true);
    m_pane.ShowMapLine(MakeLine(7, 9), true);
    // With the last argument false the object is drawn and takes marker key 4, but it is not
    // listed, so the point list stays at one entry.
    m_pane.ShowMapObject(MakeObject(8, 1, "Shown only", ""), true, false);
    EXPECT_EQ(m_pane.PointList().size(), 1u);
    m_map.Take();

    m_pane.SelectMapObject(5, true);
    m_pane.SelectMapObject(6, true);  // an area looked for among the points: nothing
    m_pane.CenterOnLine(7);
    m_pane.SetMapObjectVisible(6, false);
    // Hiding deletes marker 2, and showing again inserts a new one. Keys 1 to 4 are taken, so
    // object 6 now has key 5, and its list entry must follow.
    m_pane.SetMapObjectVisible(6, true);
    m_pane.RemoveMapObject(5);
    m_pane.RemoveMapLine(7);
    // No record has id 99, so this must add no call; the exact comparison of the tail from index 5
    // would reveal one.
    m_pane.RemoveMapObject(99);
    const QStringList calls = m_map.Take();
    ASSERT_GE(calls.size(), 6);
    EXPECT_EQ(calls[0], "selectMarker 1");
    // The centre is the line's first point, 113.9 and 22.3, at zoom 12.
    EXPECT_EQ(calls[1], "setCenter 113.9 22.3 12");
    EXPECT_EQ(calls[2], "deleteMarker 2");
    EXPECT_EQ(calls[3], "insertMarker 5");
    EXPECT_TRUE(calls[4].startsWith("updateMarker 5 3 [A]"));
    EXPECT_EQ(calls.mid(5), QStringList({"deleteMarker 1", "deleteMarker 3"}));
    EXPECT_TRUE(m_pane.PointList().empty());
    EXPECT_TRUE(m_pane.LineList().empty());
    ASSERT_EQ(m_pane.AreaList().size(), 1u);
    EXPECT_EQ(m_pane.AreaList()[0].key, 5);
}

TEST_F(MapObjectsTest, DrawnShapesLongerThan256CharactersAreRefused) {
    QStringList tips;
    controls::SetMsgTipHook([&tips](int, const QString& text) {
        tips << text;
        return IDOK;
    });
    // The editor is cancelled: nothing is drawn.
    struct Pane : CDlgPaneMap {
        Pane() : CDlgPaneMap(nullptr, kPaneMain) {}
        // Stands in for the modal editor, which would otherwise wait for an operator, and notes
        // the mode each accepted shape opened it in.
        int RunMarkerEditor(CDlgMarkerPoint& editor) override {
            modes << editor.GetMode();
            return IDCANCEL;
        }
        QList<int> modes;
    } pane;
    // The limit applies to the length of each coordinate text: 256 characters still reach the
    // editor, 257 do not. The digits need not form real coordinates.
    const std::string accepted(256, '1');
    const std::string refused(257, '1');
    pane.OnMapMarkerEvent(3, accepted.c_str(), "22.1,22.2,22.3", "FF0000");
    pane.OnMapMarkerEvent(9, "114.1,114.2", "22.1,22.2", "FF0000");
    EXPECT_TRUE(tips.isEmpty());
    EXPECT_EQ(pane.modes, QList<int>({CDlgMarkerPoint::kModeObject, CDlgMarkerPoint::kModeLine}));
    pane.OnMapMarkerEvent(3, refused.c_str(), "22.1,22.2,22.3", "FF0000");
    // Here the second list is the long one, so both texts are shown to be checked.
    pane.OnMapMarkerEvent(1, "114.1", refused.c_str(), "FF0000");
    EXPECT_EQ(tips, QStringList({English(80015), English(80015)}));
    // Still two modes: the refused shapes were stopped before the editor opened.
    EXPECT_EQ(pane.modes.size(), 2);
    EXPECT_TRUE(pane.AreaList().empty());
    // The hook refers to the local list of tips, so it must be gone before this function returns.
    controls::SetMsgTipHook({});
}

}  // namespace
