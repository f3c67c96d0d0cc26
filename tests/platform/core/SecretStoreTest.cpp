#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "SecretKeyring.h"
#include "platform/SecretStore.h"

using platform::SecretStore;

namespace {

class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override { SecretStore::UseFileStore(m_dir.Folder()); }

    // True when the bytes appear in no file under the folder.
    bool AbsentFromEveryFile(const std::string& bytes) const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path())) {
            if (!entry.is_regular_file()) continue;
            if (testsupport::ReadFile(entry.path()).find(bytes) != std::string::npos) return false;
        }
        return true;
    }

    testsupport::TempDir m_dir;
};

}  // namespace

TEST_F(SecretStoreTest, RoundTripWithNothingInClear) {
    const std::string name = "login/10.0.0.1/admin";
    const std::string secret = "S3cr3t-\xE5\xAF\x86\xE7\xA0\x81";
    EXPECT_FALSE(SecretStore::Get(name).has_value());
    ASSERT_TRUE(SecretStore::Put(name, secret));
    ASSERT_TRUE(SecretStore::Put("device/DEV001", std::string("bin\0ary", 7)));
    ASSERT_TRUE(SecretStore::Put("empty", ""));
    EXPECT_EQ(SecretStore::Get(name), secret);
    EXPECT_EQ(SecretStore::Get("device/DEV001"), std::string("bin\0ary", 7));
    EXPECT_EQ(SecretStore::Get("empty"), "");
    EXPECT_FALSE(SecretStore::Get("login/10.0.0.1/other").has_value());

    ASSERT_TRUE(SecretStore::Put(name, "changed password"));
    EXPECT_EQ(SecretStore::Get(name), "changed password");

    // Neither the secrets nor their names are readable in any file; the key file is private.
    EXPECT_TRUE(AbsentFromEveryFile("S3cr3t"));
    EXPECT_TRUE(AbsentFromEveryFile("changed password"));
    EXPECT_TRUE(AbsentFromEveryFile("10.0.0.1"));
    struct stat st {};
    ASSERT_EQ(::stat((m_dir / "secrets.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((m_dir / "secrets.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"secrets.dat", "secrets.key"}));

    ASSERT_TRUE(SecretStore::Erase(name));
    EXPECT_FALSE(SecretStore::Get(name).has_value());
    EXPECT_EQ(SecretStore::Get("empty"), "");
    EXPECT_TRUE(SecretStore::Erase("never stored"));
}

TEST_F(SecretStoreTest, CreatesAPrivateFolderOnFirstPut) {
    const std::string folder = m_dir.Folder() + "config/orvane/";
    SecretStore::UseFileStore(folder);
    EXPECT_FALSE(SecretStore::Get("x").has_value());
    EXPECT_TRUE(SecretStore::Erase("x"));
    EXPECT_FALSE(std::filesystem::exists(folder));  // reading and erasing create nothing
    ASSERT_TRUE(SecretStore::Put("x", "y"));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(SecretStore::Get("x"), "y");
}

TEST_F(SecretStoreTest, DefaultFolderIsOrvaneInTheConfigurationFolder) {
    const char* old = getenv("XDG_CONFIG_HOME");
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    SecretStore::UseFileStore("");
    ASSERT_TRUE(SecretStore::Put("k", "v"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "orvane/secrets.dat"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "orvane/secrets.key"));
    EXPECT_EQ(SecretStore::Get("k"), "v");
    old != nullptr ? setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SecretStoreTest, DamagedFileReadsNothingAndIsSetAsideByTheNextPut) {
    ASSERT_TRUE(SecretStore::Put("a", "first"));
    const std::filesystem::path data = m_dir / "secrets.dat";
    const std::string sealed = testsupport::ReadFile(data);

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one flipped byte",
         [&] {
             std::string b = sealed;
             b[b.size() / 2] ^= 0x01;
             return b;
         }()},
        {"cut short", sealed.substr(0, sealed.size() - 1)},
        {"header only", sealed.substr(0, 17)},
        {"empty", ""},
        {"other version",
         [&] {
             std::string b = sealed;
             b[4] = 2;
             return b;
         }()},
    };
    for (const Case& c : cases) {
        testsupport::WriteFile(data, c.bytes);
        EXPECT_FALSE(SecretStore::Get("a").has_value()) << c.what;
    }

    // A sealed file under another key reads as damaged too.
    testsupport::WriteFile(data, sealed);
    EXPECT_EQ(SecretStore::Get("a"), "first");
    const std::string key = testsupport::ReadFile(m_dir / "secrets.key");
    testsupport::WriteFile(m_dir / "secrets.key", std::string(32, 'k'));
    EXPECT_FALSE(SecretStore::Get("a").has_value());

    ASSERT_TRUE(SecretStore::Put("b", "second"));
    EXPECT_EQ(SecretStore::Get("b"), "second");
    EXPECT_FALSE(SecretStore::Get("a").has_value());
    EXPECT_EQ(testsupport::ReadFile(m_dir / "secrets.dat.bad"), sealed);  // kept, not destroyed
    EXPECT_NE(key, std::string(32, 'k'));
}

TEST_F(SecretStoreTest, PutsFromManyThreadsAllSurvive) {
    constexpr int kThreads = 4;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string name = "device/" + std::to_string(t) + "/" + std::to_string(i);
                EXPECT_TRUE(SecretStore::Put(name, "pw" + name));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            const std::string name = "device/" + std::to_string(t) + "/" + std::to_string(i);
            EXPECT_EQ(SecretStore::Get(name), "pw" + name);
        }
    }
}

TEST(SecretKeyring, WithoutASessionBusTheProbeAnswersNoAtOnce) {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(platform::SecretKeyring::Available());
}
