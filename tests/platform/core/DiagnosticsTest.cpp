#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Diagnostics.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"

namespace {

std::vector<std::string> g_reported;
void Collect(const std::string& text) {
    g_reported.push_back(text);
}

}  // namespace

// A shared object with its own copy of the platform layer (a map window's refused tile, a plug-in's ignored
// settings file) reports into the program's sink, not to stderr.
TEST(Diagnostics, EveryCopyReportsToTheSinkTheProgramInstalled) {
    g_reported.clear();
    platform::SetDiagnosticSink(&Collect);
    HMODULE plugin = LoadLibrary((platform::ModuleFolder() + "testplugins/hook_probe.dll").c_str());
    ASSERT_NE(plugin, nullptr) << platform::LastLibraryError();
    auto report = reinterpret_cast<void (*)(const char*)>(GetProcAddress(plugin, "HookProbe_Report"));
    ASSERT_NE(report, nullptr);
    platform::ReportDiagnostic("from the program");
    report("from the plug-in");
    FreeLibrary(plugin);
    platform::SetDiagnosticSink(nullptr);
    EXPECT_EQ(g_reported, (std::vector<std::string>{"from the program", "from the plug-in"}));
}
