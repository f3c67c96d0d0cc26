/*
 * Works out which language is in use and where its files lie, from two copies of Lang.ini. The
 * user's copy holds the chosen index and the file names, the program's copy the language count,
 * the display names and the English-only switch. Init sets both paths and so comes before the
 * other calls. GetLanguageDir and SetRunLanguageFile leave the file name in m_fileName, which
 * GetPluginLangPath then uses.
 */
#include "foundation/LangMgr.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "platform/Paths.h"
#include "platform/Profile.h"

namespace {

QString LanguageFolder(QString folder) {
    folder.replace(u'\\', u'/');
    // An empty folder stays empty; adding a slash would turn a relative path into one from the
    // root.
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

QString ReadText(const QString& file, const char* section, const QString& key) {
    const std::string value = platform::ProfileGetString(file.toStdString(), section, key.toStdString(), "");
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())).left(258);
}

int ReadInt(const QString& file, const char* section, const char* key, int nDefault) {
    return platform::ProfileGetInt(file.toStdString(), section, key, nDefault);
}

}  // namespace

void CLangMgr::Init(const QString& dataRoot, const QString& appDir) {
    m_appDir = LanguageFolder(appDir);
    m_userCopy = LanguageFolder(dataRoot) + QStringLiteral("Lang.ini");
    m_programCopy = m_appDir + QStringLiteral("Lang.ini");
    // Copies only when the user has no file yet, so a language chosen earlier survives the next
    // start.
    if (!QFileInfo::exists(m_userCopy) && QFileInfo::exists(m_programCopy)) QFile::copy(m_programCopy, m_userCopy);
}

QString CLangMgr::GetLanguageDir() {
    if (ReadInt(m_programCopy, "CONFIG", "OnlyEnglish", 0) != 0) {
        m_fileName = QStringLiteral("english");
    } else {
        // With a current language of 2 the name is read from key FILE2; a value of "french" gives
        // "Language/french" below the program folder.
        const QString key = QStringLiteral("FILE%1").arg(GetCurLang());
        m_fileName = ReadText(m_userCopy, "FILE_NAME", key);
        // The name is one file inside "Language"; separators or ".." in it cannot lead elsewhere.
        if (!m_fileName.isEmpty())
            m_fileName = QString::fromStdString(platform::SafeNameComponent(m_fileName.toStdString()));
    }
    return m_appDir + QStringLiteral("Language/") + m_fileName;
}

int CLangMgr::GetCurLang() const {
    return m_runLang >= 0 ? m_runLang : ReadInt(m_userCopy, "LANGUAGE", "CUR_LANG", 0);
}

void CLangMgr::SetRunLanguageFile(const QString& fileName) {
    m_fileName = fileName;
    // Stays -1 when no entry matches, and GetCurLang then falls back to the stored index. With
    // duplicate names the lowest index wins.
    m_runLang = -1;
    const int nCount = std::min(ReadInt(m_programCopy, "LANGUAGE", "COUNT", 1), kMaxLanguages);
    for (int i = 0; i < nCount && m_runLang < 0; ++i)
        if (ReadText(m_userCopy, "FILE_NAME", QStringLiteral("FILE%1").arg(i)) == fileName) m_runLang = i;
}

void CLangMgr::SetCurLang(int nIndex) {
    // Only the file changes: while a run language is set, GetCurLang goes on returning that one.
    platform::ProfileWriteInt(m_userCopy.toStdString(), "LANGUAGE", "CUR_LANG", nIndex);
}

void CLangMgr::GetLanguageNames(QStringList& names, int& nCurrent) const {
    names.clear();
    nCurrent = GetCurLang();
    const int nCount = std::min(ReadInt(m_programCopy, "LANGUAGE", "COUNT", 1), kMaxLanguages);
    // The section follows the current language, so every name is read as written for that
    // language: index 1 reads NAME0, NAME1 and so on from LANG1.
    const QByteArray section = QStringLiteral("LANG%1").arg(nCurrent).toUtf8();
    for (int i = 0; i < nCount; ++i)
        names.append(ReadText(m_programCopy, section.constData(), QStringLiteral("NAME%1").arg(i)));
}

QString CLangMgr::GetPluginLangPath(const QString& pluginName) const {
    return m_appDir + QStringLiteral("Setvane/") + pluginName + u'/' + m_fileName;
}
