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
//  - Fence/*, Map/*, Events/*, Report/*: windows that walk the whole fleet with every vehicle at a position: the
//    fence search's vehicles in an area, the resource search and the map's dispatch at an alarm (with platsim's
//    video terminals, and with every terminal taken as a GPS one), the running-vehicles window of a monitor list
//    of the whole fleet, and the report page's device list handed to its plug-in.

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
#include "MarkerMapStub.h"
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
#include "alarm/marker/AlarmMarkerManager.h"
#include "alarm/monitor/DlgPaneEvenRun.h"
#include "alarm/monitor/MonitorListView.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "common/ShellMessages.h"
#include "foundation/FileUtil.h"
#include "foundation/VersionsMgr.h"
#include "map/MapMessages.h"
#include "map/fence/DlgDevSearchFence.h"
#include "map/fence/FenceWindows.h"
#include "map/panes/DlgPaneMapManager.h"
#include "map/search/DlgResSearch.h"
#include "model/AlarmRecord.h"
#include "model/ModelRecords.h"
#include "model/VMgrMyMapInfomation.h"
#include "panes/DlgPaneReport.h"
#include "platform/DynLib.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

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

// ---- windows over the whole fleet that take positions

// Every vehicle's main device given a fix (2026-05-04 08:00), once: a grid of 0.002 degrees from 113.0, 22.0, 500
// vehicles a row (200,000 vehicles within a degree square).
void GiveEveryVehicleAFix() {
    static bool given = false;
    if (given) return;
    given = true;
    int n = 0;
    for (const auto& vehicle : g_VehicleBaseMgr.CopyVehicleList()) {
        const DevicePtr device = vehicle->GetMainDevice();
        if (!device) continue;
        model::VehiStatusRecord status;
        status.SetDevIdno(device->GetIdno());
        model::GpsRecord gps;
        gps.time = model::PackedTime{2026, 5, 4, 8, 0, 0}.Encode();
        gps.status1 = 1;
        gps.longitude = 113000000 + (n % 500) * 2000;
        gps.latitude = 22000000 + (n / 500) * 2000;
        status.SetGps(gps);
        vehicle->UpdateStatus(status, false);
        ++n;
    }
}

