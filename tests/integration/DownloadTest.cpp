// The one-shot downloads and requests of the network client library against the simulated platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "PlatSim.h"
#include "SimLogin.h"
#include "TempDir.h"
#include "linkara/linkara.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetTiming.h"
#include "netcommon/Wire.h"

using namespace netcommon;
using namespace platsim;

namespace {

// What a down callback received: kinds, record sizes are known per kind, so the records' first bytes are kept.
class DownLog {
public:
    // Runs as a plain function pointer, so the log it fills comes in through user. What record
    // means depends on kind: with 2 it is an error number and not an address, with 3 it is not
    // looked at, and with the others it is taken as at least 32 readable bytes. A caller with
    // shorter records must pass null instead, as the arm-shield test does.
    static void Callback(int kind, const void* record, void* user) {
        auto* self = static_cast<DownLog*>(user);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_kinds.push_back(kind);
        // The error number travels in the pointer value itself, so it is converted back through
        // intptr_t and must never be dereferenced.
        if (kind == 2) self->m_error = static_cast<int>(reinterpret_cast<intptr_t>(record));
        if (kind != 2 && kind != 3 && record != nullptr) {
            // The 32 bytes are copied first and then cut at the first zero, so a text field that
            // fills all 32 without a terminator is still read within bounds. A record starting
            // with "DEV0" and zeros gives "DEV0".
            self->m_texts.push_back(std::string(static_cast<const char*>(record), 32).c_str());
            self->m_records.push_back(record);
        }
        self->m_changed.notify_all();
    }
    // Serves the download whose callback has a separate part number. The part is noted for kind 1
    // alone, so Parts() lists just what was delivered while Kinds() also shows how the download
    // ended.
    static void UserInfo(int kind, int part, const void* data, void* user) {
        auto* self = static_cast<DownLog*>(user);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_kinds.push_back(kind);
        if (kind == 1) self->m_parts.push_back(part);
        if (kind == 2) self->m_error = static_cast<int>(reinterpret_cast<intptr_t>(data));
        self->m_changed.notify_all();
    }
    // Here the payload comes with the end report, kind 3, together with its length. The bytes are
    // copied under the lock, so a test can compare them after the callback has returned.
    static void UserTrans(int kind, const void* data, int length, void* user) {
        auto* self = static_cast<DownLog*>(user);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_kinds.push_back(kind);
        if (kind == 3)
            self->m_trans.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
        self->m_changed.notify_all();
    }
    // Waits for the end report (3 or 2).
    bool WaitEnd(DWORD ms = kSimWaitMs) {
        // Looks at the last kind received, so it returns at once if the end came before the call,
        // and returns false when ms runs out. A log that has already seen an end would satisfy the
        // next wait immediately; that is why a second download in a test gets a new DownLog.
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
                                  [&] { return !m_kinds.empty() && (m_kinds.back() == 3 || m_kinds.back() == 2); });
    }
    // This and the getters below return copies made under the lock, so a test can go through the
    // result while a callback is still adding to the log.
    std::vector<int> Kinds() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_kinds;
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_texts;
    }
    std::vector<int> Parts() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_parts;
    }
    int Error() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_error;
    }
    std::vector<uint8_t> Trans() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_trans;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<int> m_kinds;
    std::vector<std::string> m_texts;
    std::vector<const void*> m_records;
    std::vector<int> m_parts;
    std::vector<uint8_t> m_trans;
    // Stays -1 until an error report arrives, which keeps "no error seen" apart from a reported
    // number such as 1 or 7.
    int m_error = -1;
};

}  // namespace

// Adds nothing to its base, from which the tests take Begin and m_sim. Begin comes first in each
// test, before any handle is opened; its argument is 2 except in the test of older servers, which
// passes 1.
class DownloadTest : public SimLoginTest {};

