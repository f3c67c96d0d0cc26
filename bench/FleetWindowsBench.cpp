// The windows and pickers that take the whole fleet, with the fleet `platsim --scale 200000` serves in the model
// as its first status poll leaves it (200,000 vehicles of two devices each, each vehicle's first device online;
// FLEET_WINDOWS_VEHICLES sets another size) on Qt's offscreen platform. Each benchmark opens its window or runs its
// command as the device tree's root hands it over, then lets the event loop run until the window holds its rows;
// "longest_block_ms" is the UI thread's longest block meanwhile (CUiStallProbe), "rows" what the window lists.
//
//  - Transfer/*: the firmware window (Device upgrade on the root), the picture window (Send file), the
//    upgrade-by-message window and the Wi-Fi area window.
//  - Messaging/*: the text-to-speech window, the dispatch window and the SMS window given the root, and the SMS
//    device-command window opened on the root.
//  - Parameters/SelectAll: the multi-device parameter window's vehicle choice with the root ticked.
//  - Statistics/*: the state statistics' costs page and the flow statistics of every vehicle.
//  - Info/*: the vehicle information of all devices, and the vehicle search with no text.
//  - Pickers/*: the search box given one letter, its drop list, the vehicle picker, the embedded tree and the
//    alarm linkage window's tree.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "BenchFleet.h"
#include "ShellBenchApp.h"
#include "UiStallProbe.h"
#include "alarm/link/DlgAlarmSetup.h"
#include "command/CommandHost.h"
#include "command/messaging/DlgCmdSend.h"
#include "command/messaging/DlgDevSendMessage.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/DlgSendSMS.h"
#include "command/messaging/MessagingWindows.h"
#include "command/messaging/SmsCommandWindows.h"
#include "command/parameters/DlgParamerMutConf.h"
#include "command/parameters/DlgPrarmerConfDevSel.h"
#include "command/statistics/DlgDev3gFlowStatistic.h"
#include "command/statistics/DlgDevCostsTotal.h"
#include "command/statistics/StatisticsWindows.h"
#include "command/transfer/DlgDevUpgrade.h"
#include "command/transfer/DlgEquipmentPromote.h"
#include "command/transfer/DlgSendFileToDev.h"
#include "command/transfer/DlgSendWifiAreaConf.h"
#include "command/transfer/TransferWindows.h"
#include "controls/DGTreeCtrl.h"
#include "controls/TreeCtrl.h"
#include "controls/XListCtrl.h"
#include "devtree/DevLoginKeeper.h"
#include "devtree/info/DlgAllDevInfo.h"
#include "devtree/pickers/DlgDBSearch.h"
#include "devtree/pickers/DlgDevCombobox.h"
#include "devtree/pickers/DlgDevList.h"
#include "devtree/pickers/DlgDevTree.h"
#include "foundation/Language.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"

namespace {

constexpr qint64 kDeadlineMs = 4 * 60 * 60 * 1000;

int FleetSize() {
    const QByteArray size = qgetenv("FLEET_WINDOWS_VEHICLES");
    return size.isEmpty() ? 200000 : size.toInt();
}

// The fleet `platsim --scale <size>` serves, as its first status poll leaves it in the model: two devices a
// vehicle, each vehicle's first device online.
void FillModel() {
    TakeStatusPoll(LoadScaleFleet(FleetSize()));
}

// The device tree pane's kept login: applied to every vehicle, so no prompt asks per vehicle.
class KeptLogin : public IDevLoginKeeper {
public:
    int GetKeepDevLogin() const override { return 1; }
    void SetKeepDevLogin(int) override {}
    void ClearDevLogin() override {}
    void SetDevLogin(const QString&, const QString&) override {}
    QString GetDevLoginUser() const override { return QStringLiteral("admin"); }
    QString GetDevLoginPassword() const override { return QStringLiteral("888888"); }
};

// Runs the step, then the event loop until done() (or the deadline), and reports the UI thread's longest block.
void Measure(benchmark::State& state, const std::function<void()>& step, const std::function<bool()>& done,
             const std::function<double()>& rows) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const CUiStallProbe probe;
        step();
        while (!done() && clock.elapsed() < kDeadlineMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        state.counters["longest_block_ms"] = probe.LongestMs();
        state.counters["longest_block_cpu_ms"] = probe.LongestCpuMs();
        state.counters["until_done_ms"] = static_cast<double>(clock.elapsed());
        state.counters["rows"] = rows();
    }
    state.counters["vehicles"] = FleetSize();
}

// A transfer window's rows come in slices after it shows: it is done when they are whole.
template <class Window>
bool ShownWithRows(Window& window) {
    return window.isVisible() && !window.Run().IsFilling();
}

void Shown(QWidget& window) {
    window.show();
    window.raise();
}

// ---- transfer

