/*
 * Plays the device library's part against CParamReplyWait: Begin opens a request and returns the
 * pointer that the static Complete takes with a result code and a block, and Wait then reports
 * Replied, Failed or TimedOut. Complete may come before Wait, from another thread, or after the
 * wait object is gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "command/parameters/ParamReplyWait.h"

namespace {

// Builds a 1028-byte reply: the length in four bytes, lowest first, then the text. A length
// outside 1 to 1024 still goes into the header but gets no text, so 5000 starts the block with 88
// 13 00 00.
std::vector<uint8_t> Block(int32_t length, char fill = 'x') {
    std::vector<uint8_t> block(1028, 0);
    const auto u = static_cast<uint32_t>(length);
    block[0] = u & 0xFF;
    block[1] = (u >> 8) & 0xFF;
    block[2] = (u >> 16) & 0xFF;
    block[3] = u >> 24;
    if (length > 0 && length <= 1024) std::memset(&block[4], fill, static_cast<size_t>(length));
    return block;
}

TEST(ParamReplyWaitTest, ReplyLengthsFromTheDevice) {
    struct Case {
        int32_t length;
        CParamReplyWait::Outcome outcome;
    };
    const Case cases[] = {{1024, CParamReplyWait::Outcome::Replied}, {0, CParamReplyWait::Outcome::Replied},
                          {7, CParamReplyWait::Outcome::Replied},    {1025, CParamReplyWait::Outcome::Failed},
                          {5000, CParamReplyWait::Outcome::Failed},  {-1, CParamReplyWait::Outcome::Failed}};
    for (const Case& c : cases) {
        CParamReplyWait wait(1000);
        void* user = wait.Begin();
        CParamReplyWait::Complete(user, 0, Block(c.length).data());
        ParamBuf reply{};
        // No case has the length -7, so finding it again after a failure shows that Wait did not
        // write to the record.
        reply.nLength = -7;
        int error = 0;
        EXPECT_EQ(wait.Wait(reply, error), c.outcome) << c.length;
        if (c.outcome == CParamReplyWait::Outcome::Replied) {
            EXPECT_EQ(reply.nLength, c.length);
            EXPECT_EQ(std::string(reply.szParam, static_cast<size_t>(c.length)), std::string(c.length, 'x'));
        } else {
            EXPECT_EQ(error, CParamReplyWait::kResultBadReply);
            EXPECT_EQ(reply.nLength, -7) << "a failed reply leaves the plug-in's record alone";
        }
    }
}

TEST(ParamReplyWaitTest, ResultCodeIsAFailureAndSilenceTimesOut) {
    CParamReplyWait wait(20);
    ParamBuf reply{};
    int error = 0;
    CParamReplyWait::Complete(wait.Begin(), 101, nullptr);
    EXPECT_EQ(wait.Wait(reply, error), CParamReplyWait::Outcome::Failed);
    EXPECT_EQ(error, 101);
    // The object takes a new request after a failed one; nobody completes this one, so Wait runs
    // out.
    wait.Begin();
    EXPECT_EQ(wait.Wait(reply, error), CParamReplyWait::Outcome::TimedOut);
}

TEST(ParamReplyWaitTest, LateAnswerNeverReachesTheNextRequest) {
    CParamReplyWait wait(20);
    ParamBuf reply{};
    int error = 0;
    void* first = wait.Begin();
    ASSERT_EQ(wait.Wait(reply, error), CParamReplyWait::Outcome::TimedOut);
    void* second = wait.Begin();
    EXPECT_NE(first, second);
    CParamReplyWait::Complete(first, 0, Block(3, 'o').data());  // the old request's answer, too late
    // Timing out here does not close the second request: with no new Begin, its own answer below
    // is still accepted by another Wait.
    EXPECT_EQ(wait.Wait(reply, error), CParamReplyWait::Outcome::TimedOut);
    CParamReplyWait::Complete(second, 0, Block(2, 'n').data());
    ASSERT_EQ(wait.Wait(reply, error), CParamReplyWait::Outcome::Replied);
    EXPECT_EQ(std::string(reply.szParam, 2), "nn");
}

TEST(ParamReplyWaitTest, AnswerFromAnotherThreadWakesTheWaitAndOneForAGoneWaitIsDropped) {
    void* stale = nullptr;
    {
        CParamReplyWait wait(5000);
        void* user = wait.Begin();
        stale = user;
        std::thread answer([user] { CParamReplyWait::Complete(user, 0, Block(4, 'a').data()); });
        ParamBuf reply{};
        int error = 0;
        EXPECT_EQ(wait.Wait(reply, error), CParamReplyWait::Outcome::Replied);
        // Join before the scope ends, because destroying a joinable std::thread terminates the
        // program.
        answer.join();
        EXPECT_EQ(reply.nLength, 4);
    }
    CParamReplyWait::Complete(stale, 0, Block(4).data());  // the window is gone: nothing to touch (ASan)
}

}  // namespace
