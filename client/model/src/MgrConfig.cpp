/*
 * Works out the client's folders and starts the configuration objects that read from them.
 * Construction sets the application and root folders. Init with any flag but 1 then prepares the
 * settings and languages under the root, while flag 1 moves to a folder for the logged-in user, so
 * g_LoginSvrInfo must already hold the login by then.
 */
#include "model/MgrConfig.h"

#include "foundation/ConfigLumivoINI.h"
#include "foundation/ConfigSystemName.h"
#include "foundation/LangMgr.h"
#include "foundation/MgrLogo.h"
#include "model/LoginSvrInfo.h"
#include "platform/Paths.h"

CMgrConfig g_MgrConfig;

namespace {

// Paths here are joined by plain concatenation, hence the closing slash: "C:\app" becomes
// "C:/app/". An empty folder stays empty instead of turning into "/", the root of the file system.
QString WithSlash(QString folder) {
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

void MakeFolder(const QString& folder) {
    platform::EnsureFolder(folder.toStdString());
}

}  // namespace

CMgrConfig::CMgrConfig() {
    SetFolders(QString::fromStdString(platform::ModuleFolder()),
               QString::fromStdString(platform::AppDataFolder()) + QStringLiteral("orvane"));
}

void CMgrConfig::SetFolders(const QString& appDir, const QString& rootDir) {
    m_appDir = WithSlash(appDir);
    m_rootDir = WithSlash(rootDir);
    // Until InitUser runs, the user folder is the root itself, and clearing the rest keeps no path
    // from an earlier user.
    m_userDir = m_rootDir;
    m_previewDir.clear();
    m_alarmActionDir.clear();
    m_alarmWavDir.clear();
    m_devUserInfoDir.clear();
    m_pollGroupDir.clear();
    m_markerPictureDir.clear();
    m_userFolderName.clear();
}

QString CMgrConfig::UserFolderName(const QString& user, const QString& server) {
    // The server is part of the name, so the same user on two servers gets two folders.
    std::string joined = (user + QLatin1Char('_') + server).toStdString();
    return QString::fromStdString(platform::SafeNameComponent(joined));
}

void CMgrConfig::Init(int nFlag) {
    if (nFlag == 1) {
        InitUser(g_LoginSvrInfo.GetUserName(), g_LoginSvrInfo.GetServerAddress());
        return;
    }
    MakeFolder(m_userDir);
    g_ConfigLumivoINI.Init(m_rootDir, m_appDir);
    g_LangMgr.Init(m_rootDir, m_appDir);
}

void CMgrConfig::InitUser(const QString& user, const QString& server) {
    m_userFolderName = UserFolderName(user, server);
    m_userDir = m_rootDir + m_userFolderName + QLatin1Char('/');
    MakeFolder(m_userDir);
    g_MgrLogo.Init(m_userDir);
    g_ConfigSystemName.Init(m_userDir, m_appDir);
    m_pollGroupDir = m_userDir + QStringLiteral("VideoPollGroup/");
    MakeFolder(m_pollGroupDir);
    m_previewDir = m_userDir + QStringLiteral("Preview/");
    MakeFolder(m_previewDir);
    m_devUserInfoDir = m_userDir + QStringLiteral("DevUserInfo/");
    MakeFolder(m_devUserInfoDir);
    m_alarmActionDir = m_userDir + QStringLiteral("AlarmAction/");
    MakeFolder(m_alarmActionDir);
    m_markerPictureDir = m_userDir;
    // Lies under the application folder, so it is shared by all users, and it is not created here.
    m_alarmWavDir = m_appDir + QStringLiteral("AlarmWav/");
}
