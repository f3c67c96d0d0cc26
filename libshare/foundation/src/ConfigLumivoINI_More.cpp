// CConfigLumivoINI: the further sections of "config.ini", "app.ini", the style number and the small lists
// beside the program.
#include <QFileInfo>

#include <algorithm>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/LogWriter.h"
#include "foundation/VersionsMgr.h"
#include "platform/Profile.h"
#include "platform/SecretStore.h"

namespace {

// Used when [DRAVOTALKBACK] IP or [PALU] IP is missing: no built-in server, so the push-to-talk login and
// the call service stay off until an address is configured.
const char* const kDefaultDravoIP = "";
const char* const kDefaultPaluIP = "";

constexpr int kMaxMapTypes = 256;

// MigrateTalkBackPassword, GetDravoMSPsw and SetDravoMSPsw share this name. With another value
// here, a password already in the store would no longer be found.
const char* const kTalkBackSecret = "config/DRAVOTALKBACK/MSPsw";

// The cut is made after the conversion from UTF-8, so nMaxChars counts UTF-16 units and not bytes:
// 258 of them can stand for up to 774 bytes in the file. A missing key and an empty value both
// give an empty text.
QString ReadFileText(const QString& file, const std::string& section, const std::string& key, int nMaxChars = 258) {
    return QString::fromStdString(platform::ProfileGetString(file.toStdString(), section, key, "")).left(nMaxChars);
}

int ReadFileInt(const QString& file, const std::string& section, const std::string& key, int nDefault) {
    return platform::ProfileGetInt(file.toStdString(), section, key, nDefault);
}

}  // namespace

int CConfigLumivoINI::GetDataWater() const {
    return ReadInt("WATER", "DATA_WATER", 0);
}
void CConfigLumivoINI::SetDataWater(int n) {
    WriteInt("WATER", "DATA_WATER", n);
}

// Getter and setter both build the key here, so they cannot drift apart: 3 gives "tts3". The
// number is not checked against any range.
QString CConfigLumivoINI::MakeTtsKey(int n) {
    return QStringLiteral("tts%1").arg(n);
}
QString CConfigLumivoINI::GetTtsText(int n) const {
    return ReadText("TTS", MakeTtsKey(n).toUtf8().constData());
}
void CConfigLumivoINI::SetTtsText(int n, const QString& text) {
    WriteText("TTS", MakeTtsKey(n).toUtf8().constData(), text);
}

int CConfigLumivoINI::GetDravoCom() const {
    return ReadInt("DRAVOTALKBACK", "COM", 0);
}
void CConfigLumivoINI::SetDravoCom(int n) {
    WriteInt("DRAVOTALKBACK", "COM", n);
}
QString CConfigLumivoINI::GetDravoIP() const {
    return ReadText("DRAVOTALKBACK", "IP", QString::fromLatin1(kDefaultDravoIP));
}
void CConfigLumivoINI::SetDravoIP(const QString& text) {
    WriteText("DRAVOTALKBACK", "IP", text);
}
// Port and baud rate are kept as text and not checked on the way in or out, so a caller that needs
// a number has to convert it and deal with text that is none.
QString CConfigLumivoINI::GetDravoPort() const {
    return ReadText("DRAVOTALKBACK", "Port", QStringLiteral("12030"));
}
void CConfigLumivoINI::SetDravoPort(const QString& text) {
    WriteText("DRAVOTALKBACK", "Port", text);
}
QString CConfigLumivoINI::GetDravoBaudRate() const {
    return ReadText("DRAVOTALKBACK", "BaudRate", QStringLiteral("115200"));
}
void CConfigLumivoINI::SetDravoBaudRate(const QString& text) {
    WriteText("DRAVOTALKBACK", "BaudRate", text);
}
QString CConfigLumivoINI::GetDravoMSID() const {
    return ReadText("DRAVOTALKBACK", "MSID");
}
void CConfigLumivoINI::SetDravoMSID(const QString& text) {
    WriteText("DRAVOTALKBACK", "MSID", text);
}
QString CConfigLumivoINI::GetDravoMSName() const {
    return ReadText("DRAVOTALKBACK", "MSName");
}
void CConfigLumivoINI::SetDravoMSName(const QString& text) {
    WriteText("DRAVOTALKBACK", "MSName", text);
}

