#pragma once

#include <QString>

#include "foundation/StaticObject.h"

// The logo files of the top bar and the choice among them: the logo the user set (per-user folder +
// "/logo/logo.png"), the skin's logo ("logo_ex.png" in the path manager's logo folder) and the logo
// downloaded from the platform's web server (per-user folder + "/logo/svrlogo.png"). A file counts as present
// when its status can be read, whatever its size. UI thread only.
class CMgrLogo : public CStaticObject<CMgrLogo> {
public:
    static constexpr int kKindNone = 0;
    static constexpr int kKindUser = 1;
    static constexpr int kKindSkin = 2;
    static constexpr int kKindServer = 3;

    CMgrLogo() = default;
    ~CMgrLogo() override = default;

    // Logo folder := per-user folder + "/logo/" (created when missing; the per-user folder exists).
    void Init(const QString& userFolder);
    // The user's logo when present (kind 1), else the skin's (kind 2), else the server logo path whether or
    // not it exists yet (kind 3).
    QString GetLogoPath();
    int GetLogoKind() const { return m_nKind; }
    QString GetUserLogoPath() const { return m_userLogo; }
    QString GetDownloadTempPath() const { return m_downloadFile; }
    QString GetLogoFolder() const { return m_logoFolder; }
    QString GetServerLogoPath() const { return m_logoFolder + QStringLiteral("svrlogo.png"); }
    QString GetSkinLogoExPath() const;
    // Web address + "product/orvane/install/logo.png".
    QString GetServerLogoUrl() const;
    // [LOGO] "LEFTRIGHT" of "logo.ini" in the path manager's logo folder, default 0.
    int GetSkinLogoPosition() const;
    void SetSkinLogoPosition(int nValue);

private:
    QString m_userLogo;
    QString m_logoFolder;
    QString m_downloadFile;
    int m_nKind = kKindNone;
};

// The one object of the program, built with the static start-up.
extern CMgrLogo g_MgrLogo;
