#include <gtest/gtest.h>

#include "netcommon/FrameTypes.h"

// The codes cross the libraries' C interfaces and the wire: their values are pinned here, written out, so that a
// change to the one header cannot slip by.
TEST(FrameTypesTest, CodesKeepTheirValues) {
    struct Case {
        int code;
        int value;
    };
    const Case cases[] = {
        {kFrameTypeHead, 1},
        {kFrameTypeFileInfo, 2},
        {kFrameTypeKey, 0x63643000},
        {kFrameTypeOther, 0x63643100},
        {kFrameTypeAudio, 0x63643230},
        {kFrameTypeData, 0x63643939},
        {kReelvoraFrameHead, 1},
        {kReelvoraFrameVideoKey, 0x63643030},
        {kReelvoraFrameVideo, 0x63643130},
        {kReelvoraFrameAudio, 0x63643230},
        {kReelvoraFrameData, 0x63643930},
        {kReelvoraFrameOther, 0x63643939},
        {netcommon::kFrameAudio, 4},
        {netcommon::kFrameStatus, 5},
        {netcommon::kFrameHeartbeat, 6},
        {netcommon::kFrameClientClose, 8},
        {netcommon::kFrameAudioHead, 12},
        {netcommon::kFrameAllSent, 14},
        {netcommon::kFrameError, 15},
        {netcommon::kFrameData, 16},
        {netcommon::kFrameUploadResult, 18},
        {netcommon::kFrameUploadEnd, 19},
        {netcommon::kFrameUploadProgress, 20},
        {netcommon::kFrameControl, 21},
        {netcommon::kFrameDeviceList, 22},
        {netcommon::kFrameDeviceStatus, 23},
    };
    for (const Case& c : cases) EXPECT_EQ(c.code, c.value);
}
