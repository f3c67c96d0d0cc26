/*
 * Checks that code written for Windows library names can load shared objects: LoadLibrary maps the
 * name to a .so file, GetProcAddress finds exported functions in it, and FreeLibrary lets it go.
 * The loading tests need the probe library in the testplugins folder beside the program.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/DynLib.h"
#include "platform/Paths.h"

namespace {

std::string PluginFolder() {
    return platform::ModuleFolder() + "testplugins/";
}

}  // namespace

TEST(DynLib, MapsTheWindowsNameOntoTheSharedObject) {
    // Only a final .dll or .ocx, in any letter case, is replaced. "dll" has no dot and "a.dll.bak"
    // ends otherwise, so both stay as they are.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\prog\\plugin\\DAVU\\reelvora.dll", "C:/prog/plugin/DAVU/reelvora.so"},
        {"/opt/orvane/sentrova_5.DLL", "/opt/orvane/sentrova_5.so"},
        {"plugin/DravoTalkBack/DravoPttX.ocx", "plugin/DravoTalkBack/DravoPttX.so"},
        {"name.so", "name.so"},
        {"dll", "dll"},
        {"a.dll.bak", "a.dll.bak"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::MapLibraryName(c.in), c.out) << c.in;
}

TEST(DynLib, LoadsATinyPluginByItsDllName) {
    std::string windowsName = PluginFolder() + "dynlib_probe.DLL";
    for (char& c : windowsName) {
        if (c == '/') c = '\\';
    }
    // The second name has backslashes and an upper-case extension, yet must reach the same file.
    for (const std::string& name : {PluginFolder() + "dynlib_probe.dll", windowsName}) {
        HMODULE module = LoadLibrary(name.c_str());
        ASSERT_NE(module, nullptr) << name << ": " << platform::LastLibraryError();
        using Answer = int (*)(int);
        auto answer = reinterpret_cast<Answer>(GetProcAddress(module, "DynLibProbe_Answer"));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(1), 43);
        EXPECT_EQ(GetProcAddress(module, "DynLibProbe_Hidden"), nullptr);  // not exported
        EXPECT_EQ(GetProcAddress(module, "NoSuchName"), nullptr);
        EXPECT_TRUE(FreeLibrary(module));
    }
}

TEST(DynLib, MissingLibraryFailsWithAReason) {
    EXPECT_EQ(LoadLibrary((PluginFolder() + "absent.dll").c_str()), nullptr);
    // The reason names the mapped file, absent.so, not the name asked for.
    EXPECT_NE(platform::LastLibraryError().find("absent.so"), std::string::npos);
    EXPECT_EQ(LoadLibrary(""), nullptr);
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}