TEST_F(DownloadTest, DeviceListOfVersion2DeliversGroupsVehiclesDevicesThenEnd) {
    Begin(2);
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_DEVOpenDevDownEx(&handle), 0);
    ASSERT_NE(handle, nullptr);
    DownLog log;
    EXPECT_EQ(LINKARA_DEVRegDevDownCBEx(handle, &log, &DownLog::Callback), 0);
    EXPECT_EQ(LINKARA_DEVStartDevDownEx(handle, 0, 0), 0);
    ASSERT_TRUE(log.WaitEnd());
    // Two groups (1), three vehicles (0) and one device (4), closed by the end report (3). The
    // numbers belong to this download: the map table further down uses 4 for its objects.
    EXPECT_EQ(log.Kinds(), (std::vector<int>{1, 1, 0, 0, 0, 4, 3}));
    const std::vector<uint8_t> asked = m_sim->UserData().LastBody(2, 76);
    EXPECT_EQ(asked, std::vector<uint8_t>(4, 0));
    // A finished handle refuses a second start until it is stopped; then it asks again.
    EXPECT_EQ(LINKARA_DEVStartDevDownEx(handle, 0, 0), 1);
    // Stop succeeds once even though the download has already finished, and a second stop is
    // answered with 1.
    EXPECT_EQ(LINKARA_DEVStopDevDownEx(handle), 0);
    EXPECT_EQ(LINKARA_DEVStopDevDownEx(handle), 1);
    EXPECT_EQ(LINKARA_DEVCloseDevDownEx(handle), 0);
    EXPECT_EQ(LINKARA_DEVCloseDevDownEx(nullptr), 1);
    // The start that was refused sent nothing, and the whole list came from a single request.
    EXPECT_EQ(m_sim->UserData().RequestCount(2, 76), 1);
}

TEST_F(DownloadTest, DeviceListOfOlderServersAsksBySubTypeAndCharFlag) {
    Begin(1);
    for (int flag : {0, 1}) {
        void* handle = nullptr;
        LINKARA_DEVOpenDevDownEx(&handle);
        LINKARA_DEVSetCharEx(handle, flag);
        DownLog log;
        LINKARA_DEVRegDevDownCBEx(handle, &log, &DownLog::Callback);
        ASSERT_EQ(LINKARA_DEVStartDevDownEx(handle, 0, 0), 0);
        ASSERT_TRUE(log.WaitEnd());
        // The same groups and vehicles as from a version 2 server, but without a record of kind 4
        // before the end.
        EXPECT_EQ(log.Kinds(), (std::vector<int>{1, 1, 0, 0, 0, 3})) << flag;
        LINKARA_DEVCloseDevDownEx(handle);
    }
    // Two downloads ran, one per flag value, and each of the two requests was seen once. So the
    // flag decides which request is sent, and neither download needed a second one.
    EXPECT_EQ(m_sim->UserData().RequestCount(2, 32), 1);
    EXPECT_EQ(m_sim->UserData().RequestCount(2, 60), 1);
}

TEST_F(DownloadTest, CountsBeyondTheBodyDeliverOnlyWholeRecords) {
    Begin(2);
    // Counts (2, 3, 1) but room for the two groups and one and a half vehicles.
    std::vector<uint8_t> body(12 + 2 * 104 + 856 + 400, 0);
    // The body opens with three 32-bit counts at offsets 0, 4 and 8 for groups, vehicles and
    // devices; the records follow from offset 12 in that order.
    WriteU32(&body[0], 2);
    WriteU32(&body[4], 3);
    WriteU32(&body[8], 1);
    m_sim->UserData().SetReplyBody(2, 76, body);
    void* handle = nullptr;
    LINKARA_DEVOpenDevDownEx(&handle);
    DownLog log;
    LINKARA_DEVRegDevDownCBEx(handle, &log, &DownLog::Callback);
    LINKARA_DEVStartDevDownEx(handle, 0, 0);
    ASSERT_TRUE(log.WaitEnd());
    // After the first vehicle 400 bytes are left, less than the 856 a vehicle takes, so delivery
    // stops there and the announced device is not reached. The download still ends with 3 and not
    // with error 2.
    EXPECT_EQ(log.Kinds(), (std::vector<int>{1, 1, 0, 3}));
    LINKARA_DEVCloseDevDownEx(handle);
}

