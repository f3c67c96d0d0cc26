// The rendering library's exports when memory runs out: the drawing object and the wave player give their
// failure (or, where the export always answers 0, stay closed), never an exception through the C interface.

#include <gtest/gtest.h>

#include "FailingNew.h"
#include "vidolux/vidolux.h"

namespace {

using testsupport::EveryAllocationFails;

TEST(VidoluxAllocation, DrawingObjectGivesItsFailure) {
    void* draw = nullptr;
    ASSERT_EQ(VIDOLUX_DWOpenDraw(&draw), 0);
    int nSize = 640;
    EveryAllocationFails([&] { return VIDOLUX_DWInitDraw(draw, nSize += 16, 480, 0); },  // a new size each run
                         [](int nResult, bool) { EXPECT_EQ(nResult, 0); });
    EveryAllocationFails([&] { return VIDOLUX_DWSetOSDText(draw, 1, "a line of text longer than inline", 4, 4, 0, 0); },
                         [](int nResult, bool bFailed) {
                             if (nResult != 0) {
                                 EXPECT_TRUE(bFailed);
                             }
                         });
    EXPECT_EQ(VIDOLUX_DWCloseDraw(draw), 0);
}

TEST(VidoluxAllocation, WavePlayerStaysClosed) {
    void* wave = nullptr;
    ASSERT_EQ(VIDOLUX_WVOpenWave(&wave), 0);
    const WAVEFORMATEX format{1, 1, 8000, 16000, 2, 16, 0};
    ASSERT_EQ(VIDOLUX_WVSetWaveFormat(wave, &format, 1280), 0);
    EveryAllocationFails([&] { return VIDOLUX_WVPlayWave(wave); },
                         [&](int nResult, bool) {
                             EXPECT_EQ(nResult, 0);  // whatever Play reports
                             EXPECT_EQ(VIDOLUX_WVStopWave(wave), 0);
                         });
    EXPECT_EQ(VIDOLUX_WVCloseWave(wave), 0);
}

}  // namespace
