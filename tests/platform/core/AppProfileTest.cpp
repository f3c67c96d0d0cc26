/*
 * Checks settings kept in an ini file below the configuration folder. SetRegistryKey chooses the
 * file for the whole process, and the static calls after it read and write there. The fixture
 * gives each test an empty temporary configuration folder, then clears the key and restores the
 * environment.
 */
#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/AppProfile.h"

namespace {

// Points the configuration folder at a temporary folder for the test and restores it afterwards.
class AppProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied because setenv may invalidate the pointer from getenv. m_wasSet
        // tells an unset variable from one set to empty text.
        if (const char* old = getenv("XDG_CONFIG_HOME")) m_saved = old, m_wasSet = true;
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    void TearDown() override {
        platform::AppProfile::SetRegistryKey("", "");
        m_wasSet ? setenv("XDG_CONFIG_HOME", m_saved.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    }
    testsupport::TempDir m_dir;
    std::string m_saved;
    bool m_wasSet = false;
};

}  // namespace

TEST_F(AppProfileTest, WithoutAKeyReadsDefaultsAndRefusesWrites) {
    // An empty key is enough to leave the profile without a file, even with an application name.
    platform::AppProfile::SetRegistryKey("", "tarnvik");
    EXPECT_EQ(platform::AppProfile::FilePath(), "");
    EXPECT_EQ(platform::AppProfile::GetString("Recent", "#1", "none"), "none");
    EXPECT_EQ(platform::AppProfile::GetInt("Settings", "x", 5), 5);
    EXPECT_FALSE(platform::AppProfile::WriteString("Recent", "#1", "a"));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
}

TEST_F(AppProfileTest, KeepsEntriesInAnIniFileOfTheConfigurationFolder) {
    platform::AppProfile::SetRegistryKey("orvane", "tarnvik");
    const std::string file = platform::AppProfile::FilePath();
    EXPECT_EQ(file, m_dir.Folder() + "orvane/tarnvik.ini");
    EXPECT_EQ(platform::AppProfile::GetString("Recent Login", "#1", "none"), "none");
    ASSERT_TRUE(platform::AppProfile::WriteString("Recent Login", "#1", "admin@10.0.0.1"));
    ASSERT_TRUE(platform::AppProfile::WriteString("Recent Login", "#2", "guest@10.0.0.2"));
    ASSERT_TRUE(platform::AppProfile::WriteInt("Settings", "Count", 2));
    // Sections and keys match in any letter case: "Recent Login" is found as "recent login".
    EXPECT_EQ(platform::AppProfile::GetString("recent login", "#1"), "admin@10.0.0.1");
    EXPECT_EQ(platform::AppProfile::GetInt("SETTINGS", "count", 0), 2);
    ASSERT_TRUE(platform::AppProfile::DeleteEntry("Recent Login", "#2"));
    EXPECT_EQ(platform::AppProfile::GetString("Recent Login", "#2", "gone"), "gone");
    ASSERT_TRUE(platform::AppProfile::DeleteSection("Settings"));
    EXPECT_EQ(platform::AppProfile::GetInt("Settings", "Count", -1), -1);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(AppProfileTest, KeyAndApplicationCannotLeaveTheFolder) {
    // In "../.." the leading dots and the slash become underscores, giving the single folder name
    // "___.."; likewise "a/b" becomes "a_b".
    platform::AppProfile::SetRegistryKey("../..", "a/b");
    EXPECT_EQ(platform::AppProfile::FilePath(), m_dir.Folder() + "___../a_b.ini");
    ASSERT_TRUE(platform::AppProfile::WriteInt("S", "k", 1));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "___../a_b.ini"));
}
