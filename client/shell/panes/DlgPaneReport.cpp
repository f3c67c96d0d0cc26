/*
 * Hosts a report plug-in inside the pane. ShowPage loads the library, gives it language, address
 * and session, opens its window as a child of the pane, fits it and then sends the device list. In
 * the other direction the plug-in reports changed records and tasks by window messages, which
 * update the global stores, refresh the device tree and add events to the event pane. The members
 * m_pPlugin and m_hPlugin tie these steps together, so methods that can run without a plug-in test
 * them first.
 */
#include "panes/DlgPaneReport.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>

#include <array>
#include <cstring>
#include <vector>

#include "controls/Drawing.h"
#include "devtree/DevCtrlMgr.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/FileUtil.h"
#include "foundation/LangMgr.h"
#include "foundation/LogWriter.h"
#include "foundation/PluginHttpEntity.h"
#include "foundation/StringUtil.h"
#include "foundation/VersionsMgr.h"
#include "frame/KestovaDlg.h"
#include "linkara/linkara.h"
#include "model/LineInfo.h"
#include "model/LineStore.h"
#include "model/LoginSvrInfo.h"
#include "model/QueryRecordStore.h"
#include "model/RecordStore.h"
#include "model/SvrVersion.h"
#include "model/UserMapConfig.h"
#include "model/UserPrivilegeManger.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "panes/ReportPage.h"
#include "platform/DynLib.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "plugins/PluginReportEntity.h"
#include "services/VersionForKEMB.h"

namespace {

constexpr size_t kTaskLineRecord = 640;  // the 168-byte line record inside a 1080-byte task record
// The line record ends at byte 640 + 168 = 808 of 1080, so the span OnReportTask cuts out stays
// inside the task record.
static_assert(kTaskLineRecord + model::kLineRecordSize <= model::kQueryRecordSize);
constexpr int kReportSessionBytes = 64;
constexpr int kDirSvrBytes = 256;

// One set of replaceable functions for the whole program, created at first use. An empty entry
// means the Linkara function is called instead.
ReportPaneServices& InstalledReportPaneServices() {
    static ReportPaneServices services;
    return services;
}

QString ReadReportSession() {
    std::array<char, kReportSessionBytes> session{};
    const auto read =
        InstalledReportPaneServices().getSession ? InstalledReportPaneServices().getSession : &LINKARA_GetSession;
    // A non-zero result is a failure and gives an empty session. The buffer starts zeroed, so an
    // untouched one reads as empty text.
    if (read(session.data(), kReportSessionBytes) != 0) return {};
    return AnsiToQString(session.data());
}

QString ReadDirSession() {
    std::array<char, kDirSvrBytes> addr{};
    std::array<char, kDirSvrBytes> session{};
    unsigned short port = 0;
    const auto read =
        InstalledReportPaneServices().getDirSvr ? InstalledReportPaneServices().getDirSvr : &LINKARA_GetDirSvr;
    // The call delivers address, port and session together; only the session is needed here, but
    // the other buffers have to be supplied.
    if (read(addr.data(), kDirSvrBytes, &port, session.data(), kDirSvrBytes) != 0) return {};
    return AnsiToQString(session.data());
}

// The current language's file name ("english"): the last part of any plug-in language path.
QString LanguageFileName() {
    return QFileInfo(g_LangMgr.GetPluginLangPath(QString())).fileName();
}

}  // namespace

void SetReportPaneServices(ReportPaneServices services) {
    InstalledReportPaneServices() = services;
}

CDlgPaneReport::CDlgPaneReport(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_REPORT", parent) {
    m_pPlaceholder = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pPlaceholder, kIdPlaceholder);
    m_pPlaceholder->hide();
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_REPORT_RECORD, [this](WPARAM w, LPARAM l) { return OnReportRecord(w, l); });
    target->SetHandler(WM_REPORT_TASK, [this](WPARAM w, LPARAM l) { return OnReportTask(w, l); });
}

// The plug-in's window is a child of the pane and goes with it; the plug-in's close is not called.
CDlgPaneReport::~CDlgPaneReport() = default;

void CDlgPaneReport::PaintBackground(QPainter& painter) {
    FillWindowRect(&painter, this, RGB(255, 255, 255));
}

