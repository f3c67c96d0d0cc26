#pragma once

#include <QList>
#include <QString>

#include <atomic>

#include "foundation/StaticObject.h"

// One map type of "MapType.ini": the value stored as [MAP] MAPTYPE when chosen, and its caption.
struct MapTypeEntry {
    int nValue = 0;
    QString caption;
};

// The client's settings: "config.ini" in the data root (per account), "app.ini" and the seed
// "config.ini.bak" beside the program, and the small lists beside the program ("UIStyle.ini", "plugin.ini",
// "MapType.ini", "MapMarker.ini"). Every key has a default, so a missing file or key never fails. Getters
// read the file at each call and setters write at once, except the held values (marked "held"), which the
// loaders fill after login and whose setters store the value and then write it.
// No lock: writes come from the UI thread; workers read single held 32-bit values only.
// The push-to-talk password is kept in the secret store, never in "config.ini".
class CConfigLumivoINI : public CStaticObject<CConfigLumivoINI> {
public:
    static constexpr int kMaxTextChars = 258;

    // Sets the paths (data root without or with trailing separator, program folder with trailing '/'),
    // applies the seed rules, moves a plain push-to-talk password into the secret store, loads the map values.
    // An empty data root names no settings file (as before the first call): reads of it answer the defaults,
    // writes fail.
    void Init(const QString& dataFolder, const QString& appDir);
    void LoadMapSettings();
    void LoadViewSettings();
    void LoadStreamModes();
    void LoadGeneral();
    void LoadVideoCover();
    QString GetConfigPath() const { return m_configPath; }
    QString GetAppPath() const { return m_appPath; }

    // [CONFIG]
    void SetDirSvr(const QString& text);
    QString GetLoginName() const;
    void SetLoginName(const QString& text);
    int GetDirPort() const;
    void SetDirPort(int n);
    QString GetWebGIS() const;  // the built-in address when missing or empty
    void SetWebGIS(const QString& text);
    void SetServerIP(const QString& text);
    int GetDragMainStream() const;                             // reads the file
    void SetDragMainStream(int n);                             // writes DRAGMAINSTREAM and the held DBCLKMAINSTREAM
    int GetDbClkMainStream() const { return m_nDbClkStream; }  // held
    int GetDDrawRGB16() const;
    void SetDDrawRGB16(int n);
    int GetPolling() const { return m_nPollTime.load(std::memory_order_relaxed); }  // held, 20..300 else 30
    void SetPolling(int n);
    QString GetDownloadPath() const;  // EnsureFolder(DOWNPATH, "DOWNLOAD_FILE")
    void SetDownloadPath(const QString& text);
    QString GetCapturePath() const;  // EnsureFolder(IMGPATH, "CAPTURE_IMAGE")
    // The program that plays local record files (RECPLAYER; empty: the program folder's own player).
    QString GetRecordPlayer() const;
    void SetCapturePath(const QString& text);
    int GetViewMode() const { return m_nViewMode; }  // held
    void SetViewMode(int n);
    int GetViewSize() const { return m_nViewSize; }  // held
    void SetViewSize(int n);
    int GetCntMode() const { return m_nCntMode; }  // held
    void SetCntMode(int n);
    int GetDelayMinSec() const { return m_nDelayMin; }  // held
    void SetDelayMinSec(int n);
    int GetDelayMaxSec() const { return m_nDelayMax; }  // held
    void SetDelayMaxSec(int n);
    int GetSpeedUnit() const { return m_nSpeedUnit; }  // held
    void SetSpeedUnit(int n);
    int GetVideoAutoClose() const { return m_nVideoAutoClose.load(std::memory_order_relaxed); }  // held
    void SetVideoAutoClose(int n);
    int GetVideoClose() const { return m_nVideoClose; }  // held
    void SetVideoClose(int n);
    int GetGoogleHostCheck() const { return m_nGoogleHostCheck; }  // held
    void SetGoogleHostCheck(int n);
    int GetVoiceClose() const;
    void SetVoiceClose(int n);
    int GetVideoCoverTip() const { return m_nCoverTip; }  // held
    int GetVideoCover() const { return m_nCover; }        // held
    void SetVideoCover(int nTip, int nCover);
    bool IsShowViewTitle() const;  // true only for the value 1
    void SetShowViewTitle(bool bShow);
    int GetSoundOpen() const;
    void SetSoundOpen(int n);
    int IsEnableTranceData() const;
    int GetDevLostTime() const;
    void SetDevLostTime(int n);
    int GetMapAutoAddress() const;
    int GetBrowser() const;  // 0 for any value other than 0 and 1
    int GetDisk() const;
    int GetOsd() const;
    int GetOsdColor() const;
    int GetAutoShowPictureDlg() const;
    int GetSavePic() const;
    void SetSavePic(int n);
    int GetTimeLogout() const;
    void SetTimeLogout(int n);
    int GetShowCity() const;
    void SetShowCity(int n);
    int GetShowCityWnd() const;
    int GetShowOilSetupMenu() const;
    int GetShow3GNetworkMenu() const;

