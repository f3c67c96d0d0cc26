/*
 * Checks bus lines, their store and their map markers with in-process fakes in place of the line
 * service and the map. SetUp installs both sets of calls; a line then opens a handle, names it and
 * asks for stations, and the fake answers through the callback on the calling thread. Marker calls
 * are written to a log that the tests compare as text. The fakes' state is static and outlives a
 * test, so SetUp resets it, and TearDown empties the store before it takes the calls away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "FleetTextTestSupport.h"
#include "model/LineMarkers.h"
#include "model/LineService.h"
#include "model/LineStore.h"

using namespace model;
using namespace modeltest;

namespace {

// A bus-line service in the process: each named line answers with its stations (first, second coordinate)
// before close returns, as the library does.
struct FakeService {
    // Keyed by the two line texts joined with a dash, such as "A-B". A name that is not here is
    // answered without stations, which leaves the line not loaded.
    std::map<std::string, std::vector<std::pair<double, double>>> lines;
    // Links the two steps of a request: nameLine stores the name under the handle, and
    // setStationCallback looks it up by the same handle.
    std::map<int, std::string> named;
    // Raised before the delay and before any station is delivered, so a test can tell that a
    // request is under way. It is atomic because loader threads raise it while the test polls it.
    std::atomic<int> requests{0};
    std::atomic<int> delayMs{0};
    int next = 0;
    std::mutex mutex;
};

FakeService& Service() {
    static FakeService service;
    return service;
}

// Builds one station record with both doubles in little-endian order, the first in bytes 0 to 7
// and the second in bytes 8 to 15; the rest stays zero. For 113.5, whose bits are
// 0x405C600000000000, bytes 5, 6 and 7 become 0x60, 0x5C and 0x40. Shifting the bits gives this
// order whatever the byte order of the host.
std::vector<uint8_t> Station(double first, double second) {
    std::vector<uint8_t> record(kStationRecordSize, 0);
    uint64_t bits[2];
    std::memcpy(&bits[0], &first, 8);
    std::memcpy(&bits[1], &second, 8);
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 8; ++i) record[static_cast<size_t>(f * 8 + i)] = static_cast<uint8_t>(bits[f] >> (8 * i));
    return record;
}

LineRecord MakeLine(std::string_view first, std::string_view second) {
    LineRecord record{};
    WriteText(record, kLineFirstText, 64, first);
    WriteText(record, kLineSecondText, 64, second);
    record[167] = 0x5A;  // other bytes are kept
    return record;
}

struct MarkerLog {
    std::vector<std::string> calls;
    QString listA, listB, name, colour;
};

MarkerLog& Markers() {
    static MarkerLog log;
    return log;
}

}  // namespace

class LineStoreTest : public FleetTextTest {
protected:
    void SetUp() override {
        FleetTextTest::SetUp();
        Service().lines.clear();
        Service().named.clear();
        Service().requests = 0;
        Service().delayMs = 0;
        Markers() = MarkerLog();
        LineServiceCalls calls;
        calls.open = [](int* handle) {
            std::lock_guard lock(Service().mutex);
            *handle = ++Service().next;
            return 0;
        };
        calls.close = [](int) { return 0; };
        calls.nameLine = [](int handle, const char* name) {
            std::lock_guard lock(Service().mutex);
            Service().named[handle] = name;
            return 0;
        };
        calls.setStationCallback = [](int handle, void* user, CPluginHttpEntity::LineGPSInfoCB callback) {
            ++Service().requests;
            std::this_thread::sleep_for(std::chrono::milliseconds(Service().delayMs.load()));
            std::vector<std::pair<double, double>> stations;
            {
                // The stations are copied under the lock and delivered after it is released, so a
                // callback can take time or call the service again without blocking on this mutex.
                std::lock_guard lock(Service().mutex);
                const auto it = Service().lines.find(Service().named[handle]);
                if (it != Service().lines.end()) stations = it->second;
            }
            // The record is a temporary that is gone when the callback returns, so the receiver
            // has to copy what it wants to keep.
            for (auto [first, second] : stations) callback(Station(first, second).data(), user);
            return 0;
        };
        // Accepted but never called back, as these tests only deal with stations.
        calls.setLineMessageCallback = [](int, void*, CPluginHttpEntity::GetLineMsgCB) { return 0; };
        SetLineServiceCalls(std::move(calls));

        LineMarkerCalls markers;
        // The fixed key 41 lets the tests check that update, select and delete are given the key
        // that insert handed out.
        markers.insert = [](HWND, int32_t* key) {
            Markers().calls.push_back("insert");
            *key = 41;
            return 0;
        };
        markers.update = [](HWND, int32_t key, int type, const QString& name, const QString& a, const QString& b, int,
                            const QString& colour, const QString&, const QString&) {
            Markers().calls.push_back("update " + std::to_string(key) + " " + std::to_string(type));
            Markers().name = name;
            Markers().listA = a;
            Markers().listB = b;
            Markers().colour = colour;
            return 0;
        };
        markers.select = [](HWND, int32_t key) {
            Markers().calls.push_back("select " + std::to_string(key));
            return 0;
        };
        markers.remove = [](HWND, int32_t key) {
            Markers().calls.push_back("delete " + std::to_string(key));
            return 0;
        };
        SetLineMarkerCalls(std::move(markers));
    }

    // The store is cleared first, because destroying a line waits for its loader, and that loader
    // may still be using the service calls that are removed next.
    void TearDown() override {
        m_store.Clear();
        SetLineServiceCalls({});
        SetLineMarkerCalls({});
        FleetTextTest::TearDown();
    }

    CLineStore m_store;
    HWND m_map = reinterpret_cast<HWND>(uintptr_t{0x1000});
};

TEST_F(LineStoreTest, StationsLoadOnTheLinesThreadAndGiveTheCoordinateLists) {
    Service().lines["A-B"] = {{113.5, 22.25}, {113.75, 22.5}};
    const LineRecord record = MakeLine("A", "B");
    ASSERT_EQ(m_store.UpdateLine(record), 1);
    EXPECT_EQ(m_store.UpdateLine(record), 0);  // same name: ignored
    CLineInfo* line = m_store.FindLine("A", "B");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(m_store.FindLine("B", "A"), nullptr);
    line->WaitLoaded();
    EXPECT_TRUE(line->IsLoaded());
    // Byte 167 was set by MakeLine outside the two texts, so this shows that the store keeps the
    // whole record and not just the names.
    EXPECT_EQ(line->GetRecord()[167], 0x5A);
    QString a, b;
    line->BuildCoordinateLists(a, b);
    EXPECT_EQ(a, "22.25000000,22.50000000");
    EXPECT_EQ(b, "113.50000000,113.75000000");

    // A loaded line is not asked for again.
    const int before = Service().requests;
    // The request counter is the proof here: LoadStations on a loaded line must return without
    // reaching the service.
    line->LoadStations();
    EXPECT_EQ(Service().requests, before);
}

// Walks one line through its states on the map. ShowOnMap loads the stations itself when they are
// missing, and returns 1 only when a marker was really added.
TEST_F(LineStoreTest, ShowAndRemoveThroughTheMapMarkers) {
    CLineInfo line(MakeLine("L1", "X"));
    EXPECT_EQ(line.RemoveFromMap(m_map), 0);  // not on the map: nothing called
    EXPECT_TRUE(Markers().calls.empty());

    EXPECT_EQ(line.ShowOnMap(m_map, "008000", ""), 0);  // the service has no stations for it
    EXPECT_FALSE(line.IsLoaded());
    // The earlier answer without stations did not mark the line as loaded, so the next ShowOnMap
    // asks the service again and now gets two.
    Service().lines["L1-X"] = {{1.0, 2.0}, {3.0, 4.0}};
    EXPECT_EQ(line.ShowOnMap(nullptr, "008000", ""), 0);  // loads, but no map window
    EXPECT_TRUE(line.IsLoaded());
    EXPECT_EQ(line.ShowOnMap(m_map, "008000", ""), 1);
    EXPECT_TRUE(line.HasMapMarker());
    // Exactly three entries also prove that the failed attempts above, without stations and
    // without a window, called no marker function.
    EXPECT_EQ(Markers().calls, (std::vector<std::string>{"insert", "update 41 9", "select 41"}));
    EXPECT_EQ(Markers().name, "L1-X");
    EXPECT_EQ(Markers().listA, "2.00000000,4.00000000");
    EXPECT_EQ(Markers().colour, "008000");
    EXPECT_EQ(line.ShowOnMap(m_map, "008000", ""), 0);  // already on the map
    EXPECT_EQ(line.RemoveFromMap(m_map), 1);
    EXPECT_FALSE(line.HasMapMarker());
    EXPECT_EQ(Markers().calls.back(), "delete 41");
}

// The loop waits for the request count, which rises before the fake's 200 ms sleep. The line
// therefore leaves its scope while the loader is still inside the service call, and the destructor
// has to wait.
TEST_F(LineStoreTest, DestroyingALineJoinsItsLoader) {
    Service().lines["S-T"] = {{1.0, 2.0}};
    Service().delayMs = 200;  // the service answers while the line is being destroyed
    {
        CLineInfo line(MakeLine("S", "T"));
        line.StartLoad();
        while (Service().requests == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }  // the destructor waits for the loader; the station callback never sees a freed line
    EXPECT_EQ(Service().requests, 1);
}

// Kind 0 goes to the first points, while kinds 1 and 2 both go to the second points. An empty
// point text is kept, but an empty vehicle type is dropped.
TEST_F(LineStoreTest, PointAndVehicleTypeLists) {
    CLineStore::OnStartEndPoint(0, "North", &m_store);
    CLineStore::OnStartEndPoint(1, "", &m_store);
    CLineStore::OnStartEndPoint(2, "South", &m_store);
    CLineStore::OnVehicleType("", &m_store);
    CLineStore::OnVehicleType("Bus", &m_store);
    m_store.AddFirstPoint("\xB1\xB1");  // GBK for the word north
    EXPECT_EQ(m_store.GetFirstPoints(), QStringList({"North", QString::fromUtf8("北")}));
    EXPECT_EQ(m_store.GetSecondPoints(), QStringList({"", "South"}));
    EXPECT_EQ(m_store.GetVehicleTypes(), QStringList({"Bus"}));
    // A span of 100 bytes is shorter than a line record, so it is refused with 0 and no line is
    // added.
    EXPECT_EQ(m_store.UpdateLine(std::span<const uint8_t>(MakeLine("A", "B")).first(100)), 0);
}