// The device list carries the whole fleet and may pass the bound of every other reply: such a list arrives whole,
// while another reply of its size fails and the log says why.
TEST_F(DownloadTest, DeviceListMayPassTheBoundOfOtherReplies) {
    Begin(2);
    ReadRepliesUnscaled();
    // The division rounds down, so one more record is needed to be sure of passing the bound. With
    // a bound of 2000 it would give 2 + 1 = 3 records, 2880 bytes.
    constexpr uint32_t kDevices = kMaxReplyLength / 960 + 1;
    std::vector<uint8_t> body(12 + size_t{kDevices} * 960, 0);
    // The group and vehicle counts stay zero, so the device records begin right after the 12 bytes
    // of counts.
    WriteU32(&body[8], kDevices);
    m_sim->UserData().SetReplyBody(2, 76, body);
    void* handle = nullptr;
    LINKARA_DEVOpenDevDownEx(&handle);
    DownLog list;
    LINKARA_DEVRegDevDownCBEx(handle, &list, &DownLog::Callback);
    LINKARA_DEVStartDevDownEx(handle, 0, 0);
    // 70,000 records through the sanitizers take a while on a busy machine; the download is closed before the
    // log it writes into goes, whatever the wait found.
    const bool ended = list.WaitEnd(120000);
    LINKARA_DEVCloseDevDownEx(handle);
    // ASSERT_TRUE leaves the test when it fails, so it has to stand after the close; otherwise the
    // handle would stay open while its log is destroyed.
    ASSERT_TRUE(ended);
    const std::vector<int> kinds = list.Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 4), kDevices);
    EXPECT_EQ(kinds.back(), 3);

    // The bound itself is added to the size of a valid table, so this body is too long whatever
    // the bound's value is.
    body.resize(12 + 2 * 672 + 220672 + kMaxReplyLength);
    m_sim->UserData().SetReplyBody(6, 21, body);
    LINKARA_DEVOpenMapTabDown(&handle);
    DownLog table;
    LINKARA_DEVRegMapTabDownCB(handle, &table, &DownLog::Callback);
    LINKARA_DEVStartMapTabDown(handle);
    ASSERT_TRUE(table.WaitEnd());
    // The error is the sole report: no record is handed out from a reply that is turned down for
    // its length.
    EXPECT_EQ(table.Kinds(), (std::vector<int>{2}));
    LINKARA_DEVCloseMapTabDown(handle);
    const std::string log = testsupport::ReadFile(CLogWriter::GetInstance()->CurrentFile());
    // The request is 6/21 and its reply carries 6/22. The announced length includes the 48-byte
    // header, hence 48 + body.size().
    EXPECT_NE(log.find("reply 6/22 announces " + std::to_string(48 + body.size()) + " bytes, more than the " +
                       std::to_string(kMaxReplyLength) + " allowed"),
              std::string::npos)
        << log;
}

TEST_F(DownloadTest, StatusOfFiveDevicesDeliversFiveRecordsThenEnd) {
    Begin(2);
    char ids[5][32] = {};
    for (int i = 0; i < 5; ++i) std::snprintf(ids[i], 32, "DEV%d", i);
    void* handle = nullptr;
    LINKARA_DEVOpenDevStatusDown(&handle);
    EXPECT_EQ(LINKARA_DEVSetStatusDevice(handle, ids, 5), 0);
    DownLog log;
    LINKARA_DEVRegDevStatusCB(handle, &log, &DownLog::Callback);
    ASSERT_EQ(LINKARA_DEVStartDevStatusDown(handle), 0);
    ASSERT_TRUE(log.WaitEnd());
    EXPECT_EQ(log.Kinds(), (std::vector<int>{1, 1, 1, 1, 1, 3}));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"DEV0", "DEV1", "DEV2", "DEV3", "DEV4"}));
    const std::vector<uint8_t> asked = m_sim->UserData().LastBody(2, 13);
    // The request is an 8-byte head, with the number of devices in its first four bytes, and then
    // 32 bytes per id: 8 + 5 * 32 = 168. The fifth id therefore starts at 8 + 4 * 32 = 136.
    ASSERT_EQ(asked.size(), 8u + 5 * 32);
    EXPECT_EQ(ReadU32(asked.data()), 5u);
    EXPECT_EQ(ReadText(&asked[8 + 4 * 32], 32), "DEV4");
    LINKARA_DEVCloseDevStatusDown(handle);

    // A reply with four and a half records delivers four.
    m_sim->UserData().SetReplyBody(2, 13, std::vector<uint8_t>(4 * 104 + 50, 0));
    LINKARA_DEVOpenDevStatusDown(&handle);
    LINKARA_DEVSetStatusDevice(handle, ids, 5);
    DownLog shortLog;
    LINKARA_DEVRegDevStatusCB(handle, &shortLog, &DownLog::Callback);
    LINKARA_DEVStartDevStatusDown(handle);
    ASSERT_TRUE(shortLog.WaitEnd());
    // The reply has 4 * 104 + 50 = 466 bytes. The last 50 do not make a record and are dropped,
    // and the download ends normally with 3 although five devices were asked for.
    EXPECT_EQ(shortLog.Kinds(), (std::vector<int>{1, 1, 1, 1, 3}));
    LINKARA_DEVCloseDevStatusDown(handle);
}

