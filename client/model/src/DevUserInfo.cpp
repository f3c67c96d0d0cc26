#include "model/DevUserInfo.h"

#include <array>
#include <vector>

#include <QFile>
#include <QSaveFile>

#include "model/MgrConfig.h"
#include "model/ModelRecords.h"
#include "model/ModelText.h"
#include "platform/SecretStore.h"

CDevUserInfo g_DevUserInfo;

using namespace model;

namespace {

constexpr size_t kFieldChars = kDevUserFieldSize - 1;

std::string CutField(const QString& text) {
    std::string ansi = ToAnsi(text);
    if (ansi.size() > kFieldChars) ansi.resize(kFieldChars);
    return ansi;
}

}  // namespace

std::string CDevUserInfo::SecretName(int32_t nDevId) const {
    return "devuser/" + m_secretScope.toStdString() + "/" + std::to_string(nDevId);
}

void CDevUserInfo::Reset() {
    m_records.clear();
    m_path.clear();
    m_secretScope.clear();
}

void CDevUserInfo::Load() {
    m_path = g_MgrConfig.GetDevUserInfoDir() + QStringLiteral("DevUserInfo");
    m_secretScope = g_MgrConfig.GetUserFolderName();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return;
    bool bClearPasswords = false;
    for (;;) {
        std::array<uint8_t, kDevUserInfoSize> record{};
        if (file.read(reinterpret_cast<char*>(record.data()), record.size()) != static_cast<qint64>(record.size()))
            break;  // a trailing partial record is ignored
        int32_t id = ReadI32(record, 0);
        if (m_records.count(id)) continue;
        Entry entry;
        entry.user = std::string(ReadText(record, kDevUserNameOffset, kFieldChars));
        std::string plain(ReadText(record, kDevUserPasswordOffset, kFieldChars));
        if (!plain.empty()) {
            // Written by an older client: the password moves into the secret store.
            entry.password = plain;
            if (platform::SecretStore::Put(SecretName(id), plain)) bClearPasswords = true;
        } else if (auto secret = platform::SecretStore::Get(SecretName(id))) {
            entry.password = secret->substr(0, kFieldChars);
        }
        m_records.emplace(id, std::move(entry));
    }
    file.close();
    if (bClearPasswords) Save();
}

int CDevUserInfo::Get(int32_t nDevId, QString& user, QString& password) const {
    auto it = m_records.find(nDevId);
    if (it == m_records.end()) return 0;
    user = AnsiText(it->second.user);
    password = AnsiText(it->second.password);
    return 1;
}

void CDevUserInfo::Set(int32_t nDevId, const QString& user, const QString& password) {
    Entry entry{CutField(user), CutField(password)};
    if (!m_path.isEmpty()) {
        if (entry.password.empty())
            platform::SecretStore::Erase(SecretName(nDevId));
        else
            platform::SecretStore::Put(SecretName(nDevId), entry.password);
    }
    m_records[nDevId] = std::move(entry);
    Save();
}

bool CDevUserInfo::Save() {
    if (m_path.isEmpty()) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(m_records.size() * kDevUserInfoSize);
    for (const auto& [id, entry] : m_records) {
        std::array<uint8_t, kDevUserInfoSize> record{};
        WriteI32(record, 0, id);
        WriteText(record, kDevUserNameOffset, kDevUserFieldSize, entry.user);
        // The password field stays zero: the secret store holds the password.
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
