/*
 * Runs the built shared library against a local HTTP server and checks what its callbacks deliver.
 * The fixture loads the module, binds the exports into Api and initializes the library with the
 * server's address. Tests set the answers per path, open a handle, register callbacks with a
 * Received object as user pointer and start requests. Results are in place when the request call
 * returns, so most checks need no waiting. The last test closes a handle from a second thread's
 * point of view, while a request is still delivering.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestHttpServer.h"
#include "webquill/webquill.h"

namespace {

// The library's exports, bound by name from the built shared object as the program binds them.
struct Api {
    void* module = nullptr;
    decltype(&HTTP_Initialize) Initialize = nullptr;
    decltype(&HTTP_UnInitialize) UnInitialize = nullptr;
    decltype(&HTTP_OpenLineInfo) Open = nullptr;
    decltype(&HTTP_CloseLineInfo) Close = nullptr;
    decltype(&HTTP_SetLineGPSInfoCB) SetStationCB = nullptr;
    decltype(&HTTP_SetGetLineMsgCB) SetLineMsgCB = nullptr;
    decltype(&HTTP_GetLineGPSInfoEx) GetLine = nullptr;
    decltype(&HTTP_SetGetStartEndPointCB) SetPointCB = nullptr;
    decltype(&HTTP_GetStartPoint) GetStart = nullptr;
    decltype(&HTTP_GetEndPoint) GetEnd = nullptr;
    decltype(&HTTP_SetVehicleTypeCB) SetTypeCB = nullptr;
    decltype(&HTTP_GetVehicleType) GetTypes = nullptr;

    template <class T>
    void Bind(T& slot, const char* name) {
        // T is taken from the slot, so the cast follows the signature declared in the header and
        // cannot drift from it.
        slot = reinterpret_cast<T>(dlsym(module, name));
        ASSERT_NE(slot, nullptr) << name;
    }
};

class WebquillTest : public ::testing::Test {
protected:
    void SetUp() override {
        api.module = dlopen(WEBQUILL_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(api.module, nullptr) << dlerror();
        api.Bind(api.Initialize, "HTTP_Initialize");
        api.Bind(api.UnInitialize, "HTTP_UnInitialize");
        api.Bind(api.Open, "HTTP_OpenLineInfo");
        api.Bind(api.Close, "HTTP_CloseLineInfo");
        api.Bind(api.SetStationCB, "HTTP_SetLineGPSInfoCB");
        api.Bind(api.SetLineMsgCB, "HTTP_SetGetLineMsgCB");
        api.Bind(api.GetLine, "HTTP_GetLineGPSInfoEx");
        api.Bind(api.SetPointCB, "HTTP_SetGetStartEndPointCB");
        api.Bind(api.GetStart, "HTTP_GetStartPoint");
        api.Bind(api.GetEnd, "HTTP_GetEndPoint");
        api.Bind(api.SetTypeCB, "HTTP_SetVehicleTypeCB");
        api.Bind(api.GetTypes, "HTTP_GetVehicleType");
        ASSERT_EQ(api.Initialize(server.BaseUrl().c_str()), 0);
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped early, hence the null checks. The library is shut
        // down before dlclose, which makes the bound pointers invalid.
        if (api.UnInitialize) api.UnInitialize();
        if (api.module) dlclose(api.module);
    }

    testhttp::TestHttpServer server;
    Api api;
};

struct Received {
    std::vector<std::pair<int, std::string>> points;
    std::vector<std::string> types;
    std::vector<std::pair<double, double>> stations;
    std::vector<std::string> stationNames;
    std::vector<std::pair<int, int>> messages;
};

// Takes the bytes from the highest to the lowest, so p[0] ends in the lowest bits on any host. For
// 113.5 the bytes 7, 6 and 5 are 0x40, 0x5C and 0x60 and the rest 0, giving 0x405C600000000000.
// Copying with memcpy avoids alignment and aliasing trouble.
double ReadDoubleLE(const unsigned char* p) {
    uint64_t bits = 0;
    for (int b = 7; b >= 0; --b) bits = (bits << 8) | p[b];
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void OnPoint(int kind, const char* name, void* user) {
    static_cast<Received*>(user)->points.emplace_back(kind, name);
}
void OnType(const char* name, void* user) {
    static_cast<Received*>(user)->types.emplace_back(name);
}
void OnStation(const void* station, void* user) {
    auto* bytes = static_cast<const unsigned char*>(station);
    auto* received = static_cast<Received*>(user);
    // A station record starts with two little-endian doubles, at bytes 0 and 8, followed by a
    // NUL-terminated name at its fixed offset. Everything is copied here, so nothing depends on
    // the record after the callback.
    received->stations.emplace_back(ReadDoubleLE(bytes), ReadDoubleLE(bytes + 8));
    received->stationNames.emplace_back(reinterpret_cast<const char*>(bytes + WEBQUILL_STATION_NAME_OFFSET));
}
void OnMessage(int msg, int value, void* user) {
    static_cast<Received*>(user)->messages.emplace_back(msg, value);
}

// The KEMB variant's series: start points, end points and vehicle types through one handle.
TEST_F(WebquillTest, PointsAndVehicleTypesArriveBeforeTheRequestReturns) {
    server.Set("/line/startpoints", testhttp::Ok("North Gate\r\nHarbour\r\n"));
    // An empty line counts as an empty name, and a last line without a newline still counts. In
    // the start points above, the carriage returns are dropped and the final newline adds no extra
    // entry. Kind 0 marks start points, kind 1 end points.
    server.Set("/line/endpoints", testhttp::Ok("\nDepot"));
    server.Set("/line/vehicletypes", testhttp::Ok("Bus\n\nCoach\n"));
    Received received;
    int handle = 0;
    ASSERT_EQ(api.Open(&handle), 0);
    EXPECT_EQ(api.SetPointCB(handle, &received, OnPoint), 0);
    EXPECT_EQ(api.GetStart(handle), 0);
    EXPECT_EQ(api.GetEnd(handle), 0);
    EXPECT_EQ(api.SetTypeCB(handle, &received, OnType), 0);
    EXPECT_EQ(api.GetTypes(handle), 0);
    EXPECT_EQ(api.Close(handle), 0);

    const std::vector<std::pair<int, std::string>> points = {{0, "North Gate"}, {0, "Harbour"}, {1, ""}, {1, "Depot"}};
    EXPECT_EQ(received.points, points);
    EXPECT_EQ(received.types, (std::vector<std::string>{"Bus", "", "Coach"}));
}

TEST_F(WebquillTest, StationsOfTheNamedLineAndTheLineMessage) {
    // The line name is percent-encoded in the query: the space becomes %20 and the slash %2F,
    // while the hyphen stays. Of the four lines two are stations: a space after the comma is
    // accepted and a missing name becomes empty, but "bad line" and "1,x" are skipped.
    server.Set("/line/stations?name=A%20B-C%2F1", testhttp::Ok("113.5,22.25,First\n113.75, 22.5\nbad line\n1,x\n"));
    Received received;
    int handle = 0;
    ASSERT_EQ(api.Open(&handle), 0);
    EXPECT_EQ(api.GetLine(handle, "A B-C/1"), 0);  // no station callback yet: nothing asked
    // Registering this callback is what sends the request, using the line name stored by GetLine.
    EXPECT_EQ(api.SetStationCB(handle, &received, OnStation), 0);
    EXPECT_EQ(api.SetLineMsgCB(handle, &received, OnMessage), 0);
    EXPECT_EQ(api.Close(handle), 0);

    EXPECT_EQ(received.stations, (std::vector<std::pair<double, double>>{{113.5, 22.25}, {113.75, 22.5}}));
    EXPECT_EQ(received.stationNames, (std::vector<std::string>{"First", ""}));
    // The message reports success as 1 together with the number of stations, here 2. After a
    // failed request it is 0 and 0, as the next test shows.
    EXPECT_EQ(received.messages, (std::vector<std::pair<int, int>>{{1, 2}}));
    // Exactly one target proves that GetLine alone asked the server nothing.
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/line/stations?name=A%20B-C%2F1"}));
}

TEST_F(WebquillTest, FailuresAnswerOneAndDeliverNothing) {
    Received received;
    int handle = 0;
    ASSERT_EQ(api.Open(&handle), 0);
    ASSERT_EQ(api.SetPointCB(handle, &received, OnPoint), 0);
    EXPECT_EQ(api.GetStart(handle), 1);  // 404
    // The body holds a well-formed station line, yet none may reach the callback, because the
    // transfer as a whole fails.
    server.Set("/line/stations", testhttp::CutOff(100, "1,2\n"));
    EXPECT_EQ(api.SetStationCB(handle, &received, OnStation), 1);
    EXPECT_EQ(api.SetLineMsgCB(handle, &received, OnMessage), 0);
    EXPECT_EQ(api.Close(handle), 0);
    // Once closed, the handle is refused by a second close and by requests alike.
    EXPECT_EQ(api.Close(handle), 1);
    EXPECT_EQ(api.GetEnd(handle), 1);
    EXPECT_EQ(api.Open(nullptr), 1);
    EXPECT_TRUE(received.points.empty());
    EXPECT_TRUE(received.stations.empty());
    EXPECT_EQ(received.messages, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(api.Initialize("ftp://example/"), 1);
}

struct SlowReceiver {
    // These are atomics because the callback runs on the request thread while the test thread
    // reads and sets them.
    std::atomic<bool> inCallback{false};
    std::atomic<bool> closed{false};
    std::atomic<int> afterClose{0};
    std::atomic<int> calls{0};
};

void OnSlowPoint(int, const char*, void* user) {
    auto* receiver = static_cast<SlowReceiver*>(user);
    receiver->inCallback = true;
    // The pause keeps the callback running long enough for the close to meet it halfway.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ++receiver->calls;
    if (receiver->closed) ++receiver->afterClose;
}

// A close from another thread waits for a callback of the handle that is running; none runs afterwards.
TEST_F(WebquillTest, NoCallbackRunsAfterCloseReturns) {
    server.Set("/line/startpoints", testhttp::Ok("a\nb\nc\nd\n"));
    SlowReceiver receiver;
    int handle = 0;
    ASSERT_EQ(api.Open(&handle), 0);
    ASSERT_EQ(api.SetPointCB(handle, &receiver, OnSlowPoint), 0);
    std::thread request([&] { api.GetStart(handle); });
    while (!receiver.inCallback) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(api.Close(handle), 0);
    // Set only after the close has returned, so a callback that the close waited for is not
    // counted. One still running or started later would raise afterClose.
    receiver.closed = true;
    // The request thread uses receiver and handle, which live on this stack, so it has to end
    // before the results are read and the test returns.
    request.join();
    EXPECT_EQ(receiver.afterClose, 0);
    EXPECT_GE(receiver.calls, 1);
    EXPECT_EQ(api.GetStart(handle), 1);
}

}  // namespace
