// The track query object over a recording table of the library's calls: one handle for many searches, the
// stored query, and the vehicle text in the server's encoding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/track/TrackSearch.h"
#include "model/SvrVersion.h"
#include "platform/CodePage.h"

namespace {

struct CallLog {
    int opens = 0;
    int starts = 0;
    int stops = 0;
    int closes = 0;
    std::string text;
    time16 begin{};
    int options[3] = {};
};
// The recording lambdas capture nothing, so this global is the place where they leave their counts
// and arguments for a test to read.
CallLog g_log;
// Only the address matters: it gives the search a non-null handle, and the value is not read.
int g_trackSearchHandle = 0;

TrackSearchCalls RecordingCalls() {
    TrackSearchCalls calls;
    calls.openVehiTrack = [](void** handle) {
        ++g_log.opens;
        *handle = &g_trackSearchHandle;
        return 0;
    };
    calls.setMsgCB = [](void*, void*, QueryMsgCallback) { return 0; };
    calls.setDataCB = [](void*, void*, QueryDataCallback) { return 0; };
    calls.setCountCB = [](void*, void*, QueryCountCallback) { return 0; };
    calls.startVehiTrack = [](void*, const char* text, const time16* begin, const time16*, int o1, int o2, int o3) {
        ++g_log.starts;
        // Copied into a string, so that the log does not depend on the caller's buffer after the
        // call returns.
        g_log.text = text;
        g_log.begin = *begin;
        g_log.options[0] = o1;
        g_log.options[1] = o2;
        g_log.options[2] = o3;
        return 0;
    };
    calls.stopVehiTrack = [](void*) {
        ++g_log.stops;
        return 0;
    };
    calls.closeVehiTrack = [](void*) {
        ++g_log.closes;
        return 0;
    };
    return calls;
}

class TrackSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = {};
        SetTrackSearchCalls(RecordingCalls());
        platform::SetAnsiCodePage("GBK");
    }
    void TearDown() override {
        // Puts back a default table and version 0, so that the recorder and a test's server
        // version do not carry over into later tests.
        SetTrackSearchCalls(TrackSearchCalls());
        g_SvrVersion.Set(0);
    }
    static TrackQueryTime Time(int hour, int ms = 0) {
        return TrackQueryTime{2024, 5, 0, 6, WORD(hour), 0, 0, WORD(ms)};
    }
};

TEST_F(TrackSearchTest, OneHandleServesEverySearchUntilClosed) {
    {
        // The inner scope destroys the search before the last check, which counts the close made
        // by the destructor.
        CTrackSearch search;
        EXPECT_EQ(search.Stop(), 1);  // nothing to stop
        EXPECT_EQ(g_log.stops, 0);
        EXPECT_EQ(search.SetQuery("D1", Time(0), Time(23), 50, 180, 1), 50);
        search.Start();
        EXPECT_TRUE(search.IsRunning());
        // The library takes the numbers in another order than SetQuery: its last argument, 1, goes
        // out first, followed by 50 and 180.
        EXPECT_EQ(g_log.options[0], 1);
        EXPECT_EQ(g_log.options[1], 50);
        EXPECT_EQ(g_log.options[2], 180);
        EXPECT_EQ(g_log.begin.wYear, 2024);
        search.Stop();
        EXPECT_FALSE(search.IsRunning());
        search.Start();
        // Stop keeps the handle, so two starts need one open.
        EXPECT_EQ(g_log.opens, 1);
        EXPECT_EQ(g_log.starts, 2);
        search.Close();
        // A second Close must not reach the library, or the final count would be 3 instead of 2.
        search.Close();
        search.Start();
        EXPECT_EQ(g_log.opens, 2);
    }
    EXPECT_EQ(g_log.closes, 2);  // the destructor closes the second handle
}

TEST_F(TrackSearchTest, SameQueryIgnoresMillisecondsNotLetterCase) {
    CTrackSearch search;
    search.SetQuery("Truck", Time(1), Time(2), 50, 180, 1);
    // The first row differs from the stored query by 999 ms alone and still matches; the others
    // change letter case, begin hour or distance.
    struct Case {
        QString text;
        TrackQueryTime begin;
        int distance;
        int same;
    } cases[] = {{"Truck", Time(1, 999), 50, 1},
                 {"truck", Time(1), 50, 0},
                 {"Truck", Time(3), 50, 0},
                 {"Truck", Time(1), 16, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(search.IsSameQuery(c.text, c.begin, Time(2), c.distance, 180, 1), c.same) << c.text.toStdString();
    }
    EXPECT_EQ(search.IsSameQuery("Truck", Time(1), Time(2), 50, 180, 2), 0);
}

TEST_F(TrackSearchTest, VehicleTextInTheServersEncoding) {
    CTrackSearch search;
    search.SetQuery(QStringLiteral("粤B"), Time(0), Time(1), 0, 0, 1);
    // The query was stored before the version was chosen, and both starts reuse it, so the
    // encoding is picked in Start.
    g_SvrVersion.Set(2);
    search.Start();
    // The literal is in two pieces because B is a hex digit and would otherwise be read as part of
    // the escape before it.
    EXPECT_EQ(g_log.text,
              "\xE7\xB2\xA4"
              "B");  // UTF-8
    search.Stop();
    g_SvrVersion.Set(0);
    search.Start();
    EXPECT_EQ(g_log.text,
              "\xD4\xC1"
              "B");  // GBK
}

}  // namespace
