/*
 * Checks the table that ties alarm rows to map markers, and the popup text of those markers.
 * AddAlarm enters a row under an id the test chooses; GetMarker then leads from the id to the
 * map's handle, and Contains and GetPositionText work from the handle. An address that arrives
 * later goes in through OnAddressResolved, which updates the popup and passes the address to the
 * sink.
 */
#include <gtest/gtest.h>

#include "AlarmTestSupport.h"
#include "alarm/marker/AlarmMarkerManager.h"

using alarmtest::MakeAlarm;

class AlarmMarkerManagerTest : public modeltest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        alarmtest::LoadFleet();
        markers.SetMap(&map);
    }

    alarmtest::RecordingMap map;
    CAlarmMarkerManager markers;
};

TEST_F(AlarmMarkerManagerTest, PopupRowsEscapeEveryValue) {
    // The IDNO holds all four characters to be escaped. The ampersand has to be replaced first:
    // done last, it would turn the "&lt;" made from "<" into "&amp;lt;".
    model::VehiAlarmRecord record = MakeAlarm(38, "K", true, "D<9>&\"");
    const QString html = CAlarmMarkerManager::BuildPopupHtml(record, QStringLiteral("<b>Main & 1st</b>"));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<span class =\"b\">T16112:</span>2026-03-04 05:06:07<br/>")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<span class =\"b\">T27109:</span>&lt;b&gt;Main &amp; 1st&lt;/b&gt;<br/>")));
    // The device is unknown: the record's IDNO stands for the vehicle, escaped too.
    EXPECT_TRUE(html.endsWith(QStringLiteral("<span class =\"b\">T69518:</span>D&lt;9&gt;&amp;&quot;<br/>")));
    // One break for each of the five rows; the time comes first and the vehicle last.
    EXPECT_EQ(html.count(QStringLiteral("<br/>")), 5);

    // Known device: the vehicle's display name; no address yet: the coordinates.
    const QString known = CAlarmMarkerManager::BuildPopupHtml(MakeAlarm(38), QString());
    EXPECT_TRUE(known.contains(QStringLiteral("T27109:</span>113.250000, 22.540000<br/>")));
    EXPECT_TRUE(known.endsWith(QStringLiteral("T69518:</span>V1<br/>")));
}

TEST_F(AlarmMarkerManagerTest, MarkersBelongToTheirRows) {
    // Only a and b lead to markers: noFix carries no position, and plain has one but is of a type
    // without a marker.
    const model::VehiAlarmRecord a = MakeAlarm(38), b = MakeAlarm(38), noFix = MakeAlarm(123, "K", false),
                                 plain = MakeAlarm(37);
    EXPECT_EQ(markers.AddAlarm(1, a, QString()), 1);
    EXPECT_EQ(markers.AddAlarm(2, b, QString()), 1);
    EXPECT_EQ(markers.AddAlarm(2, b, QString()), 0);  // the row is in the table already
    EXPECT_EQ(markers.AddAlarm(3, noFix, QString()), 1);
    // The result 1 means that the row was entered, not that a marker was drawn; rows 3 and 4 are
    // in the table without one.
    EXPECT_EQ(markers.AddAlarm(4, plain, QString()), 1);
    ASSERT_EQ(map.live.size(), 2u);
    EXPECT_EQ(map.selected.size(), 2u);  // each new marker is selected

    // Starts at -1 so that the 0 expected for row 3 must have been written by GetMarker.
    // RecordingMap numbers its markers from 1, so 0 can stand for no marker.
    intptr_t handle = -1;
    EXPECT_EQ(markers.GetMarker(3, &handle), 1);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(markers.GetMarker(1, &handle), 1);
    EXPECT_EQ(markers.Contains(handle), 1);
    QString longitude, latitude;
    EXPECT_EQ(markers.GetPositionText(handle, &longitude, &latitude), 1);
    EXPECT_EQ(longitude, QStringLiteral("113.250000"));

    // The argument is the row id, not a vehicle: a and b are alarms of the same device, and only
    // row 1 goes.
    EXPECT_EQ(markers.RemoveVehicle(1), 1);
    EXPECT_EQ(map.live.size(), 1u);  // the other alarm of the vehicle keeps its marker
    EXPECT_EQ(markers.Contains(handle), 0);
    EXPECT_EQ(markers.RemoveVehicle(1), 0);
    EXPECT_EQ(markers.RemoveVehicle(3), 1);  // no marker: the map is left alone
    EXPECT_EQ(map.live.size(), 1u);
}

TEST_F(AlarmMarkerManagerTest, ALateAddressRewritesThePopup) {
    const model::VehiAlarmRecord record = MakeAlarm(35);
    markers.AddAlarm(7, record, QString());
    intptr_t handle = 0;
    markers.GetMarker(7, &handle);
    // The empty address given to AddAlarm makes the popup start out with the coordinates.
    EXPECT_TRUE(map.popups[handle].contains(QStringLiteral("113.250000, 22.540000")));
    QString sunk;
    markers.SetAddressSink([&](int32_t, const QString& address) { sunk = address; });
    markers.OnAddressResolved({7, QStringLiteral("Quay 3")});
    EXPECT_TRUE(map.popups[handle].contains(QStringLiteral("T27109:</span>Quay 3<br/>")));
    EXPECT_EQ(sunk, QStringLiteral("Quay 3"));
}
