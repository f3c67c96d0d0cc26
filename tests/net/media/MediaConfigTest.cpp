/*
 * Checks how settings are read from an ini file, with defaults, limits and an enable switch. The
 * fixture points the reader at a file in a temporary folder, and each test writes its own [CONFIG]
 * section there before asking for values.
 */
#include <gtest/gtest.h>

#include "MediaConfig.h"
#include "TempDir.h"

namespace {

using namespace streamora;

class MediaConfigTest : public ::testing::Test {
protected:
    void SetUp() override { SetModuleIniPathOverride((m_dir / "streamora.ini").string()); }
    // An empty path lifts the override, so later tests do not look into the deleted folder.
    void TearDown() override { SetModuleIniPathOverride({}); }
    void WriteIni(const std::string& body) { testsupport::WriteFile(m_dir / "streamora.ini", "[CONFIG]\n" + body); }
    testsupport::TempDir m_dir;
};

TEST_F(MediaConfigTest, TheModulesIniLiesBesideItUnderItsName) {
    SetModuleIniPathOverride({});
    const std::string path = GetModuleIniPath();
    EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "streamora_core_test.ini");
}

TEST_F(MediaConfigTest, MissingFileGivesTheDefaults) {
    EXPECT_EQ(ConfigPlaybackDelayMinMs(), 10000);
    EXPECT_EQ(ConfigRealPlayStreamType(0), 0);
    EXPECT_FALSE(ConfigRecSearchMBSize());
}

// Values pass through unscaled: 3000 gives 3000. -5 is raised to 1000 and 25000 cut to 10000, but
// 0 stays 0.
TEST_F(MediaConfigTest, PlaybackDelayIsClamped) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {{"-5", 1000}, {"25000", 10000}, {"3000", 3000}, {"10000", 10000}, {"0", 0}};
    for (const auto& c : cases) {
        WriteIni(std::string("PlaybackDelayMinSecond=") + c.value + "\n");
        EXPECT_EQ(ConfigPlaybackDelayMinMs(), c.expected) << c.value;
    }
}

TEST_F(MediaConfigTest, StreamTypeIsReplacedOnlyWhenEnabled) {
    // Without the enable key the caller's type 1 comes back, although the file says 0.
    WriteIni("RealPlayStreamType=0\n");
    EXPECT_EQ(ConfigRealPlayStreamType(1), 1);
    WriteIni("RealPlayStreamEnable=1\n");
    EXPECT_EQ(ConfigRealPlayStreamType(0), 1) << "the type's default is 1";
    WriteIni("RealPlayStreamEnable=1\nRealPlayStreamType=0\nRecSearchMBSize=1\n");
    EXPECT_EQ(ConfigRealPlayStreamType(1), 0);
    EXPECT_TRUE(ConfigRecSearchMBSize());
}

}  // namespace