// Moves a password that still stands as plain text in "config.ini" into the secret store. It is
// const because no member changes, yet it can write both the store and the file. GetDravoMSPsw
// calls it each time; once the key is gone from the file, it ends at the empty check.
void CConfigLumivoINI::MigrateTalkBackPassword() const {
    // Without a settings file there is nothing to move.
    if (m_configPath.isEmpty()) return;
    const std::string file = m_configPath.toStdString();
    const std::string plain = platform::ProfileGetString(file, "DRAVOTALKBACK", "MSPsw", "");
    if (plain.empty()) return;
    // Erased from the file only once the store holds it, so a missing store never loses the password.
    if (platform::SecretStore::Put(kTalkBackSecret, plain)) {
        platform::ProfileDeleteKey(file, "DRAVOTALKBACK", "MSPsw");
    } else if (CLogWriter* pLog = CLogWriter::GetInstance()) {
        pLog->Print(2, "the push-to-talk password could not be moved into the secret store");
    }
}

// Moving first lets this same call find a password that so far stood only in the file. A secret
// that does not exist comes back as an empty text, so the caller cannot tell "not set" from
// "empty".
QString CConfigLumivoINI::GetDravoMSPsw() const {
    MigrateTalkBackPassword();
    const std::optional<std::string> secret = platform::SecretStore::Get(kTalkBackSecret);
    return secret ? QString::fromStdString(*secret).left(kMaxTextChars) : QString();
}
void CConfigLumivoINI::SetDravoMSPsw(const QString& text) {
    // An empty text means "no password", so the entry is erased instead of storing an empty
    // secret.
    if (text.isEmpty())
        platform::SecretStore::Erase(kTalkBackSecret);
    else
        platform::SecretStore::Put(kTalkBackSecret, text.toStdString());
    // A plain password left in the file would be moved into the store by the next GetDravoMSPsw
    // and would replace the one just set.
    platform::ProfileDeleteKey(m_configPath.toStdString(), "DRAVOTALKBACK", "MSPsw");
}

QString CConfigLumivoINI::GetDravoGroupID() const {
    return ReadText("DRAVOTALKBACK", "GroupID");
}
void CConfigLumivoINI::SetDravoGroupID(const QString& text) {
    WriteText("DRAVOTALKBACK", "GroupID", text);
}
int CConfigLumivoINI::GetDevLogOpen() const {
    return ReadInt("DEV_LOG", "OPEN_LOG", 0);
}
int CConfigLumivoINI::GetView36() const {
    return ReadInt("VIEW_WND", "VIEW36", 0);
}
int CConfigLumivoINI::GetView64() const {
    return ReadInt("VIEW_WND", "VIEW64", 0);
}
void CConfigLumivoINI::SetView64(int n) {
    WriteInt("VIEW_WND", "VIEW64", n);
}
// The number read is checked here and not when it is saved. Only 4, 6, 8 and 10 are accepted, so 5
// or a missing key gives 4. With IsClientBit19 the answer is 8, whatever the file holds.
int CConfigLumivoINI::GetShowBestViewNum() const {
    int n = ReadInt("VIEW_WND", "ShowBestViewNum", 0);
    if (n != 4 && n != 6 && n != 8 && n != 10) n = 4;
    return g_VersionsMgr.IsClientBit19() ? 8 : n;
}
// Stored as given; GetShowBestViewNum replaces a number it does not accept when it reads it back.
void CConfigLumivoINI::SetShowBestViewNum(int n) {
    WriteInt("VIEW_WND", "ShowBestViewNum", n);
}
int CConfigLumivoINI::GetFormatHdd() const {
    return ReadInt("FUNCTION", "FORMATHDD", 0);
}
QString CConfigLumivoINI::GetPaluIP() const {
    return ReadText("PALU", "IP", QString::fromLatin1(kDefaultPaluIP));
}
int CConfigLumivoINI::GetPaluPort() const {
    return ReadInt("PALU", "PORT", 8000);
}
int CConfigLumivoINI::GetLeftWidth() const {
    return ReadInt("UI", "LeftWidth", 245);
}
int CConfigLumivoINI::GetSelectAllOnline() const {
    return ReadInt("SELECT", "ALL_ONLINE", 0);
}
void CConfigLumivoINI::SetSelectAllOnline(int n) {
    WriteInt("SELECT", "ALL_ONLINE", n);
}
int CConfigLumivoINI::GetIoNameEnable() const {
    return ReadInt("IONAME", "ENABLE", 0);
}
void CConfigLumivoINI::SetIoNameEnable(int n) {
    WriteInt("IONAME", "ENABLE", n);
}
QString CConfigLumivoINI::GetIoNameText() const {
    return ReadText("IONAME", "TEXT");
}
void CConfigLumivoINI::SetIoNameText(const QString& text) {
    WriteText("IONAME", "TEXT", text);
}
int CConfigLumivoINI::GetIoNameShow() const {
    return ReadInt("IONAME", "SHOW", 1);
}