    // [MAP]
    int GetMapType() const { return m_nMapType; }  // held
    void SetMapType(int n);
    int GetGpsFix() const { return m_nGpsFix; }  // held
    void SetGpsFix(int n);

    // [CLIENT_LAYOUT]
    int GetLayout() const;  // default 3; never written
    int GetLayoutViewMode() const;
    void SetLayoutViewMode(int n);

    // [LOGIN]
    int GetAutoLogin() const;
    void SetAutoLogin(int n);

    // The folder to use: created with its parents; when it cannot be made, the data root's
    // "GPS_DOWNLOAD/<defaultSub>/" is used instead (created too). The stored key is not changed.
    QString EnsureFolder(const QString& folder, const QString& defaultSub) const;

    // Further sections of "config.ini".
    int GetDataWater() const;
    void SetDataWater(int n);
    static QString MakeTtsKey(int n);
    QString GetTtsText(int n) const;
    void SetTtsText(int n, const QString& text);
    int GetDravoCom() const;
    void SetDravoCom(int n);
    QString GetDravoIP() const;
    void SetDravoIP(const QString& text);
    QString GetDravoPort() const;
    void SetDravoPort(const QString& text);
    QString GetDravoBaudRate() const;
    void SetDravoBaudRate(const QString& text);
    QString GetDravoMSID() const;
    void SetDravoMSID(const QString& text);
    QString GetDravoMSName() const;
    void SetDravoMSName(const QString& text);
    // From the secret store; a plain value still found in "config.ini" is moved there first.
    QString GetDravoMSPsw() const;
    // Into the secret store (an empty text erases it); the file never holds it.
    void SetDravoMSPsw(const QString& text);
    QString GetDravoGroupID() const;
    void SetDravoGroupID(const QString& text);
    int GetDevLogOpen() const;
    int GetView36() const;
    int GetView64() const;
    void SetView64(int n);
    int GetShowBestViewNum() const;  // 4, 6, 8 or 10 (else 4); 8 whenever feature bit 19 is set
    void SetShowBestViewNum(int n);
    int GetFormatHdd() const;
    QString GetPaluIP() const;
    int GetPaluPort() const;
    int GetLeftWidth() const;
    int GetSelectAllOnline() const;
    void SetSelectAllOnline(int n);
    int GetIoNameEnable() const;
    void SetIoNameEnable(int n);
    QString GetIoNameText() const;
    void SetIoNameText(const QString& text);
    int GetIoNameShow() const;

    // "app.ini"
    QString GetAlarmShield() const;  // at most 518 characters
    bool SetAlarmShield(const QString& text);

    // "UIStyle.ini"
    int GetUIStyle() const;  // default 1
    void SetUIStyle(int n);  // anything but 1 and 2 is written as 1

    // "plugin.ini"
    QString GetPluginIniPath() const;
    static QString MakePluginSection(int n);
    int GetPluginCount() const;
    QString GetPluginFileName(int n) const;
    QString GetPluginNormalImg(int n) const;
    QString GetPluginOverImg(int n) const;
    QString GetPluginCaption(int n) const;  // key Caption_<current language>

    // "MapType.ini", "MapMarker.ini"
    QList<MapTypeEntry> LoadMapTypes() const;
    bool HasMapTypeFile() const;
    int GetMapMarkerEnabled() const;

private:
    int ReadInt(const char* section, const char* key, int nDefault) const;
    QString ReadText(const char* section, const char* key, const QString& defaultText = {}) const;
    void WriteInt(const char* section, const char* key, int n) const;
    void WriteText(const char* section, const char* key, const QString& text) const;
    void MigrateTalkBackPassword() const;
    // The program folder given to Init, or GetAppDir before Init (the files beside the program are
    // readable from the start; only "config.ini" needs Init).
    QString AppDir() const;

    QString m_appDir;
    QString m_dataFolder;
    QString m_configPath;
    QString m_appPath;

    // Held values (see the class comment).
    int m_nDragStream = 0;
    int m_nDbClkStream = 0;
    int m_nMapType = 0;
    int m_nGpsFix = 0;
    int m_nDelayMin = 0;
    int m_nDelayMax = 0;
    int m_nSpeedUnit = 0;
    std::atomic<int> m_nVideoAutoClose{0};  // also read by the timer manager's worker
    int m_nVideoClose = 0;
    int m_nGoogleHostCheck = 0;
    int m_nViewMode = 0;
    int m_nViewSize = 0;
    int m_nCntMode = 0;
    std::atomic<int> m_nPollTime{30};  // also read by the channel-polling worker
    int m_nCoverTip = 0;
    int m_nCover = 1;
    int m_nDDrawRGB16 = 0;
};

extern CConfigLumivoINI g_ConfigLumivoINI;
