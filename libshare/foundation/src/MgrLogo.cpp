/*
 * Chooses the logo image to show: the user's own, then the skin's, then the one fetched from the
 * server. GetLogoPath makes the choice anew at each call and keeps the kind in m_nKind. Init must
 * have set the folder and file names before that.
 */
#include "foundation/MgrLogo.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/PathManager.h"
#include "foundation/ServerWebUrl.h"
#include "platform/Profile.h"

CMgrLogo g_MgrLogo;

namespace {

bool Exists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString SkinLogoIni() {
    return g_PathManager.GetLogoFolder() + QStringLiteral("logo.ini");
}

}  // namespace

void CMgrLogo::Init(const QString& userFolder) {
    QString folder = userFolder;
    while (folder.endsWith('/') || folder.endsWith('\\')) folder.chop(1);
    m_logoFolder = folder + QStringLiteral("/logo/");
    // One level only; a folder that cannot be made leaves every image missing (kind 3).
    if (!QFileInfo(m_logoFolder).isDir()) QDir().mkdir(m_logoFolder);
    m_userLogo = m_logoFolder + QStringLiteral("logo.png");
    // The download has a name of its own in the logo folder, so a half-written file is not taken
    // for the logo.
    m_downloadFile = m_logoFolder + QStringLiteral("svrlogo.png.tmp");
}

QString CMgrLogo::GetLogoPath() {
    if (Exists(m_userLogo)) {
        m_nKind = kKindUser;
        return m_userLogo;
    }
    const QString skinLogo = GetSkinLogoExPath();
    if (Exists(skinLogo)) {
        m_nKind = kKindSkin;
        return skinLogo;
    }
    m_nKind = kKindServer;
    // Returned without checking that the file exists; it may still have to be downloaded.
    return GetServerLogoPath();
}

QString CMgrLogo::GetSkinLogoExPath() const {
    return g_PathManager.GetLogoFolder() + QStringLiteral("logo_ex.png");
}

QString CMgrLogo::GetServerLogoUrl() const {
    return GetServerWebUrl() + QStringLiteral("product/orvane/install/logo.png");
}

int CMgrLogo::GetSkinLogoPosition() const {
    // Gives 0 when the file or the key is missing.
    return platform::ProfileGetInt(SkinLogoIni().toStdString(), "LOGO", "LEFTRIGHT", 0);
}

void CMgrLogo::SetSkinLogoPosition(int nValue) {
    platform::ProfileWriteInt(SkinLogoIni().toStdString(), "LOGO", "LEFTRIGHT", nValue);
}