// The status request names every device of the fleet: for a fleet of 140,000 devices that is more than 4 MiB, and
// the platform takes it (here it answers with two records).
TEST_F(DownloadTest, StatusRequestOfALargeFleetIsTakenWhole) {
    Begin(2);
    constexpr int kDevices = 140000;
    std::vector<char> ids(size_t{kDevices} * 32, 0);
    for (int i = 0; i < kDevices; ++i) std::snprintf(&ids[size_t(i) * 32], 32, "D%d", i);
    m_sim->UserData().SetReplyBody(2, 13, std::vector<uint8_t>(2 * 104, 0));
    void* handle = nullptr;
    LINKARA_DEVOpenDevStatusDown(&handle);
    // The flat buffer is handed over as rows of 32 characters, so id i must start at byte 32 * i,
    // which is how the loop above fills it.
    LINKARA_DEVSetStatusDevice(handle, reinterpret_cast<const char(*)[32]>(ids.data()), kDevices);
    DownLog log;
    LINKARA_DEVRegDevStatusCB(handle, &log, &DownLog::Callback);
    ASSERT_EQ(LINKARA_DEVStartDevStatusDown(handle), 0);
    ASSERT_TRUE(log.WaitEnd());
    LINKARA_DEVCloseDevStatusDown(handle);
    // The number of records delivered follows from the reply's size, 2 * 104 bytes, and not from
    // the 140,000 devices asked for.
    EXPECT_EQ(log.Kinds(), (std::vector<int>{1, 1, 3}));
    const std::vector<uint8_t> asked = m_sim->UserData().LastBody(2, 13);
    ASSERT_EQ(asked.size(), 8u + ids.size());
    // 8 + 140,000 * 32 = 4,480,008 bytes, against 4,194,304 for 4 MiB.
    EXPECT_GT(asked.size(), 4u << 20);
    EXPECT_EQ(ReadU32(asked.data()), uint32_t{kDevices});
    // Reads the very last id, "D139999" at offset 4,479,976, which shows that the tail of the
    // request arrived in place and not just its length.
    EXPECT_EQ(ReadText(&asked[8 + (kDevices - 1) * 32], 32), "D" + std::to_string(kDevices - 1));
}

