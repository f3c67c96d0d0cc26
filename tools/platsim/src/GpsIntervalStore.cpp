/*
 * Remembers, per device id, the four values of the latest interval request; Write decodes and
 * stores them, and Last looks them up.
 */
#include "GpsIntervalStore.h"

#include <algorithm>

#include "netcommon/Wire.h"

namespace platsim {

namespace {
constexpr size_t kIntervalIdBytes = 32;
// 48 bytes: the id and four 32-bit values.
constexpr size_t kIntervalBodyBytes = kIntervalIdBytes + 4 * 4;
}  // namespace

void CGpsIntervalStore::Write(std::span<const uint8_t> requestBody) {
    if (requestBody.size() < kIntervalBodyBytes) return;
    Values values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int32_t>(netcommon::ReadU32(requestBody.data() + kIntervalIdBytes + 4 * i));
    // An id without a zero byte takes the whole field. The search stops there, so it cannot run
    // into the values.
    const auto idEnd = std::find(requestBody.begin(), requestBody.begin() + kIntervalIdBytes, uint8_t{0});
    std::lock_guard<std::mutex> lock(m_lock);
    // A later request for the same device replaces all four values.
    m_values[std::string(requestBody.begin(), idEnd)] = values;
}

std::optional<CGpsIntervalStore::Values> CGpsIntervalStore::Last(const std::string& devIdno) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_values.find(devIdno);
    if (it == m_values.end()) return std::nullopt;
    // A copy, so the caller can use it after the lock is released.
    return it->second;
}

}  // namespace platsim
