/*
 * Keeps the client's settings in "config.ini" of the data folder and holds some of them in members
 * as well. Init has to run first: it sets the paths, seeds or updates the settings file from
 * "config.ini.bak" of the program folder and loads the map values. The other Load methods fill
 * their own group of members, some replacing out-of-range values, while setters store what they
 * are given and write it at once. Many getters bypass the members and go through ReadInt or
 * ReadText on each call. The download and capture folders pass through EnsureFolder, which falls
 * back to the data folder.
 */
#include "foundation/ConfigLumivoINI.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

namespace {

// Used when "WebGIS" is missing or empty.
const char* const kDefaultWebGIS = "127.0.0.1";

}  // namespace

// Which branch runs depends on the files present: an existing settings file is kept and at most
// gets one value from the seed, while a missing one is created as a copy of the seed. Without
// either file nothing is created here, and reads answer their defaults. appDir needs its trailing
// separator, since file names are appended directly: "/opt/client/" gives "/opt/client/app.ini".
void CConfigLumivoINI::Init(const QString& dataFolder, const QString& appDir) {
    m_dataFolder = dataFolder;
    // Backslashes are turned first so that the loop below also strips trailing ones:
    // "/data/client\" ends as "/data/client". The size test keeps a lone "/" from becoming empty,
    // which would mean no settings file.
    m_dataFolder.replace(u'\\', u'/');
    while (m_dataFolder.endsWith(u'/') && m_dataFolder.size() > 1) m_dataFolder.chop(1);
    m_appDir = appDir;
    // An empty data root names no settings file, as before the first call: reads answer the defaults and writes
    // go nowhere, never to a "config.ini" at the root of the file system.
    m_configPath = m_dataFolder.isEmpty() ? QString() : m_dataFolder + QStringLiteral("/config.ini");
    m_appPath = m_appDir + QStringLiteral("app.ini");
    const QString seedPath = m_appDir + QStringLiteral("config.ini.bak");
    const std::string seed = seedPath.toStdString();

    if (m_configPath.isEmpty()) {
        // No settings file: nothing to seed.
    } else if (QFileInfo::exists(m_configPath)) {
        // A non-zero VIDEO_COLSE_UPDATE in the seed pushes its VIDEO_COLSE into an existing
        // settings file once. The flag is then reset in the seed; otherwise each later Init would
        // overwrite the value the user has chosen since.
        if (QFileInfo::exists(seedPath) && platform::ProfileGetInt(seed, "CONFIG", "VIDEO_COLSE_UPDATE", 0) != 0) {
            SetVideoClose(platform::ProfileGetInt(seed, "CONFIG", "VIDEO_COLSE", 0));
            platform::ProfileWriteString(seed, "CONFIG", "VIDEO_COLSE_UPDATE", "0");
        }
    } else if (QFileInfo::exists(seedPath)) {
        // QFile::copy does not overwrite, so anything still at the target must go first. That can
        // be a dangling symbolic link, for which QFileInfo::exists answers false.
        QFile::remove(m_configPath);
        QFile::copy(seedPath, m_configPath);
        // The copy keeps the seed's read-only bit of an installed program; the settings file must be writable.
        QFile::setPermissions(m_configPath, QFile::permissions(m_configPath) | QFileDevice::WriteOwner);
    }
    MigrateTalkBackPassword();
    // Has to follow the seeding: on a first run the map values then come from the copied seed and
    // not from the defaults.
    LoadMapSettings();
}

QString CConfigLumivoINI::AppDir() const {
    return m_appDir.isEmpty() ? GetAppDir() : m_appDir;
}

int CConfigLumivoINI::ReadInt(const char* section, const char* key, int nDefault) const {
    return platform::ProfileGetInt(m_configPath.toStdString(), section, key, nDefault);
}

// The length limit counts UTF-16 units after the conversion from UTF-8, and it cuts the default
// text too.
QString CConfigLumivoINI::ReadText(const char* section, const char* key, const QString& defaultText) const {
    return QString::fromStdString(
               platform::ProfileGetString(m_configPath.toStdString(), section, key, defaultText.toStdString()))
        .left(kMaxTextChars);
}

void CConfigLumivoINI::WriteInt(const char* section, const char* key, int n) const {
    platform::ProfileWriteInt(m_configPath.toStdString(), section, key, n);
}

void CConfigLumivoINI::WriteText(const char* section, const char* key, const QString& text) const {
    platform::ProfileWriteString(m_configPath.toStdString(), section, key, text.toStdString());
}

// Loaders

void CConfigLumivoINI::LoadMapSettings() {
    m_nMapType = ReadInt("MAP", "MAPTYPE", 0);
    m_nGpsFix = ReadInt("MAP", "GPSFIX", 1);
}