TEST_F(DownloadTest, RefusalIsAskedAgainUpToTheRetryCountThenReported) {
    Begin(2);
    // Result 7 is forced for 100 requests, far more than the client makes, so that no try can
    // succeed.
    m_sim->UserData().ForceResult(6, 17, 7, 100);
    void* handle = nullptr;
    LINKARA_DOWNOpenAppInfo(&handle);
    DownLog log;
    LINKARA_DOWNRegAppInfoCB(handle, &log, &DownLog::Callback);
    LINKARA_DOWNStartAppInfo(handle);
    ASSERT_TRUE(log.WaitEnd());
    EXPECT_EQ(log.Kinds(), (std::vector<int>{2}));
    // The server's result reaches the callback unchanged. The request count below shows that this
    // took two tries, with a single report at the end of them.
    EXPECT_EQ(log.Error(), 7);
    EXPECT_EQ(m_sim->UserData().RequestCount(6, 17), 2);
    LINKARA_DOWNCloseAppInfo(handle);

    // Busy once, then answered: the second try delivers the 328-byte record with the product word asked.
    m_sim->UserData().ForceResult(6, 17, 107, 1);
    LINKARA_DOWNOpenAppInfo(&handle);
    DownLog again;
    LINKARA_DOWNRegAppInfoCB(handle, &again, &DownLog::Callback);
    LINKARA_DOWNStartAppInfo(handle);
    ASSERT_TRUE(again.WaitEnd());
    EXPECT_EQ(again.Kinds(), (std::vector<int>{1, 3}));
    const std::vector<uint8_t> asked = m_sim->UserData().LastBody(6, 17);
    // The request body is one fixed text field of 260 bytes.
    ASSERT_EQ(asked.size(), 260u);
    EXPECT_EQ(ReadText(asked.data(), 260), "orvane");
    LINKARA_DOWNCloseAppInfo(handle);
}

TEST_F(DownloadTest, DroppedConnectionsAreReportedAsOne) {
    Begin(2);
    m_sim->UserData().DropRequests(6, 21, 100);
    void* handle = nullptr;
    LINKARA_DEVOpenMapTabDown(&handle);
    DownLog log;
    LINKARA_DEVRegMapTabDownCB(handle, &log, &DownLog::Callback);
    LINKARA_DEVStartMapTabDown(handle);
    ASSERT_TRUE(log.WaitEnd());
    EXPECT_EQ(log.Kinds(), (std::vector<int>{2}));
    // No reply means no result from the server, so the client reports its own 1. The unanswered
    // request in the next test ends with the same number.
    EXPECT_EQ(log.Error(), 1);
    LINKARA_DEVCloseMapTabDown(handle);
}

// A request the server never answers ends, after each try's (shortened) read time, as error 1: the fence
// list's delete that times out shows the same refusal as one the server turns down.
TEST_F(DownloadTest, UnansweredRequestTimesOutAsOne) {
    Begin(2);
    m_sim->UserData().SetSilent(6, 66, true);
    // Starts from the timing in force and changes one field, so the other waits keep the values
    // the fixture set.
    NetTiming timing = GetNetTiming();
    timing.oneShotTcpReadMs = 200;
    SetNetTiming(timing);
    const int ids[1] = {7000};
    DownLog log;
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_MCDelDevFence(ids, 1, &log, &DownLog::Callback, &handle), 0);
    ASSERT_TRUE(log.WaitEnd());
    ResetNetTiming();
    EXPECT_EQ(log.Kinds(), (std::vector<int>{2}));
    EXPECT_EQ(log.Error(), 1);
    // The request was sent anew for the second try, so the report comes after two read times,
    // about 400 ms here.
    EXPECT_EQ(m_sim->UserData().RequestCount(6, 66), 2);
    LINKARA_CMDReleaseHandle(handle);
}

TEST_F(DownloadTest, MapTableDeliversObjectsThenLines) {
    Begin(2);
    std::vector<uint8_t> body(12 + 2 * 672 + 220672, 0);
    // Two objects of 672 bytes and one line of 220,672 bytes. The line therefore starts at 12 + 2
    // * 672 = 1356, where its name is written below.
    WriteU32(&body[0], 2);
    WriteU32(&body[4], 1);
    WriteText(&body[12], 32, "obj1", 31);
    WriteText(&body[12 + 672 + 672], 32, "line1", 31);
    m_sim->UserData().SetReplyBody(6, 21, body);
    void* handle = nullptr;
    LINKARA_DEVOpenMapTabDown(&handle);
    DownLog log;
    LINKARA_DEVRegMapTabDownCB(handle, &log, &DownLog::Callback);
    LINKARA_DEVStartMapTabDown(handle);
    ASSERT_TRUE(log.WaitEnd());
    EXPECT_EQ(log.Kinds(), (std::vector<int>{4, 4, 5, 3}));
    // The second object's name was left zero and gives an empty text in the middle, so the first
    // and the last text are the ones compared.
    EXPECT_EQ(log.Texts().front(), "obj1");
    EXPECT_EQ(log.Texts().back(), "line1");
    LINKARA_DEVCloseMapTabDown(handle);
}

