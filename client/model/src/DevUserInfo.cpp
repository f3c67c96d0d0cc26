#include "model/DevUserInfo.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <QFile>
#include <QSaveFile>

#include "model/MgrConfig.h"
#include "model/ModelRecords.h"
#include "model/ModelText.h"
#include "model/RecordFileLog.h"
#include "netcommon/CtrlHeader.h"
#include "platform/RegularFile.h"
#include "platform/SecretStore.h"

CDevUserInfo g_DevUserInfo;

using namespace model;

namespace {

constexpr size_t kFieldChars = kDevUserFieldSize - 1;
// A record for every device and every vehicle of the largest fleet (20 MB): the store is kept per device, and the
// windows that fill it key it by vehicle id.
constexpr size_t kMaxDevUserRecords = netcommon::kMaxFleetDevices + netcommon::kMaxFleetVehicles;
constexpr uint64_t kMaxDevUserFileBytes = uint64_t{kMaxDevUserRecords} * kDevUserInfoSize;

std::string CutField(const QString& text) {
    std::string ansi = ToAnsi(text);
    if (ansi.size() > kFieldChars) ansi.resize(kFieldChars);
    return ansi;
}

}  // namespace

std::string CDevUserInfo::SecretName(int32_t nDevId) const {
    return m_secretPrefix + std::to_string(nDevId);
}

void CDevUserInfo::SetSecretCalls(SecretCalls calls) {
    m_secrets = std::move(calls);
}

bool CDevUserInfo::PutSecret(int32_t nDevId, const std::string& secret) const {
    const std::string name = SecretName(nDevId);
    return m_secrets.put ? m_secrets.put(name, secret) : platform::SecretStore::Put(name, secret);
}

std::optional<std::string> CDevUserInfo::GetSecret(int32_t nDevId) const {
    const std::string name = SecretName(nDevId);
    return m_secrets.get ? m_secrets.get(name) : platform::SecretStore::Get(name);
}

bool CDevUserInfo::EraseSecret(int32_t nDevId) const {
    const std::string name = SecretName(nDevId);
    return m_secrets.erase ? m_secrets.erase(name) : platform::SecretStore::Erase(name);
}

void CDevUserInfo::Reset() {
    m_records.clear();
    m_path.clear();
    m_secretPrefix.clear();
    m_secrets = {};
    m_bFileKept = false;
}

void CDevUserInfo::Load() {
    m_path = g_MgrConfig.GetDevUserInfoDir() + QStringLiteral("DevUserInfo");
    m_secretPrefix = "devuser/" + g_MgrConfig.GetUserFolderName().toStdString() + "/";
    // Only a regular file, of at most the largest fleet's records: a FIFO in its place would block the caller in
    // open() for good.
    m_bFileKept = false;
    std::string bytes;
    const platform::FileRead read =
        platform::ReadRegularFile(QFile::encodeName(m_path).toStdString(), kMaxDevUserFileBytes, &bytes);
    std::string problem = DescribeFileRead(read, kMaxDevUserFileBytes);
    if (read == platform::FileRead::kRead && bytes.size() % kDevUserInfoSize != 0)
        problem = "cut: " + std::to_string(bytes.size() % kDevUserInfoSize) + " bytes after its last whole record";
    // What was read is not all the file holds: a save from it would lose the rest for good.
    if (!problem.empty()) {
        m_bFileKept = true;
        LogRecordFileProblem(m_path, problem, RecordFileFate::kKept);
    }
    if (read != platform::FileRead::kRead) return;
    bool bMoved = false;
    // A trailing partial record is not read.
    for (size_t at = 0; at + kDevUserInfoSize <= bytes.size(); at += kDevUserInfoSize) {
        std::array<uint8_t, kDevUserInfoSize> record{};
        std::memcpy(record.data(), bytes.data() + at, kDevUserInfoSize);
        int32_t id = ReadI32(record, 0);
        // Saves write ascending ids, so the end is where each goes; a repeated id keeps its first record.
        const size_t nBefore = m_records.size();
        Entry& entry = m_records.try_emplace(m_records.end(), id)->second;
        if (m_records.size() == nBefore) continue;
        entry.user = std::string(ReadText(record, kDevUserNameOffset, kFieldChars));
        std::string plain(ReadText(record, kDevUserPasswordOffset, kFieldChars));
        if (!plain.empty()) {
            // Written by an older client: the password moves into the secret store, or stays where it is (also in
            // a kept file, which no save will rewrite without it).
            entry.password = plain;
            entry.passwordInFile = m_bFileKept || !PutSecret(id, plain);
            bMoved = bMoved || !entry.passwordInFile;
        } else {
            // Asked for when the device is: a store call for each of a large file's records would hold the login.
            entry.passwordInStore = true;
        }
    }
    if (bMoved) Save();
}

int CDevUserInfo::Get(int32_t nDevId, QString& user, QString& password) const {
    auto it = m_records.find(nDevId);
    if (it == m_records.end()) return 0;
    Entry& entry = it->second;
    if (entry.passwordInStore) {
        entry.passwordInStore = false;
        if (auto secret = GetSecret(nDevId)) entry.password = secret->substr(0, kFieldChars);
    }
    user = AnsiText(entry.user);
    password = AnsiText(entry.password);
    return 1;
}

bool CDevUserInfo::Set(int32_t nDevId, const QString& user, const QString& password) {
    Entry entry{CutField(user), CutField(password)};
    const std::string secret = entry.password;
    m_records[nDevId] = std::move(entry);
    // The store keeps the password that goes with the user name in the file: a save that will not write the record
    // leaves the store alone, and one that fails puts the store back as it was.
    if (!SaveAllowed()) return false;
    const std::optional<std::string> previous = GetSecret(nDevId);
    bool kept = true;
    if (!secret.empty()) {
        kept = PutSecret(nDevId, secret);
        // A refused password must not bring back the one it replaces in a later session.
        if (!kept) EraseSecret(nDevId);
    } else {
        kept = EraseSecret(nDevId);
    }
    if (Save()) return kept;
    if (previous)
        PutSecret(nDevId, *previous);
    else
        EraseSecret(nDevId);
    return false;
}

bool CDevUserInfo::SaveAllowed() const {
    // A kept file was logged by Load.
    if (m_path.isEmpty() || m_bFileKept) return false;
    if (m_records.size() <= kMaxDevUserRecords) return true;
    // What the next Load would refuse is not written.
    LogRecordFileSaveRefused(m_path, std::to_string(m_records.size()) + " records, more than the " +
                                         std::to_string(kMaxDevUserRecords) + " such a file can have");
    return false;
}

bool CDevUserInfo::Save() {
    if (!SaveAllowed()) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(m_records.size() * kDevUserInfoSize);
    for (const auto& [id, entry] : m_records) {
        std::array<uint8_t, kDevUserInfoSize> record{};
        WriteI32(record, 0, id);
        WriteText(record, kDevUserNameOffset, kDevUserFieldSize, entry.user);
        // The password field stays zero unless the secret store has not taken the file's password yet.
        if (entry.passwordInFile) WriteText(record, kDevUserPasswordOffset, kDevUserFieldSize, entry.password);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Device logins are the user's own: nobody else may read which users the devices have.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
