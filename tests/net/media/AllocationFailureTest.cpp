// When memory runs out on an export's path, the export gives its failure code and leaves nothing half made:
// never an exception through the C interface, which would end the program. Each call runs with its first,
// second, third ... allocation failing until a run needs no more allocations than it was given; after a
// failed start the same handle starts and stops normally.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "FailingNew.h"
#include "TempDir.h"
#include "streamora/streamora.h"

namespace {

using testsupport::EveryAllocationFails;

using Open = std::function<int(STREAMORA_HANDLE*)>;
using Close = int (*)(STREAMORA_HANDLE);

// One kind of handle with the calls that open and close it. The exports take their arguments in
// different orders, so open is wrapped to a single signature, while the close calls already share
// one and are held as plain pointers.
struct Family {
    const char* name;
    Open open;
    Close close;
};

// The device id has 21 characters, more than the 15 that a libstdc++ string keeps in place, so
// copying it into such a string needs an allocation that can be made to fail.
std::vector<Family> Families() {
    return {
        {"live video",
         [](STREAMORA_HANDLE* h) { return STREAMORA_OpenRealPlay("DEVICE-WITH-A-LONG-ID", 1, 0, 0, 0, h); },
         &STREAMORA_CloseRealPlay},
        {"live audio",
         [](STREAMORA_HANDLE* h) { return STREAMORA_RAOpenRealAudio("DEVICE-WITH-A-LONG-ID", 1, 0, 0, 0, h); },
         &STREAMORA_RACloseRealAudio},
        {"talk-back", [](STREAMORA_HANDLE* h) { return STREAMORA_TBOpenTalkback("DEVICE-WITH-A-LONG-ID", 1, 0, h); },
         &STREAMORA_TBCloseTalkback},
        {"broadcast", [](STREAMORA_HANDLE* h) { return STREAMORA_BCOpenBroadcast(h); }, &STREAMORA_BCCloseBroadcast},
        {"snapshot", [](STREAMORA_HANDLE* h) { return STREAMORA_SNOpenSnapshotEx(h, "DEVICE-WITH-A-LONG-ID", 1, 2); },
         &STREAMORA_SNCloseSnapshot},
        {"transparent query",
         [](STREAMORA_HANDLE* h) { return STREAMORA_QTOpenQueryTransparent(h, "DEVICE-WITH-A-LONG-ID"); },
         &STREAMORA_QTCloseQueryTransparent},
        {"search by date",
         [](STREAMORA_HANDLE* h) { return STREAMORA_SFOpenSrchFile(h, "DEVICE-WITH-A-LONG-ID", 1, 0); },
         &STREAMORA_SFCloseSearchFile},
        {"server search",
         [](STREAMORA_HANDLE* h) { return STREAMORA_SFOpenSrchFile(h, "DEVICE-WITH-A-LONG-ID", 2, 1); },
         &STREAMORA_SFCloseSearchFile},
        {"download", [](STREAMORA_HANDLE* h) { return STREAMORA_DFOpenDownFile(h, 0); }, &STREAMORA_DFCloseDownFile},
        {"playback", [](STREAMORA_HANDLE* h) { return STREAMORA_PBOpenPlayBack(h); }, &STREAMORA_PBClosePlayback},
    };
}

// Each test gets its own initialised library. This happens outside the failing runs, so only the
// call under test meets a failed allocation.
class AllocationFailure : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no export is tried on a library
        // that did not start.
        ASSERT_EQ(STREAMORA_Initialize(0), 0);
        STREAMORA_SetDirSvr("127.0.0.1", 9);  // nobody answers: the channels only start
        STREAMORA_SetSession("0123456789abcdef0123456789abcdef");
    }
    void TearDown() override { STREAMORA_UnInitialize(); }
};

// For each family, an open either gives 0 and a handle that closes normally, or fails and leaves
// the handle null.
TEST_F(AllocationFailure, OpensGiveOneAndNoHandle) {
    for (const Family& family : Families()) {
        SCOPED_TRACE(family.name);
        STREAMORA_HANDLE h = nullptr;
        EveryAllocationFails(
            [&] {
                // Preset anew for each run to a value that is not null, so that a null afterwards
                // proves the open itself cleared it.
                h = reinterpret_cast<STREAMORA_HANDLE>(1);
                return family.open(&h);
            },
            [&](int nResult, bool bFailed) {
                // Success is accepted even if an allocation failed on the way, as a call may cope
                // with that. Closing the handle also keeps the runs from piling up open channels.
                if (nResult == 0) {
                    EXPECT_EQ(family.close(h), 0) << "a handle handed out is a live one";
                } else {
                    // An open may fail only because memory was refused; any other failure is an
                    // error of its own.
                    EXPECT_TRUE(bFailed);
                    EXPECT_EQ(h, nullptr);
                }
            });
    }
}

