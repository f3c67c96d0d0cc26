// The shared library as the program uses it: loaded by name, started, and unloaded with its workers still
// running; the unload entry stops them.

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "WaitUntil.h"

namespace fs = std::filesystem;

TEST(LinkaraLoadTest, UnloadStopsWhatIsStillRunning) {
    void* library = dlopen(LINKARA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using IntFn = int (*)(int);
    using VoidFn = int (*)();
    using Md5Fn = int (*)(const char*, char*, int);
    auto initialize = reinterpret_cast<IntFn>(dlsym(library, "LINKARA_Initialize"));
    auto start = reinterpret_cast<VoidFn>(dlsym(library, "LINKARA_MCStartWork"));
    auto md5 = reinterpret_cast<Md5Fn>(dlsym(library, "LINKARA_Md5Encrypt"));
    ASSERT_TRUE(initialize && start && md5);
    EXPECT_EQ(initialize(0), 0);
    EXPECT_EQ(start(), 0);
    char digest[33];
    EXPECT_EQ(md5("abc", digest, sizeof digest), 0);
    EXPECT_STREQ(digest, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(dlclose(library), 0);
}

// The library loaded from a folder of its own still writes "Log" and reads "LOG.INI" beside the program.
TEST(LinkaraLoadTest, LogLiesBesideTheProgramNotTheLibrary) {
    testsupport::TempDir libraryFolder;
    const fs::path copy = libraryFolder / "liblinkara.so";
    fs::copy_file(LINKARA_LIBRARY_PATH, copy);
    void* library = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using OpenFn = int (*)(void**);
    using DevicesFn = int (*)(void*, const char(*)[32], int);
    using StartFn = int (*)(void*);
    using CloseFn = int (*)(void*);
    auto open = reinterpret_cast<OpenFn>(dlsym(library, "LINKARA_VSOpenVehiStatus"));
    auto devices = reinterpret_cast<DevicesFn>(dlsym(library, "LINKARA_VSSetStatusDevice"));
    auto start = reinterpret_cast<StartFn>(dlsym(library, "LINKARA_VSStartVSChan"));
    auto close = reinterpret_cast<CloseFn>(dlsym(library, "LINKARA_VSCloseVehiStatus"));
    ASSERT_TRUE(open && devices && start && close);
    // A device id no other run writes: the channel's thread logs it at level 2.
    char ids[1][32] = {};
    const std::string marker = "M" + std::to_string(getpid()) + "-" +
                               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
    marker.copy(ids[0], 31);
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const std::string prefix = program.stem().string() + "----linkara----";
    // The program's log files that hold the marker; removed when asked.
    const auto marked = [&](bool remove) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(program.parent_path() / "Log", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && testsupport::ReadFile(entry.path()).find(marker) != std::string::npos)
                files.push_back(entry.path());
        }
        if (remove)
            for (const fs::path& file : files) fs::remove(file);
        return files.size();
    };
    void* handle = nullptr;
    ASSERT_EQ(open(&handle), 0);
    EXPECT_EQ(devices(handle, ids, 1), 0);
    EXPECT_EQ(start(handle), 0);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return marked(false) > 0; }));
    EXPECT_EQ(close(handle), 0);
    EXPECT_EQ(dlclose(library), 0);

    EXPECT_FALSE(fs::exists(libraryFolder / "Log"));
    EXPECT_EQ(marked(true), 1u);
}
