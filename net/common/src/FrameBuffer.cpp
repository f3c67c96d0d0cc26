#include "netcommon/FrameBuffer.h"

#include <algorithm>
#include <cstring>

#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"

namespace netcommon {

namespace {
// Bytes kept when no marker is found: they may hold the beginning of one.
constexpr int kKeepWithoutMarker = 7;
constexpr int kHeadSize = static_cast<int>(kStreamFrameHeadSize);

// The first offset p in [from, last] at which the marker starts, or -1; the caller holds at least 8 bytes from
// every such p. Frames back to back start right at from; otherwise it jumps from one '@' to the next with
// memchr, so bytes without a marker cost what memchr costs instead of a compare at every byte.
int FindMarker(const uint8_t* data, int from, int last) {
    while (from <= last) {
        if (CStreamFrame::HasMarker(data + from)) return from;
        const void* at = std::memchr(data + from + 1, kStreamMarker[0], static_cast<size_t>(last - from));
        if (at == nullptr) return -1;
        from = static_cast<int>(static_cast<const uint8_t*>(at) - data);
    }
    return -1;
}
}  // namespace

void CFrameBuffer::Allocate(int size) {
    const int capacity = std::max(size, kFrameBufferMinCapacity);
    // Allocated before anything changes: when it throws, the buffer keeps its old block and capacity together.
    auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(capacity));
    CNetAutoLock lock(&m_lock);
    m_data = std::move(data);
    m_capacity = capacity;
    m_fill = 0;
    m_consumed = 0;
}

void CFrameBuffer::Reset() {
    CNetAutoLock lock(&m_lock);
    m_fill = 0;
    m_consumed = 0;
    m_skipped = 0;
}

int CFrameBuffer::Append(const void* bytes, int n) {
    CNetAutoLock lock(&m_lock);
    if (m_data == nullptr || n < 0 || n > m_capacity - m_fill) return 1;
    if (n > 0) std::memcpy(m_data.get() + m_fill, bytes, static_cast<size_t>(n));
    m_fill += n;
    return 0;
}

std::optional<FrameDesc> CFrameBuffer::NextFrame() {
    if (m_data == nullptr || m_fill - m_consumed < kHeadSize) return std::nullopt;
    uint8_t* data = m_data.get();
    int from = m_consumed;
    for (;;) {
        const int p = FindMarker(data, from, m_fill - kHeadSize);
        if (p < 0) {
            // The bytes kept may start a marker: they count as skipped once the scan has passed them.
            m_skipped += static_cast<size_t>(m_fill - kKeepWithoutMarker - m_consumed);
            if (m_fill >= kKeepWithoutMarker) {
                std::memmove(data, data + m_fill - kKeepWithoutMarker, kKeepWithoutMarker);
                m_fill = kKeepWithoutMarker;
            }
            m_consumed = 0;
            return std::nullopt;
        }
        const int length = ReadU16(data + p + 6);
        const int type = CStreamFrame::TypeOf(data[p + 5]);
        if (length < static_cast<int>(CStreamFrame::MinLength(type)) || length > m_capacity) {
            from = p + 1;  // a marker with an impossible length is garbage: resynchronise behind it
            continue;
        }
        if (p + length <= m_fill) {
            m_skipped += static_cast<size_t>(p - m_consumed);
            FrameDesc frame;
            frame.data = data + p;
            frame.length = static_cast<uint16_t>(length);
            frame.type = static_cast<int16_t>(type);
            frame.position = p;
            return frame;
        }
        m_skipped += static_cast<size_t>(p - m_consumed);
        if (p > 0) {
            std::memmove(data, data + p, static_cast<size_t>(m_fill - p));
            m_fill -= p;
            m_consumed = 0;
        }
        return std::nullopt;
    }
}

void CFrameBuffer::Consume(const FrameDesc& frame) {
    m_consumed = frame.position + frame.length;
}

size_t CFrameBuffer::TakeSkippedBytes() {
    const size_t skipped = m_skipped;
    m_skipped = 0;
    return skipped;
}

void CFrameBuffer::Compact() {
    if (m_consumed > 0 && m_fill > 0) {
        std::memmove(m_data.get(), m_data.get() + m_consumed, static_cast<size_t>(m_fill - m_consumed));
        m_fill -= m_consumed;
        m_consumed = 0;
    }
}

}  // namespace netcommon
