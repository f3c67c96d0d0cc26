#pragma once

#include <QString>

#include "foundation/StaticObject.h"

// The system name and the logo placement from "logo.ini" files: the program folder's file fixes the name of
// an installation when its [NAME] "NAME" is set; otherwise the per-user copy (copied from the program file
// at the first login, or downloaded from the server) gives it. [LOGO] "LEFTRIGHT" is 0 (left end of the
// top bar) or 1 (after its left-hand controls). Every answer is read from disk afresh. UI thread only.
class CConfigSystemName : public CStaticObject<CConfigSystemName> {
public:
    static constexpr int kMaxNameChars = 258;

    CConfigSystemName() = default;
    ~CConfigSystemName() override = default;

    // user file := per-user folder + "/logo.ini"; copies the program folder's "logo.ini" there when the user
    // file is missing and the program file exists.
    void Init(const QString& userFolder, const QString& programFolder);
    // [NAME] "NAME" of the program folder's file, default empty.
    QString ReadProgramName() const;
    // The program file's name when set, else the user file's.
    QString GetSystemName() const;
    bool IsNameEditable() const { return ReadProgramName().isEmpty(); }
    int ReadProgramLogoPosition() const;
    // The user file's placement when the program file gives no name, else the program file's.
    int GetLogoPosition() const;
    void SetLogoPosition(int nValue);
    QString GetUserIniPath() const { return m_userFile; }
    // The server's name file: web address + "product/orvane/install/logo.ini".
    QString GetServerLogoIniUrl() const;

private:
    QString ProgramFile() const;

    QString m_userFile;
};

// The one object of the program, built with the static start-up.
extern CConfigSystemName g_ConfigSystemName;
