/*
 * Checks the user's map objects and the query records against a small registered fleet. SetUp
 * sends vehicles and devices through a download and merges them into the global stores, which the
 * device lookups then consult. Map objects sit in three separate lists, for shapes, type-1 points
 * and lines, and their remark text says which devices they belong to. The map store is global as
 * well, so it is cleared before and after each test.
 */
#include <vector>

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/FleetDownload.h"
#include "model/ModelRecords.h"
#include "model/QueryRecordStore.h"
#include "model/VMgrDevice.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBaseMgr.h"

namespace {

using namespace model;
using modeltest::DeviceSpec;
using modeltest::VehicleSpec;

class MapStoresTest : public modeltest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        g_VMgrMyMapInfomation.Clear();
        // Vehicle V1 (its IDNO is its display name) with devices D1 and D2; vehicle V2 with device D3.
        CFleetDownload d;
        auto v1 = modeltest::MakeVehicle(VehicleSpec{.id = 1, .idno = "V1", .name = "Bus 1"});
        auto v2 = modeltest::MakeVehicle(VehicleSpec{.id = 2, .idno = "V2", .name = "Bus 2"});
        ASSERT_TRUE(d.AddVehicleRecord(v1.Span()));
        ASSERT_TRUE(d.AddVehicleRecord(v2.Span()));
        ASSERT_TRUE(d.AddDeviceRecord(modeltest::MakeDevice(DeviceSpec{.id = 10, .idno = "D1"}).Span()));
        // D2 is a second device on V1 that is not its main one. The tests use it to show that
        // naming a vehicle covers its other devices too.
        ASSERT_TRUE(d.AddDeviceRecord(modeltest::MakeDevice(DeviceSpec{.id = 11, .idno = "D2", .main = false}).Span()));
        ASSERT_TRUE(
            d.AddDeviceRecord(modeltest::MakeDevice(DeviceSpec{.id = 12, .vehicleIdno = "V2", .idno = "D3"}).Span()));
        // Until this merge the records exist only in the download; lookups by IDNO go to the two
        // global stores.
        d.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
    }
    void TearDown() override {
        g_VMgrMyMapInfomation.Clear();
        ModelTest::TearDown();
    }

    // Zero-fills the record and sets just the four fields the tests read, so whatever else it
    // holds is 0.
    static UserMapObject Object(int32_t id, int32_t type, const char* name, const char* remark = "") {
        UserMapObject r{};
        WriteI32(r, mapobj::kId, id);
        WriteI32(r, mapobj::kType, type);
        WriteText(r, mapobj::kName, mapobj::kNameSize, name);
        WriteText(r, mapobj::kRemark, mapobj::kRemarkSize, remark);
        return r;
    }
    // A line record begins with a complete map object, here of type 4, followed by more bytes up
    // to kUserMapLineSize. Those stay zero, since the store is only tested on the head and the
    // size.
    static UserMapLine Line(int32_t id, const char* name, const char* remark) {
        UserMapLine line(kUserMapLineSize, 0);
        UserMapObject head = Object(id, 4, name, remark);
        std::copy(head.begin(), head.end(), line.begin());
        return line;
    }
};

TEST_F(MapStoresTest, ObjectsKeepOnePerIdAndMoveToTheEnd) {
    auto& store = g_VMgrMyMapInfomation;
    EXPECT_EQ(store.PutShapeObject(Object(1, 2, "first")), 0);
    EXPECT_EQ(store.PutShapeObject(Object(2, 3, "second")), 0);
    // Id 1 is already stored, so the old entry is replaced and the new one goes to the end. The
    // order becomes 2, 1, which the checks on shapes[0] and shapes[1] rely on.
    EXPECT_EQ(store.PutShapeObject(Object(1, 2, "again")), 0);
    // Ids are unique only within one list: id 2 now exists as a shape, a type-1 object and a line
    // at once. Only this put returns 1; the other two return 0 even when they store the record.
    EXPECT_EQ(store.PutTypeOneObject(Object(2, 1, "point")), 1);
    EXPECT_EQ(store.PutLine(Line(2, "line", "")), 0);
    EXPECT_EQ(store.PutLine(std::vector<uint8_t>(kUserMapLineSize - 1, 0)), 0);  // short: refused

    std::vector<UserMapObject> shapes;
    store.GetShapeObjects(shapes);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(ReadI32(shapes[0], mapobj::kId), 2);
    EXPECT_EQ(ReadText(shapes[1], mapobj::kName, mapobj::kNameSize), "again");
    std::vector<UserMapLine> lines;
    store.GetLines(lines);
    // PutLine gives 0 for a stored line and for a refused one, so the count is what shows that the
    // short record was left out.
    EXPECT_EQ(lines.size(), 1u);

    EXPECT_EQ(store.GetObjectName(2), "second");  // shapes before type-1 objects and lines
    EXPECT_EQ(store.GetObjectName(9), "");
    UserMapObject found{};
    EXPECT_EQ(store.FindShapeObject(9, found), 0);
    EXPECT_EQ(store.FindTypeOneObject(2, found), 1);
    EXPECT_EQ(ReadText(found, mapobj::kName, mapobj::kNameSize), "point");
    UserMapLine line;
    EXPECT_EQ(store.FindLine(2, line), 1);
    EXPECT_EQ(line.size(), kUserMapLineSize);
}