// A record that agrees with itself: the date matches the one in the file name, and second 3600 is
// the 01:00:00 there. Zeroing first gives the fields not set here a defined value.
SearchFileRecord MakeRecord() {
    SearchFileRecord record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.szFile, "/rec/DEVICE-WITH-A-LONG-ID/ch1-20140418-010000.mdvx");
    std::strcpy(record.szDevIdno, "DEVICE-WITH-A-LONG-ID");
    record.nYear = 2014;
    record.nMonth = 4;
    record.nDay = 18;
    record.nBegSeconds = 3600;
    record.nEndSeconds = 7200;
    record.nFileSize = 100000;
    return record;
}

// A start that ran out of memory started nothing: the handle starts and stops normally afterwards.
TEST_F(AllocationFailure, StartsGiveTheirFailureAndStartAgainLater) {
    testsupport::TempDir dir;
    const SearchFileRecord record = MakeRecord();
    // Both paths are named variables because the start functions below refer to them and pass on
    // their character pointers, so they must outlive the table.
    const std::string down = (dir / "down.mdvx").string();
    const std::string pbDown = (dir / "pb.rec").string();
    // Everything needed to take one kind of handle through open, start, stop and close. The
    // success value is part of the entry because it is not the same for all.
    struct Start {
        const char* name;
        Open open;
        std::function<int(STREAMORA_HANDLE)> start;
        std::function<int(STREAMORA_HANDLE)> stop;
        Close close;
        int started;  // what start gives when it started
    };
    // Playback appears twice, since playing and downloading are separate starts on the same kind
    // of handle. The search by date is the only entry whose start gives 1 on success; its
    // neighbour, the server search, gives 0 through the same function.
    const std::vector<Start> starts = {
        {"live video",
         [](STREAMORA_HANDLE* h) { return STREAMORA_OpenRealPlay("DEVICE-WITH-A-LONG-ID", 1, 0, 0, 0, h); },
         [](STREAMORA_HANDLE h) { return STREAMORA_StartRealPlay(h, nullptr, 0); }, &STREAMORA_StopRealPlay,
         &STREAMORA_CloseRealPlay, 0},
        {"snapshot", [](STREAMORA_HANDLE* h) { return STREAMORA_SNOpenSnapshot(h, "DEVICE-WITH-A-LONG-ID", 1); },
         &STREAMORA_SNStartSnapshot, &STREAMORA_SNStopSnapshot, &STREAMORA_SNCloseSnapshot, 0},
        {"transparent query",
         [](STREAMORA_HANDLE* h) { return STREAMORA_QTOpenQueryTransparent(h, "DEVICE-WITH-A-LONG-ID"); },
         [](STREAMORA_HANDLE h) { return STREAMORA_QTStartQueryTransparent(h, 3, "a parameter of some length"); },
         &STREAMORA_QTStopQueryTransparent, &STREAMORA_QTCloseQueryTransparent, 0},
        {"playback", [](STREAMORA_HANDLE* h) { return STREAMORA_PBOpenPlayBack(h); },
         [&](STREAMORA_HANDLE h) { return STREAMORA_PBStartPlayback(h, &record, 0, 0, 0, 0, nullptr, 0); },
         &STREAMORA_PBStopPlayback, &STREAMORA_PBClosePlayback, 0},
        {"playback download", [](STREAMORA_HANDLE* h) { return STREAMORA_PBOpenPlayBack(h); },
         [&](STREAMORA_HANDLE h) { return STREAMORA_PBStartDown(h, &record, 0, 0, 0, 0, pbDown.c_str(), 0); },
         &STREAMORA_PBStopDown, &STREAMORA_PBClosePlayback, 0},
        {"download", [](STREAMORA_HANDLE* h) { return STREAMORA_DFOpenDownFile(h, 0); },
         [&](STREAMORA_HANDLE h) { return STREAMORA_DFStartDownFile(h, &record, down.c_str()); },
         &STREAMORA_DFStopDownFile, &STREAMORA_DFCloseDownFile, 0},
        {"server search",
         [](STREAMORA_HANDLE* h) { return STREAMORA_SFOpenSrchFile(h, "DEVICE-WITH-A-LONG-ID", 2, 1); },
         [](STREAMORA_HANDLE h) { return STREAMORA_SFStartSearchFile(h, 2014, 4, 18, 0, 0, 0, 86399, 0); },
         &STREAMORA_SFStopSearchFile, &STREAMORA_SFCloseSearchFile, 0},
        {"search by date",
         [](STREAMORA_HANDLE* h) { return STREAMORA_SFOpenSrchFile(h, "DEVICE-WITH-A-LONG-ID", 1, 0); },
         [](STREAMORA_HANDLE h) { return STREAMORA_SFStartSearchFile(h, 2014, 4, 18, 0, 0, 0, 86399, 0); },
         &STREAMORA_SFStopSearchFile, &STREAMORA_SFCloseSearchFile, 1},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.name);
        STREAMORA_HANDLE h = nullptr;
        // Opened once with memory available and used for all runs of the entry, so each failed
        // start is followed by further starts on the same handle.
        ASSERT_EQ(s.open(&h), 0);
        EveryAllocationFails([&] { return s.start(h); },
                             [&](int nResult, bool bFailed) {
                                 // Compared with the entry's own success value; a fixed 0 would
                                 // take every good search by date for a failure.
                                 if (nResult != s.started) {
                                     EXPECT_TRUE(bFailed);
                                     // Tried again on the same handle: a leftover of the failed
                                     // start, such as a flag that says it is running, would make
                                     // this one fail.
                                     EXPECT_EQ(s.start(h), s.started) << "nothing was left half started";
                                 }
                                 // Either the first start or its repetition is running by now, so
                                 // it is stopped in both cases and the next run begins with an
                                 // idle handle.
                                 s.stop(h);
                             });
        EXPECT_EQ(s.close(h), 0);
    }
}

