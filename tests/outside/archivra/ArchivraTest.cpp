#include "archivra/archivra.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/CodePage.h"

using testsupport::TempDir;

TEST(ArchivraTest, InitializeMakesTheRecordingRootAndTheCallsRepeat) {
    TempDir dir;
    const std::string root = dir.Path().string() + "\\demo_127.0.0.1\\";
    EXPECT_EQ(ARCHIVRA_Initialize(nullptr, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(ARCHIVRA_Initialize(nullptr, u"", 0, 0, 0), 1);
    EXPECT_EQ(ARCHIVRA_Initialize(nullptr, platform::Utf8ToUtf16(root).c_str(), 0, 0, 0), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "demo_127.0.0.1"));
    EXPECT_EQ(ARCHIVRA_SetLanguage(u"english"), 0);
    EXPECT_EQ(ARCHIVRA_SetLanguage(nullptr), 1);
    EXPECT_EQ(ARCHIVRA_UnInitialize(), 0);
    EXPECT_EQ(ARCHIVRA_UnInitialize(), 0);
    // A root that cannot be made: below a file.
    const std::string file = (dir / "file").string();
    testsupport::WriteFile(file, "x");
    EXPECT_EQ(ARCHIVRA_Initialize(nullptr, platform::Utf8ToUtf16(file + "/below/").c_str(), 0, 0, 0), 1);
}
