/*
 * Drives the geocoder against a scripted local HTTP server. The asynchronous path queues a look-up
 * with a caller's key and answers through a callback, which the collector stores under a lock and
 * signals to the waiting test. The synchronous path fills a caller's buffer and involves no
 * callback. The service address is set before the geocoder is opened, and the geocoder is closed
 * before the collector it points to goes away.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestHttpServer.h"
#include "cartola/cartola.h"

namespace {

using namespace std::chrono_literals;

// Only an upper bound: a wait ends as soon as the results are there, so a passing test does not
// spend this time.
constexpr auto kWait = 20s;

const char* kAnswer =
    R"({"place_id":1,"display_name":"\u5929\u5b89\u95e8, Beijing","address":{"road":"Chang'an","city":"\u5317\u4eac"}})";

// Builds the exact request the server must see. Latitude comes first here, while the MAP_ calls
// take longitude first, and numbers carry seven decimals: "39.915000" is asked as 39.9150000.
std::string Target(const char* lat, const char* lon, const char* lang = "en") {
    return std::string("/geo/reverse?format=jsonv2&lat=") + lat + "&lon=" + lon + "&accept-language=" + lang;
}

struct Result {
    int found;
    std::u16string address;
    std::u16string city;
    void* key;
};

struct Collector {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Result> results;

    // A plain function pointer is needed, so the collector travels in the user argument. The texts
    // are copied into strings here, which requires both pointers to be non-null also when nothing
    // was found.
    static void Callback(int found, const char16_t* address, const char16_t* city, void* key, int, void* user) {
        auto* self = static_cast<Collector*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->results.push_back({found, address, city, key});
        self->changed.notify_all();
    }
    // Returns at once if n results are in already, since the condition is tested under the lock
    // before waiting; false means the time ran out.
    bool WaitFor(size_t n) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, kWait, [&] { return results.size() >= n; });
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return results.size();
    }
};

class GeocoderTest : public ::testing::Test {
protected:
    void SetUp() override { MAP_SetGeocoderService((m_server.BaseUrl() + "geo").c_str()); }
    void TearDown() override {
        // The library holds the address of m_collector, so the handle is closed while that member
        // still exists. Tests that close it themselves set it to null to avoid a second close.
        if (m_handle) MAP_CloseGeocoder(m_handle);
        m_server.Release();
    }
    void Open(int engine = 0) {
        ASSERT_EQ(MAP_OpenGeocoder(engine, 100000, 1, &m_handle), 0);
        ASSERT_EQ(MAP_SetGeocoderCBEx(m_handle, &m_collector, &Collector::Callback), 0);
    }

    testhttp::TestHttpServer m_server;
    Collector m_collector;
    void* m_handle = nullptr;
};

TEST_F(GeocoderTest, OneCallbackCarriesTheKey) {
    m_server.Set(Target("39.9150000", "116.4040000"), testhttp::Ok(kAnswer));
    Open();
    int key = 0;
    ASSERT_EQ(MAP_GeocoderAddress(m_handle, u"116.404000", u"39.915000", &key), 0);
    ASSERT_TRUE(m_collector.WaitFor(1));
    // Closing first makes the count final and lets the results be read below without the lock.
    ASSERT_EQ(MAP_CloseGeocoder(m_handle), 0);
    m_handle = nullptr;
    ASSERT_EQ(m_collector.Count(), 1u);
    const Result& r = m_collector.results[0];
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.key, &key);
    EXPECT_EQ(r.address, u"\u5929\u5b89\u95e8, Beijing");
    EXPECT_EQ(r.city, u"\u5317\u4eac");
}

// The three failures differ: a valid answer that reports an error, JSON that breaks off, and an
// HTTP error. They must answer in the order asked, with their own keys and empty texts.
TEST_F(GeocoderTest, FailedLookUpsStillAnswerOnceWithNotFound) {
    m_server.Set(Target("1.0000000", "2.0000000"), testhttp::Ok(R"({"error":"Unable to geocode"})"));
    m_server.Set(Target("3.0000000", "4.0000000"), testhttp::Ok("{\"display_name\": \"cut"));
    // "5,6" is not scripted: 404.
    Open();
    int keys[3] = {};
    ASSERT_EQ(MAP_GeocoderAddress(m_handle, u"2", u"1", &keys[0]), 0);
    ASSERT_EQ(MAP_GeocoderAddress(m_handle, u"4", u"3", &keys[1]), 0);
    ASSERT_EQ(MAP_GeocoderAddress(m_handle, u"6", u"5", &keys[2]), 0);
    ASSERT_TRUE(m_collector.WaitFor(3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_collector.results[i].found, 0);
        EXPECT_EQ(m_collector.results[i].key, &keys[i]);
        EXPECT_TRUE(m_collector.results[i].address.empty());
    }
}

TEST_F(GeocoderTest, CloseStopsLaterCallbacks) {
    testhttp::Answer held = testhttp::Ok(kAnswer);
    held.bHold = true;
    // Promises 500 bytes and sends one, so the look-up stays under way until it is closed.
    held.pieces = {"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{"};
    m_server.Set(Target("39.9150000", "116.4040000"), held);
    Open();
    int key = 0;
    ASSERT_EQ(MAP_GeocoderAddress(m_handle, u"116.404", u"39.915", &key), 0);
    ASSERT_EQ(MAP_GeocoderAddress(m_handle, u"116.404", u"39.915", &key), 0);
    // Waits until the server has seen a request; closing earlier would only test a look-up that
    // had not begun. The deadline keeps the loop from running for ever.
    auto deadline = std::chrono::steady_clock::now() + kWait;
    while (m_server.Targets().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(MAP_CloseGeocoder(m_handle), 0);
    m_handle = nullptr;
    m_server.Release();
    EXPECT_EQ(m_collector.Count(), 0u);
}

TEST_F(GeocoderTest, SynchronousAddressAndCity) {
    m_server.Set(Target("39.9150000", "116.4040000", "zh-CN"), testhttp::Ok(kAnswer));
    // Engine 3 asks for its answers in zh-CN, whereas the default engine 0 asks in en, so the
    // scripted address differs.
    Open(3);
    char16_t buffer[260] = {};
    ASSERT_EQ(MAP_GetCeoAddress(m_handle, u"116.404000", u"39.915000", buffer, 259), 0);
    EXPECT_EQ(std::u16string(buffer), u"\u5929\u5b89\u95e8, Beijing");
    ASSERT_EQ(MAP_GetCeoCity(m_handle, u"116.404000", u"39.915000", buffer, 259), 0);
    EXPECT_EQ(std::u16string(buffer), u"\u5317\u4eac");
    // Filled with x and longer by one than the length passed in: the text must be cut to two
    // characters and the third place overwritten with the terminator.
    char16_t small[3] = {u'x', u'x', u'x'};
    ASSERT_EQ(MAP_GetCeoAddress(m_handle, u"116.404000", u"39.915000", small, 2), 0);
    EXPECT_EQ(std::u16string(small), u"\u5929\u5b89");
    // Not a number, not scripted, bad handle.
    EXPECT_NE(MAP_GetCeoAddress(m_handle, u"116.4x", u"39.9", buffer, 259), 0);
    EXPECT_NE(MAP_GetCeoCity(m_handle, u"1", u"1", buffer, 259), 0);
    EXPECT_NE(MAP_GetCeoCity(reinterpret_cast<void*>(424242), u"116.404", u"39.915", buffer, 259), 0);
    EXPECT_NE(MAP_GeocoderAddress(m_handle, u"", u"39.9", nullptr), 0);
    // Neither the synchronous calls nor the refused asynchronous one may reach the callback.
    EXPECT_EQ(m_collector.Count(), 0u);
}

TEST(GeocoderServiceTest, WithoutServiceEveryLookUpFails) {
    // The service address is shared by the whole process. Clearing it does not disturb the other
    // tests, because their fixture sets it again before they run.
    MAP_SetGeocoderService(nullptr);
    void* handle = nullptr;
    ASSERT_EQ(MAP_OpenGeocoder(0, 10, 1, &handle), 0);
    char16_t buffer[16] = {};
    EXPECT_NE(MAP_GetCeoAddress(handle, u"116.4", u"39.9", buffer, 15), 0);
    EXPECT_EQ(MAP_CloseGeocoder(handle), 0);
    EXPECT_NE(MAP_CloseGeocoder(handle), 0);
    EXPECT_NE(MAP_OpenGeocoder(0, 10, 1, nullptr), 0);
}

}  // namespace
