// The device tree pane: the context menu of its items and the commands it carries, the device control
// commands confirmed with the operator's password, and the JT/T 808 menu with its roll call.

#include "devtree/panes/DlgPaneDev.h"

#include <QCursor>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>
#include <string>

#include "common/External.h"
#include "common/ShellHelpers.h"
#include "controls/DGTreeCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeHost.h"
#include "devtree/MonitorPane.h"
#include "devtree/info/DlgAllDevInfo.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "linkara/linkara.h"
#include "model/DevBase.h"
#include "model/LineInfo.h"
#include "model/UserPrivilegeManger.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "rigmora_808/rigmora_808.h"
#include "services/LocalRecord.h"
#include "services/MenuManager.h"

using devtree::ItemKind;

namespace {

constexpr int kSnapshotPrivilege = 625;
constexpr UINT kLineNotLoadedText = 40065;
// Stands in wherever no single channel is meant: the vehicle's own menu passes it to
// AddVoiceItems, and ControlValue packs it into codes 9 and 10 when the selection has no channel.
constexpr int kAllChannels = 98;
constexpr unsigned kRollCallMessage = 0x3401;  // WM_USER + 0x3001

bool Bit(int n) {
    return g_VersionsMgr.TestClientBit(n) != 0;
}

// The JT/T 808 windows opened from the tree: command, window kind, menu text.
struct Window808 {
    int command;
    int kind;
    int text;
};
// Each row serves twice: Insert808 takes the text for the menu and OnMenuCommand takes the kind
// for open808Window. The kinds are written out because they don't follow the rows: the twelfth row
// has kind 12, and 33097, 33098 and 33099 have 26, 25 and 24. Choosing 33055, shown with text
// 83007, opens kind 4.
constexpr Window808 k808Windows[] = {
    {33044, 0, 83002},  {33048, 1, 83003},  {33049, 2, 83004},  {33050, 3, 83005},  {33055, 4, 83007},
    {33056, 5, 83008},  {33057, 6, 83009},  {33060, 7, 83010},  {33064, 8, 83011},  {33065, 9, 83013},
    {33067, 10, 83014}, {33071, 12, 0},     {33079, 13, 83016}, {33080, 14, 83017}, {33081, 15, 83018},
    {33082, 16, 83019}, {33083, 17, 83020}, {33084, 18, 83021}, {33085, 19, 83022}, {33087, 20, 83023},
    {33094, 21, 83025}, {33095, 22, 83026}, {33096, 23, 83029}, {33097, 26, 83030}, {33098, 25, 83027},
    {33099, 24, 83028}, {33100, 27, 10016}, {33101, 28, 83033}, {33103, 29, 83034}, {33105, 30, 83035},
    {33111, 31, 83037},
};

// Queues the control with the password in the process's 8-bit code page (the library sends only its digest),
// then wipes the password's copies.
void SendControl(const std::string& devIdno, int value, QString& password) {
    // The call below gets a pointer into this string, so it can be overwritten only after the call
    // has returned.
    std::string text = platform::Utf16ToAnsi(password.toStdU16String());
    LINKARA_MCSendCtrl(devIdno.c_str(), value, "", text.c_str());
    std::fill(text.begin(), text.end(), '\0');
    // The password comes in by reference, so this overwrites the caller's own string, which can't
    // be used for a second control afterwards.
    password.fill(u'\0');
}

// The main map's window handle, as the bus lines take it; null without a map.
HWND MainMapHandle() {
    const auto& handle = GetDevTreeHost().mainMapHandle;
    return handle ? handle() : nullptr;
}

// A null result is also how OnMenuCommand learns that a command isn't one of these windows and
// goes on to its switch.
const Window808* Find808Window(int command) {
    for (const Window808& w : k808Windows) {
        if (w.command == command) return &w;
    }
    return nullptr;
}

// A command without a row inserts nothing and leaves pos as it was.
void Insert808(QMenu* menu, int& pos, int command) {
    if (const Window808* w = Find808Window(command))
        CMenuManager::InsertItem(menu, pos, command, CLanguage::Text(w->text));
}

// The device controls of the tree menu: command, code, parameter.
struct DeviceControl {
    int command;
    int code;
    int parameter;
};
// OnMenuCommand looks here first, so a command listed here never reaches the 808 table or the
// switch. Pairs such as 33000 and 33001 share code 13 and differ only in the parameter, 1 or 0,
// which ControlValue packs above the code.
constexpr DeviceControl kDeviceControls[] = {
    {32894, 1, 0},  {32895, 2, 0},  {32896, 3, 0},  {32897, 4, 0},  {32899, 5, 0},  {32900, 6, 0},
    {32994, 7, 0},  {32995, 8, 0},  {32996, 9, 0},  {32997, 10, 0}, {33000, 13, 1}, {33001, 13, 0},
    {33005, 14, 0}, {33006, 14, 1}, {33007, 15, 0}, {33027, 18, 0},
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Selection

std::shared_ptr<CVehicleBase> CDlgPaneDev::GetSelectedVehicle(int* channel) const {
    // Null comes back both when no vehicle item belongs to the selection and when the registry has
    // no vehicle with the item's id, so callers test the result once for both. RollCall has no use
    // for the channel and passes null for it.
    const HTREEITEM item = SelectedVehicleItem(channel);
    if (item == nullptr) return nullptr;
    return g_VehicleBaseMgr.FindVehicleById(CDevCtrlMgr::ItemId(m_pTree, item));
}

// Returns -1 unless the selected item is a group that the registry still knows. The commands take
// -1 as "no group", so an item left from a group that is gone acts on nothing.
int CDlgPaneDev::GetSelectedGroupId() const {
    const HTREEITEM selected = m_pTree->GetSelectedItem();
    if (!CDevCtrlMgr::IsGroupItem(m_pTree, selected)) return -1;
    const int id = CDevCtrlMgr::ItemId(m_pTree, selected);
    return g_VehicleBaseMgr.FindGroup(id) ? id : -1;
}

// ---------------------------------------------------------------------------------------------------------------
// The menu

int CDlgPaneDev::BuildContextMenu(QMenu* menu) {
    // The running insert position: each builder takes it by reference and moves it on as it adds
    // entries. It is also the result, and a value still at 0 tells OnContextMenu that there is
    // nothing to show.
    int pos = 0;
    const HTREEITEM selected = m_pTree->GetSelectedItem();
    if (selected == nullptr) return 0;
    switch (CDevCtrlMgr::KindOf(m_pTree, selected)) {
        case ItemKind::Vehicle:
            if (const auto vehicle = CDevCtrlMgr::VehicleOfItem(m_pTree, selected))
                BuildVehicleMenu(menu, pos, *vehicle);
            break;
        case ItemKind::Channel:
            // A channel item's own id is its channel number, so the vehicle has to be found
            // through the item and not by that id.
            if (const auto vehicle = CDevCtrlMgr::VehicleOfItem(m_pTree, selected))
                BuildChannelMenu(menu, pos, *vehicle, CDevCtrlMgr::ItemId(m_pTree, selected));
            break;
        case ItemKind::Group:
            BuildGroupMenu(menu, pos, CDevCtrlMgr::ItemId(m_pTree, selected));
            break;
        case ItemKind::Root:
            BuildRootMenu(menu, pos);
            break;
        default:
            break;
    }
    return pos;
}

void CDlgPaneDev::OnContextMenu() {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("devTreeMenu"));
    if (BuildContextMenu(&menu) <= 0) return;
    // exec runs an event loop until the menu closes, so the tree and the devices can change
    // meanwhile. OnMenuCommand therefore reads the selection afresh and is given only the command
    // id.
    const QAction* chosen = menu.exec(QCursor::pos());
    if (const int id = CMenuManager::CommandOf(chosen); id != 0) OnMenuCommand(id);
}

void CDlgPaneDev::BuildVehicleMenu(QMenu* menu, int& pos, const CVehicleBase& vehicle) {
    if (OnSkinSetupPage()) return;
    const DevicePtr main = vehicle.GetMainDevice();
    // A vehicle whose main device is of type 4 gets no voice, recording or device entries, just
    // the SMS item and, with client bit 15, the deviation time item at the end.
    if (vehicle.IsMainDevType4()) {
        if (vehicle.IsOnline() && vehicle.AnyHasFeatureBit3()) g_MenuManager.AddSmsItem(menu, pos);
    } else {
        if (main) AddVoiceItems(menu, pos, *main, kAllChannels);
        g_MenuManager.AddRecordAllItems(menu, pos, g_ConfigLumivoINI.GetDragMainStream(), vehicle);
        CMenuManager::InsertSeparator(menu, pos);
        // A lone device puts its entries straight into the menu. With two or more, the first
        // device not of kind 6 and the one of kind 6 are looked up: if both exist, each side gets
        // a sub-menu (82999 and 83000), and if there is only one, its entries stay in the menu
        // itself.
        if (vehicle.GetDeviceCount() == 1 && main) {
            if (main->IsKind6()) {
                Build808Menu(menu, pos, vehicle, *main);
            } else {
                AddDeviceItems(menu, pos, *main);
            }
        } else if (vehicle.GetDeviceCount() >= 2) {
            const DevicePtr target = vehicle.FindDeviceNotOfKind6();
            const DevicePtr kind6 = vehicle.FindDeviceOfKind6();
            if (target && kind6) {
                QMenu* sub = CMenuManager::InsertSubMenu(menu, pos, CLanguage::Text(82999));
                AddDeviceItems(sub, pos, *target);
            } else if (target) {
                AddDeviceItems(menu, pos, *target);
            }
            // Build808Menu adds nothing for an offline device; testing here as well keeps an empty
            // sub-menu 83000 from being inserted for it.
            if (kind6 && kind6->IsOnline() != 0) {
                QMenu* into = target ? CMenuManager::InsertSubMenu(menu, pos, CLanguage::Text(83000)) : menu;
                Build808Menu(into, pos, vehicle, *kind6);
            }
        }
    }
    if (Bit(15) && vehicle.IsMainDevType4()) g_MenuManager.AddDeviationTimeItem(menu, pos);
}

void CDlgPaneDev::BuildChannelMenu(QMenu* menu, int& pos, const CVehicleBase& vehicle, int channel) {
    if (OnSkinSetupPage()) return;
    const DevicePtr device = vehicle.FindDeviceOfChannel(channel);
    // Nothing is added for a channel whose device is missing, offline or in state code 256, so pos
    // stays 0 and no menu pops up.
    if (!device || device->HasStateCode256() || device->IsOnline() == 0) return;
    const int id = vehicle.GetId();
    if (!device->IsKind6() && g_UserPrivilegeManger.HasPrivilege(kPreviewPrivilege)) {
        const auto& shown = GetDevTreeHost().isPreviewShown;
        // Stream 1 is the main stream and 0 the sub stream. The two answers are kept in members
        // because commands 33116 and 33117 serve for both starting and stopping: the handler reads
        // them to do what the entry's text offered when the menu was built.
        m_bMainStreamShown = shown && shown(id, channel, 1);
        m_bSubStreamShown = shown && shown(id, channel, 0);
        if (m_bMainStreamShown) {
            g_MenuManager.AddMainStreamStopItem(menu, pos);
        } else {
            g_MenuManager.AddMainStreamItem(menu, pos, *device);
        }
        if (m_bSubStreamShown) {
            g_MenuManager.AddSubStreamStopItem(menu, pos);
        } else {
            g_MenuManager.AddSubStreamItem(menu, pos, *device);
        }
    }
    // This comes before the return for kind 6 below, so channels of those devices can have the
    // snapshot entry too; voice, recording and motion detection are left to the others.
    if (g_UserPrivilegeManger.HasPrivilege(kSnapshotPrivilege) && device->HasFeatureBit5())
        CMenuManager::InsertItem(menu, pos, 32798, CLanguage::Text(33031));
    if (device->IsKind6()) return;
    AddVoiceItems(menu, pos, *device, channel);
    AddRecordItems(menu, pos, vehicle, *device, channel);
    g_MenuManager.AddMotionDetectItem(menu, pos, *device);
    // These two commands are device controls 9 and 10, the codes whose value carries a channel, so
    // from here they act on the selected channel. Sent from an item without a channel they would
    // carry kAllChannels.
    if (vehicle.GetKind() == 1 && vehicle.GetSubType() == 4) {
        CMenuManager::InsertItem(menu, pos, 32996, CLanguage::Text(64102));
        CMenuManager::InsertItem(menu, pos, 32997, CLanguage::Text(64103));
    }
}

void CDlgPaneDev::BuildGroupMenu(QMenu* menu, int& pos, int groupId) {
    if (OnSkinSetupPage() || Bit(17) || !g_VehicleBaseMgr.FindGroup(groupId)) return;
    // With client bit 15 a group has the line state entry alone; the early return keeps the SMS,
    // upgrade and cost entries out.
    if (Bit(15)) {
        g_MenuManager.AddLineStateItem(menu, pos, groupId);
        return;
    }
    g_MenuManager.AddSmsItem(menu, pos);
    // A group has no single device to pass, hence the null; AddDeviceItems passes the device
    // itself.
    g_MenuManager.AddUpgradeItems(menu, pos, nullptr);
    g_MenuManager.AddCostStatItem(menu, pos);
}

void CDlgPaneDev::BuildRootMenu(QMenu* menu, int& pos) {
    if (OnSkinSetupPage() || Bit(17)) return;
    g_MenuManager.AddSmsItem(menu, pos);
    g_MenuManager.AddUpgradeItems(menu, pos, nullptr);
    g_MenuManager.AddCostStatItem(menu, pos);
    // The list of every device is reached from here (its only opener in the tree).
    CMenuManager::InsertSeparator(menu, pos);
    CMenuManager::InsertItem(menu, pos, 33139, CLanguage::Text(39781));
}

void CDlgPaneDev::AddVoiceItems(QMenu* menu, int& pos, const CDevBase& device, int channel) {
    if (g_LayoutMgr.IsTalkBackEnabled()) g_MenuManager.AddTalkbackItem(menu, pos, device);
    // A video protocol device has the monitor entry on its single channels only: the vehicle's
    // menu passes kAllChannels and gets none.
    if (g_LayoutMgr.IsMonitorEnabled() && !(device.IsVideoProtocol() && channel == kAllChannels))
        g_MenuManager.AddMonitorItem(menu, pos, channel, device);
}

void CDlgPaneDev::AddRecordItems(QMenu* menu, int& pos, const CVehicleBase& vehicle, const CDevBase& device,
                                 int channel) {
    if (device.IsOnline() == 0) return;
    // Every record entry and command names a recording by the one key (vehicle id, channel, stream).
    const LocalRecordKey key = MakeLocalRecordKey(vehicle.GetId(), channel);
    g_MenuManager.AddRecordItem(menu, pos, key.vehicleId, key.channel, key.stream, device);
    // The folder entry appears only while the recorder has a file name for this channel.
    // OpenRecordFolder asks again when the command arrives, as the answer may have changed while
    // the menu was open.
    if (const LocalRecordServices& recorder = GetLocalRecordServices();
        recorder.fileName && !recorder.fileName(key).isEmpty())
        CMenuManager::InsertItem(menu, pos, 32901, CLanguage::Text(16077));
}

void CDlgPaneDev::AddDeviceItems(QMenu* menu, int& pos, const CDevBase& device) {
    if (Bit(17)) return;
    // Being offline removes just the control, restart and maintenance entries; upgrade, Wi-Fi
    // download, parameters, vehicle information and transparent data are offered either way.
    const bool online = device.IsOnline() != 0;
    g_MenuManager.AddUpgradeItems(menu, pos, &device);
    if (online) {
        g_MenuManager.AddControlItems(menu, pos, device);
        g_MenuManager.AddRestartResetItems(menu, pos, device);
    }
    if (!device.IsDvs()) {
        if (online) g_MenuManager.AddMaintenanceItems(menu, pos, device);
        if (g_ConfigLumivoINI.GetShow3GNetworkMenu() != 0) g_MenuManager.AddDataFlowItems(menu, pos, true);
        // The GPS interval entry needs a device of sub-type 4, or a client with bit 18 set and
        // sub-client bit 0 clear. A DVS device doesn't get this far.
        if (device.IsSubType(4) || (g_VersionsMgr.IsClientBit18() && !g_VersionsMgr.IsSubClientBit0()))
            g_MenuManager.AddGpsIntervalItem(menu, pos, device);
    }
    g_MenuManager.AddWifiDownloadItem(menu, pos, device);
    g_MenuManager.AddParamConfigItem(menu, pos, device);
    g_MenuManager.AddVehicleInfoItem(menu, pos, device);
    g_MenuManager.AddTransparentDataItem(menu, pos, device);
}

void CDlgPaneDev::Build808Menu(QMenu* menu, int& pos, const CVehicleBase& vehicle, const CDevBase& device) {
    if (device.IsOnline() == 0) return;
    // The two sub-menus are filled first and inserted after the roll call.
    auto* areas = new QMenu(CLanguage::Text(83001), menu);
    // Each sub-menu filled in this method counts its own positions from 0, while pos goes on
    // counting in the parent menu.
    int areaPos = 0;
    // The order here is the order on screen and has nothing to do with the table's: 33055 comes
    // second in the menu but fifth in the table.
    for (int command : {33044, 33055, 33048, 33056, 33049, 33057, 33050, 33060}) Insert808(areas, areaPos, command);
    auto* terminal = new QMenu(CLanguage::Text(83012), menu);
    int terminalPos = 0;
    for (int command : {33064, 33065, 33067}) Insert808(terminal, terminalPos, command);
    CMenuManager::InsertItem(menu, pos, 33109, CLanguage::Text(83036));
    for (QMenu* sub : {areas, terminal}) {
        // With pos at the end of the menu, value() gives null, and Qt then appends the sub-menu.
        // Qt knows nothing of pos, so it is moved on by hand; without that the separator and the
        // entries after it would land in front of the sub-menus.
        menu->insertMenu(menu->actions().value(pos, nullptr), sub);
        ++pos;
    }
    CMenuManager::InsertSeparator(menu, pos);
    // The same speech command as 32898, under another id so that the handler can pass 1 instead of
    // 0 as the third target value.
    CMenuManager::InsertItem(menu, pos, 33122, CLanguage::Text(16076));
    CMenuManager::InsertSeparator(menu, pos);
    for (int command : {33079, 33080, 33081, 33082}) Insert808(menu, pos, command);
    CMenuManager::InsertSeparator(menu, pos);
    for (int command : {33083, 33084, 33085}) Insert808(menu, pos, command);
    CMenuManager::InsertSeparator(menu, pos);
    Insert808(menu, pos, 33087);
    QMenu* driver = CMenuManager::InsertSubMenu(menu, pos, CLanguage::Text(83024));
    int driverPos = 0;
    for (int command : {33098, 33099, 33096, 33097}) Insert808(driver, driverPos, command);
    Insert808(menu, pos, 33095);
    QMenu* media = CMenuManager::InsertSubMenu(menu, pos, CLanguage::Text(83031));
    int mediaPos = 0;
    for (int command : {33100, 33101, 33103, 33105}) Insert808(media, mediaPos, command);
    g_MenuManager.AddKind6ParamConfigItem(menu, pos, device);
    Insert808(menu, pos, 33111);
    Insert808(menu, pos, 33094);
    const auto& isTracked = GetDevTreeHost().isVehicleTracked;
    // Without a host function to ask, the vehicle counts as untracked and the entry reads 83038.
    const bool tracked = isTracked && isTracked(vehicle.GetId());
    CMenuManager::InsertItem(menu, pos, 33113, CLanguage::Text(tracked ? 83039 : 83038));
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

bool CDlgPaneDev::OnMenuCommand(int id) {
    // Stays -1 unless the selection supplies a channel; the commands that need one test for
    // channel >= 0.
    int channel = -1;
    // Holding the shared pointer keeps the vehicle alive through the host calls below, even if the
    // registry lets go of it meanwhile.
    const std::shared_ptr<CVehicleBase> vehicle = GetSelectedVehicle(&channel);
    const int vehicleId = vehicle ? vehicle->GetId() : -1;
    const int groupId = GetSelectedGroupId();
    const int dragStream = g_ConfigLumivoINI.GetDragMainStream();
    const DevTreeHost& host = GetDevTreeHost();
    IMonitorPane* events = HostMonitorPane();
    // The device commands below act on this device, the first that isn't of kind 6; 33159 is the
    // one that looks up the kind 6 device instead. A vehicle with kind 6 devices alone leaves
    // targetId at -1, and those commands do nothing.
    const DevicePtr target = vehicle ? vehicle->FindDeviceNotOfKind6() : nullptr;
    const int targetId = target ? target->GetId() : -1;
    const LocalRecordServices& recorder = GetLocalRecordServices();
    // The windows that take a target: (3, vehicle id), (2, group id) or (1, none).
    const int targetKind = vehicle ? 3 : (groupId != -1 ? 2 : 1);
    // For example, vehicle 7 gives (3, 7), group 12 gives (2, 12), and the root gives (1, 0).
    const int targetValue = vehicle ? vehicleId : (groupId != -1 ? groupId : 0);

    for (const DeviceControl& control : kDeviceControls) {
        if (control.command == id) {
            SendCtrl(control.code, control.parameter);
            return true;
        }
    }
    if (const Window808* w = Find808Window(id)) {
        // The command counts as handled even when no vehicle is selected or the host has no such
        // window; false is returned only for ids that neither the tables nor the switch know.
        if (vehicle && host.open808Window) host.open808Window(w->kind, vehicleId);
        return true;
    }
    switch (id) {
        case 32783:
            if (events == nullptr) break;
            // The widest target comes last: a selected vehicle wins over a group, and with neither
            // the whole fleet is added.
            if (vehicle) {
                events->AddMonitorVehicle(*vehicle, 1, 1, 1);
            } else if (groupId != -1) {
                events->AddMonitorGroup(groupId);
            } else {
                events->AddAllMonitorVehicles();
            }
            break;
        case 32785:
            if (events != nullptr && vehicle) events->RemoveMonitorVehicle(*vehicle);
            break;
        case 32798:
        case 32820:
        case 32926:
            // Only 32798 may go out without a channel, in which case the host gets -1; the other
            // two commands need a channel item.
            if (host.snapshot && vehicle && (id == 32798 || channel >= 0)) host.snapshot(vehicleId, channel);
            break;
        case 32818:
            // The stream comes from the setting that 32877 and 32878 change; the two commands
            // below ask for stream 1 or 0 whatever the setting is.
            OpenPreview(dragStream);
            break;
        case 32874:
            OpenPreview(1);
            break;
        case 32875:
            OpenPreview(0);
            break;
        case 32821:
        case 32931:
            if (!vehicle) break;
            // The order decides: client bit 5 sends every vehicle to callTalkback, then vehicles
            // with feature bit 4 get the setup window, and the rest start voice mode 2 on all
            // channels.
            if (Bit(5)) {
                if (host.callTalkback) host.callTalkback(vehicleId);
            } else if (vehicle->HasFeatureBit4()) {
                if (host.showTalkbackSetup) host.showTalkbackSetup();
            } else if (host.startVoice) {
                host.startVoice(vehicleId, 2, kAllChannels);
            }
            break;
        case 32837:
            if (vehicle) {
                if (host.stopPreview) {
                    // Either stream may be on show for this channel, so both are stopped.
                    host.stopPreview(vehicleId, channel, 1);
                    host.stopPreview(vehicleId, channel, 0);
                }
            }
            break;
        case 32851:
            // Vehicles with feature bit 4 are passed over here, just as the talkback command above
            // doesn't start voice for them; 32868 stops voice for any selected vehicle.
            if (host.stopVoice && vehicle && !vehicle->HasFeatureBit4()) host.stopVoice(vehicleId);
            break;
        case 32868:
            if (host.stopVoice && vehicle) host.stopVoice(vehicleId);
            break;
        case 32869:
            if (host.startVoice && vehicle) host.startVoice(vehicleId, 3, channel >= 0 ? channel : kAllChannels);
            break;
        case 32877:
        case 32878:
            g_ConfigLumivoINI.SetDragMainStream(id == 32877 ? 1 : 0);
            break;
        case 32880:
            if (host.startLocalRecord && vehicle && channel >= 0)
                host.startLocalRecord(MakeLocalRecordKey(vehicleId, channel));
            break;
        case 32882:
            if (!vehicle || channel < 0) break;
            if (recorder.stop) recorder.stop(MakeLocalRecordKey(vehicleId, channel));
            UpdateVehicleItems(*vehicle, vehicle->GetUserMark(), 0);
            break;
        case 32883:
            if (!vehicle) break;
            // The limit is tested once, before the loop.
            if (LocalRecordCount() >= kMaxLocalRecordings) {
                // At the limit the loop over the channels is skipped and a single request, for
                // channel 0, goes to the host instead of the recorder.
                if (host.startLocalRecord) host.startLocalRecord(MakeLocalRecordKey(vehicleId, 0));
                break;
            }
            for (int c = 0; c < vehicle->GetChannelCount(); ++c) {
                if (recorder.start) recorder.start(MakeLocalRecordKey(vehicleId, c));
            }
            break;
        case 32962:
            if (!vehicle) break;
            // Every channel is asked to stop, recording or not: a vehicle with 4 channels gives
            // the keys for channels 0 to 3.
            for (int c = 0; c < vehicle->GetChannelCount(); ++c) {
                if (recorder.stop) recorder.stop(MakeLocalRecordKey(vehicleId, c));
            }
            break;
        case 32886:
            if (!vehicle) break;
            UpdateVehicleItems(*vehicle, 1, 0);
            if (host.vehicleEvent) host.vehicleEvent(vehicleId, channel);
            break;
        case 32898:
        case 33122: {
            // The third value is 2 without a vehicle, whatever the command. With one it tells the
            // commands apart: 33122 on vehicle 7 passes (3, 7, 1) and 32898 passes (3, 7, 0),
            // while either on group 12 passes (2, 12, 2).
            const int third = !vehicle ? 2 : (id == 32898 ? 0 : 1);
            if (Bit(11)) {
                if (host.showDispatchForOnlineVehicles) host.showDispatchForOnlineVehicles();
            } else {
                // The window is shown first and the targets are added to it afterwards. With
                // client bit 11 the selection plays no part.
                if (host.showSpeechWindow) host.showSpeechWindow();
                if (host.addSpeechTargets) host.addSpeechTargets(targetKind, targetValue, third);
            }
            break;
        }
        case 32901:
            if (vehicle && channel >= 0) OpenRecordFolder(vehicleId, channel);
            break;
        case 32903:
            if (targetId != -1 && host.showDeviceInfo) host.showDeviceInfo(targetId);
            break;
        case 32908:
            if (host.openDevUpgrade) host.openDevUpgrade(vehicleId, groupId);
            break;
        case 32915:
        case 32999:
            if (targetId != -1 && host.openParamConfig) host.openParamConfig(targetId, id == 32915 ? 0 : 1);
            break;
        case 33159:
            if (const DevicePtr kind6 = vehicle ? vehicle->FindDeviceOfKind6() : nullptr; kind6 && host.openParamConfig)
                host.openParamConfig(kind6->GetId(), 0);
            break;
        case 32917:
        case 32919:
        case 32920:
            // Both ids are passed on, each -1 when the selection has no such item, so the host
            // decides which one counts. The upgrade, flow statistics, cost and send-file windows
            // get them in the same way.
            if (host.openSmsCommandWindow)
                host.openSmsCommandWindow(id == 32917 ? 0 : (id == 32919 ? 1 : 2), vehicleId, groupId);
            break;
        case 32918:
        case 32921:
            if (vehicle && host.openSmsNumberCommand) host.openSmsNumberCommand(vehicleId, id == 32918 ? 0 : 1);
            break;
        case 32933:
            if (target && host.openGpsIntervalSetup) host.openGpsIntervalSetup(target->GetIdnoText());
            break;
        case 32935:
            if (vehicle && channel >= 0 && host.openMotionDetectArea) host.openMotionDetectArea(vehicleId, channel);
            break;
        case 32949:
            if (host.openFlowStatistics) host.openFlowStatistics(vehicleId, groupId);
            break;
        case 33004:
            if (host.openCostsTotal) host.openCostsTotal(vehicleId, groupId);
            break;
        case 32950:
            if (targetId != -1 && host.openFlowSettings) host.openFlowSettings(targetId);
            break;
        case 32965:
            if (vehicle && host.openPicturePreview) host.openPicturePreview(vehicleId);
            break;
        case 33003:
            if (host.showPortDataWindow) host.showPortDataWindow();
            if (host.addPortDataTargets) host.addPortDataTargets(targetKind, targetValue, 0);
            break;
        case 33013:
            if (host.openSendFile) host.openSendFile(vehicleId, groupId);
            break;
        case 33032:
        case 33034:
            if (targetId != -1 && host.setServiceState) host.setServiceState(targetId, id == 33032 ? 0 : 1);
            break;
        case 33109:
            RollCall();
            break;
        case 33113:
            // The map follows vehicles by vehicle id; a version-2 server numbers devices apart from vehicles.
            if (vehicle) {
                // Tracking is asked for again instead of being taken from the entry's text, so the
                // command toggles the state at the moment of the click.
                if (host.isVehicleTracked && host.isVehicleTracked(vehicleId)) {
                    if (host.removeLiveTrack) host.removeLiveTrack(vehicleId);
                } else if (host.addLiveTrack) {
                    host.addLiveTrack(vehicleId);
                }
            }
            break;
        case 33116:
        case 33117: {
            const int stream = id == 33116 ? 1 : 0;
            // Taken from what BuildChannelMenu found, so an entry offered as "stop" stops even if
            // the host's state has changed since.
            const bool shown = id == 33116 ? m_bMainStreamShown : m_bSubStreamShown;
            if (shown && vehicle) {
                if (host.stopPreview) host.stopPreview(vehicleId, channel, stream);
            } else {
                OpenPreview(stream);
            }
            break;
        }
        case 33119:
            if (vehicle && host.openOfflineTask) host.openOfflineTask(vehicle->GetIdno());
            break;
        case 33139: {
            // Window-modal without a nested loop: the tree keeps following live state behind it.
            auto* list = new CDlgAllDevInfo(this);
            // open() returns at once, so the dialog has to live on the heap and outlast this
            // method; this attribute deletes it when it is closed.
            list->setAttribute(Qt::WA_DeleteOnClose);
            list->Create();
            list->open();
            break;
        }
        case 33140:
            if (groupId != -1) ShowGroupLine(groupId, MainMapHandle());
            break;
        case 33157:
            if (vehicle && host.openTaskQuery) host.openTaskQuery(vehicleId);
            break;
        case 33162:
            if (host.runWifiAreaSetup) host.runWifiAreaSetup();
            break;
        case 33200:
            if (vehicle && host.openDeviceTimeSetup)
                host.openDeviceTimeSetup(QString::fromStdString(vehicle->GetMainDevIdno()));
            break;
        default:
            return false;
    }
    return true;
}

void CDlgPaneDev::OpenRecordFolder(int nVehicleId, int nChannel) {
    const LocalRecordServices& recorder = GetLocalRecordServices();
    if (!recorder.fileName) return;
    const QString file = recorder.fileName(MakeLocalRecordKey(nVehicleId, nChannel));
    // An empty name means that the recorder has no file for the channel, so there is no folder to
    // open.
    if (file.isEmpty()) return;
    // The desktop opens the folder; no command line is built from the file name.
    shell::OpenFolder(QFileInfo(file).absolutePath());
}

int CDlgPaneDev::ControlValue(int code, int parameter, int channel) {
    // The code takes the low 16 bits and a channel or parameter the bits above. Code 9 on channel
    // 2 gives 2 * 65536 + 9 = 131081, and without a channel 98 * 65536 + 9 = 6422537. Code 13 with
    // parameter 1 gives 65549, with parameter 0 just 13. The remaining codes go out bare, so a
    // parameter given to them would be dropped.
    switch (code) {
        case 9:
        case 10:
            return (channel >= 0 ? channel : kAllChannels) << 16 | code;
        case 13:
        case 14:
        case 18:
            return parameter << 16 | code;
        default:
            return code;
    }
}

bool CDlgPaneDev::AskControlPassword(int code, int parameter, int vehicleId, QString& password) {
    const auto& ask = GetDevTreeHost().controlPassword;
    // A host without a password prompt counts as a refusal, so no control can go out unasked. The
    // password comes back through the reference and is meaningful only when this returns true.
    return ask && ask(this, code, parameter, vehicleId, password);
}

void CDlgPaneDev::SendCtrl(int code, int parameter) {
    int channel = -1;
    const std::shared_ptr<CVehicleBase> vehicle = GetSelectedVehicle(&channel);
    // Set even when no vehicle is selected; SendCtrlToVehicle sets it again because it can also be
    // called on its own.
    m_nLastCtrlCode = code;
    if (vehicle) SendCtrlToVehicle(*vehicle, code, parameter, channel);
}

void CDlgPaneDev::SendCtrlToVehicle(const CVehicleBase& vehicle, int code, int parameter, int channel) {
    m_nLastCtrlCode = code;
    QString password;
    // The operator is asked in terms of the vehicle's id, while the control itself is addressed to
    // the IDNO of the vehicle's device that isn't of kind 6.
    if (!AskControlPassword(code, parameter, vehicle.GetId(), password)) return;
    if (const DevicePtr target = vehicle.FindDeviceNotOfKind6())
        SendControl(target->GetIdno(), ControlValue(code, parameter, channel), password);
    // Needed for a vehicle without such a device: SendControl, which otherwise wipes the password,
    // hasn't run then.
    password.fill(u'\0');
}

void CDlgPaneDev::ClearAlarmWithPassword(const CVehicleBase* vehicle) {
    if (vehicle == nullptr) return;
    QString password;
    if (!AskControlPassword(18, 0, vehicle->GetId(), password)) return;
    // The bare 18 is what ControlValue gives for code 18 with parameter 0. Unlike
    // SendCtrlToVehicle, this goes to the main device, of whatever kind, and leaves
    // m_nLastCtrlCode alone.
    SendControl(vehicle->GetMainDevIdno(), 18, password);
}

void CDlgPaneDev::ShowGroupLine(int groupId, HWND map) {
    CLineInfo* line = CMenuManager::FindGroupLine(groupId);
    if (line == nullptr || map == nullptr) return;
    // Loading is tested first, so a line that isn't loaded yet brings up the message and never
    // touches the map. After that, a line that already has its marker is only selected, and one
    // without is drawn.
    if (!line->IsLoaded()) {
        ShowMsgTipById(kLineNotLoadedText, MsgTipOk);
    } else if (line->HasMapMarker()) {
        line->SelectOnMap(map);
    } else {
        line->ShowOnMap(map, QStringLiteral("008000"), QString());
    }
}

void CDlgPaneDev::RollCall() {
    const std::shared_ptr<CVehicleBase> vehicle = GetSelectedVehicle(nullptr);
    if (!vehicle) return;
    // The library is given its language path and the vehicle registry before the call that names
    // the device. The text pointers come from temporaries and are valid only during each call,
    // whereas the registry is a global and its address stays good.
    Dll_SetLangPath(g_LangMgr.GetPluginLangPath(QStringLiteral("808")).toStdWString().c_str());
    VP808_Msg(kRollCallMessage, 1, &g_VehicleBaseMgr);
    DLL808_CallName(vehicle->GetMainDevIdno().c_str());
    ApplySelection();
}