TEST_F(DownloadTest, UserInfoPartsAreDeliveredOnlyWhole) {
    Begin(2);
    struct Case {
        uint32_t mask;
        size_t bodySize;
        std::vector<int> parts;
    };
    // Bit n of the mask announces part n. The parts follow the 4-byte mask in ascending order, and
    // one that is not announced takes no room: part 5 alone needs 4 + 28 = 32 bytes, and with 31
    // it is not delivered. All six need 1764 bytes. In the last case part 1 has 1000 of its 1028
    // bytes.
    const Case cases[] = {
        {0x20, 32, {5}},
        {0x20, 31, {}},
        {0x3F, 4 + 4 + 1028 + 144 + 552 + 4 + 28, {0, 1, 2, 3, 4, 5}},
        {0x03, 4 + 4 + 1000, {0}},  // part 1 cut short: nothing from it on
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> body(c.bodySize, 0);
        WriteU32(body.data(), c.mask);
        m_sim->UserData().SetReplyBody(6, 49, body);
        void* handle = nullptr;
        LINKARA_DEVOpenUserInfoDown(&handle);
        LINKARA_DEVSetUserInfoConfigDown(handle, 9);
        DownLog log;
        LINKARA_DEVRegUserInfoDownCB(handle, &log, &DownLog::UserInfo);
        LINKARA_DEVStartUserInfoDown(handle);
        ASSERT_TRUE(log.WaitEnd());
        EXPECT_EQ(log.Parts(), c.parts) << c.mask << " " << c.bodySize;
        // A part that is missing or cut short is no error: the download ends with 3 even when
        // nothing was delivered.
        EXPECT_EQ(log.Kinds().back(), 3);
        LINKARA_DEVCloseUserInfoDown(handle);
    }
    // The value 9 set on the handle is sent as a 32-bit number, low byte first.
    EXPECT_EQ(m_sim->UserData().LastBody(6, 49), (std::vector<uint8_t>{9, 0, 0, 0}));
}

TEST_F(DownloadTest, UserTransparentReportsThroughItsDataOnly) {
    Begin(2);
    m_sim->UserData().SetReplyBody(6, 68, {5, 6, 7});
    void* handle = nullptr;
    LINKARA_OpenUserTransparent(&handle);
    const uint8_t data[3] = {1, 2, 3};
    LINKARA_SetUserTransData(handle, data, 3);
    DownLog log;
    LINKARA_RegUserTransparentCB(handle, &log, &DownLog::UserTrans);
    LINKARA_StartUserTransparent(handle);
    ASSERT_TRUE(log.WaitEnd());
    // There is no record report before the end: the three reply bytes come with kind 3 itself.
    EXPECT_EQ(log.Kinds(), (std::vector<int>{3}));
    EXPECT_EQ(log.Trans(), (std::vector<uint8_t>{5, 6, 7}));
    EXPECT_EQ(m_sim->UserData().LastBody(6, 68), (std::vector<uint8_t>{1, 2, 3}));
    LINKARA_CloseUserTransparent(handle);
}

