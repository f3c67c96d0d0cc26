/*
 * Keeps one 108-byte flow record per device and answers read, write, clear and adjust requests on
 * it. Install registers a handler for each request. A handler takes the device id from the first
 * 32 bytes of the body and works on the record RecordOf finds or creates under the lock. The
 * record is held as the bytes sent on the wire, and only the two usage floats are decoded to be
 * changed.
 */
#include "FlowStore.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "CommandResponder.h"
#include "netcommon/Wire.h"

namespace platsim {

namespace {

constexpr size_t kIdBytes = 32;
constexpr size_t kUsedToday = 64;
constexpr size_t kUsedMonth = 68;
constexpr float kGrowthMB = 0.25f;

std::optional<std::string> IdOf(std::span<const uint8_t> body) {
    // A shorter body has no complete id field and is refused by every caller.
    if (body.size() < kIdBytes) return std::nullopt;
    const auto* id = reinterpret_cast<const char*>(body.data());
    // The id ends at its first zero byte, or takes all 32 bytes when there is none.
    return std::string(id, strnlen(id, kIdBytes));
}

void PutFloat(uint8_t* p, float value) {
    // Stores the float's bit pattern unchanged; a plain conversion to an integer would lose the
    // fraction.
    netcommon::WriteU32(p, std::bit_cast<uint32_t>(value));
}

}  // namespace

CFlowStore::Record CFlowStore::DemoRecord(int index) {
    Record r{};
    netcommon::WriteU32(&r[0], 1);  // monitoring on
    netcommon::WriteU32(&r[4], 1);  // daily reminder
    netcommon::WriteU32(&r[8], 1);  // monthly reminder
    PutFloat(&r[12], 50.0f);        // daily limit
    PutFloat(&r[16], 1024.0f);      // monthly limit
    netcommon::WriteU32(&r[20], 80);
    netcommon::WriteU32(&r[24], 80);
    netcommon::WriteU32(&r[28], 15);  // settlement day
    // The cast wraps at 256, and the index shifts the pattern: byte 32 is 0xC0 for index 0 and
    // 0xC1 for index 1.
    for (size_t i = 32; i < 64; ++i) r[i] = static_cast<uint8_t>(0xA0 + index + i);
    // Index 2 starts at 14.5 MB today and 120.25 MB this month.
    PutFloat(&r[kUsedToday], 12.5f + static_cast<float>(index));
    PutFloat(&r[kUsedMonth], 100.25f + 10.0f * static_cast<float>(index));
    for (size_t i = 72; i < kRecordBytes; ++i) r[i] = static_cast<uint8_t>(0x50 + index + i);
    return r;
}

CFlowStore::Record& CFlowStore::RecordOf(const std::string& idno) {
    const auto it = m_records.find(idno);
    if (it != m_records.end()) return it->second;
    // The right side of the assignment is evaluated first, so size() does not yet count the new
    // entry and the first device gets index 0. The reference stays valid when other records are
    // added, as std::map does not move its elements.
    return m_records[idno] = DemoRecord(static_cast<int>(m_records.size()));
}

std::optional<std::vector<uint8_t>> CFlowStore::Read(std::span<const uint8_t> requestBody) {
    const auto idno = IdOf(requestBody);
    if (!idno) return std::nullopt;
    // Asked before the lock is taken, so the callback may take locks of its own without nesting
    // them in this one. Without a callback the device counts as offline.
    const bool online = m_isOnline && m_isOnline(*idno);
    std::lock_guard<std::mutex> lock(m_lock);
    Record& r = RecordOf(*idno);
    // Copied before the usage grows: a first read of device 0 answers 12.5 MB for today, the next
    // one 12.75.
    std::vector<uint8_t> answer(r.begin(), r.end());
    if (online)
        for (size_t offset : {kUsedToday, kUsedMonth})
            PutFloat(&r[offset], std::bit_cast<float>(netcommon::ReadU32(&r[offset])) + kGrowthMB);
    return answer;
}

bool CFlowStore::Write(std::span<const uint8_t> requestBody) {
    const auto idno = IdOf(requestBody);
    // Needs at least 140 bytes; anything after them is ignored.
    if (!idno || requestBody.size() < kIdBytes + kRecordBytes) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    Record& r = RecordOf(*idno);
    // The settings and the device's own bytes as sent; the usage stays the device's.
    Record sent{};
    std::copy_n(requestBody.begin() + kIdBytes, kRecordBytes, sent.begin());
    // Eight bytes cover both usage floats, which lie side by side at 64 and 68.
    std::copy_n(r.begin() + kUsedToday, 8, sent.begin() + kUsedToday);
    r = sent;
    return true;
}

bool CFlowStore::Clear(std::span<const uint8_t> requestBody) {
    const auto idno = IdOf(requestBody);
    if (!idno) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    // A device not seen before gets its demo record first, so its settings are there after a
    // clear.
    Record& r = RecordOf(*idno);
    PutFloat(&r[kUsedToday], 0);
    PutFloat(&r[kUsedMonth], 0);
    return true;
}

bool CFlowStore::Adjust(std::span<const uint8_t> requestBody) {
    const auto idno = IdOf(requestBody);
    if (!idno || requestBody.size() < kIdBytes + 4) return false;
    const auto mb = static_cast<int32_t>(netcommon::ReadU32(&requestBody[kIdBytes]));
    std::lock_guard<std::mutex> lock(m_lock);
    // Sets the figure and does not add to it: 500 makes this month's usage 500.0 MB. Today's usage
    // is untouched.
    PutFloat(&RecordOf(*idno)[kUsedMonth], static_cast<float>(mb));
    return true;
}

CFlowStore::Record CFlowStore::Stored(const std::string& idno) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Returns a copy. Asking for a new device creates its record and so takes the next demo index.
    return RecordOf(idno);
}

void CFlowStore::Install(CCommandResponder& commands, std::function<bool(const std::string& idno)> isOnline) {
    // Set without the lock, which is why it has to happen before requests arrive. The handlers
    // capture this, so the store must live as long as the responder may call them.
    m_isOnline = std::move(isOnline);
    using Body = std::optional<std::vector<uint8_t>>;
    commands.SetBodyBuilder(6, 38, [this](std::span<const uint8_t> request) { return Read(request); });
    commands.SetBodyBuilder(6, 40, [this](std::span<const uint8_t> request) -> Body {
        // The result is dropped: a refused body and an accepted one both return no body.
        Write(request);
        return std::nullopt;
    });
    commands.SetBodyBuilder(6, 27, [this](std::span<const uint8_t> request) -> Body {
        Clear(request);
        return std::nullopt;
    });
    commands.SetBodyBuilder(2, 29, [this](std::span<const uint8_t> request) -> Body {
        Adjust(request);
        return std::nullopt;
    });
}

}  // namespace platsim
