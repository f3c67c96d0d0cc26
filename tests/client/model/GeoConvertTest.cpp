/*
 * Checks the coordinate conversion steps and the geocoder's request bookkeeping against a scripted
 * map library. The fixture installs the fake's static functions as the library's call table, so
 * the code under test calls them; they log their arguments and answer from a script, and the tests
 * compare that log with the resulting records and texts. The state is static and outlives a test,
 * so the script, call log and counters are set afresh before each one and the table is removed
 * afterwards.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/GPSAddreeParseManager.h"
#include "model/GpsConvert.h"
#include "model/MapLibrary.h"

namespace {

using namespace model;

// One logged conversion. x and y are the inputs in degrees, while GpsRecord holds millionths of a
// degree.
struct Call {
    int kind;
    int flag;
    double x, y;
};

// The fake library: records every conversion and answers from a script (result, out values).
struct FakeMap {
    static inline std::vector<Call> calls;
    // Returns 0 for success, anything else for failure. The out values are the caller's own
    // variables, so a script can change them and still report failure.
    static inline std::function<int(const Call&, double&, double&)> convert;
    // Engine, queue and mode of the latest open, kept as pointers; the test casts them back
    // through intptr_t to compare numbers.
    static inline void* openedWith[3] = {};
    static inline int opens = 0, closes = 0, sendResult = 0;
    static inline void* lastKey = nullptr;
    static inline MapGeocoderResultCB callback = nullptr;
    static inline void* callbackUser = nullptr;

    // Logs the call before running the script, so failed steps appear in Steps() too. The library
    // passes flag after the coordinates, Call stores it before them.
    static int Convert(int kind, double x, double y, int flag, double* px, double* py) {
        calls.push_back({kind, flag, x, y});
        return convert(calls.back(), *px, *py);
    }
    static int Open(int engine, int queue, int mode, void** handle) {
        ++opens;
        openedWith[0] = reinterpret_cast<void*>(static_cast<intptr_t>(engine));
        openedWith[1] = reinterpret_cast<void*>(static_cast<intptr_t>(queue));
        openedWith[2] = reinterpret_cast<void*>(static_cast<intptr_t>(mode));
        *handle = reinterpret_cast<void*>(0x77);
        return 0;
    }
    // Keeps the callback and its user pointer so that a test can play the library's part and
    // deliver an answer when it chooses.
    static int SetCb(void*, void* user, MapGeocoderResultCB cb) {
        callback = cb;
        callbackUser = user;
        return 0;
    }
    // The key identifies the request; a test must hand the same one back through the callback for
    // the manager to find it.
    static int Send(void*, const char16_t*, const char16_t*, void* key) {
        lastKey = key;
        return sendResult;
    }
    // Joins both coordinate texts with a space, which lets the test read how the manager formatted
    // each number.
    static int Address(void*, const char16_t* first, const char16_t* second, char16_t* buffer, int max) {
        std::u16string text = std::u16string(first) + u" " + second;
        text.copy(buffer, std::min<size_t>(text.size(), static_cast<size_t>(max)));
        return 0;
    }
    static int Close(void*) {
        ++closes;
        return 0;
    }
};

class GeoConvertTest : public modeltest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        FakeMap::calls.clear();
        // Each successful step adds one degree, so the result shows how many steps ran. Setting
        // the script anew also drops one that captured locals of a finished test by reference.
        FakeMap::convert = [](const Call& c, double& x, double& y) {
            x = c.x + 1;
            y = c.y + 1;
            return 0;
        };
        MapLibraryCalls calls;
        calls.convertGps = &FakeMap::Convert;
        calls.openGeocoder = &FakeMap::Open;
        calls.setGeocoderCBEx = &FakeMap::SetCb;
        calls.geocoderAddress = &FakeMap::Send;
        calls.getCeoAddress = &FakeMap::Address;
        calls.closeGeocoder = &FakeMap::Close;
        SetMapLibraryCalls(calls);
        FakeMap::opens = FakeMap::closes = FakeMap::sendResult = 0;
    }
    void TearDown() override {
        SetMapLibraryCalls({});
        ModelTest::TearDown();
    }
    // The defaults are 116.404 and 39.915 degrees in millionths.
    static GpsRecord Gps(int32_t kind, int32_t lon = 116404000, int32_t lat = 39915000) {
        GpsRecord g;
        g.coordKind = kind;
        g.longitude = lon;
        g.latitude = lat;
        return g;
    }
    // Reduces the log to (kind, flag) pairs in call order, so a comparison checks the order of the
    // steps as well as their choice.
    static std::vector<std::pair<int, int>> Steps() {
        std::vector<std::pair<int, int>> steps;
        for (const Call& c : FakeMap::calls) steps.emplace_back(c.kind, c.flag);
        return steps;
    }
};

// Map type 3 converts in either language, types 0 and 9 only in language 0, and type 5 not at all.
// The record's own coordinate kind then picks the steps: for type 3, kind 0 runs both, kind 1 only
// the second, and kind 2 puts a {2, 0} step first and ends with {0, 1}.
TEST_F(GeoConvertTest, StepsByMapTypeLanguageAndCoordinateType) {
    using Steps = std::vector<std::pair<int, int>>;
    struct Case {
        int mapType, lang, kind;
        Steps steps;
    } cases[] = {
        {3, 0, 0, {{0, 1}, {1, 2}}},
        {3, 1, 0, {{0, 1}, {1, 2}}},
        {3, 0, 2, {{2, 0}, {0, 1}}},
        {0, 0, 0, {{0, 1}}},
        {0, 0, 2, {{2, 0}, {0, 1}}},
        {9, 0, 0, {{0, 1}}},
        {0, 1, 0, {}},
        {9, 1, 2, {}},
        {5, 0, 0, {}},
        {3, 0, 1, {{1, 2}}},
    };
    for (const Case& c : cases) {
        // The log is shared by all cases; without clearing, the steps of earlier cases would be
        // compared too.
        FakeMap::calls.clear();
        GpsRecord g = Gps(c.kind);
        CGpsConvert::ConvertPositionFor(g, c.mapType, c.lang);
        EXPECT_EQ(this->Steps(), c.steps) << c.mapType << "/" << c.lang << "/" << c.kind;
        if (c.steps.empty()) {
            EXPECT_EQ(g.longitude, 116404000);
        }
    }
}

TEST_F(GeoConvertTest, MapTypeThreeChainsAndFailuresKeepTheRecord) {
    GpsRecord g = Gps(0);
    CGpsConvert::ConvertPositionFor(g, 3, 0);
    EXPECT_EQ(g.longitude, 118404000);  // +1 degree twice
    EXPECT_EQ(g.latitude, 41915000);

    // The first step fails: the second works on the raw coordinates.
    FakeMap::convert = [](const Call& c, double& x, double& y) {
        // Fails without touching x and y, so only the second step adds its degree: 116404000
        // becomes 117404000.
        if (c.kind == 0) return 1;
        x = c.x + 1;
        y = c.y + 1;
        return 0;
    };
    g = Gps(0);
    CGpsConvert::ConvertPositionFor(g, 3, 0);
    EXPECT_EQ(g.longitude, 117404000);

    // Type 2: the first kind-2 step fails and leaves other values in x and y; the retry starts from them.
    FakeMap::calls.clear();
    int tries = 0;
    FakeMap::convert = [&tries](const Call& c, double& x, double& y) {
        x = c.x + 0.5;
        y = c.y + 0.5;
        // The && counts kind-2 calls only. The first try moves 116.404 to 116.904 and fails, the
        // retry moves it to 117.404 and succeeds, and no {0, 1} step follows.
        return (c.kind == 2 && ++tries == 1) ? 1 : 0;
    };
    g = Gps(2);
    CGpsConvert::ConvertPositionFor(g, 0, 0);
    EXPECT_EQ(Steps(), (std::vector<std::pair<int, int>>{{2, 0}, {2, 0}}));
    EXPECT_EQ(g.longitude, 117404000);
}

TEST_F(GeoConvertTest, ResultsAreTruncatedTowardZero) {
    FakeMap::convert = [](const Call&, double& x, double& y) {
        // In millionths these are -0.5 and 1000000.9. Rounding the second would give 1000001 and
        // flooring the first would give -1, so the expected 0 and 1000000 fit truncation alone.
        x = -0.0000005;
        y = 1.0000009;
        return 0;
    };
    GpsRecord g = Gps(0);
    CGpsConvert::ConvertPositionFor(g, 0, 0);
    EXPECT_EQ(g.longitude, 0);
    EXPECT_EQ(g.latitude, 1000000);
    // A result that does not fit the record counts as a failure.
    FakeMap::convert = [](const Call&, double& x, double& y) {
        // 1e12 degrees is far beyond a 32-bit count of millionths, and NAN has no integer value at
        // all.
        x = 1e12;
        y = NAN;
        return 0;
    };
    g = Gps(0);
    CGpsConvert::ConvertPositionFor(g, 0, 0);
    EXPECT_EQ(g.longitude, 116404000);
    // Without the library nothing changes.
    SetMapLibraryCalls({});
    CGpsConvert::ConvertPositionFor(g, 3, 0);
    EXPECT_EQ(g.longitude, 116404000);
}

// What the callback delivered. found starts at -1, which neither a hit nor a miss reports, and
// count exposes a second delivery.
struct Received {
    int found = -1;
    QString address;
    int32_t tag = 0;
    void* user = nullptr;
    int count = 0;
};

// The user pointer must be the Received given to RequestAddress, and that object has to outlive
// the request.
void OnResult(int found, const QString& address, const QString&, int32_t tag, void* user) {
    auto* r = static_cast<Received*>(user);
    r->found = found;
    r->address = address;
    r->tag = tag;
    ++r->count;
}

TEST_F(GeoConvertTest, GeocoderRequestsAndResults) {
    CGPSAddreeParseManager manager;
    Received received;
    // Baseline for the pool: a refused request and an answered one must both bring the count back
    // to this value.
    size_t freeAtStart = manager.PoolFreeCount();
    // No geocoder is open yet, so the request is refused and GetAddress leaves the caller's text
    // as it was.
    EXPECT_EQ(manager.RequestAddress(&OnResult, &received, 5, 1, 2), 0);
    EXPECT_EQ(manager.PoolFreeCount(), freeAtStart);
    QString text = "unchanged";
    EXPECT_EQ(manager.GetAddress(116404000, 39915000, text), 0);
    EXPECT_EQ(text, "unchanged");

    struct Case {
        int mapType;
        intptr_t engine, mode;
    } cases[] = {{3, 3, 4}, {9, 9, 4}, {0, 0, 1}, {1, 0, 1}, {5, 0, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(manager.OpenGeocoderFor(c.mapType), 1);
        EXPECT_EQ(reinterpret_cast<intptr_t>(FakeMap::openedWith[0]), c.engine);
        EXPECT_EQ(reinterpret_cast<intptr_t>(FakeMap::openedWith[1]), 100000);
        EXPECT_EQ(reinterpret_cast<intptr_t>(FakeMap::openedWith[2]), c.mode);
        // A second open while one is active returns 0 and does not reach the library, which is why
        // the count after five cases is 5.
        EXPECT_EQ(manager.OpenGeocoderFor(c.mapType), 0);
        EXPECT_EQ(manager.CloseGeocoder(), 1);
    }
    EXPECT_EQ(FakeMap::opens, 5);
    EXPECT_EQ(manager.CloseGeocoder(), 0);

    ASSERT_EQ(manager.OpenGeocoderFor(0), 1);
    // The fake echoes its inputs, so this shows degrees with six decimals and the sign kept:
    // -39915000 becomes -39.915000.
    EXPECT_EQ(manager.GetAddress(116404000, -39915000, text), 1);
    EXPECT_EQ(text, "116.404000 -39.915000");

    FakeMap::sendResult = 1;  // refused by the library: nothing stays pending
    EXPECT_EQ(manager.RequestAddress(&OnResult, &received, 5, 1, 2), 0);
    EXPECT_EQ(manager.PendingCount(), 0u);
    FakeMap::sendResult = 0;
    ASSERT_EQ(manager.RequestAddress(&OnResult, &received, 42, 1, 2), 1);
    EXPECT_EQ(manager.PendingCount(), 1u);
    // Copied now because any later send would overwrite lastKey.
    void* key = FakeMap::lastKey;
    // The first delivery completes the request and releases its entry; the repeat with the same
    // key must not call OnResult again.
    FakeMap::callback(1, u"Main St", u"Town", key, 0, FakeMap::callbackUser);
    FakeMap::callback(1, u"Main St", u"Town", key, 0, FakeMap::callbackUser);  // answered already
    EXPECT_EQ(received.count, 1);
    EXPECT_EQ(received.found, 1);
    EXPECT_EQ(received.address, "Main St");
    EXPECT_EQ(received.tag, 42);
    EXPECT_EQ(manager.PendingCount(), 0u);
    EXPECT_EQ(manager.PoolFreeCount(), freeAtStart);
}

}  // namespace