// Fills the held view values, with a range check on the modes, the size and the two delays only. A
// missing delay gives 4 and 8, but an out-of-range one gives a limit instead: 25 for both keys
// ends as 2 for the minimum and 20 for the maximum. The corrected values are not written back to
// the file.
void CConfigLumivoINI::LoadViewSettings() {
    m_nViewMode = ReadInt("CONFIG", "VIEWMODE", 0);
    if (m_nViewMode < 0 || m_nViewMode > 1) m_nViewMode = 0;
    m_nViewSize = ReadInt("CONFIG", "VIEWSIZE", 0);
    if (m_nViewSize < 0 || m_nViewSize > 2) m_nViewSize = 0;
    m_nCntMode = ReadInt("CONFIG", "CNTMODE", 0);
    if (m_nCntMode < 0 || m_nCntMode > 1) m_nCntMode = 0;
    m_nDelayMin = ReadInt("CONFIG", "DELAYMINSEC", 4);
    m_nDelayMax = ReadInt("CONFIG", "DELAYMAXSEC", 8);
    if (m_nDelayMin < 2 || m_nDelayMin > 19) m_nDelayMin = 2;
    if (m_nDelayMax < 3 || m_nDelayMax > 20) m_nDelayMax = 20;
    m_nSpeedUnit = ReadInt("CONFIG", "SPEEDUNIT", 0);
    m_nVideoAutoClose = ReadInt("CONFIG", "VIDEO_AUTO_COLSE", 0);
    m_nVideoClose = ReadInt("CONFIG", "VIDEO_COLSE", 0);
    m_nGoogleHostCheck = ReadInt("CONFIG", "GOOGLE_HOST_CHECK", 0);
}

void CConfigLumivoINI::LoadStreamModes() {
    m_nDragStream = ReadInt("CONFIG", "DRAGMAINSTREAM", 0);
    m_nDbClkStream = ReadInt("CONFIG", "DBCLKMAINSTREAM", 0);
}

void CConfigLumivoINI::LoadGeneral() {
    const int nPoll = ReadInt("CONFIG", "POLLING", 30);
    // An interval outside 20 to 300 is replaced by the default, not moved to the nearer limit: 10
    // and 500 both give 30.
    m_nPollTime = (nPoll < 20 || nPoll > 300) ? 30 : nPoll;
}

void CConfigLumivoINI::LoadVideoCover() {
    m_nCoverTip = ReadInt("CONFIG", "PREVIDEOCOVERTIP", 1);
    m_nCover = ReadInt("CONFIG", "PREVIDEOCOVER", 0);
}

// [CONFIG]