// The remark is a comma-separated list of whole names. "D3,V1" covers D2 because D2 is on V1, and
// "V1" does not cover D3, which is on V2. D9 is not registered, so it is not listed even where the
// remark names it, and "d1" fails because case counts.
TEST_F(MapStoresTest, DeviceListsNameDevicesOrTheirVehicle) {
    struct Case {
        const char* remark;
        const char* idno;
        int listed;
    } cases[] = {
        {"D1", "D1", 1},       {"X,D3", "D3", 1}, {"D3,V1", "D2", 1}, {"V1", "D3", 0},
        {"D9,Bus 9", "D9", 0}, {"", "D1", 0},     {"D1", "", 0},      {"d1", "D1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVMgrMyMapInfomation::IsDeviceListed(c.remark, c.idno), c.listed) << c.remark << " / " << c.idno;

    auto& store = g_VMgrMyMapInfomation;
    store.PutShapeObject(Object(5, 2, "area", "D1"));
    store.PutTypeOneObject(Object(6, 1, "stop", "V1"));
    store.PutLine(Line(7, "route", "D3"));
    // Only "stop" matches, through D2's vehicle V1; "area" names D1 alone and "route" names D3.
    auto objects = store.GetDeviceObjects("D2");
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0], (std::pair<QString, int32_t>{"stop", 6}));
    objects = store.GetDeviceObjects("D1");
    ASSERT_EQ(objects.size(), 2u);
    // Type-1 objects come before shapes, although the shape with id 5 was stored first.
    EXPECT_EQ(objects[0].second, 6);
    EXPECT_EQ(objects[1].second, 5);
}

TEST_F(MapStoresTest, QueryRecordStore) {
    auto record = [](int32_t id, const char* name, const char* first, const char* second, int32_t state, int32_t flag) {
        QueryRecord r{};
        WriteI32(r, query::kId, id);
        WriteText(r, query::kName, query::kTextSize, name);
        WriteText(r, query::kFirstIdno, query::kTextSize, first);
        WriteText(r, query::kSecondIdno, query::kTextSize, second);
        WriteI32(r, query::kState, state);
        WriteI32(r, query::kFlag, flag);
        return r;
    };
    CQueryRecordStore store;
    store.Fill({});
    EXPECT_EQ(store.Count(), 0u);
    store.Fill(
        {record(1, "task", "D1", "D1", 0, 1), record(2, "task", "D3", "D9", 1, 0), record(3, "x", "", "D2", 0, 0)});
    ASSERT_NE(store.FindByName("task"), nullptr);
    // Two records are named "task", with ids 1 and 2, and the search by name gives the later one.
    EXPECT_EQ(ReadI32(*store.FindByName("task"), query::kId), 2);
    EXPECT_EQ(store.FindByName("Task"), nullptr);
    EXPECT_EQ(store.FindById(3), store.FindById(3));
    EXPECT_EQ(store.FindById(4), nullptr);
    std::vector<const QueryRecord*> active;
    // Two of the three records are taken, and record 3, with state and flag both 0, is the second
    // of them.
    store.CollectActive(active);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(ReadI32(*active[1], query::kId), 3);
    DeviceIdMap devices;
    // The three records hold six IDNO fields: D1 twice, D3, D9, an empty one and D2. The map is
    // keyed by device id, so the repeat falls together, and the empty and unregistered ones add
    // nothing.
    EXPECT_EQ(store.CollectDevices(devices), 3u);  // D1 once, D3, D2; D9 is not registered
    EXPECT_TRUE(devices.count(10) && devices.count(11) && devices.count(12));
}

}  // namespace