void CDlgPaneReport::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    FitPlugin();
}

// The device list goes last because SetDevList needs the window handle that LoadPlugin obtains.
void CDlgPaneReport::ShowPage(const QString& fileName) {
    m_fileName = fileName;
    if (LoadPlugin(fileName)) FitPlugin();
    if (m_pPlugin) SendDevList();
}

// Loads the plug-in and configures it in a fixed order: name, language path, address, window, then
// the shared data. False means that the name was refused, the file is absent or the library did
// not load.
bool CDlgPaneReport::LoadPlugin(const QString& fileName) {
    // The name comes from plugin.ini: one plain file beside the program, nothing else.
    if (!report::IsSafePluginFile(fileName)) return false;
    const QString path = GetAppDir() + fileName;
    // The check uses the platform's own library name for the path, as the configured name may
    // differ from the file on disk.
    if (!QFileInfo::exists(QString::fromStdString(platform::MapLibraryName(path.toStdString())))) return false;
    m_pPlugin = std::make_unique<CPluginReportEntity>();
    if (m_pPlugin->Load(path) != 0) {
        // Dropping the object after a failed load keeps the rule the other methods rely on: a
        // non-null m_pPlugin is a loaded one.
        m_pPlugin.reset();
        return false;
    }
    m_pPlugin->SetName(fileName);
    m_pPlugin->Initialize();
    // The language path is built from the plug-in's name, so SetName has to come before it.
    m_pPlugin->SetLangPath(report::MakeLangPath(GetAppDir(), m_pPlugin->GetName(), LanguageFileName()));

    report::AddressInput input;
    input.bWebGis = g_VersionsMgr.IsClientBit10() != 0;
    input.bVersion2 = g_SvrVersion.IsVersion2();
    // Client bit 10 chooses the source of the address: the configured web GIS address with the
    // directory server's session, or the login server's web address with the report session and
    // the language.
    if (input.bWebGis) {
        input.webGis = g_ConfigLumivoINI.GetWebGIS();
        input.session = ReadDirSession();
    } else {
        input.webUrl = g_LoginSvrInfo.GetWebUrl();
        input.session = ReadReportSession();
        input.language = LanguageFileName();
    }
    const report::Address address = report::MakeAddress(input);
    m_url = address.url;
    if (!input.bWebGis) {
        // The session is masked before the address goes into the log.
        if (CLogWriter* log = CLogWriter::GetInstance())
            log->Print(2, QStringLiteral("mrg-url=") + report::MaskSession(address.url, input.session));
    }
    m_pPlugin->SetURL(address.url, address.kind);
    // The pane becomes the parent window; the handle received here is what FitPlugin and
    // SendDevList use later.
    m_pPlugin->OpenHandle(platform::ui::HwndOf(this), &m_hPlugin);

    if (g_UserMapConfig.IsValid()) {
        // The plug-in gets a pointer to a local copy that is gone after this block, so it may read
        // it only during the call.
        model::UserMapConfigRecord config = g_UserMapConfig.GetRecord();
        m_pPlugin->Msg(kMsgMapConfig, 1, &config);
    }
    if (g_VersionForKEMB.IsEnabled()) {
        // These are addresses of the program's live objects, not copies. The array size has to
        // match the list: with a size left too large, the spare entries would send code 0 with a
        // null object.
        const std::array<std::pair<int, void*>, 6> objects = {{{kMsgDevices, &g_VMgrDevice},
                                                               {kMsgLineStore, &g_LineStore},
                                                               {kMsgTaskStore, &g_QueryRecordStore},
                                                               {kMsgRecordStore, &g_RecordStore},
                                                               {kMsgPrivileges, &g_UserPrivilegeManger},
                                                               {kMsgLineService, &g_PluginHttpEntity}}};
        for (const auto& [code, object] : objects) m_pPlugin->Msg(code, 1, object);
    }
    return true;
}

void CDlgPaneReport::FitPlugin() {
    // Resize events can arrive before a plug-in is loaded or has a window; there is nothing to fit
    // then.
    if (m_pPlaceholder == nullptr || m_hPlugin == nullptr || !m_pPlugin) return;
    m_pPlaceholder->setGeometry(rect());
    m_pPlugin->MoveWnd(m_hPlugin);
}