void CConfigLumivoINI::SetDirSvr(const QString& text) {
    WriteText("CONFIG", "DirSvr", text);
}
QString CConfigLumivoINI::GetLoginName() const {
    return ReadText("CONFIG", "ORV_LONGINNAME");
}
void CConfigLumivoINI::SetLoginName(const QString& text) {
    WriteText("CONFIG", "ORV_LONGINNAME", text);
}
int CConfigLumivoINI::GetDirPort() const {
    return ReadInt("CONFIG", "DirPort", 6605);
}
void CConfigLumivoINI::SetDirPort(int n) {
    WriteInt("CONFIG", "DirPort", n);
}
// A key that is present but empty counts as missing, so callers get a usable host text in both
// cases.
QString CConfigLumivoINI::GetWebGIS() const {
    const QString text = ReadText("CONFIG", "WebGIS");
    return text.isEmpty() ? QString::fromLatin1(kDefaultWebGIS) : text;
}
void CConfigLumivoINI::SetWebGIS(const QString& text) {
    WriteText("CONFIG", "WebGIS", text);
}
void CConfigLumivoINI::SetServerIP(const QString& text) {
    WriteText("CONFIG", "ServerIP", text);
}
int CConfigLumivoINI::GetDragMainStream() const {
    return ReadInt("CONFIG", "DRAGMAINSTREAM", 0);
}
// Writes both stream keys, the second from the held member. LoadStreamModes must therefore have
// run before, or DBCLKMAINSTREAM in the file is replaced by whatever the member held until then.
void CConfigLumivoINI::SetDragMainStream(int n) {
    m_nDragStream = n;
    WriteInt("CONFIG", "DRAGMAINSTREAM", m_nDragStream);
    WriteInt("CONFIG", "DBCLKMAINSTREAM", m_nDbClkStream);
}
int CConfigLumivoINI::GetDDrawRGB16() const {
    return ReadInt("CONFIG", "DDRAWRGB16", 0);
}
void CConfigLumivoINI::SetDDrawRGB16(int n) {
    m_nDDrawRGB16 = n;
    WriteInt("CONFIG", "DDRAWRGB16", n);
}
// Stores the interval unchecked. A value outside 20 to 300 stays in the member until LoadGeneral
// reads it back and turns it into 30.
void CConfigLumivoINI::SetPolling(int n) {
    m_nPollTime = n;
    WriteInt("CONFIG", "POLLING", n);
}
// Not a plain read: the call may create the folder on disk. The result ends with '/', so a file
// name can be appended directly.
QString CConfigLumivoINI::GetDownloadPath() const {
    return EnsureFolder(ReadText("CONFIG", "DOWNPATH"), QStringLiteral("DOWNLOAD_FILE"));
}
void CConfigLumivoINI::SetDownloadPath(const QString& text) {
    WriteText("CONFIG", "DOWNPATH", text);
}
QString CConfigLumivoINI::GetCapturePath() const {
    return EnsureFolder(ReadText("CONFIG", "IMGPATH"), QStringLiteral("CAPTURE_IMAGE"));
}
QString CConfigLumivoINI::GetRecordPlayer() const {
    return ReadText("CONFIG", "RECPLAYER");
}
void CConfigLumivoINI::SetCapturePath(const QString& text) {
    WriteText("CONFIG", "IMGPATH", text);
}
// This setter and those for the view size, count mode and delays do no range check;
// LoadViewSettings does it on the next read. SetViewMode(5) holds and writes 5, and the next load
// turns it into 0.
void CConfigLumivoINI::SetViewMode(int n) {
    m_nViewMode = n;
    WriteInt("CONFIG", "VIEWMODE", n);
}
void CConfigLumivoINI::SetViewSize(int n) {
    m_nViewSize = n;
    WriteInt("CONFIG", "VIEWSIZE", n);
}
void CConfigLumivoINI::SetCntMode(int n) {
    m_nCntMode = n;
    WriteInt("CONFIG", "CNTMODE", n);
}
void CConfigLumivoINI::SetDelayMinSec(int n) {
    m_nDelayMin = n;
    WriteInt("CONFIG", "DELAYMINSEC", n);
}
void CConfigLumivoINI::SetDelayMaxSec(int n) {
    m_nDelayMax = n;
    WriteInt("CONFIG", "DELAYMAXSEC", n);
}
void CConfigLumivoINI::SetSpeedUnit(int n) {
    m_nSpeedUnit = n;
    WriteInt("CONFIG", "SPEEDUNIT", n);
}
void CConfigLumivoINI::SetVideoAutoClose(int n) {
    m_nVideoAutoClose = n;
    WriteInt("CONFIG", "VIDEO_AUTO_COLSE", n);
}
// Init also calls this to take over the seed's value, so it needs m_configPath to be set already.
void CConfigLumivoINI::SetVideoClose(int n) {
    m_nVideoClose = n;
    WriteInt("CONFIG", "VIDEO_COLSE", n);
}
void CConfigLumivoINI::SetGoogleHostCheck(int n) {
    m_nGoogleHostCheck = n;
    WriteInt("CONFIG", "GOOGLE_HOST_CHECK", n);
}
// The key's spelling is part of the file format: reader and writer must use the same one, and a
// corrected spelling would lose the values already stored. The same goes for ORV_LONGINNAME,
// VIDEO_COLSE and IS_SHOW_VIWE_TITLE.
int CConfigLumivoINI::GetVoiceClose() const {
    return ReadInt("CONFIG", "VOCIE_CLOSE", 0);
}
void CConfigLumivoINI::SetVoiceClose(int n) {
    WriteInt("CONFIG", "VOCIE_CLOSE", n);
}
void CConfigLumivoINI::SetVideoCover(int nTip, int nCover) {
    m_nCoverTip = nTip;
    m_nCover = nCover;
    WriteInt("CONFIG", "PREVIDEOCOVERTIP", nTip);
    WriteInt("CONFIG", "PREVIDEOCOVER", nCover);
}
// Only exactly 1 shows the title: a missing key reads 1 and shows it, while 2 hides it just as 0
// does.
bool CConfigLumivoINI::IsShowViewTitle() const {
    return ReadInt("CONFIG", "IS_SHOW_VIWE_TITLE", 1) == 1;
}
void CConfigLumivoINI::SetShowViewTitle(bool bShow) {
    WriteInt("CONFIG", "IS_SHOW_VIWE_TITLE", bShow ? 1 : 0);
}
int CConfigLumivoINI::GetSoundOpen() const {
    return ReadInt("CONFIG", "SOUND_OPEN", 0);
}
void CConfigLumivoINI::SetSoundOpen(int n) {
    WriteInt("CONFIG", "SOUND_OPEN", n);
}
int CConfigLumivoINI::IsEnableTranceData() const {
    return ReadInt("CONFIG", "IsEnableTranceData", 0);
}
int CConfigLumivoINI::GetDevLostTime() const {
    return ReadInt("CONFIG", "DevLostTime", 72);
}
void CConfigLumivoINI::SetDevLostTime(int n) {
    WriteInt("CONFIG", "DevLostTime", n);
}
int CConfigLumivoINI::GetMapAutoAddress() const {
    return ReadInt("CONFIG", "MAP_AUTO_ADDRESS", 0);
}
// Any value other than 0 or 1 reads as 0, so callers need to handle two cases only.
int CConfigLumivoINI::GetBrowser() const {
    const int n = ReadInt("CONFIG", "Browser", 0);
    return (n == 0 || n == 1) ? n : 0;
}
int CConfigLumivoINI::GetDisk() const {
    return ReadInt("CONFIG", "Disk", 1);
}
int CConfigLumivoINI::GetOsd() const {
    return ReadInt("CONFIG", "OSD", 0);
}
int CConfigLumivoINI::GetOsdColor() const {
    return ReadInt("CONFIG", "OSDCOLOR", 2263842);
}
int CConfigLumivoINI::GetAutoShowPictureDlg() const {
    return ReadInt("CONFIG", "AutoShowPictureDlg", 1);
}
int CConfigLumivoINI::GetSavePic() const {
    return ReadInt("CONFIG", "IsSavePic", 0);
}
void CConfigLumivoINI::SetSavePic(int n) {
    WriteInt("CONFIG", "IsSavePic", n);
}
int CConfigLumivoINI::GetTimeLogout() const {
    return ReadInt("CONFIG", "TimeLogout", 0);
}
void CConfigLumivoINI::SetTimeLogout(int n) {
    WriteInt("CONFIG", "TimeLogout", n);
}
int CConfigLumivoINI::GetShowCity() const {
    return ReadInt("CONFIG", "SHOW_CITY", 0);
}
void CConfigLumivoINI::SetShowCity(int n) {
    WriteInt("CONFIG", "SHOW_CITY", n);
}
int CConfigLumivoINI::GetShowCityWnd() const {
    return ReadInt("CONFIG", "SHOW_CITY_WND", 1);
}
int CConfigLumivoINI::GetShowOilSetupMenu() const {
    return ReadInt("CONFIG", "SHOW_OIL_SETUP_MENU", 1);
}
int CConfigLumivoINI::GetShow3GNetworkMenu() const {
    return ReadInt("CONFIG", "SHOW_3G_NETWORK_MENU", 1);
}

