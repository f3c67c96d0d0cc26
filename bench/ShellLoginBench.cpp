// The login to the main window's hand-over with a 10,000-vehicle fleet: the login window logs in to platsim on
// loopback, runs the loader (application information, user information, device list, map tables, status)
// and hands over; each iteration is one login from the click to the window's end. Offscreen, in a throwaway
// home.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "PlatSim.h"
#include "controls/ControlsEnv.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/FileUtil.h"
#include "foundation/Language.h"
#include "linkara/linkara.h"
#include "login/DlgLogin.h"
#include "login/LoginHost.h"
#include "model/LoadThreadLinkara.h"
#include "model/MgrConfig.h"
#include "model/VehicleBaseMgr.h"
#include "platform/AppProfile.h"
#include "platform/SecretStore.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kVehicles = 10000;

// The main window is always ready; nothing else is asked of it.
class ReadyHost : public ILoginHost {
public:
    void SetMainWindowUser(const QString&) override {}
    HWND MainPane() override { return nullptr; }
    void SetLoginUserServer(const QString&, const QString&) override {}
    void SetLoginServer(const QString&, int) override {}
    int GetLocalVersion() override { return platsim::kShippedClientVersion; }
    QString BuildAppInfoUrl() override { return {}; }
    QString GetWebUrl() override { return {}; }
    int GetWebPort() override { return 0; }
    void AfterLogin(int) override {}
    bool IsMainWndReady() override { return true; }
    void SignalLoginEvent(int) override {}
    bool HasMyMap() override { return false; }
    QString UpdaterPath() override { return {}; }
    bool IsKembEnabled() override { return false; }
    void RefreshKembMaps(bool) override {}
};

void LoginToHandOver(benchmark::State& state) {
    platsim::CPlatSim sim(platsim::CFleet::Generated(kVehicles));
    if (!sim.Start({})) {
        state.SkipWithError("platsim did not start");
        return;
    }
    g_ConfigLumivoINI.SetDirPort(sim.Directory().DirPort());
    ReadyHost host;
    for (auto _ : state) {
        CDlgLogin login(&host);
        login.show();
        static_cast<QComboBox*>(login.Item(1384))->setEditText(QStringLiteral("demo"));
        static_cast<QLineEdit*>(login.Item(1013))->setText(QStringLiteral("demo"));
        static_cast<QComboBox*>(login.Item(1096))->setEditText(QStringLiteral("127.0.0.1"));
        static_cast<QAbstractButton*>(login.Item(1))->click();
        QElapsedTimer limit;
        limit.start();
        while (login.isVisible() && limit.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (login.result() != IDOK) {
            state.SkipWithError("the login did not hand over");
            break;
        }
    }
    state.counters["vehicles"] = g_VehicleBaseMgr.GetVehicleCount();
    sim.Stop();
}
BENCHMARK(LoginToHandOver)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    setenv("HOME", qPrintable(home.path()), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home.path() + "/.config"), 1);
    setenv("XDG_DATA_HOME", qPrintable(home.path() + "/.local/share"), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::SecretStore::UseFileStore(home.path().toStdString() + "/data/", home.path().toStdString() + "/key/");
    platform::AppProfile::SetRegistryKey("orvane", "tarnvik");
    QApplication app(argc, argv);
    platform::ui::InstallWindowLayer();
    controls::InstallControls();
    controls::SetMsgTipHook([](int, const QString&) { return IDOK; });
    g_MgrConfig.Init(0);
    CLanguage::GetInstance()->SetLangFile(GetAppDir() + QStringLiteral("Language/english"));
    model::SetLoadThreadNetCalls(model::LinkaraLoadThreadNetCalls());
    LINKARA_Initialize(0);
    LINKARA_MCStartWork();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LINKARA_MCStopWork();
    LINKARA_UnInitialize();
    return 0;
}
