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
    m_services.isRecording = [](int, int, int) { return false; };
    m_services.startRecord = [](int v, int c, int s) { Log().started.emplace_back(v, c, s); };
    m_services.stopRecord = [](int v, int c, int s) { Log().stopped.emplace_back(v, c, s); };
    m_services.playSound = [](const QString& file, HWND) { Log().played.push_back(file); };
    m_services.closeSound = [] { ++Log().nSoundCloses; };
    Apply();
}

ScopedServices::~ScopedServices() {
    SetKestovaServices(KestovaServices{});
}

void ScopedServices::Apply() {
    SetKestovaServices(m_services);
}

ScopedFolders::ScopedFolders() : m_appDir(g_MgrConfig.GetAppDir()), m_rootDir(g_MgrConfig.GetRootDir()) {
    const QString root = QString::fromStdString(m_dir.Folder());
    g_MgrConfig.SetFolders(root + QStringLiteral("app/"), root + QStringLiteral("data/"));
}

ScopedFolders::~ScopedFolders() {
    g_MgrConfig.SetFolders(m_appDir, m_rootDir);
}

}  // namespace shelltest
