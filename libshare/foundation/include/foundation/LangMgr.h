#pragma once

#include <QString>
#include <QStringList>

#include "foundation/StaticObject.h"

// The language list "Lang.ini": the program copy beside the program (languages offered, their names, the
// OnlyEnglish switch) and the user copy in the data root (the current language and the file names).
// UI thread only; no lock.
class CLangMgr : public CStaticObject<CLangMgr> {
public:
    // The most names the language choice offers: "COUNT" comes from a file, and a huge one must not hang it.
    static constexpr int kMaxLanguages = 256;

    // Remembers both paths (dataRoot and appDir with or without a trailing '/'); copies the program copy to
    // the user copy when the user copy is missing, so a language chosen earlier survives a program update.
    void Init(const QString& dataRoot, const QString& appDir);
    // The language file: appDir + "Language/" + the name ("english" when OnlyEnglish is set, else FILE<n>
    // of the user copy with n = CUR_LANG). The name is remembered for GetPluginLangPath.
    QString GetLanguageDir();
    int GetCurLang() const;
    // Takes effect at the next start.
    void SetCurLang(int nIndex);
    // The names offered in the language choice (COUNT entries, default 1, at most kMaxLanguages, an empty name
    // kept) and the entry to select (CUR_LANG).
    void GetLanguageNames(QStringList& names, int& nCurrent) const;
    // appDir + "Setvane/" + plug-in name + "/" + the remembered language file name.
    QString GetPluginLangPath(const QString& pluginName) const;
    // A language chosen for this run only (the command line's): remembered as GetLanguageDir remembers its own,
    // and GetCurLang answers its index among the user copy's file names (CUR_LANG when it is not one of them),
    // so texts kept per language index follow it; the user's choice stays as it is.
    void SetRunLanguageFile(const QString& fileName);
    // The current language folder's name ("english", "chinese", ...), as remembered by GetLanguageDir.
    QString GetLanguageName() const { return m_fileName; }

    QString GetUserCopyPath() const { return m_userCopy; }
    QString GetProgramCopyPath() const { return m_programCopy; }

private:
    QString m_appDir;
    QString m_userCopy;
    QString m_programCopy;
    QString m_fileName;
    int m_runLang = -1;
};

extern CLangMgr g_LangMgr;
