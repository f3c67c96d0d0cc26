// The shared library as the program uses it: loaded by name, started, and unloaded with its workers still
// running; the unload entry stops them.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "TempDir.h"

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
