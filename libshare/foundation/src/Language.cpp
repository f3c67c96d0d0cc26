#include "foundation/Language.h"

#include <QFile>

#include "foundation/AutoLock.h"
#include "platform/Profile.h"

namespace {

CLanguage* g_pLanguage = nullptr;

}  // namespace

CLanguage* CLanguage::GetInstance() {
    if (g_pLanguage == nullptr) g_pLanguage = new CLanguage;
    return g_pLanguage;
}

void CLanguage::ReleaseInstance() {
    delete g_pLanguage;
    g_pLanguage = nullptr;
}

int CLanguage::SetLangFile(const QString& path) {
    CAutoLock lock(&m_lock);
    if (path == m_path) return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    m_path = path;
    m_cache.clear();
    return 1;
}

int CLanguage::LoadString(uint32_t nId, QString& out) {
    CAutoLock lock(&m_lock);
    const auto it = m_cache.find(nId);
    if (it != m_cache.end()) {
        out = it->second;
        return 1;
    }
    if (m_path.isEmpty()) {
        m_missing.insert(nId);
        return 0;
    }
    const std::string value =
        platform::ProfileGetString(m_path.toStdString(), "STRING", std::to_string(nId), std::string());
    if (value.empty()) {
        m_missing.insert(nId);
        return 0;
    }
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
