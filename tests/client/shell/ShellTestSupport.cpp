/*
 * Puts the process-wide state that the shell's GUI tests run on into a known condition and brings
 * it back afterwards. PrepareEnvironment does the lasting part once; the Scoped classes each swap
 * one piece of global state in the constructor and reset it in the destructor. The service doubles
 * hold no state of their own and write into the single Log(). Modal windows block their caller, so
 * ModalCloser and CloseQueuedModal work from timers, which the modal window's own event loop keeps
 * running. The rest builds model objects and drives or reads menus, buttons and headings.
 */
#include "ShellTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "controls/ControlsEnv.h"
#include "devtree/DevTreeFill.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "foundation/FileUtil.h"
#include "foundation/LogWriter.h"
#include "model/DevMDVR.h"
#include "model/MgrConfig.h"
#include "model/UserPrivilegeManger.h"
#include "platform/Profile.h"
#include "platform/ui/DlgItem.h"

namespace {

// After each test the event loop runs what the test left queued for it. A modal window that opens from there is
// closed and fails the test that left it, instead of opening inside a later test's wait and blocking it.
class QueuedModalCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        if (QCoreApplication::instance() == nullptr) return;
        // Has to exist before the events run: a modal window opened in processEvents holds that
        // call until the closer's timer ends it.
        const shelltest::ModalCloser closer;
        // Several passes, because an event handled in one may queue another.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        for (const QString& name : closer.opened) ADD_FAILURE() << "left a modal window queued: " << name.toStdString();
    }
};

// The comma expression exists to run Append during static initialisation, before main. The
// listener list owns the object. End events reach listeners in reverse order, so this one adds its
// failure before the default printer reports the test.
[[maybe_unused]] const bool g_queuedModalCheck =
    (testing::UnitTest::GetInstance()->listeners().Append(new QueuedModalCheck), true);

}  // namespace

