// One application for the whole test program, made the way the program makes it (WebEngine's set-up first),
// over a throwaway home: the profile, the data root and the secret store all live in a temporary folder.
// The data root is pointed there by hand: the client's folders were set before this home existed, at start-up,
// from the real one (whose settings another test program running at the same time may be writing).

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#include "TempDir.h"
#include "app/WireSubsystems.h"
#include "controls/ControlsEnv.h"
#include "controls/WebBrowser2.h"
#include "model/MgrConfig.h"
#include "platform/AppProfile.h"
#include "platform/Paths.h"
#include "platform/SecretStore.h"
#include "platform/ui/Window.h"

namespace {

class LoginTestEnvironment : public testing::Environment {
public:
    void SetUp() override {
        m_home = std::make_unique<testsupport::TempDir>();
        const std::string home = m_home->Path().string();
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        platform::SecretStore::UseFileStore(home + "/.local/share/orvane/", home + "/.config/orvane/");
        platform::AppProfile::SetRegistryKey("orvane", "tarnvik");
        CWebBrowser2::PrepareApplication();
        static int argc = 1;
        static char name[] = "tarnvik";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        platform::ui::InstallWindowLayer();
        controls::InstallControls();
        // The program's wiring of the subsystems to the main window's panes (the navigation pane's panes are
        // made through it).
        WireSubsystems();
        g_MgrConfig.SetFolders(QString::fromStdString(platform::ModuleFolder()),
                               QString::fromStdString(platform::AppDataFolder()) + QStringLiteral("orvane"));
        g_MgrConfig.Init(0);
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
        m_home.reset();
    }

private:
    std::unique_ptr<testsupport::TempDir> m_home;
    QApplication* m_app = nullptr;
};

[[maybe_unused]] testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new LoginTestEnvironment);

}  // namespace
