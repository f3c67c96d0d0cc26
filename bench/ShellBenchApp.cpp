#include "ShellBenchApp.h"

#include <cstdlib>

#include "controls/ControlsEnv.h"
#include "model/MgrConfig.h"
#include "platform/AppProfile.h"
#include "platform/SecretStore.h"
#include "platform/ui/Window.h"

ShellBenchApp::ShellBenchApp(int& argc, char** argv) {
    const QString home = m_home.path();
    setenv("HOME", qPrintable(home), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home + "/.config"), 1);
    setenv("XDG_DATA_HOME", qPrintable(home + "/.local/share"), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::SecretStore::UseFileStore(home.toStdString() + "/data/", home.toStdString() + "/key/");
    platform::AppProfile::SetRegistryKey("orvane", "tarnvik");
    m_app = std::make_unique<QApplication>(argc, argv);
    platform::ui::InstallWindowLayer();
    controls::InstallControls();
    controls::SetMsgTipHook([](int, const QString&) { return IDOK; });
    g_MgrConfig.Init(0);
}