namespace shelltest {

void PrepareEnvironment() {
    static bool done = false;
    if (done) return;
    done = true;
    controls::InstallControls();
    // The language file is read from the source tree, while the skin below is looked up beside the
    // test program.
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    controls::SetLangSource({});
    const QString skin = QCoreApplication::applicationDirPath() + QStringLiteral("/Theme/Default/");
    controls::SetSkinFolder(skin);
    g_UIManager.InitWithStyle(skin, 1);
    CLayoutMgr::SetPrivilegeTest([](int) { return true; });
    GrantAllPrivileges();
    // Which body runs is settled at link time, by the wiring source the test program is built
    // with.
    WireForTests();
}

QString English(int id) {
    return CLanguage::Text(static_cast<uint32_t>(id));
}

ScopedChinese::ScopedChinese() : m_previous(CLanguage::GetInstance()->GetLangFile()) {
    // EXPECT rather than ASSERT, which cannot be used in a constructor: if the file does not load,
    // the test fails but goes on, and the destructor still restores the language.
    EXPECT_EQ(CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/chinese")), 1);
}

ScopedChinese::~ScopedChinese() {
    // Without a file before, the built-in texts answered: they are the English file's.
    CLanguage::GetInstance()->SetLangFile(
        m_previous.isEmpty() ? QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english") : m_previous);
}

ServiceLog& Log() {
    static ServiceLog log;
    return log;
}

// Clears what an earlier scope logged, then fills three tables of doubles and installs them.
// Assigning to the existing log keeps references from Log() valid.
ScopedServices::ScopedServices() {
    Log() = ServiceLog{};
    m_services.logoutDirSvr = [] {
        ++Log().nLogouts;
        return 0;
    };
    m_services.regLoginMsg = [](void* user, LoginMsgCallback callback) {
        // Only whether a callback was given is kept, so registering and then passing null reads as
        // (user, true), (user, false).
        Log().loginRegistrations.emplace_back(user, callback != nullptr);
        return 0;
    };
    m_services.mcRegMsgCB = [](void* user, CmdResultCallback callback) {
        Log().resultRegistrations.emplace_back(user, callback != nullptr);
        return 0;
    };
    m_services.mcReleaseMsg = [](CmdResultMsg* msg) {
        Log().released.push_back(msg);
        return 0;
    };
    m_services.playSound = [](const QString& file, HWND) { Log().played.push_back(file); };
    m_services.closeSound = [] { ++Log().nSoundCloses; };
    // Start and stop calls are logged but do not alter this answer, nor nRecordings, which a test
    // sets itself.
    m_recorder.state = [](const LocalRecordKey&) { return LocalRecordState::None; };
    m_recorder.start = [](const LocalRecordKey& k) { Log().started.emplace_back(k.vehicleId, k.channel, k.stream); };
    m_recorder.stop = [](const LocalRecordKey& k) { Log().stopped.emplace_back(k.vehicleId, k.channel, k.stream); };
    m_recorder.count = [] { return Log().nRecordings; };
    m_tree = QuietDevTreeServices();
    Apply();
}

// Installs default-constructed tables, not the ones found at construction; after a nested scope
// ends, the outer one needs Apply() to be in force again.
ScopedServices::~ScopedServices() {
    SetKestovaServices(KestovaServices{});
    SetLocalRecordServices(LocalRecordServices{});
    SetDevTreeServices(DevTreeServices{});
}

void ScopedServices::Apply() {
    SetKestovaServices(m_services);
    SetLocalRecordServices(m_recorder);
    SetDevTreeServices(m_tree);
}

namespace {
// The device tree's library calls: a status channel and downloads that exist and report nothing.
int g_handle = 0;
// Each open hands out the same non-null address of a static, so callers see a handle and the close
// calls have nothing to free.
int OpenHandle(void** handle) {
    *handle = &g_handle;
    return 0;
}
int NoCall(void*) {
    return 0;
}
}  // namespace

// Only builds the table; the caller installs it. Apart from noting that a device-change callback
// was set, the callbacks are dropped, so no status, position or download result arrives unless a
// test replaces a member.
DevTreeServices QuietDevTreeServices() {
    DevTreeServices s;
    s.devDeviceChangeCB = [](void* user, DeviceChangeCallback cb) {
        Log().deviceChangeRegistrations.emplace_back(user, cb != nullptr);
        return 0;
    };
    s.devOpenDevDownEx = &OpenHandle;
    s.devSetCharEx = [](void*, int) { return 0; };
    s.devRegDevDownCBEx = [](void*, void*, DownCallback) { return 0; };
    s.devStartDevDownEx = [](void*, int, int) {
        ++Log().nDeviceDownloads;
        return 0;
    };
    s.devStopDevDownEx = &NoCall;
    s.devCloseDevDownEx = &NoCall;
    s.vsOpenVehiStatus = &OpenHandle;
    s.vsSetStatusCB = [](void*, void*, VehiStatusCallback) { return 0; };
    // Logs how many devices were passed, not which.
    s.vsSetStatusDevice = [](void*, const char(*)[32], int count) {
        Log().statusDeviceCounts.push_back(count);
        return 0;
    };
    s.vsStartVSChan = &NoCall;
    s.vsStopVSChan = &NoCall;
    s.vsCloseVehiStatus = &NoCall;
    s.vrOpenVehiRun = &OpenHandle;
    s.vrSetRunningCB = [](void*, void*, VehiRunCallback) { return 0; };
    s.vrAddDevice = [](void*, int key, const char*) {
        Log().runningAdds.push_back(key);
        return 0;
    };
    s.vrDelDevice = [](void*, int) { return 0; };
    s.vrStartVRChan = &NoCall;
    s.vrStopVRChan = &NoCall;
    s.vrCloseVehiRun = &NoCall;
    return s;
}

ScopedAppDir::ScopedAppDir(const std::string& folder) : m_saved(GetAppDir()) {
    SetAppDirForTesting(QString::fromStdString(folder));
}

ScopedAppDir::~ScopedAppDir() {
    // The folder goes back before the writer is dropped, so a writer made after the release finds
    // the restored folder.
    SetAppDirForTesting(m_saved);
    CLogWriter::ReleaseInstance();
}

ScopedConfig::ScopedConfig() {
    if (!g_ConfigLumivoINI.GetConfigPath().isEmpty()) {
        // Init takes folders while the getters give file paths, so the file name is cut off and
        // the slash kept: "/a/b/config.ini" less 10 characters is "/a/b/". If no path was set
        // before, both saved folders stay empty.
        m_savedData = g_ConfigLumivoINI.GetConfigPath().chopped(static_cast<int>(strlen("config.ini")));
        m_savedApp = g_ConfigLumivoINI.GetAppPath().chopped(static_cast<int>(strlen("app.ini")));
    }
    g_ConfigLumivoINI.Init(Folder(), Folder());
}

ScopedConfig::~ScopedConfig() {
    // Runs before the members are destroyed, so the settings point elsewhere by the time m_dir
    // goes.
    g_ConfigLumivoINI.Init(m_savedData, m_savedApp);
}

void ScopedConfig::WriteInt(const char* section, const char* key, int value) {
    platform::ProfileWriteInt(g_ConfigLumivoINI.GetConfigPath().toStdString(), section, key, value);
}

std::string MenuText(QMenu* menu) {
    std::string text;
    for (QAction* action : menu->actions()) {
        if (!text.empty()) text += ' ';
        if (action->isSeparator()) {
            text += '|';
        } else if (action->menu() != nullptr) {
            // A sub-menu entry shows its caption in place of an id, and no "*" even if checked.
            text += action->text().toStdString() + '(' + MenuText(action->menu()) + ')';
        } else {
            text += std::to_string(action->data().toInt());
            if (action->isChecked()) text += '*';
        }
    }
    return text;
}

void ClickDlgButton(QWidget* dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(dialog, id));
    // ASSERT leaves this function only; the calling test carries on. An id that belongs to
    // something other than a button counts as missing too.
    ASSERT_NE(button, nullptr) << id;
    // Runs the click handlers before returning. If one opens a modal window, the call lasts until
    // that closes, so a ModalCloser must be alive by then. A disabled button ignores it.
    button->click();
}

void ClickHeading(QTableView* list, int column) {
    QHeaderView* header = list->horizontalHeader();
    // The position already allows for scrolling: a section starting at 120 is clicked at 125. One
    // under 6 px wide would pass the click to its neighbour.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

std::vector<int> MenuIds(QMenu* menu) {
    std::vector<int> ids;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        if (action->menu() != nullptr) {
            const std::vector<int> sub = MenuIds(action->menu());
            // The sub-menu's ids take the place of its own entry, whose id is left out: 1, a
            // sub-menu of 2 and 3, then 4 gives 1, 2, 3, 4.
            ids.insert(ids.end(), sub.begin(), sub.end());
        } else {
            ids.push_back(action->data().toInt());
        }
    }
    return ids;
}

void GrantAllPrivileges() {
    g_UserPrivilegeManger.SetPrivileges(model::PrivilegeRecord{});
}

ScopedPrivileges::ScopedPrivileges(const std::vector<int>& ids) {
    model::PrivilegeRecord record;
    record.SetI32(model::PrivilegeRecord::kRestriction, 1);
    std::string list;
    // Each id is followed by a comma, the last included: {3, 17} becomes "3,17,". An empty vector
    // gives an empty list with the restriction still on.
    for (int id : ids) list += std::to_string(id) + ',';
    record.SetText(model::PrivilegeRecord::kIds, model::PrivilegeRecord::kIdsSize, list);
    g_UserPrivilegeManger.SetPrivileges(record);
}

ScopedPrivileges::~ScopedPrivileges() {
    // Goes to every privilege, not to the set held before, so an outer ScopedPrivileges does not
    // come back after a nested one.
    GrantAllPrivileges();
}

DevicePtr MakeDevice(const DeviceSpec& spec) {
    model::DevListDevice record;
    record.SetI32(model::dev::kId, spec.id);
    record.SetText(model::dev::kIdno, model::dev::kIdnoSize, spec.idno);
    record.SetText(model::dev::kVehicleIdno, model::dev::kVehicleIdnoSize, spec.vehicleIdno);
    record.SetI32(model::dev::kDevType, spec.devType);
    record.SetText(model::dev::kChannelList, model::dev::kListSize, spec.channels);
    record.SetU32(model::dev::kFeatureWord, spec.features);
    record.SetU8(model::dev::kMainFlag, spec.main ? 1 : 0);
    record.SetU8(model::dev::kKind, spec.kind);
    record.SetU8(model::dev::kSubType, spec.subType);
    record.SetI32(model::dev::kOnline, spec.online ? 1 : 0);
    auto device = std::make_shared<CDevMDVR>();
    device->SetDevInfo(record);
    if (spec.state256) device->SetStatePair(256, 0);
    return device;
}

VehiclePtr MakeVehicle(int32_t id, const std::string& idno, int channels, const DeviceList& devices,
                       const std::string& name) {
    model::DevListVehicle record;
    record.SetI32(model::veh::kId, id);
    record.SetText(model::veh::kIdno, model::veh::kIdnoSize, idno);
    record.SetText(model::veh::kName, model::veh::kNameSize, name.empty() ? idno : name);
    record.SetI32(model::veh::kDevType, 1);
    // The record holds the count in one byte, so channels must stay within 0 to 255; 256 would be
    // stored as 0.
    record.SetU8(model::veh::kChannelCount, static_cast<uint8_t>(channels));
    record.SetU8(model::veh::kIconType, 1);  // a bus: the tree's vehicle pictures
    auto vehicle = std::make_shared<CVehicleBase>();
    vehicle->SetInfo(record);
    vehicle->SetIdno(idno);
    for (const DevicePtr& device : devices) vehicle->AdoptDevice(device);
    return vehicle;
}

ModalCloser::ModalCloser(std::function<void(QWidget* modal)> onOpen) {
    // The lambda uses this, which is sound because the connection ends with its sender m_poll, a
    // member of the same object.
    QObject::connect(&m_poll, &QTimer::timeout, [this, onOpen = std::move(onOpen)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        // The window is used again below, so onOpen may fill in or click things but must not
        // delete it.
        if (onOpen) onOpen(modal);
        // Recorded at each poll that finds a modal window, so one that refuses to close is listed
        // again each time.
        opened << modal->objectName();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    // An interval of 0 fires whenever the running event loop is idle, the nested loop of a modal
    // window included.
    m_poll.start(0);
}

bool WaitTreeWhole(const CTreeCtrl* tree) {
    return QTest::qWaitFor([tree] { return !CDevTreeFill::IsFilling(tree); }, 10000);
}

bool ModalCloser::WaitFor(int count) const {
    // Counts from construction, not from this call: after one window was closed, waiting for the
    // next takes a count of 2.
    return QTest::qWaitFor([this, count] { return opened.size() >= count; }, 10000);
}

ScopedFolders::ScopedFolders() : m_appDir(g_MgrConfig.GetAppDir()), m_rootDir(g_MgrConfig.GetRootDir()) {
    const QString root = QString::fromStdString(m_dir.Folder());
    // The names are joined without a separator, so Folder() has to end in a slash; "/tmp/x" would
    // give "/tmp/xapp/".
    g_MgrConfig.SetFolders(root + QStringLiteral("app/"), root + QStringLiteral("data/"));
}

ScopedFolders::~ScopedFolders() {
    g_MgrConfig.SetFolders(m_appDir, m_rootDir);
}

QString CloseQueuedModal(const char* className, int timeoutMs) {
    QString title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A non-null title means one window was already handled, so a second is left open.
        // Subclasses of className match as well; modal windows of other classes are not touched.
        if (modal == nullptr || !modal->inherits(className) || !title.isNull()) return;
        // Null is the sign for "none yet", so a window without a title yields an empty but
        // non-null string; otherwise the wait would run to its end and report that none came.
        title = modal->windowTitle().isNull() ? QStringLiteral("") : modal->windowTitle();
        modal->close();
    });
    poll.start(10);
    // Counts rounds of 10 ms, not elapsed time: 5000 means up to 500 rounds, which can take longer
    // when handlers are slow.
    for (int waited = 0; title.isNull() && waited < timeoutMs; waited += 10) QTest::qWait(10);
    return title;
}

}  // namespace shelltest
