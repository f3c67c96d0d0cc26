/*
 * Checks a store of named secrets that keeps sealed data in one folder and its key in another. The
 * fixture points the store at a fresh temporary folder before each test. The store is used through
 * static calls, so a later UseFileStore in a test redirects everything after it. Tests put, get
 * and erase secrets, then look at the files underneath for clear text, permissions, leftovers and
 * contents. The last test stands apart from the fixture and asks only whether a keyring is
 * available.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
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

// Gives each test its own folder, with data/ and key/ below it, so nothing stored by one test is
// found by the next. The two helpers inspect the files directly and not through the store.
class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override { SecretStore::UseFileStore(m_dir.Folder() + "data/", m_dir.Folder() + "key/"); }

    // True when the bytes appear in no file under the folder.
    bool AbsentFromEveryFile(const std::string& bytes) const {
        // Goes through subfolders too, so the key folder is searched as well as the data.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path())) {
            if (!entry.is_regular_file()) continue;
            if (testsupport::ReadFile(entry.path()).find(bytes) != std::string::npos) return false;
        }
        return true;
    }

    // Sorted because a folder is listed in no fixed order. It does not descend, and the folder
    // must exist.
    static std::vector<std::string> Names(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempDir m_dir;
};

}  // namespace

TEST_F(SecretStoreTest, RoundTripWithNothingInClear) {
    const std::string name = "login/10.0.0.1/admin";
    const std::string secret = "S3cr3t-\xE5\xAF\x86\xE7\xA0\x81";
    EXPECT_FALSE(SecretStore::Get(name).has_value());
    ASSERT_TRUE(SecretStore::Put(name, secret));
    // The length is given because the secret holds a NUL byte, at which a plain literal would end;
    // the store must keep all 7 bytes.
    ASSERT_TRUE(SecretStore::Put("device/DEV001", std::string("bin\0ary", 7)));
    ASSERT_TRUE(SecretStore::Put("empty", ""));
    EXPECT_EQ(SecretStore::Get(name), secret);
    EXPECT_EQ(SecretStore::Get("device/DEV001"), std::string("bin\0ary", 7));
    EXPECT_EQ(SecretStore::Get("empty"), "");
    EXPECT_FALSE(SecretStore::Get("login/10.0.0.1/other").has_value());

    ASSERT_TRUE(SecretStore::Put(name, "changed password"));
    // A second Put under the same name replaces the first value.
    EXPECT_EQ(SecretStore::Get(name), "changed password");

    // Neither the secrets nor their names are readable in any file; the key lies apart, private.
    EXPECT_TRUE(AbsentFromEveryFile("S3cr3t"));
    EXPECT_TRUE(AbsentFromEveryFile("changed password"));
    EXPECT_TRUE(AbsentFromEveryFile("10.0.0.1"));
    struct stat st {};
    ASSERT_EQ(::stat((m_dir / "key/secrets.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((m_dir / "key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((m_dir / "data/secrets.dat").c_str(), &st), 0);
    // Tests only that group and others have no rights; the owner's bits are left open, unlike the
    // exact modes asked of the key and its folder.
    EXPECT_EQ(st.st_mode & 077, 0u);
    // Listing each folder whole shows that the writes left no temporary file behind and that key
    // and data did not mix.
    EXPECT_EQ(Names(m_dir / "data"), std::vector<std::string>{"secrets.dat"});
    EXPECT_EQ(Names(m_dir / "key"), std::vector<std::string>{"secrets.key"});

    ASSERT_TRUE(SecretStore::Erase(name));
    EXPECT_FALSE(SecretStore::Get(name).has_value());
    EXPECT_EQ(SecretStore::Get("empty"), "");
    // Erasing a name that was never stored counts as success.
    EXPECT_TRUE(SecretStore::Erase("never stored"));
}

TEST_F(SecretStoreTest, CreatesPrivateFoldersOnFirstPut) {
    const std::string data = m_dir.Folder() + "share/orvane/";
    const std::string key = m_dir.Folder() + "config/orvane/";
    // Replaces the folders chosen in SetUp with ones two levels deep that do not exist yet.
    SecretStore::UseFileStore(data, key);
    EXPECT_FALSE(SecretStore::Get("x").has_value());
    EXPECT_TRUE(SecretStore::Erase("x"));
    EXPECT_FALSE(std::filesystem::exists(data));  // reading and erasing create nothing
    EXPECT_FALSE(std::filesystem::exists(key));
    ASSERT_TRUE(SecretStore::Put("x", "y"));
    for (const std::string& folder : {data, key}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_EQ(SecretStore::Get("x"), "y");

    // A key folder that others could read is made private on the next change.
    ::chmod(key.c_str(), 0755);
    ASSERT_TRUE(SecretStore::Put("x", "z"));
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SecretStoreTest, DefaultsKeepTheKeyInTheConfigurationFolderApartFromTheData) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"XDG_CONFIG_HOME", {}, false}, {"XDG_DATA_HOME", {}, false}};
    // Copies the old values into strings, since the pointer from getenv may not stay valid once
    // setenv changes the variable.
    for (Saved& s : saved) {
        if (const char* old = getenv(s.name)) s = {s.name, old, true};
    }
    setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (m_dir / "share").c_str(), 1);
    const std::filesystem::path config = m_dir / "config/orvane";
    const std::filesystem::path data = m_dir / "share/orvane";

    // An earlier version kept the sealed file beside its key in the configuration folder.
    SecretStore::UseFileStore(config.string() + "/", config.string() + "/");
    ASSERT_TRUE(SecretStore::Put("old", "kept"));
    ASSERT_TRUE(std::filesystem::exists(config / "secrets.dat"));

    SecretStore::UseFileStore("", "");
    // The secret was sealed in the configuration folder, so finding it now means the file was
    // moved to the data folder and still opens with the same key.
    EXPECT_EQ(SecretStore::Get("old"), "kept");  // moved once, nothing lost
    EXPECT_FALSE(std::filesystem::exists(config / "secrets.dat"));
    EXPECT_TRUE(std::filesystem::exists(data / "secrets.dat"));
    ASSERT_TRUE(SecretStore::Put("k", "v"));
    EXPECT_EQ(Names(config), std::vector<std::string>{"secrets.key"});
    EXPECT_EQ(Names(data), std::vector<std::string>{"secrets.dat"});
    EXPECT_EQ(SecretStore::Get("k"), "v");
    EXPECT_EQ(SecretStore::Get("old"), "kept");

    // A sealed file that turns up beside the key again stays there: the data folder's own is never replaced.
    testsupport::WriteFile(config / "secrets.dat", "stray");
    SecretStore::UseFileStore("", "");
    // Both folders now hold a secrets.dat. The store must go on reading the one in the data
    // folder, and the stray keeps its bytes.
    EXPECT_EQ(SecretStore::Get("k"), "v");
    EXPECT_EQ(testsupport::ReadFile(config / "secrets.dat"), "stray");

    // Puts the environment back for the tests that follow; a variable that did not exist before is
    // removed, not set to empty text.
    for (const Saved& s : saved) s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
}

TEST_F(SecretStoreTest, DamagedFileReadsNothingAndIsSetAsideByTheNextPut) {
    ASSERT_TRUE(SecretStore::Put("a", "first"));
    const std::filesystem::path data = m_dir / "data/secrets.dat";
    // The intact bytes, from which most damaged cases are made and which are put back afterwards.
    const std::string sealed = testsupport::ReadFile(data);

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"one flipped byte",
         [&] {
             // Works on a copy, so sealed stays intact. The lambda is called on the spot, and the
             // table holds its finished result.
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
        // Damage must read as nothing stored, never as a wrong or partial secret.
        EXPECT_FALSE(SecretStore::Get("a").has_value()) << c.what;
    }

    // A sealed file under another key reads as damaged too.
    testsupport::WriteFile(data, sealed);
    EXPECT_EQ(SecretStore::Get("a"), "first");
    const std::string key = testsupport::ReadFile(m_dir / "key/secrets.key");
    // Now only the key differs, since the sealed file was just shown to open with the old one.
    testsupport::WriteFile(m_dir / "key/secrets.key", std::string(32, 'k'));
    EXPECT_FALSE(SecretStore::Get("a").has_value());

    // Put cannot add to a file it is unable to open, so it begins a new one: "b" is stored and "a"
    // is no longer found.
    ASSERT_TRUE(SecretStore::Put("b", "second"));
    EXPECT_EQ(SecretStore::Get("b"), "second");
    EXPECT_FALSE(SecretStore::Get("a").has_value());
    EXPECT_EQ(testsupport::ReadFile(m_dir / "data/secrets.dat.bad"), sealed);  // kept, not destroyed
    // Makes sure the replacement really differed from the first key; with equal keys the check
    // above would prove nothing.
    EXPECT_NE(key, std::string(32, 'k'));
}

TEST_F(SecretStoreTest, PutsFromManyThreadsAllSurvive) {
    constexpr int kThreads = 4;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Copies t, which the loop goes on changing while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string name = "device/" + std::to_string(t) + "/" + std::to_string(i);
                // The value contains the name, so a secret returned under the wrong name would be
                // noticed, not only a lost one.
                EXPECT_TRUE(SecretStore::Put(name, "pw" + name));
            }
        });
    }
    // All writers must be done before the 4 * 10 = 40 secrets are read back.
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            const std::string name = "device/" + std::to_string(t) + "/" + std::to_string(i);
            EXPECT_EQ(SecretStore::Get(name), "pw" + name);
        }
    }
}

TEST(SecretKeyring, WithoutASessionBusTheProbeAnswersNoAtOnce) {
    // The session bus is found through this address or through a socket in the runtime folder, so
    // both variables go and the probe has nothing to connect to.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(platform::SecretKeyring::Available());
}
