/*
 * Checks the file helpers against real folders: creating, testing, listing and pruning them, and
 * building the program's cache and user data paths. The tests work mostly in temporary folders and
 * compare return values with what is on disk afterwards. File ages are set by hand, because
 * listing and pruning go by modification time.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "foundation/FileUtil.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

QString Q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// The time is set after writing, since writing would move it back to now.
void WriteAged(const fs::path& file, size_t nBytes, std::chrono::minutes age) {
    WriteFile(file, std::string(nBytes, 'a'));
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

}  // namespace

TEST(FileUtilTest, CreateDirectoriesReportsOnlyAnExistingFolder) {
    TempDir dir;
    const fs::path deep = dir / "a" / "b" / "c";
    // The result tells whether the folder was there before, not whether the call worked: the first
    // call gives false although it creates all three levels, the second gives true.
    EXPECT_FALSE(CreateDirectories(Q(deep)));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(CreateDirectories(Q(deep)));
    EXPECT_TRUE(CreateDirectories(Q(deep) + "/"));
}

TEST(FileUtilTest, CreateNestedFoldersStopsAtAPrefixThatCannotBeMade) {
    TempDir dir;
    EXPECT_TRUE(CreateNestedFolders(Q(dir / "x" / "y") + "\\z\\"));  // "\" accepted
    EXPECT_TRUE(fs::is_directory(dir / "x" / "y" / "z"));
    WriteFile(dir / "file", "f");
    // "file" is a regular file, so no folder can be made beneath it and the call has to report
    // failure.
    EXPECT_FALSE(CreateNestedFolders(Q(dir / "file" / "sub" / "deeper")));
    EXPECT_FALSE(fs::exists(dir / "file" / "sub"));
}

TEST(FileUtilTest, FolderExistsTakesRelativePathsFromTheProgramFolder) {
    TempDir dir;
    // An empty path counts as no folder, although joined to the program folder it would name one
    // that exists.
    EXPECT_FALSE(FolderExists(""));
    EXPECT_TRUE(FolderExists(Q(dir.Path()) + "/"));
    EXPECT_FALSE(FolderExists(Q(dir / "none")));
    // Made below the program folder by its full path, then looked up by the bare name.
    CreateNestedFolders(GetAppDir() + "Rel");
    EXPECT_TRUE(FolderExists("Rel"));
    EXPECT_TRUE(FolderExists("Rel\\"));
}

TEST(FileUtilTest, ListFilesOldestFirstSkipsFoldersAndSums) {
    TempDir dir;
    // Ages of 120, 60 and 59 minutes give nine, ten_a, ten_b; ordering by size would put ten_a
    // first. The sizes add up to 10 + 20 + 30 = 60, and the subfolder adds neither an entry nor
    // bytes.
    WriteAged(dir / "ten_a", 10, std::chrono::minutes(60));
    WriteAged(dir / "nine", 20, std::chrono::minutes(120));
    WriteAged(dir / "ten_b", 30, std::chrono::minutes(59));
    fs::create_directory(dir / "folder");
    QList<FileEntry> files;
    EXPECT_EQ(ListFiles(Q(dir.Path()) + "/", files), 60u);
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(files[0].path.endsWith("nine"));
    EXPECT_TRUE(files[1].path.endsWith("ten_a"));
    EXPECT_TRUE(files[2].path.endsWith("ten_b"));
    EXPECT_EQ(files[0].nSizeBytes, 20u);
}

TEST(FileUtilTest, PruneDeletesOldestOnlyWhenAtOrOverTheLimit) {
    struct Case {
        size_t nLastBytes;  // five files: four of 1 MiB and this one, the newest
        int nRemaining;
    };
    // The limit of 5 is in MiB, 5242880 bytes. Four files of 1 MiB and a last one of 1048576 bytes
    // reach it exactly, so the oldest goes and 4 remain. One byte less stays under it and all 5
    // are kept.
    const Case cases[] = {{1048576, 4}, {1048575, 5}};
    for (const Case& c : cases) {
        TempDir dir;
        // f0 is 50 minutes old and f3 is 47, which makes f0 the first to go.
        for (int i = 0; i < 4; ++i) WriteAged(dir / ("f" + std::to_string(i)), 1048576, std::chrono::minutes(50 - i));
        WriteAged(dir / "last", c.nLastBytes, std::chrono::minutes(1));
        PruneFiles(Q(dir.Path()) + "/", 5);
        QList<FileEntry> files;
        ListFiles(Q(dir.Path()) + "/", files);
        EXPECT_EQ(files.size(), c.nRemaining) << c.nLastBytes;
        if (c.nRemaining == 4) {
            EXPECT_FALSE(fs::exists(dir / "f0"));
        }
    }
}

TEST(FileUtilTest, AppDirEndsWithSlashAndCacheSubDir) {
    // The user's cache folder is made when missing: in a folder of the test's, also when the session has a
    // runtime folder (memory, not meant for large files).
    TempDir home;
    const std::string run = home.Folder() + "run";
    ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", run);
    testsupport::ScopedEnv cache("XDG_CACHE_HOME", home.Folder() + "cache");
    EXPECT_TRUE(GetAppDir().endsWith('/'));
    // The test made the runtime folder but not the cache folder, so the call has to create the
    // whole chain down to "sub".
    EXPECT_EQ(GetCacheSubDir("sub"), QString::fromStdString(home.Folder()) + "cache/orvane/sub/");
    EXPECT_TRUE(QFileInfo(GetCacheSubDir("sub")).isDir());
    // An empty name gives the program's cache folder itself, ending in one slash and not two.
    EXPECT_EQ(GetCacheSubDir(""), QString::fromStdString(home.Folder()) + "cache/orvane/");
    EXPECT_FALSE(GetModuleBaseName().isEmpty());
    EXPECT_FALSE(GetModuleBaseName().contains('/'));
}

TEST(FileUtilTest, UserDataFolderNeverLeavesTheDataRoot) {
    const QString root = "/data/orvane/";
    EXPECT_EQ(MakeUserDataFolder(root, "admin", "10.0.0.1"), "/data/orvane/admin_10.0.0.1/");
    // A root without its final slash gives the same form of path, and letters outside ASCII are
    // kept.
    EXPECT_EQ(MakeUserDataFolder("/data/orvane", QStringLiteral("调度"), "host"),
              QStringLiteral("/data/orvane/调度_host/"));
    // User and host pairs with parent steps, both kinds of slash, absolute paths, a colon and a
    // line break.
    const char* const hostile[][2] = {{"..", ""},         {"../..", "x"}, {"a/b", "c\\d"}, {"", ".."},
                                      {"/etc", "passwd"}, {".", "."},     {"a:b", "c\n"}};
    for (const auto& h : hostile) {
        const QString folder = MakeUserDataFolder(root, h[0], h[1]);
        EXPECT_TRUE(platform::IsInsideFolder(root.toStdString(), folder.toStdString())) << folder.toStdString();
        const QString name = folder.mid(root.size());
        // The part after the root must be a single folder name with its closing slash. "../" and
        // "./" also contain just one slash, so they are ruled out separately.
        EXPECT_EQ(name.count('/'), 1) << folder.toStdString();
        EXPECT_NE(name, "../");
        EXPECT_NE(name, "./");
    }
}
