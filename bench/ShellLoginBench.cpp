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
#include <QTimer>

#include <benchmark/benchmark.h>

#include "PlatSim.h"
#include "ShellBenchApp.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/FileUtil.h"
#include "foundation/Language.h"
#include "linkara/linkara.h"
#include "login/DlgLogin.h"
#include "login/LoginHost.h"
#include "model/LoadThreadLinkara.h"
#include "model/VehicleBaseMgr.h"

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
    ShellBenchApp app(argc, argv);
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