// The timed-snapshot scheduler, a broadcast's device list and the fixed server: each a failure, nothing half
// added.
TEST_F(AllocationFailure, SettingsGiveOne) {
    // The third argument selects the action: 0 adds the device to the schedule, 1 takes it out.
    EveryAllocationFails(
        [] { return STREAMORA_SNSetSnapshotDev("DEVICE-WITH-A-LONG-ID", 1, 0, 60, 2, 3); },
        [](int nResult, bool bFailed) {
            if (nResult != 0) {
                EXPECT_TRUE(bFailed);
            }
            // The removal tests what the add left behind: it gives 0 only if the device was there,
            // so a failed add must make it give 1. It also empties the schedule, so that the next
            // run adds the device afresh.
            EXPECT_EQ(STREAMORA_SNSetSnapshotDev("DEVICE-WITH-A-LONG-ID", 1, 1, 0, 0, 0), nResult == 0 ? 0 : 1)
                << "added exactly when it said so";
        });
    // The scheduler belongs to no handle, so no close call ends it and it is stopped on its own.
    EXPECT_EQ(STREAMORA_SNStopSnapshotTimer(), 0);

    // A single broadcast serves the two blocks below and is opened before any allocation is made
    // to fail.
    STREAMORA_HANDLE cast = nullptr;
    ASSERT_EQ(STREAMORA_BCOpenBroadcast(&cast), 0);
    EveryAllocationFails([&] { return STREAMORA_BCAddDevice(cast, "DEVICE-WITH-A-LONG-ID", 1); },
                         [&](int nResult, bool bFailed) {
                             if (nResult != 0) {
                                 EXPECT_TRUE(bFailed);
                             }
                             // As with the schedule, the deletion shows whether the device was
                             // really added and clears the list for the next run.
                             EXPECT_EQ(STREAMORA_BCDelDevice(cast, "DEVICE-WITH-A-LONG-ID", 1), nResult == 0 ? 0 : 1);
                         });
    // Nothing is undone between these runs, as each call simply sets the server again. Only the
    // result is checked: a failure must come from a refused allocation.
    EveryAllocationFails([&] { return STREAMORA_BCSetRealServer(cast, "media.example.invalid", 6603, 0); },
                         [&](int nResult, bool bFailed) {
                             if (nResult != 0) {
                                 EXPECT_TRUE(bFailed);
                             }
                         });
    // The broadcast must still close normally after all the failed calls made on it.
    EXPECT_EQ(STREAMORA_BCCloseBroadcast(cast), 0);
}

}  // namespace
