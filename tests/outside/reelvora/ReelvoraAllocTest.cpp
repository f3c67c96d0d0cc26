// The back-end's entries when memory runs out: every Open gives 1 and stores no handle, every entry on a
// handle gives 1; no exception leaves through the C interface (framix calls them from C).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FailingNew.h"
#include "RecordFile.h"
#include "TempDir.h"
#include "reelvora/reelvora.h"

namespace {

using testsupport::EveryAllocationFails;

// Pairs each open entry with the close that fits its handle, so one loop can check them all.
struct Kind {
    const char* name;
    std::function<int(void**)> open;
    int (*close)(void*);
};

TEST(ReelvoraAllocation, OpensGiveOneAndNoHandle) {
    testsupport::TempDir temp;
    const std::string record = (temp / "r.kvid").string();
    {
        // The record is written while allocation still works, so the reader has a valid file and
        // only memory can make its open fail.
        reelvora::CRecordWriter writer;
        ASSERT_TRUE(writer.Open(record.c_str()));
        const uint8_t data[64] = {};
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer.WriteFrame(data, sizeof data, kReelvoraFrameVideo, i, 0, 1, 10));
        ASSERT_TRUE(writer.Close());
    }
    const std::string written = (temp / "w.kvid").string();
    const std::vector<Kind> kinds = {
        {"play handle", [](void** h) { return REELVORA_OpenPlayHandle(h); }, &REELVORA_ClosePlayHandle},
        {"reader", [&](void** h) { return REELVORA_OpenReader(h, record.c_str()); }, &REELVORA_CloseReader},
        {"writer", [&](void** h) { return REELVORA_OpenWriter(h, written.c_str()); }, &REELVORA_CloseWriter},
        {"audio player", [](void** h) { return REELVORA_OpenAudioPlayer(h); }, &REELVORA_CloseAudioPlayer},
        {"audio encoder", [](void** h) { return REELVORA_OpenAudioEncoder(h, 1); }, &REELVORA_CloseAudioEncoder},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        void* h = nullptr;
        EveryAllocationFails(
            [&] {
                // Cleared before each attempt, so a handle from an earlier one cannot pass for
                // this one's.
                h = nullptr;
                return kind.open(&h);
            },
            [&](int nResult, bool bFailed) {
                // Both outcomes are allowed, but each has its rule: 0 must come with a handle that
                // closes properly, and anything else needs a failed allocation and a handle still
                // null.
                if (nResult == 0) {
                    EXPECT_EQ(kind.close(h), 0) << "a handle handed out is a live one";
                } else {
                    EXPECT_TRUE(bFailed);
                    EXPECT_EQ(h, nullptr);
                }
            });
    }
}

TEST(ReelvoraAllocation, EntriesOnAHandleGiveOne) {
    void* h = nullptr;
    ASSERT_EQ(REELVORA_OpenPlayHandle(&h), 0);
    // The stream is opened before any allocation is made to fail, so the failures hit only the
    // input call. The same handle serves every attempt and must still close with 0 after them.
    ASSERT_EQ(REELVORA_OpenStream(h, 0, 0, 1 << 20, 0), 0);
    const std::vector<uint8_t> frame(4096, 0x11);
    EveryAllocationFails(
        [&] {
            return REELVORA_InputFrameData(h, frame.data(), static_cast<int>(frame.size()), kReelvoraFrameAudio, 0, 0);
        },
        [&](int nResult, bool bFailed) {
            // An error is accepted only if an allocation failed. Success is accepted either way,
            // since a call may get by despite a failure.
            if (nResult != 0) {
                EXPECT_TRUE(bFailed);
            }
        });
    EXPECT_EQ(REELVORA_ClosePlayHandle(h), 0);
}

}  // namespace
