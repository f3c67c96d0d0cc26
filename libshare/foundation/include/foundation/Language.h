#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "foundation/MutexLock.h"

namespace platform {
class CProfileText;
}

// Names a language text id kept in a table or constant, so the check of the shipped language files finds
// it (ids written at a GetString call are found there directly).
constexpr uint32_t LangId(uint32_t nId) {
    return nId;
}

// The language table: texts by numeric id from section "STRING" of the current language file (UTF-8 INI,
// key = the id in decimal). A text found once is kept for the rest of the run; a missing or empty text is
// read from the file again at each request. When the first file set is missing or holds no texts, the English
// texts built into the program answer until a usable file is set, so the windows never go without captions. Safe
// from any thread.
class CLanguage {
public:
    static constexpr int kMaxTextChars = 258;

    // Created on first use (no file, empty cache). Not locked: the first call happens during start-up.
    static CLanguage* GetInstance();
    static void ReleaseInstance();

    CLanguage();
    ~CLanguage();

    // 1 when the table now uses this file (the cache is emptied); 0 when it is the current path already or
    // the file is missing or holds no texts (the current file stays; a table without one takes the built-in
    // texts, and says so in the log).
    int SetLangFile(const QString& path);
    // 1 and the text when found, else 0 and out unchanged.
    int LoadString(uint32_t nId, QString& out);
    // The text, or an empty text.
    QString GetString(uint32_t nId);
    QString GetLangFile() const;
    // Every id asked for that no text answered (the screenshot tour and the end-to-end tests fail on any).
    std::set<uint32_t> MissingIds() const;

    // Convenience for call sites: CLanguage::GetInstance()->GetString(id).
    static QString Text(uint32_t nId) { return GetInstance()->GetString(nId); }

private:
    // Guarded by m_lock.
    mutable CMutexLock m_lock;
    QString m_path;
    std::unique_ptr<platform::CProfileText> m_builtIn;  // the texts after an unusable first file
    std::map<uint32_t, QString> m_cache;
    std::set<uint32_t> m_missing;
};