// "app.ini"

QString CConfigLumivoINI::GetAlarmShield() const {
    // This value may be longer than the usual 258 characters, hence the limit of its own. It acts
    // on reading only; SetAlarmShield writes the text uncut.
    return ReadFileText(m_appPath, "Alarm", "Shield", 518);
}
// Unlike the other setters here, this one hands the result of the write to the caller.
bool CConfigLumivoINI::SetAlarmShield(const QString& text) {
    return platform::ProfileWriteString(m_appPath.toStdString(), "Alarm", "Shield", text.toStdString());
}

// "UIStyle.ini"

int CConfigLumivoINI::GetUIStyle() const {
    // A missing file or key means style 1. The number is returned as read, so one edited into the
    // file by hand is not limited to 1 and 2 as in SetUIStyle.
    return ReadFileInt(AppDir() + QStringLiteral("UIStyle.ini"), "CONFIG", "UI_STYLE", 1);
}
void CConfigLumivoINI::SetUIStyle(int n) {
    // Anything but the two styles is saved as 1: 0 and 3 both become 1.
    if (n != 1 && n != 2) n = 1;
    platform::ProfileWriteInt((AppDir() + QStringLiteral("UIStyle.ini")).toStdString(), "CONFIG", "UI_STYLE", n);
}

// "plugin.ini"

QString CConfigLumivoINI::GetPluginIniPath() const {
    return AppDir() + QStringLiteral("plugin.ini");
}
// Section of one plugin: 2 gives "Plugin_2". The plugin getters below all go through it, so they
// read the same section for the same number.
QString CConfigLumivoINI::MakePluginSection(int n) {
    return QStringLiteral("Plugin_%1").arg(n);
}
// This is the number the file claims, not a count of its sections, and it may even be negative.
// For a section that does not exist the getters below return empty texts, so a caller has to
// expect an empty file name.
int CConfigLumivoINI::GetPluginCount() const {
    return ReadFileInt(GetPluginIniPath(), "CONFIG", "Number", 0);
}
QString CConfigLumivoINI::GetPluginFileName(int n) const {
    return ReadFileText(GetPluginIniPath(), MakePluginSection(n).toStdString(), "FileName");
}
QString CConfigLumivoINI::GetPluginNormalImg(int n) const {
    return ReadFileText(GetPluginIniPath(), MakePluginSection(n).toStdString(), "NormalImg");
}
QString CConfigLumivoINI::GetPluginOverImg(int n) const {
    return ReadFileText(GetPluginIniPath(), MakePluginSection(n).toStdString(), "OverImg");
}
// The key depends on the current language: language 2 reads "Caption_2". If that key is missing
// the caption is empty; no other language is tried.
QString CConfigLumivoINI::GetPluginCaption(int n) const {
    return ReadFileText(GetPluginIniPath(), MakePluginSection(n).toStdString(),
                        "Caption_" + std::to_string(g_LangMgr.GetCurLang()));
}

// "MapType.ini", "MapMarker.ini"

QList<MapTypeEntry> CConfigLumivoINI::LoadMapTypes() const {
    const QString file = AppDir() + QStringLiteral("MapType.ini");
    // A broken count must not make the map-type choice endless; no installation has more types than this.
    const int nCount = std::min(ReadFileInt(file, "CONFIG", "COUNT", 1), kMaxMapTypes);
    const std::string key = "Caption_" + std::to_string(g_LangMgr.GetCurLang());
    QList<MapTypeEntry> list;
    for (int i = 0; i < nCount; ++i) {
        const std::string section = "MAP_" + std::to_string(i);
        // A missing section still adds an entry, with 0 and an empty caption, so the position in
        // the list stays equal to the number in the section name.
        list.append(MapTypeEntry{ReadFileInt(file, section, "VALUE", 0), ReadFileText(file, section, key)});
    }
    return list;
}

// Lets a caller tell a real list from the single default entry that LoadMapTypes returns when the
// file is missing.
bool CConfigLumivoINI::HasMapTypeFile() const {
    return QFileInfo::exists(AppDir() + QStringLiteral("MapType.ini"));
}

// The default is 1, so markers count as enabled unless the file says otherwise.
int CConfigLumivoINI::GetMapMarkerEnabled() const {
    return ReadFileInt(AppDir() + QStringLiteral("MapMarker.ini"), "MARKER", "bMarker", 1);
}
