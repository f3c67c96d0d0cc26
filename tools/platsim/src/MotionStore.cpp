/*
 * Keeps one fixed-size record per id and channel in a map under a mutex. Write and Read both take
 * their key from the start of the request body through KeyOf, so a record is found again by the
 * same leading 36 bytes, while Stored looks it up from plain values.
 */
#include "MotionStore.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Wire.h"

namespace platsim {

namespace {
constexpr size_t kMotionIdBytes = 32;
constexpr size_t kKeyBytes = kMotionIdBytes + 4;
}  // namespace

std::optional<std::pair<std::string, int32_t>> CMotionStore::KeyOf(std::span<const uint8_t> body) {
    if (body.size() < kKeyBytes) return std::nullopt;
    const auto* id = reinterpret_cast<const char*>(body.data());
    // The id ends at its first zero byte or after 32 bytes, so a field filled completely without a
    // terminator is still valid.
    const std::string idno(id, strnlen(id, kMotionIdBytes));
    return std::make_pair(idno, static_cast<int32_t>(netcommon::ReadU32(&body[kMotionIdBytes])));
}

bool CMotionStore::Write(std::span<const uint8_t> requestBody) {
    const auto key = KeyOf(requestBody);
    // A write needs at least 36 + 44 = 80 bytes; bytes beyond that are ignored. A later write for
    // the same key replaces the record.
    if (!key || requestBody.size() < kKeyBytes + kRecordBytes) return false;
    Record record{};
    std::copy_n(requestBody.begin() + kKeyBytes, kRecordBytes, record.begin());
    std::lock_guard<std::mutex> lock(m_lock);
    m_records[*key] = record;
    return true;
}

std::optional<std::vector<uint8_t>> CMotionStore::Read(std::span<const uint8_t> requestBody) const {
    const auto key = KeyOf(requestBody);
    if (!key) return std::nullopt;
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_records.find(*key);
    if (it == m_records.end()) return std::nullopt;
    return std::vector<uint8_t>(it->second.begin(), it->second.end());
}

std::optional<CMotionStore::Record> CMotionStore::Stored(const std::string& idno, int32_t channel) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_records.find({idno, channel});
    if (it == m_records.end()) return std::nullopt;
    return it->second;
}

}  // namespace platsim