// The fence search's vehicles in an area that holds the whole fleet, handed over as the map hands over an area:
// the window's first opening (made then, with its tree), or the window made and hidden before.
void Fence_VehiclesInArea(benchmark::State& state) {
    namespace mo = model::mapobj;
    GiveEveryVehicleAFix();
    model::UserMapObject area{};
    model::WriteI32(area, mo::kType, 2);
    model::WriteText(area, mo::kFirstPoints, mo::kPointsSize, "112.9,114.1");
    model::WriteText(area, mo::kSecondPoints, mo::kPointsSize, "23.1,21.9");
    static CDlgDevSearchFence* window = nullptr;
    if (state.range(0) != 0 && window == nullptr) {
        window = fence::ShowDevSearchFence(model::UserMapObject{});
        while (window->Tree()->IsFilling()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (window != nullptr) window->hide();
    const int fleet = FleetSize();
    Measure(
        state, [&] { window = fence::ShowDevSearchFence(area); },
        [&] { return window->isVisible() && window->List()->GetItemCount() == fleet && !window->Tree()->IsFilling(); },
        [&] { return static_cast<double>(window->List()->GetItemCount()); });
}
BENCHMARK(Fence_VehiclesInArea)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The resource search panel around a point whose circle holds the whole fleet: with platsim's video terminals
// (no militia), and with every terminal taken as a GPS one (the militia is the whole fleet).
void Map_ResourceSearch(benchmark::State& state) {
    GiveEveryVehicleAFix();
    ClientVersionBits bits = g_VersionsMgr.GetBits();
    if (state.range(0) != 0) bits.nMain |= 1u << 11;
    const ScopedClientBits gpsTerminals(bits);
    CDlgResSearch panel(nullptr);
    panel.resize(CDlgPaneMapManager::kPanelWidth, 800);
    Shown(panel);
    panel.SetPosition(QStringLiteral("113.5"), QStringLiteral("22.4"));
    panel.Edit(CDlgResSearch::kIdRadius)->setText(QStringLiteral("200000"));
    Measure(
        state, [&] { panel.Search(); }, [&] { return panel.Edit(CDlgResSearch::kIdRadius)->isEnabled(); },
        [&] { return static_cast<double>(panel.MilitiaList()->GetItemCount()); });
}
BENCHMARK(Map_ResourceSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The map's dispatch at an alarm marker: every online GPS terminal of the fleet to the dispatch window, as above.
void Map_DispatchAtAlarm(benchmark::State& state) {
    GiveEveryVehicleAFix();
    ClientVersionBits bits = g_VersionsMgr.GetBits();
    if (state.range(0) != 0) bits.nMain |= 1u << 11;
    const ScopedClientBits gpsTerminals(bits);
    CMarkerMapStub map;
    g_AlarmMarkerManager.SetMap(&map);
    model::VehiAlarmRecord alarm = model::VehiAlarmRecord::Make(38);
    model::GpsRecord gps;
    gps.status1 = 1;
    gps.longitude = 113500000;
    gps.latitude = 22400000;
    alarm.SetGps(gps);
    g_AlarmMarkerManager.AddAlarm(1, alarm, QStringLiteral("-"));
    intptr_t marker = 0;
    g_AlarmMarkerManager.GetMarker(1, &marker);
    CDlgPaneMapManager manager(nullptr);
    Measure(
        state,
        [&] {
            SendMessage(platform::ui::HwndOf(&manager), mappane::WM_MAP_DISPATCH_AT_ALARM, static_cast<WPARAM>(marker),
                        0);
        },
        [] { return messaging::DispatchWindow().isVisible(); },
        [] { return static_cast<double>(messaging::DispatchWindow().Run().Rows().size()); });
    messaging::DestroyMessagingWindows();
    g_AlarmMarkerManager.RemoveVehicle(1);
    g_AlarmMarkerManager.SetMap(nullptr);
}
BENCHMARK(Map_DispatchAtAlarm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The running-vehicles window of the online vehicles (hidden button 1004 of the event pane) over a monitor list
// that holds the whole fleet, every vehicle online.
void Events_RunningVehicles(benchmark::State& state) {
    GiveEveryVehicleAFix();
    CDlgPaneEvent pane(nullptr);
    pane.resize(900, 240);
    SendMessage(platform::ui::HwndOf(&pane), WM_EVENTPANE_START, 0, 0);
    Shown(pane);
    pane.Monitor().AddAllMonitorVehicles();
    while (pane.Monitor().IsChanging() || pane.Monitor().IsRecountDue())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    int online = 0;
    for (int row = 0; row < pane.Monitor().GetRowCount(); ++row)
        online += CMonitorListView::RunningKindHolds(1, pane.Monitor().Row(row).state) ? 1 : 0;
    auto* button = static_cast<QAbstractButton*>(platform::ui::GetDlgItem(&pane, 1004));
    Measure(
        state, [&] { button->click(); },
        [&] {
            const CDlgPaneEvenRun* window = pane.RunningWindow();
            return window != nullptr && window->isVisible() && window->List()->GetItemCount() == online;
        },
        [&] { return static_cast<double>(pane.RunningWindow()->List()->GetItemCount()); });
    state.counters["monitor_rows"] = pane.Monitor().GetRowCount();
}
BENCHMARK(Events_RunningVehicles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The report page's plug-in (bench_report_plugin, beside the benchmark) given the fleet's device list as the
// main window opens the page; "rows" the count the plug-in received.
void Report_DeviceList(benchmark::State& state) {
    const QString file = QStringLiteral("bench_report_plugin.dll");
    const std::string library = platform::MapLibraryName((GetAppDir() + file).toStdString());
    HMODULE module = LoadLibrary(library.c_str());
    const auto received = reinterpret_cast<int (*)()>(GetProcAddress(module, "BenchReport_Received"));
    if (received == nullptr) {
        state.SkipWithError("bench_report_plugin not found beside the benchmark");
        return;
    }
    QWidget host;
    host.resize(600, 400);
    Shown(host);
    auto* pane = new CDlgPaneReport(&host);
    pane->resize(600, 400);
    Measure(
        state, [&] { pane->ShowPage(file); }, [&] { return received() >= 0; },
        [&] { return static_cast<double>(received()); });
    FreeLibrary(module);
}
BENCHMARK(Report_DeviceList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