void Transfer_DeviceUpgradeFromRoot(benchmark::State& state) {
    Measure(
        state, [] { transfer::OpenDevUpgrade(-1, -1); },
        [] { return ShownWithRows(transfer::EquipmentPromoteWindow()); },
        [] { return static_cast<double>(transfer::EquipmentPromoteWindow().Run().Rows().size()); });
    transfer::DestroyTransferWindows();
}
BENCHMARK(Transfer_DeviceUpgradeFromRoot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Transfer_SendFileFromRoot(benchmark::State& state) {
    Measure(
        state, [] { transfer::OpenSendFile(-1, -1); }, [] { return ShownWithRows(transfer::SendFileToDevWindow()); },
        [] { return static_cast<double>(transfer::SendFileToDevWindow().Run().Rows().size()); });
    transfer::DestroyTransferWindows();
}
BENCHMARK(Transfer_SendFileFromRoot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Transfer_UpgradeByMessageFromRoot(benchmark::State& state) {
    Measure(
        state,
        [] {
            transfer::ShowDevUpgrade();
            transfer::DevUpgradeWindow().AddTargets(1, 0);
        },
        [] { return ShownWithRows(transfer::DevUpgradeWindow()); },
        [] { return static_cast<double>(transfer::DevUpgradeWindow().Run().Targets().size()); });
    transfer::DestroyTransferWindows();
}
BENCHMARK(Transfer_UpgradeByMessageFromRoot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Transfer_WifiAreaWindow(benchmark::State& state) {
    std::unique_ptr<CDlgSendWifiAreaConf> window;
    Measure(
        state,
        [&] {
            window = std::make_unique<CDlgSendWifiAreaConf>();
            Shown(*window);
        },
        [&] { return ShownWithRows(*window); }, [&] { return static_cast<double>(window->Run().Vehicles().size()); });
}
BENCHMARK(Transfer_WifiAreaWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- messaging

void Messaging_SpeechFromRoot(benchmark::State& state) {
    Measure(
        state,
        [] {
            messaging::ShowSpeechWindow();
            messaging::AddSpeechTargets(1, 0, 2);
        },
        [] { return messaging::SpeechWindow().isVisible(); },
        [] { return static_cast<double>(messaging::SpeechWindow().Targets().Rows().size()); });
    messaging::DestroyMessagingWindows();
}
BENCHMARK(Messaging_SpeechFromRoot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Messaging_DispatchRootDropped(benchmark::State& state) {
    Measure(
        state,
        [] {
            Shown(messaging::DispatchWindow());
            messaging::DispatchWindow().AddTargets(1, 0);
        },
        [] { return messaging::DispatchWindow().isVisible(); },
        [] { return static_cast<double>(messaging::DispatchWindow().Run().Rows().size()); });
    messaging::DestroyMessagingWindows();
}
BENCHMARK(Messaging_DispatchRootDropped)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Messaging_SmsRootDropped(benchmark::State& state) {
    Measure(
        state,
        [] {
            Shown(messaging::SmsWindow());
            messaging::SmsWindow().AddTargets(1, 0);
        },
        [] { return messaging::SmsWindow().isVisible(); },
        [] { return static_cast<double>(messaging::SmsWindow().Run().Rows().size()); });
    messaging::DestroyMessagingWindows();
}
BENCHMARK(Messaging_SmsRootDropped)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Messaging_SmsCommandFromRoot(benchmark::State& state) {
    static KeptLogin login;
    CommandHost host;
    host.devLoginKeeper = [] { return static_cast<IDevLoginKeeper*>(&login); };
    SetCommandHost(host);
    const int fleet = FleetSize();
    Measure(
        state, [] { OpenSmsCommandWindow(0, -1, -1); },
        [fleet] { return GetDevSendMessage()->List()->model()->rowCount() == fleet; },
        [] { return static_cast<double>(GetDevSendMessage()->List()->model()->rowCount()); });
    DestroySmsCommandWindows();
    SetCommandHost({});
}
BENCHMARK(Messaging_SmsCommandFromRoot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- parameters

void Parameters_SelectAll(benchmark::State& state) {
    std::vector<int> targets;
    CDlgParamerMutConf apply;
    apply.SetVehicleList(&targets);
    apply.Create();
    std::unique_ptr<CDlgPrarmerConfDevSel> selection;
    Measure(
        state,
        [&] {
            selection = std::make_unique<CDlgPrarmerConfDevSel>(&apply);
            selection->SetTargetList(&targets);
            selection->Create();
            // The operator ticks the root (the vehicles still to come come ticked) and waits for the tree.
            CDGTreeCtrl* tree = selection->Tree();
            tree->SetCheckState(tree->GetRootItem(), 3 << 12, TVIS_STATEIMAGEMASK, TRUE);
            while (selection->IsFilling()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            static_cast<QAbstractButton*>(platform::ui::GetDlgItem(selection.get(), IDOK))->click();
        },
        [&] { return !targets.empty() && apply.List()->model()->rowCount() == static_cast<int>(targets.size()); },
        [&] { return static_cast<double>(apply.List()->model()->rowCount()); });
}
BENCHMARK(Parameters_SelectAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- statistics

void Statistics_CostsOfEveryVehicle(benchmark::State& state) {
    std::unique_ptr<CDlgDevCostsTotal> window;
    Measure(
        state,
        [&] {
            window = std::make_unique<CDlgDevCostsTotal>();
            window->SetVehicles(VehiclesOfTreeNode(-1, -1));
            Shown(*window);
        },
        [&] { return window->isVisible() && !window->IsFilling(); },
        [&] { return static_cast<double>(window->ListOfPage(window->CurrentPage())->GetItemCount()); });
}
BENCHMARK(Statistics_CostsOfEveryVehicle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Statistics_FlowOfEveryVehicle(benchmark::State& state) {
    std::unique_ptr<CDlgDev3gFlowStatistic> window;
    Measure(
        state,
        [&] {
            window = std::make_unique<CDlgDev3gFlowStatistic>();
            window->SetVehicles(VehiclesOfNode(-1, -1));
            Shown(*window);
        },
        [&] { return window->isVisible() && !window->IsSending(); },
        [&] { return static_cast<double>(window->ReaderCount()); });
}
BENCHMARK(Statistics_FlowOfEveryVehicle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- information

void Info_AllDevices(benchmark::State& state) {
    std::unique_ptr<CDlgAllDevInfo> window;
    Measure(
        state,
        [&] {
            window = std::make_unique<CDlgAllDevInfo>(nullptr);
            Shown(*window);
        },
        [&] { return window->isVisible(); }, [&] { return static_cast<double>(window->List()->GetItemCount()); });
}
BENCHMARK(Info_AllDevices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Info_SearchWithoutText(benchmark::State& state) {
    CDlgDBSearch window(nullptr);
    Shown(window);
    Measure(
        state, [&] { window.OnSearch(); }, [&] { return !window.IsSearching(); },
        [&] { return static_cast<double>(window.findChild<CXListCtrl*>()->GetItemCount()); });
}
BENCHMARK(Info_SearchWithoutText)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---- pickers

void Pickers_SearchOneLetter(benchmark::State& state) {
    QWidget parent;
    auto* combo = new CDlgDevCombobox(&parent);
    Shown(parent);
    Measure(
        state,
        [&] {
            combo->Combo()->lineEdit()->setText(QStringLiteral("v"));
            combo->OnEditChange();
        },
        [&] { return !combo->IsFilling(); }, [&] { return static_cast<double>(combo->Combo()->count()); });
    combo->Combo()->hidePopup();
}
BENCHMARK(Pickers_SearchOneLetter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Pickers_DropList(benchmark::State& state) {
    QWidget parent;
    auto* combo = new CDlgDevCombobox(&parent);
    Shown(parent);
    Measure(
        state, [&] { combo->Combo()->showPopup(); }, [&] { return !combo->IsFilling(); },
        [&] { return static_cast<double>(combo->Combo()->count()); });
    combo->Combo()->hidePopup();
}
BENCHMARK(Pickers_DropList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The picker in check mode without channels, as the alarm linkage's Save for several vehicles opens it; with
// channels, as the record search opens it for one vehicle's channel.
void Pickers_VehiclePicker(benchmark::State& state) {
    const bool channels = state.range(0) != 0;
    std::unique_ptr<CDlgDevList> window;
    Measure(
        state,
        [&] {
            window = std::make_unique<CDlgDevList>(nullptr);
            window->m_nCheckMode = channels ? 0 : 1;
            window->m_nShowChannels = channels ? 1 : 0;
            Shown(*window);
        },
        [&] { return window->isVisible() && !window->IsFilling(); },
        [&] { return static_cast<double>(window->Tree()->GetCount()); });
}
BENCHMARK(Pickers_VehiclePicker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Pickers_EmbeddedTree(benchmark::State& state) {
    std::unique_ptr<CDlgDevTree> tree;
    Measure(
        state,
        [&] {
            tree = std::make_unique<CDlgDevTree>(nullptr);
            tree->Create();
            Shown(*tree);
        },
        [&] { return tree->isVisible() && !tree->IsFilling(); },
        [&] { return static_cast<double>(tree->Tree()->GetCount()); });
}
BENCHMARK(Pickers_EmbeddedTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Pickers_AlarmLinkageTree(benchmark::State& state) {
    std::unique_ptr<CDlgAlarmSetup> window;
    Measure(
        state,
        [&] {
            window = std::make_unique<CDlgAlarmSetup>(nullptr);
            Shown(*window);
        },
        [&] { return window->isVisible() && !window->IsFilling(); },
        [&] { return static_cast<double>(window->findChild<CTreeCtrl*>()->GetCount()); });
}
BENCHMARK(Pickers_AlarmLinkageTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    ShellBenchApp app(argc, argv);
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    FillModel();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ClearBenchFleet();
    return 0;
}
