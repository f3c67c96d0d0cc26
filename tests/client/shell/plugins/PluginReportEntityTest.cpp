// The report plug-in holder: which libraries bind, what unbound wrappers answer, the plug-in name. The real
// web-browser plug-in and stand-ins (tests/plugins/VpProbe.cpp) are copied into a program folder of the test's
// own.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "ShellTestSupport.h"
#include "TempDir.h"
#include "foundation/FileUtil.h"
#include "platform/Paths.h"
#include "plugins/PluginReportEntity.h"

namespace {

namespace fs = std::filesystem;

// Copies the real plug-in and a probe into a temporary program folder, points the application
// folder there and takes the plug-in holder through loading, binding and the wrapper calls. The
// tests ask for .dll paths while the folder holds .so files, so the name translation is exercised
// as well. The name test needs no library and runs without the fixture.
class PluginReportEntityTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path built = platform::ModuleFolder();
        fs::copy_file(built / "vessa_browser.so", m_dir / "vessa_browser.so");
        fs::copy_file(built / "testplugins" / "vp_probe_noinit.so", m_dir / "noinit.so");
        m_appDir.emplace(m_dir.Folder());
    }
    // Ends the redirection while m_dir still exists; the folder goes later, with the fixture's
    // members.
    void TearDown() override { m_appDir.reset(); }
    QString Path(const char* name) const { return QString::fromStdString(m_dir.Folder()) + name; }

    testsupport::TempDir m_dir;
    std::optional<shelltest::ScopedAppDir> m_appDir;
};

TEST_F(PluginReportEntityTest, BindsWithoutTestButNeedsInitialize) {
    CPluginReportEntity browser;
    EXPECT_EQ(browser.Load(Path("vessa_browser.dll")), 0);
    EXPECT_TRUE(browser.IsLoaded());
    EXPECT_TRUE(browser.IsBound());
    EXPECT_FALSE(browser.HasTest());
    EXPECT_EQ(browser.Initialize(), 0);
    EXPECT_EQ(browser.SetLangPath(QStringLiteral("plugin/vessa_browser/english")), 0);
    EXPECT_EQ(browser.Msg(0x1000001, 1, nullptr), 1);

    CPluginReportEntity noInit;
    // A library that is found but refused answers 1 and leaves the holder unloaded, unlike an
    // absent one, which answers 0.
    EXPECT_EQ(noInit.Load(Path("noinit.dll")), 1);
    EXPECT_FALSE(noInit.IsLoaded());
    EXPECT_FALSE(noInit.IsBound());
}

TEST_F(PluginReportEntityTest, UnboundWrappersAnswerOneAndDoNothing) {
    CPluginReportEntity missing;
    EXPECT_EQ(missing.Load(Path("absent.dll")), 0);  // no library: loaded as nothing, not refused
    EXPECT_FALSE(missing.IsLoaded());
    VP_HANDLE handle = nullptr;
    // The initializers run in list order, and the handle checked after them shows that no wrapper
    // wrote through the pointer it got.
    const int results[] = {
        missing.Initialize(),
        missing.SetLangPath(QStringLiteral("x")),
        missing.SetURL(QStringLiteral("http://h/"), 0),
        missing.OpenHandle(reinterpret_cast<HWND>(1), &handle),
        missing.MoveWnd(&handle),
        missing.SetDevList(&handle, nullptr, 0),
        missing.Msg(1, 1, nullptr),
    };
    for (int result : results) EXPECT_EQ(result, 1);
    EXPECT_EQ(handle, nullptr);
}

TEST(PluginReportEntityName, IsTheFileNameUpToItsFirstDot) {
    // The cut is at the first dot from the left, so "a.b.dll" gives "a" and not "a.b".
    const struct {
        const char* file;
        const char* name;
    } cases[] = {{"vessa_browser.dll", "vessa_browser"}, {"report", "report"}, {"a.b.dll", "a"}, {"", ""}};
    for (const auto& c : cases) {
        CPluginReportEntity entity;
        entity.SetName(QString::fromUtf8(c.file));
        EXPECT_EQ(entity.GetName(), QString::fromUtf8(c.name)) << c.file;
    }
}

}  // namespace
