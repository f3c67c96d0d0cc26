/*
 * Looks up interface texts by number in one language file and caches what it finds. SetLangFile
 * chooses the file, or falls back to the built-in English texts when no usable file has been set;
 * LoadString then reads from whichever source is active. The source, the cache and the set of
 * missing numbers share m_lock.
 */
#include "foundation/Language.h"

#include <QFileInfo>

#include "BuiltinTexts.h"
#include "foundation/AutoLock.h"
#include "foundation/LogWriter.h"
#include "platform/Profile.h"

namespace {

CLanguage* g_pLanguage = nullptr;

// Why a language file cannot serve as the table's file; empty when it can.
const char* UnusableReason(const QString& path) {
    if (!QFileInfo(path).isFile()) return "is missing";
    if (platform::ProfileKeyNames(path.toStdString(), "STRING").empty()) return "holds no texts";
    return "";
}

}  // namespace

CLanguage::CLanguage() = default;

CLanguage::~CLanguage() = default;

CLanguage* CLanguage::GetInstance() {
    if (g_pLanguage == nullptr) g_pLanguage = new CLanguage;
    return g_pLanguage;
}

void CLanguage::ReleaseInstance() {
    delete g_pLanguage;
    g_pLanguage = nullptr;
}

// Returns 1 only when a new file takes over. An unusable file returns 0 and leaves a file already
// in use, with its cache, untouched.
int CLanguage::SetLangFile(const QString& path) {
    CAutoLock lock(&m_lock);
    if (path == m_path) return 0;
    if (const char* reason = UnusableReason(path); *reason != '\0') {
        // Without any file every caption would be blank: the texts built into the program stand in.
        if (m_path.isEmpty() && !m_builtIn) {
            m_builtIn = std::make_unique<platform::CProfileText>(BuiltinEnglishTexts());
            m_cache.clear();
            if (CLogWriter* log = CLogWriter::GetInstance())
                log->Print(2, "language file %s %s: the built-in English texts are shown", qPrintable(path), reason);
        }
        return 0;
    }
    m_path = path;
    m_builtIn.reset();
    // Cached texts belong to the previous source and would otherwise keep showing in the old
    // language.
    m_cache.clear();
    return 1;
}

// Returns 0 and leaves out unchanged when there is no text; GetString relies on this to return an
// empty string.
int CLanguage::LoadString(uint32_t nId, QString& out) {
    CAutoLock lock(&m_lock);
    const auto it = m_cache.find(nId);
    if (it != m_cache.end()) {
        out = it->second;
        return 1;
    }
    if (m_path.isEmpty() && !m_builtIn) {
        m_missing.insert(nId);
        return 0;
    }
    const std::string key = std::to_string(nId);
    const std::string value = m_builtIn ? m_builtIn->GetString("STRING", key)
                                        : platform::ProfileGetString(m_path.toStdString(), "STRING", key);
    if (value.empty()) {
        // A miss is recorded but not cached, so the next request for the same number reads the
        // source again.
        m_missing.insert(nId);
        return 0;
    }
    // Cut after decoding, so the limit counts UTF-16 units and cannot split a UTF-8 sequence.
    QString text = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())).left(kMaxTextChars);
    m_cache.emplace(nId, text);
    out = std::move(text);
    return 1;
}

QString CLanguage::GetString(uint32_t nId) {
    QString text;
    LoadString(nId, text);
    return text;
}

std::set<uint32_t> CLanguage::MissingIds() const {
    CAutoLock lock(&m_lock);
    return m_missing;
}

QString CLanguage::GetLangFile() const {
    CAutoLock lock(&m_lock);
    return m_path;
}