// [MAP], [CLIENT_LAYOUT], [LOGIN]

void CConfigLumivoINI::SetMapType(int n) {
    m_nMapType = n;
    WriteInt("MAP", "MAPTYPE", n);
}
void CConfigLumivoINI::SetGpsFix(int n) {
    m_nGpsFix = n;
    WriteInt("MAP", "GPSFIX", n);
}
int CConfigLumivoINI::GetLayout() const {
    return ReadInt("CLIENT_LAYOUT", "Layout", 3);
}
// A different setting from the VIEWMODE of [CONFIG], which LoadViewSettings reads: this one lies
// in [CLIENT_LAYOUT], defaults to 3, and is neither range-checked nor held in a member.
int CConfigLumivoINI::GetLayoutViewMode() const {
    return ReadInt("CLIENT_LAYOUT", "VIEWMODE", 3);
}
void CConfigLumivoINI::SetLayoutViewMode(int n) {
    WriteInt("CLIENT_LAYOUT", "VIEWMODE", n);
}
int CConfigLumivoINI::GetAutoLogin() const {
    return ReadInt("LOGIN", "AUTO_LOGIN", 0);
}
void CConfigLumivoINI::SetAutoLogin(int n) {
    WriteInt("LOGIN", "AUTO_LOGIN", n);
}

// Accepts the configured folder only when it is an absolute path that exists or can be created. An
// empty or relative text goes straight to the fallback: with the data folder "/data" and
// "CAPTURE_IMAGE" that is "/data/GPS_DOWNLOAD/CAPTURE_IMAGE/". The choice is not written to the
// settings, so the configured folder is used again once it becomes available.
QString CConfigLumivoINI::EnsureFolder(const QString& folder, const QString& defaultSub) const {
    QString path = QString::fromStdString(platform::NormalisePath(folder.toStdString()));
    if (!path.isEmpty() && path.startsWith(u'/')) {
        CreateDirectories(path);
        // Testing the folder itself, not the outcome of the creation, covers both a failed
        // creation and a path that names a regular file.
        if (QFileInfo(path).isDir()) return path.endsWith(u'/') ? path : path + u'/';
    }
    // The settings can name a folder that no longer exists (another machine, a removed disk): use one of
    // ours in the data root. The sub-folder names are our own constants.
    const QString fallback = m_dataFolder + QStringLiteral("/GPS_DOWNLOAD/") + defaultSub + u'/';
    CreateDirectories(fallback);
    return fallback;
}
