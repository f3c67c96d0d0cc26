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
    if (length >= 0 && static_cast<size_t>(length) <= kParamBytes && text.size() == static_cast<size_t>(length)) {
        std::memcpy(&block[4], text.data(), text.size());
    } else {
        std::fill(block.begin() + 4, block.end(), static_cast<uint8_t>('r'));
    }
    return block;
}

void CParamReplyStore::Set(const std::string& devIdno, std::vector<uint8_t> body) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bodies[devIdno] = std::move(body);
}

void CParamReplyStore::Clear(const std::string& devIdno) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bodies.erase(devIdno);
}

std::optional<std::vector<uint8_t>> CParamReplyStore::Find(const std::string& devIdno) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_bodies.find(devIdno);
    if (found == m_bodies.end()) return std::nullopt;
    return found->second;
}

}  // namespace platsim
