#pragma once

// The client's data folders: the data root ("orvane" in the user's application-data folder) and, after
// login, one folder per user and server with the sub-folders Preview, AlarmAction, DevUserInfo and
// VideoPollGroup. Folder texts end with '/'.
//
// The per-user folder name is one safe name component built from "<user>_<server>": a user or server text
// with "..", separators or ':' can never name a folder outside the data root; a name that is already safe
// is used unchanged. UI thread only; no lock.

#include <QString>

#include "foundation/StaticObject.h"

class CMgrConfig : public CStaticObject<CMgrConfig> {
public:
    CMgrConfig();

    // flag 0 (start-up): points the client settings and the language list at the data root and the program
    // folder. flag 1 (after login): the user folder becomes <root>/<user>_<server>/ of the current login
    // (CLoginSvrInfo), the logo and system-name settings are pointed at it, and the sub-folders are set and
    // made. Folder errors are silent: files in a missing folder then simply do not open.
    void Init(int nFlag);
    // Same as Init(1) with the given user and server (the login dialog's values).
    void InitUser(const QString& user, const QString& server);

    QString GetAppDir() const { return m_appDir; }
    QString GetRootDir() const { return m_rootDir; }
    QString GetUserDir() const { return m_userDir; }
    QString GetPreviewDir() const { return m_previewDir; }
    QString GetAlarmActionDir() const { return m_alarmActionDir; }
    QString GetAlarmWavDir() const { return m_alarmWavDir; }
    QString GetDevUserInfoDir() const { return m_devUserInfoDir; }
    QString GetPollGroupDir() const { return m_pollGroupDir; }
    QString GetMarkerPictureDir() const { return m_markerPictureDir; }
    // The per-user folder's own name ("<user>_<server>" made safe); empty before login.
    QString GetUserFolderName() const { return m_userFolderName; }

    // Tests and embedders: other program and data-root folders (with or without a trailing '/'); the
    // per-user folders go back to the state before login.
    void SetFolders(const QString& appDir, const QString& rootDir);

    // The safe folder name of a user and server.
    static QString UserFolderName(const QString& user, const QString& server);

private:
    QString m_appDir;
    QString m_rootDir;
    QString m_userDir;
    QString m_previewDir;
    QString m_alarmActionDir;
    QString m_alarmWavDir;
    QString m_devUserInfoDir;
    QString m_pollGroupDir;
    QString m_markerPictureDir;
    QString m_userFolderName;
};

extern CMgrConfig g_MgrConfig;
