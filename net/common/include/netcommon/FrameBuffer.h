#pragma once

// The receive buffer of a data connection that finds stream frames in a TCP byte stream.
//
// A reader calls Append with each received block, then NextFrame / handles the frame / Consume until
// NextFrame gives none, then Compact. The capacity is at least a maximal frame (65535 bytes) plus one read
// (kFrameBufferMaxRead), so a reader that reads at most kFrameBufferMaxRead bytes at a time and compacts after
// every block never loses a byte; an Append that still does not fit is refused (1) and the reader fails
// the transfer.
//
// Append takes the buffer's lock; NextFrame, Consume and Compact are called only by the connection's reader
// thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "netcommon/NetLock.h"

namespace netcommon {

constexpr int kFrameBufferMaxRead = 8192;
constexpr int kFrameBufferMinCapacity = 65535 + kFrameBufferMaxRead;

struct FrameDesc {
    const uint8_t* data = nullptr;  // the frame's first byte inside the buffer; valid until Consume/Compact
    uint16_t length = 0;            // the frame's length field (head included)
    int16_t type = 0;               // frame type (signed 6-bit field of the type byte)
    int position = 0;               // offset of the frame in the buffer
};

class CFrameBuffer {
public:
    CFrameBuffer() = default;
    CFrameBuffer(const CFrameBuffer&) = delete;
    CFrameBuffer& operator=(const CFrameBuffer&) = delete;

    // Frees a previous block and allocates max(size, kFrameBufferMinCapacity) bytes; fill and consumed are 0.
    // Throws std::bad_alloc when memory runs out, the buffer then unchanged.
    void Allocate(int size);
    void Reset();
    // Copies n bytes behind the held ones: 0; 1 (nothing copied) when they do not fit or no block exists.
    int Append(const void* bytes, int n);
    // The next complete frame, or none. Garbage before a marker is skipped; a marker whose length field is
    // below the frame type's head size is skipped too, so the scan resynchronises on the next marker.
    std::optional<FrameDesc> NextFrame();
    // consumed = the frame's position + length.
    void Consume(const FrameDesc& frame);
    // Moves the unconsumed tail to the front.
    void Compact();
    // The bytes that NextFrame skipped as no frame since the last call (or Reset), for the reader's log.
    size_t TakeSkippedBytes();

    int Capacity() const { return m_capacity; }
    int Fill() const { return m_fill; }
    int Consumed() const { return m_consumed; }
    const uint8_t* Data() const { return m_data.get(); }

private:
    CNetLock m_lock;  // guards appends
    std::unique_ptr<uint8_t[]> m_data;
    int m_capacity = 0;
    int m_fill = 0;
    int m_consumed = 0;
    size_t m_skipped = 0;  // reader thread only
};

}  // namespace netcommon
