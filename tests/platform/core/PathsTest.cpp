/*
 * Checks the path helpers, first as pure text and then against real folders. The text tests run
 * tables through normalising, the cleaning of single names and the inside-a-folder check, where a
 * cleaned name joined to a parent must always pass the last. The others cover the program's
 * folder, the XDG folders and the making of folders. The last test sets up hostile conditions in a
 * temporary folder and checks which candidate is taken for the user's private files. Several tests
 * change the process's environment, so it has to be put back.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/Paths.h"

TEST(Paths, NormaliseTurnsBackslashesAndCollapsesRuns) {
    // Both kinds of slash count as one separator, so a run of them, even a mixed or leading one,
    // becomes a single '/'. A trailing slash is kept.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\orvane\\config.ini", "C:/orvane/config.ini"},
        {"/data//orvane\\\\Preview\\", "/data/orvane/Preview/"},
        {"\\\\server\\share", "/server/share"},
        {"//x", "/x"},
        {"plain", "plain"},
        {"", ""},
        {"a/./b/../c", "a/./b/../c"},  // dots are left to the file system
    };
    for (const Case& c : cases) EXPECT_EQ(platform::NormalisePath(c.in), c.out) << c.in;
}

TEST(Paths, SafeNameNeverEscapesTheParent) {
    // Separators, colons and control characters each become '_', and so do leading dots. In
    // "../../etc/passwd" the first ".." becomes "__" and its slash "_"; the second ".." no longer
    // leads the name and is harmless there, so it stays.
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"..", "__"},
        {".", "_"},
        {"a/b", "a_b"},
        {"c:\\x", "c__x"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"..\\..\\boot.ini", "___.._boot.ini"},
        {".hidden", "_hidden"},
        {"", "_"},
        {std::string("a\0b", 3), "a_b"},
        {"tab\there\nline\x7F", "tab_here_line_"},
        {"/", "_"},
    };
    const std::string parent = "/data/orvane/";
    for (const Case& c : cases) {
        const std::string name = platform::SafeNameComponent(c.in);
        EXPECT_EQ(name, c.out) << c.in;
        EXPECT_TRUE(platform::IsInsideFolder(parent, parent + name)) << c.in;
    }
}

TEST(Paths, SafeNameKeepsNamesThatAreValidAlready) {
    const char* names[] = {"admin_192.168.1.10",
                           "\xE7\xB2\xA4"
                           "B12345",
                           "Preview",
                           "a.b.c",
                           "x..y",
                           "name with spaces",
                           "trailing.",
                           "100%",
                           "~user"};
    for (const char* name : names) EXPECT_EQ(platform::SafeNameComponent(name), name);

    // Too long for a file name: cut to 255 bytes without splitting a character.
    std::string longName = "a";
    // 1 + 100 * 3 = 301 bytes. Of the 255 allowed, 254 remain after the 'a', which hold 84 whole
    // characters of 3 bytes: 1 + 252 = 253.
    for (int i = 0; i < 100; ++i) longName += "\xE4\xB8\xAD";
    const std::string cut = platform::SafeNameComponent(longName);
    EXPECT_EQ(cut.size(), 253u);
    EXPECT_EQ(cut, longName.substr(0, 253));
}

TEST(Paths, InsideFolderIsLexicalAndStrict) {
    // Dots are resolved in the text, so the paths need not exist. "a/../b" stays inside while
    // "a/../../x" climbs out. The folder itself does not count as inside, nor does "orvanex",
    // which merely begins with the same letters. Above "/" there is nothing to climb to, so
    // "/../../etc" is still inside it, but a relative path that climbs past its start is refused.
    struct Case {
        const char* folder;
        const char* path;
        bool inside;
    } cases[] = {
        {"/data/orvane/", "/data/orvane/config.ini", true},
        {"/data/orvane", "\\data\\orvane\\admin_1\\Preview\\a.jpg", true},
        {"/data/orvane/", "/data/orvane/../passwd", false},
        {"/data/orvane/", "/data/orvane/a/../../x", false},
        {"/data/orvane/", "/data/orvane/a/../b", true},
        {"/data/orvane/", "/data/orvane", false},
        {"/data/orvane/", "/data/orvane/./", false},
        {"/data/orvane/", "/data/orvanex/a", false},
        {"/data/orvane/", "relative/a", false},
        {"/", "/../../etc", true},
        {"rel/", "rel/a", true},
        {"rel/", "rel/../../rel/a", false},
        {"", "/a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::IsInsideFolder(c.folder, c.path), c.inside) << c.path;
}

TEST(Paths, ProgramAndLibraryFolders) {
    const std::string module = platform::ModuleFolder();
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(module.back(), '/');
    EXPECT_EQ(module.front(), '/');
    // Ties the test to the name of its own executable; renaming that means changing this line.
    EXPECT_TRUE(std::filesystem::exists(module + "platform_core_test"));
    // A function of the program itself lies in the program's folder.
    EXPECT_EQ(platform::LibraryFolder(reinterpret_cast<const void*>(&platform::ModuleFolder)), module);
    // Without an address to look up, the answer falls back to the program's folder.
    EXPECT_EQ(platform::LibraryFolder(nullptr), module);
}

TEST(Paths, XdgFoldersFollowTheEnvironment) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"XDG_DATA_HOME", "", false}, {"XDG_CONFIG_HOME", "", false}, {"HOME", "", false}};
    for (Saved& s : saved) {
        // Copied before any setenv, which may invalidate the pointer. The flag keeps an unset
        // variable apart from an empty one.
        if (const char* v = getenv(s.name)) s.value = v, s.set = true;
    }
    setenv("HOME", "/home/op", 1);
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    // A relative value does not count, so the configuration folder falls back to the one under
    // HOME.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(platform::AppDataFolder(), "/xdg/data/");
    EXPECT_EQ(platform::ConfigFolder(), "/home/op/.config/");
    unsetenv("XDG_DATA_HOME");
    setenv("XDG_CONFIG_HOME", "/xdg/config/", 1);
    EXPECT_EQ(platform::AppDataFolder(), "/home/op/.local/share/");
    EXPECT_EQ(platform::ConfigFolder(), "/xdg/config/");
    // The checks above are EXPECTs, which go on after a failure; an ASSERT would return early and
    // skip this restoring.
    for (const Saved& s : saved) s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
}

TEST(Paths, EnsureFolderCreatesParents) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string() + "\\a\\b\\c\\";
    EXPECT_TRUE(platform::EnsureFolder(folder));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(platform::EnsureFolder(folder));  // already there
    testsupport::WriteFile(dir / "file", "x");
    // A regular file stands where a parent folder would be needed.
    EXPECT_FALSE(platform::EnsureFolder((dir / "file/sub").string()));
    EXPECT_FALSE(platform::EnsureFolder(""));
}

// The user's temporary folder is the user's alone: the session's runtime folder when it is the user's and closed to
// others, else the cache folder. A name planted where it or one of its folders goes (a link, another user's
// folder, a folder others could write into, a file) is never taken, and what it points at is left alone.
TEST(Paths, TheUsersTemporaryFolderIsItsOwnAndNothingPlantedIsTaken) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const std::string runtime = dir.Folder() + "run";
    const std::string cache = dir.Folder() + "cache";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    testsupport::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime);
    testsupport::ScopedEnv cacheEnv("XDG_CACHE_HOME", cache);
    // lstat looks at the name itself, so a link to a suitable folder fails here instead of passing
    // for its target.
    const auto ownAndClosed = [](const std::string& folder) {
        struct stat st {};
        return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
               (st.st_mode & 0777) == 0700;
    };
    EXPECT_EQ(platform::UserTempFolder(), runtime + "/orvane/");
    EXPECT_EQ(platform::UserTempSubFolder("AlarmPic"), runtime + "/orvane/AlarmPic/");
    EXPECT_TRUE(ownAndClosed(runtime + "/orvane/AlarmPic"));
    EXPECT_EQ(platform::UserTempSubFolder("../x"), runtime + "/orvane/___x/");

    // A runtime folder others may enter is not the user's alone.
    ASSERT_EQ(::chmod(runtime.c_str(), 0755), 0);
    // The same variable now gives another answer, so the folder must be examined again on each
    // call, not remembered from the first.
    EXPECT_EQ(platform::UserTempFolder(), cache + "/orvane/");
    EXPECT_TRUE(ownAndClosed(cache + "/orvane"));
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);

    // A folder of the user's that others could only look into is closed and taken.
    const std::string readable = dir.Folder() + "readable";
    ASSERT_EQ(::mkdir(readable.c_str(), 0700), 0);
    // mkdir's mode is cut by the process's umask; chmod sets exactly the mode wanted.
    ASSERT_EQ(::chmod(readable.c_str(), 0755), 0);
    EXPECT_TRUE(platform::PrivateFolder(readable));
    EXPECT_TRUE(ownAndClosed(readable));

    // The target of the planted link. It must stay empty and keep mode 0777: a folder made or a
    // mode tightened through the link would show here.
    const std::string trap = dir.Folder() + "trap";
    ASSERT_EQ(::mkdir(trap.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(trap.c_str(), 0777), 0);
    // Each plant puts one unsuitable thing at the path it is given. A failed ASSERT inside these
    // functions leaves only the function, not the test.
    const struct {
        const char* what;
        std::function<void(const std::string&)> plant;
    } plants[] = {
        {"a link to a folder", [&](const std::string& at) { fs::create_directory_symlink(trap, at); }},
        {"a folder others may write into",
         [](const std::string& at) {
             ASSERT_EQ(::mkdir(at.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(at.c_str(), 0777), 0);
         }},
        {"a file", [](const std::string& at) { testsupport::WriteFile(at, "x"); }},
        {"another user's folder",
         [](const std::string& at) {
             ASSERT_EQ(::mkdir(at.c_str(), 0700), 0);
             ASSERT_EQ(::chown(at.c_str(), 4242, 4242), 0);  // only root can give a folder away: see below
         }},
    };
    int n = 0;
    for (const auto& p : plants) {
        SCOPED_TRACE(p.what);
        if (std::string(p.what) == "another user's folder" && ::geteuid() != 0) continue;  // root only
        // A new name each round, as these plants are not removed before the next one.
        const std::string at = dir.Folder() + "plant" + std::to_string(n++);
        p.plant(at);
        EXPECT_FALSE(platform::PrivateFolder(at));
        // Planted where the user's temporary folder goes: the runtime folder's is passed over for the cache's.
        fs::remove_all(runtime + "/orvane");
        // Both folders may exist from earlier calls, and a plant can only be made where nothing
        // stands.
        fs::remove_all(cache + "/orvane");
        p.plant(runtime + "/orvane");
        EXPECT_EQ(platform::UserTempFolder(), cache + "/orvane/");
        EXPECT_EQ(platform::UserTempSubFolder("AlarmPic"), cache + "/orvane/AlarmPic/");
        // And where the sub-folder goes: nothing.
        fs::remove_all(cache + "/orvane/AlarmPic");
        // The plant in the runtime folder is still there, so the cache folder is in use and this
        // one is met. A sub-folder has no second place to go, hence the empty answer.
        p.plant(cache + "/orvane/AlarmPic");
        EXPECT_EQ(platform::UserTempSubFolder("AlarmPic"), "");
        // remove takes a link and not its target, and throws on a folder with something in it, so
        // it also shows that nothing was put into the plant.
        fs::remove(runtime + "/orvane");
        fs::remove(cache + "/orvane/AlarmPic");
        EXPECT_TRUE(fs::is_empty(trap));
        struct stat st {};
        ASSERT_EQ(::stat(trap.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0777u);
    }
}
