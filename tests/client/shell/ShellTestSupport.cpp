#include "ShellTestSupport.h"

#include <QCoreApplication>

#include "controls/ControlsEnv.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "model/MgrConfig.h"

namespace shelltest {

void PrepareEnvironment() {
    static bool done = false;
    if (done) return;
    done = true;
    controls::InstallControls();
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    controls::SetLangSource({});
    const QString skin = QCoreApplication::applicationDirPath() + QStringLiteral("/Theme/Default/");
    controls::SetSkinFolder(skin);
    g_UIManager.InitWithStyle(skin, 1);
    CLayoutMgr::SetPrivilegeTest([](int) { return true; });
}

QString English(int id) {
    return CLanguage::Text(static_cast<uint32_t>(id));
}

ServiceLog& Log() {
    static ServiceLog log;
    return log;
}

ScopedServices::ScopedServices() {
    Log() = ServiceLog{};
    m_services.logoutDirSvr = [] {
        ++Log().nLogouts;
        return 0;
    };
    m_services.regLoginMsg = [](void* user, LoginMsgCallback callback) {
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
    m_recorder.state = [](const LocalRecordKey&) { return LocalRecordState::None; };
    m_recorder.start = [](const LocalRecordKey& k) { Log().started.emplace_back(k.vehicleId, k.channel, k.stream); };
    m_recorder.stop = [](const LocalRecordKey& k) { Log().stopped.emplace_back(k.vehicleId, k.channel, k.stream); };
    m_recorder.count = [] { return Log().nRecordings; };
    m_tree = QuietDevTreeServices();
    Apply();
}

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
int OpenHandle(void** handle) {
    *handle = &g_handle;
    return 0;
}
int NoCall(void*) {
    return 0;
}
}  // namespace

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

ScopedFolders::ScopedFolders() : m_appDir(g_MgrConfig.GetAppDir()), m_rootDir(g_MgrConfig.GetRootDir()) {
    const QString root = QString::fromStdString(m_dir.Folder());
    g_MgrConfig.SetFolders(root + QStringLiteral("app/"), root + QStringLiteral("data/"));
}

ScopedFolders::~ScopedFolders() {
    g_MgrConfig.SetFolders(m_appDir, m_rootDir);
}

}  // namespace shelltest