TEST_F(DownloadTest, CreateAndStartRequestsSendTheirBodies) {
    Begin(2);
    const int ids[3] = {4, 5, 6};
    DownLog log;
    void* handle = nullptr;
    // One call creates the handle and starts the request, so log and callback go in with it. The
    // handle still has to be released by the caller.
    ASSERT_EQ(LINKARA_MCDelDevFence(ids, 3, &log, &DownLog::Callback, &handle), 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(log.WaitEnd());
    EXPECT_EQ(log.Kinds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(m_sim->UserData().LastBody(6, 66),
              (std::vector<uint8_t>{3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}));
    EXPECT_EQ(LINKARA_CMDReleaseHandle(handle), 0);

    char devices[2][32] = {"A", "B"};
    std::vector<uint8_t> fence(604, 0xAB);
    DownLog fenceLog;
    ASSERT_EQ(LINKARA_MCSetDevFence(fence.data(), devices, 2, &fenceLog, &DownLog::Callback, &handle), 0);
    ASSERT_TRUE(fenceLog.WaitEnd());
    const std::vector<uint8_t> sent = m_sim->UserData().LastBody(6, 62);
    // The 604 bytes of the fence come first, then the device count at 604, then the ids from 608
    // at 32 bytes each. "B", the second one, is at 608 + 32 = 640.
    ASSERT_EQ(sent.size(), 608u + 64);
    EXPECT_EQ(sent[603], 0xAB);
    EXPECT_EQ(ReadU32(&sent[604]), 2u);
    EXPECT_EQ(ReadText(&sent[640], 32), "B");
    LINKARA_CMDReleaseHandle(handle);
    // A null id list with a count of 3 is refused by the call itself with 1.
    EXPECT_EQ(LINKARA_MCDelDevFence(nullptr, 3, nullptr, nullptr, &handle), 1);
}

TEST_F(DownloadTest, StopWhileTheServerIsSilentReportsNothing) {
    Begin(2);
    m_sim->UserData().SetSilent(6, 3, true);
    void* handle = nullptr;
    LINKARA_DEVOpenArmShieldDown(&handle);
    DownLog log;
    LINKARA_DEVRegArmShieldDownCB(handle, &log, &DownLog::Callback);
    ASSERT_EQ(LINKARA_DEVStartArmShieldDown(handle), 0);
    // Stop must meet a download that is already waiting for its reply. Without this wait it could
    // come before the request was sent, and the test would not cover the case it is about.
    ASSERT_TRUE(m_sim->Recorder().WaitFor(
        [](const std::vector<Received>& records) {
            for (const Received& r : records) {
                // The size is checked first because the type is read at offset 5 and the sub-type
                // at offsets 6 and 7.
                if (r.listener == "userdata" && r.bytes.size() >= 8 && r.bytes[5] == 6 && ReadU16(&r.bytes[6]) == 3) {
                    return true;
                }
            }
            return false;
        },
        kSimWaitMs));
    EXPECT_EQ(LINKARA_DEVStopArmShieldDown(handle), 0);
    // Read after stop has returned: neither a record nor an end or error report was made. WaitEnd
    // would be no use here, since it would run until its timeout.
    EXPECT_TRUE(log.Kinds().empty());
    EXPECT_EQ(LINKARA_DEVCloseArmShieldDown(handle), 0);
}

TEST_F(DownloadTest, ArmShieldValuesArriveByAddress) {
    Begin(2);
    m_sim->UserData().SetReplyBody(6, 3, {2, 0, 0, 0, 11, 0, 0, 0, 22, 0, 0, 0});
    // Keeps the numbers under a lock of their own and leaves the waiting for the end to a DownLog
    // inside it.
    struct Values {
        std::mutex lock;
        std::vector<int> values;
        DownLog log;
    } got;
    void* handle = nullptr;
    LINKARA_DEVOpenArmShieldDown(&handle);
    // The lambda captures nothing, so it converts to the plain function pointer the registration
    // takes; the target comes in through user.
    LINKARA_DEVRegArmShieldDownCB(handle, &got, [](int kind, const void* record, void* user) {
        auto* self = static_cast<Values*>(user);
        if (kind == 1) {
            std::lock_guard<std::mutex> lock(self->lock);
            self->values.push_back(static_cast<int>(ReadU32(static_cast<const uint8_t*>(record))));
        }
        // A value is just 4 bytes long, and DownLog would read 32 from its address, so kind 1 is
        // passed on with null. Other kinds keep their pointer, because for kind 2 it holds the
        // error number.
        DownLog::Callback(kind, kind == 1 ? nullptr : record, &self->log);
    });
    LINKARA_DEVStartArmShieldDown(handle);
    ASSERT_TRUE(got.log.WaitEnd());
    std::lock_guard<std::mutex> lock(got.lock);
    EXPECT_EQ(got.values, (std::vector<int>{11, 22}));
    LINKARA_DEVCloseArmShieldDown(handle);
}