// Builds the device list as one block of fixed-size records. The walk appends a record per vehicle
// from a copied vehicle list, and its closing callback hands the block to the plug-in. The raw
// flag is read once, so all records of a list have the same form.
void CDlgPaneReport::SendDevList() {
    const bool raw = g_VersionsMgr.IsClientBit4() != 0;
    std::vector<std::shared_ptr<CVehicleBase>> vehicles = g_VehicleBaseMgr.CopyVehicleList();
    m_devList.clear();
    // The space must be reserved before the vehicle list is moved into the walk, which leaves no
    // size to count here.
    m_devList.reserve(vehicles.size() * model::kDevListVehicleSize);
    m_devListWalk.Start(
        std::move(vehicles),
        [this, raw](const CVehicleBase& vehicle) { report::AppendDevListRecord(vehicle, raw, m_devList); },
        [this](bool) {
            // The plug-in copies what it keeps: the list goes when the call returns.
            const std::vector<uint8_t> list = std::move(m_devList);
            m_devList = {};
            // Three records of kDevListVehicleSize bytes give a count of 3; an empty list is sent
            // as a null pointer with count 0. The plug-in is tested again because this runs when
            // the walk ends.
            const int count = static_cast<int>(list.size() / model::kDevListVehicleSize);
            if (m_pPlugin) m_pPlugin->SetDevList(m_hPlugin, list.empty() ? nullptr : list.data(), count);
        });
}

// Passes an alarm record on under the code kMsgAlarm; without a plug-in it is dropped.
void CDlgPaneReport::SendPluginMsg(void* record, int subType) {
    if (m_pPlugin) m_pPlugin->Msg(kMsgAlarm, subType, record);
}

// Brings the views in line after the plug-in changed data. A missing main window skips only the
// tree. The rebuild of all device controls is requested for task changes, not for single records.
void CDlgPaneReport::RefreshDevices(bool bRebuildAll) {
    g_VersionForKEMB.RefreshVehicleMaps();
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    if (CDlgPaneDev* tree = main ? main->GetPaneDev() : nullptr) tree->ReloadDevices();
    if (bRebuildAll) g_DevCtrlMgr.RebuildAll();
}

// With wParam 1, lParam is the address of a record to store; otherwise it is the id of the record
// to remove. A null address stores nothing, but the refresh still runs.
LRESULT CDlgPaneReport::OnReportRecord(WPARAM wParam, LPARAM lParam) {
    if (wParam == 1) {
        if (lParam != 0) {
            model::VariantRecord record;
            // Copying the bytes at once means that the sender's memory is not needed after the
            // message.
            std::memcpy(record.bytes.data(), reinterpret_cast<const void*>(lParam), model::kVariantRecordSize);
            // The store keeps the first record of a name: a record of a stored id replaces it.
            g_RecordStore.Remove(record.Id());
            g_RecordStore.Update(record);
        }
    } else {
        g_RecordStore.Remove(static_cast<int32_t>(lParam));
    }
    RefreshDevices(false);
    return 0;
}

// The state decides how much is done: -2 only adds the event, -1 also refreshes the devices, and
// other values update the task's line as well. A task that is not in the store leaves the lines
// alone.
LRESULT CDlgPaneReport::OnReportTask(WPARAM wParam, LPARAM lParam) {
    const auto taskId = static_cast<int32_t>(wParam);
    const auto state = static_cast<int>(lParam);
    if (state != -2) {
        RefreshDevices(true);
        if (state != -1) {
            if (const model::QueryRecord* task = g_QueryRecordStore.FindById(taskId)) {
                // The store owns the found task, so the line is updated from a copy that does not
                // depend on the store's entry.
                const model::QueryRecord copy = *task;
                g_LineStore.UpdateLine(std::span<const uint8_t>(copy.data() + kTaskLineRecord, model::kLineRecordSize));
            }
        }
    }
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    if (CDlgPaneEvent* events = main ? main->GetPaneEvent() : nullptr) events->AddReportTaskEvent(taskId, state);
    return 0;
}
