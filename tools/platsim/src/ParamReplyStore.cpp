/*
 * Keeps at most one scripted answer per device IDNO in a map behind one mutex. Set replaces or
 * adds an entry and Clear drops it, while Find reads the IDNO from the start of a request and
 * returns a copy, so a later change cannot touch an answer already handed out.
 */
#include "ParamReplyStore.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Wire.h"

namespace platsim {

namespace {
constexpr size_t kParamBytes = 1024;
}  // namespace

std::vector<uint8_t> CParamReplyStore::Block(int32_t length, const std::string& text) {
    std::vector<uint8_t> block(4 + kParamBytes, 0);
    netcommon::WriteU32(block.data(), static_cast<uint32_t>(length));
    // The text is copied only when its size equals the length: a length of 5 with a 4-byte text
    // gets the 'r' filling too.
    if (length >= 0 && static_cast<size_t>(length) <= kParamBytes && text.size() == static_cast<size_t>(length)) {
        std::memcpy(&block[4], text.data(), text.size());
    } else {
        std::fill(block.begin() + 4, block.end(), static_cast<uint8_t>('r'));
    }
    return block;
}

void CParamReplyStore::Set(const std::string& devIdno, CCommandResponder::Answer answer) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_answers[devIdno] = std::move(answer);
}

void CParamReplyStore::Clear(const std::string& devIdno) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_answers.erase(devIdno);
}

std::optional<CCommandResponder::Answer> CParamReplyStore::Find(std::span<const uint8_t> requestBody) const {
    constexpr size_t kDevIdSize = 32;
    if (requestBody.size() < kDevIdSize) return std::nullopt;
    const std::string idno = netcommon::ReadText(requestBody.data(), kDevIdSize);
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_answers.find(idno);
    if (found == m_answers.end()) return std::nullopt;
    return found->second;
}

}  // namespace platsim
