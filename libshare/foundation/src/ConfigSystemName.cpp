/*
 * Finds the system name and the logo position in two "logo.ini" files, one beside the program and
 * one in the user's folder. The program's file is asked first, and the user's file counts only
 * while the first gives no name. Init sets the path of the user's file and must run before that
 * file can be read or written; until then the getters use the program's file alone and
 * SetLogoPosition does nothing.
 */
#include "foundation/ConfigSystemName.h"

#include <QFile>

#include "foundation/FileUtil.h"
#include "foundation/ServerWebUrl.h"
#include "platform/Profile.h"

CConfigSystemName g_ConfigSystemName;

namespace {

QString JoinFolder(const QString& folder, const QString& name) {
    // Trailing separators of both kinds go first, so "data//" and "data" both give
    // "data/logo.ini".
    QString path = folder;
    while (path.endsWith('/') || path.endsWith('\\')) path.chop(1);
    return path + '/' + name;
}

QString ReadSystemNameText(const QString& file, const char* section, const char* key) {
    const std::string text = platform::ProfileGetString(file.toStdString(), section, key, "");
    return QString::fromUtf8(text.data(), static_cast<int>(text.size())).left(CConfigSystemName::kMaxNameChars);
}

}  // namespace

void CConfigSystemName::Init(const QString& userFolder, const QString& programFolder) {
    m_userFile = JoinFolder(userFolder, QStringLiteral("logo.ini"));
    const QString programFile = JoinFolder(programFolder, QStringLiteral("logo.ini"));
    // Copied only when the user has no file yet, so a position saved earlier survives the next
    // start.
    if (!QFile::exists(m_userFile) && QFile::exists(programFile)) QFile::copy(programFile, m_userFile);
}

QString CConfigSystemName::ProgramFile() const {
    return GetAppDir() + QStringLiteral("logo.ini");
}

QString CConfigSystemName::ReadProgramName() const {
    return ReadSystemNameText(ProgramFile(), "NAME", "NAME");
}

QString CConfigSystemName::GetSystemName() const {
    const QString name = ReadProgramName();
    if (!name.isEmpty() || m_userFile.isEmpty()) return name;
    return ReadSystemNameText(m_userFile, "NAME", "NAME");
}

int CConfigSystemName::ReadProgramLogoPosition() const {
    return platform::ProfileGetInt(ProgramFile().toStdString(), "LOGO", "LEFTRIGHT", 0);
}

int CConfigSystemName::GetLogoPosition() const {
    // The name decides which file counts, not the LOGO key, so that name and position come from
    // the same file.
    if (!ReadProgramName().isEmpty()) return ReadProgramLogoPosition();
    if (m_userFile.isEmpty()) return 0;
    return platform::ProfileGetInt(m_userFile.toStdString(), "LOGO", "LEFTRIGHT", 0);
}

void CConfigSystemName::SetLogoPosition(int nValue) {
    // Writes to the user's file only; the one beside the program is left as installed.
    if (m_userFile.isEmpty()) return;
    platform::ProfileWriteInt(m_userFile.toStdString(), "LOGO", "LEFTRIGHT", nValue);
}

QString CConfigSystemName::GetServerLogoIniUrl() const {
    return GetServerWebUrl() + QStringLiteral("product/orvane/install/") + QStringLiteral("logo.ini");
}
