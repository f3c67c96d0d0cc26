/*
 * Calls the exported functions of the client library directly, mostly with edge values, and checks
 * their answers and what they write to the caller's buffers. In these cases 0 means done and 1
 * means refused; the retry count setter differs and echoes its argument. The login request test
 * checks a builder behind the exports by reading its bytes back at fixed offsets. The retry count
 * and the command manager outlive a single call, so the tests that change them set the count to 2
 * or stop the manager before they end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "IDirLogin.h"
#include "RetryCount.h"
#include "linkara/linkara.h"
#include "netcommon/Wire.h"

using namespace linkara;

// The digest text is 32 hex digits plus a terminator, so 33 is the smallest size accepted. Sizes
// 0, 31 and 32 are refused.
TEST(LinkaraExportsTest, Md5EncryptNeedsRoomForTheTerminator) {
    for (int size : {0, 31, 32}) {
        char out[40];
        // Filling the buffer first makes a stray write visible: a refused call must leave all 40
        // bytes as 'x'.
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(LINKARA_Md5Encrypt("abc", out, size), 1) << size;
        EXPECT_EQ(std::string(out, sizeof out), std::string(40, 'x')) << size;
    }
    char out[40];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(LINKARA_Md5Encrypt("abc", out, 33), 0);
    EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72");
    // The terminator sits at out[32], so out[33] is the first byte past the stated size and must
    // keep its fill.
    EXPECT_EQ(out[33], 'x');
    EXPECT_EQ(LINKARA_Md5Encrypt(nullptr, out, 33), 1);
}

// The setter returns what it was given, while the stored value is held within 1 to 10: 15 comes
// back as 15 but GetRetryCount gives 10, and -5 is stored as 1.
TEST(LinkaraExportsTest, RetryCountIsClamped) {
    const std::pair<int, int> cases[] = {{0, 1}, {-5, 1}, {1, 1}, {4, 4}, {9, 9}, {10, 10}, {15, 10}};
    for (const auto& [given, kept] : cases) {
        EXPECT_EQ(LINKARA_SetRecntCount(given), given);
        EXPECT_EQ(GetRetryCount(), kept) << given;
    }
    // The count stays set after the test, and the last case would leave it at 10.
    LINKARA_SetRecntCount(2);
}

TEST(LinkaraExportsTest, GettersRefuseBadArgumentsAndNoLogin) {
    char address[80];
    char session[40];
    unsigned short port = 0;
    EXPECT_EQ(LINKARA_GetDirSvr(nullptr, 80, &port, session, 40), 1);
    EXPECT_EQ(LINKARA_GetDirSvr(address, 80, nullptr, session, 40), 1);
    EXPECT_EQ(LINKARA_GetDirSvr(address, 80, &port, session, 40), 1);  // not logged in
    EXPECT_EQ(LINKARA_GetSession(nullptr, 40), 1);
    EXPECT_EQ(LINKARA_GetSession(session, 0), 1);
    // Valid arguments are enough here: GetSession answers 0 in the same state in which GetDirSvr
    // has just answered 1.
    EXPECT_EQ(LINKARA_GetSession(session, 40), 0);
    EXPECT_STREQ(session, "");
    LINKARA_UnInitialize();
}

TEST(LinkaraExportsTest, LoginRequestLayout) {
    const std::string digest = "fe01ce2a7fbac8fafaed7c982a04e229";
    // The fourth argument is longer than its 32-byte field on purpose.
    const std::vector<uint8_t> r = BuildDirLoginRequest("sess", 7, "acct", std::string(40, 'u'), digest, 1, true);
    ASSERT_EQ(r.size(), 468u);
    EXPECT_EQ(netcommon::ReadU32(&r[8]), 468u);
    EXPECT_EQ(netcommon::ReadText(&r[12], 32), "sess");
    EXPECT_EQ(netcommon::ReadText(&r[48], 64), "V3.0.1.2 120109");
    EXPECT_EQ(netcommon::ReadText(&r[112], 32), "acct");
    // A text field keeps room for its terminator, so 40 characters are cut to 31.
    EXPECT_EQ(netcommon::ReadText(&r[144], 32), std::string(31, 'u'));
    EXPECT_EQ(netcommon::ReadText(&r[176], 256), digest);
    EXPECT_EQ(netcommon::ReadU32(&r[432]), 1u);
    EXPECT_EQ(netcommon::ReadU32(&r[436]), 1u);
    // The two numbers end at offset 440, which leaves 28 zero bytes up to the total of 468.
    for (size_t i = 440; i < 468; ++i) EXPECT_EQ(r[i], 0) << i;
}

TEST(LinkaraExportsTest, CommandManagerStartsOnce) {
    EXPECT_EQ(LINKARA_MCStartWork(), 0);
    EXPECT_EQ(LINKARA_MCStartWork(), 1);
    EXPECT_EQ(LINKARA_MCStopWork(), 0);  // returns although the thread waits on its socket
    EXPECT_EQ(LINKARA_MCStopWork(), 0);
    EXPECT_EQ(LINKARA_MCStartWork(), 0);
    EXPECT_EQ(LINKARA_MCStopWork(), 0);
}

// Every subscription call given a handle of another kind (another subscription's, a transfer's) answers 1 and
// touches nothing; each still takes its own kind.
TEST(LinkaraExportsTest, SubscriptionCallsRefuseHandlesOfAnotherKind) {
    enum Kind { kAlarm, kRunning, kStatus, kTransfer, kKinds };
    // Nulls to begin with, so an Open that stores no handle is caught by the assertion below.
    void* handles[kKinds] = {};
    LINKARA_VAOpenVehiAlarm(&handles[kAlarm]);
    LINKARA_VROpenVehiRun(&handles[kRunning]);
    LINKARA_VSOpenVehiStatus(&handles[kStatus]);
    LINKARA_DLOpenGetDevCfg(&handles[kTransfer], "D1");
    for (void* handle : handles) ASSERT_NE(handle, nullptr);
    const char ids[1][32] = {"D1"};
    // Each row wraps an export in a lambda without captures, so exports with different parameters
    // fit one function pointer type.
    struct Call {
        const char* name;
        Kind kind;
        int (*call)(void* handle, const char (*ids)[32]);
    };
    const Call calls[] = {
        {"VASetAlarmDevice", kAlarm, [](void* h, const char(*i)[32]) { return LINKARA_VASetAlarmDevice(h, i, 1); }},
        {"VASetAlarmInfoCB", kAlarm,
         [](void* h, const char(*)[32]) { return LINKARA_VASetAlarmInfoCB(h, h, nullptr); }},
        {"VAStartVAChan", kAlarm, [](void* h, const char(*)[32]) { return LINKARA_VAStartVAChan(h); }},
        {"VAStopVAChan", kAlarm, [](void* h, const char(*)[32]) { return LINKARA_VAStopVAChan(h); }},
        {"VRSetRunningCB", kRunning, [](void* h, const char(*)[32]) { return LINKARA_VRSetRunningCB(h, h, nullptr); }},
        {"VRAddDevice", kRunning, [](void* h, const char(*i)[32]) { return LINKARA_VRAddDevice(h, 7, i[0]); }},
        {"VRDelDevice", kRunning, [](void* h, const char(*)[32]) { return LINKARA_VRDelDevice(h, 7); }},
        {"VRStartVRChan", kRunning, [](void* h, const char(*)[32]) { return LINKARA_VRStartVRChan(h); }},
        {"VRStopVRChan", kRunning, [](void* h, const char(*)[32]) { return LINKARA_VRStopVRChan(h); }},
        {"VSSetStatusCB", kStatus, [](void* h, const char(*)[32]) { return LINKARA_VSSetStatusCB(h, h, nullptr); }},
        {"VSSetStatusDevice", kStatus, [](void* h, const char(*i)[32]) { return LINKARA_VSSetStatusDevice(h, i, 1); }},
        {"VSStartVSChan", kStatus, [](void* h, const char(*)[32]) { return LINKARA_VSStartVSChan(h); }},
        {"VSStopVSChan", kStatus, [](void* h, const char(*)[32]) { return LINKARA_VSStopVSChan(h); }},
    };
    // 13 calls with 3 foreign kinds each make 39 refusals.
    for (const Call& c : calls) {
        for (int kind = 0; kind < kKinds; ++kind) {
            // Its own kind is skipped because a Start row would begin real work.
            if (kind == c.kind) continue;
            EXPECT_EQ(c.call(handles[kind], ids), 1) << c.name << " with kind " << kind;
        }
    }
    // Their own kinds: the settings and the running subscription's devices are taken.
    EXPECT_EQ(LINKARA_VASetAlarmDevice(handles[kAlarm], ids, 1), 0);
    EXPECT_EQ(LINKARA_VRAddDevice(handles[kRunning], 7, "D1"), 0);
    EXPECT_EQ(LINKARA_VRDelDevice(handles[kRunning], 7), 0);
    EXPECT_EQ(LINKARA_VSSetStatusDevice(handles[kStatus], ids, 1), 0);
    LINKARA_VACloseVehiAlarm(handles[kAlarm]);
    LINKARA_VRCloseVehiRun(handles[kRunning]);
    LINKARA_VSCloseVehiStatus(handles[kStatus]);
    LINKARA_DLCloseGetDevCfg(handles[kTransfer]);
}
