/*
 * Walks the blocks of a GIF held in memory and cuts it into GIFs of one frame each. KindAt tells
 * the block at an offset and SkipBlock finds the offset after it. NextFrame joins an optional
 * control block with the image or plain-text block that follows. CountFrames and ExtractFrames
 * start behind the header and global colour table and repeat NextFrame until it finds nothing. A
 * block that runs past the data ends the walk, so no partial frame is returned.
 */
#include "controls/GifWalk.h"

namespace controls {

namespace {
constexpr size_t kHeaderBytes = 6;
constexpr size_t kScreenBytes = 7;
constexpr size_t kFirstBlock = kHeaderBytes + kScreenBytes;
constexpr uint8_t kTrailer = 0x3B;

size_t ColourTableBytes(uint8_t packed) {
    // The top bit says that a table is present, the low three bits give its size: 0x81 gives 3 *
    // (2 << 1) = 12 bytes, four colours of three bytes.
    return (packed & 0x80) != 0 ? 3u * (2u << (packed & 7)) : 0;
}
}  // namespace

CGifWalk::CGifWalk(std::span<const uint8_t> data) : m_data(data) {
    m_bGif = data.size() >= 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F';
    if (!m_bGif || data.size() < kFirstBlock) return;
    m_nWidth = U16(6);
    m_nHeight = U16(8);
    m_nTableBytes = ColourTableBytes(data[10]);
}

uint16_t CGifWalk::U16(size_t offset) const {
    if (offset + 2 > m_data.size()) return 0;
    // Low byte first: 0x2C, 0x01 reads as 300. An offset too near the end reads as 0.
    return static_cast<uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
}

CGifWalk::Block CGifWalk::KindAt(size_t offset) const {
    if (offset >= m_data.size()) return Block::kNone;
    const uint8_t first = m_data[offset];
    if (first == 0x2C) return Block::kImage;
    if (first == kTrailer) return Block::kTrailer;
    if (first != 0x21 || offset + 1 >= m_data.size()) return Block::kNone;
    switch (m_data[offset + 1]) {
        case 0xFF:
            return Block::kApplication;
        case 0xFE:
            return Block::kComment;
        case 0xF9:
            return Block::kControl;
        case 0x01:
            return Block::kPlainText;
        default:
            return Block::kNone;
    }
}

std::optional<size_t> CGifWalk::SkipSubBlocks(size_t offset) const {
    while (offset < m_data.size()) {
        // Each sub-block starts with its length, and a length of 0 ends the chain. For the bytes
        // 2, a, b, 0 at offset 10, the walk goes to 13 and returns 14.
        const size_t n = m_data[offset];
        if (n == 0) return offset + 1;
        offset += 1 + n;
    }
    return std::nullopt;  // the chain runs past the data
}

std::optional<size_t> CGifWalk::SkipBlock(size_t offset) const {
    std::optional<size_t> end;
    switch (KindAt(offset)) {
        case Block::kNone:
            return std::nullopt;
        case Block::kApplication:
            // Passes the two marker bytes, a length byte and 11 bytes of identifier; the chain
            // starts after them.
            end = SkipSubBlocks(offset + 14);
            break;
        case Block::kComment:
            end = SkipSubBlocks(offset + 2);
            break;
        case Block::kControl:
            end = offset + 8;
            break;
        case Block::kPlainText:
            end = SkipSubBlocks(offset + 15);
            break;
        case Block::kTrailer:
            end = offset + 1;
            break;
        case Block::kImage:
            if (offset + 10 > m_data.size()) return std::nullopt;
            // The chain follows the 10-byte descriptor, the local colour table if there is one,
            // and one code size byte. Without a table, an image at offset 100 has its chain at
            // 111.
            end = SkipSubBlocks(offset + 10 + ColourTableBytes(m_data[offset + 9]) + 1);
            break;
    }
    // The control block's end is computed without looking at the data, so it is checked here.
    if (!end || *end > m_data.size()) return std::nullopt;
    return end;
}

// Passes over comment and application blocks. The trailer, an unknown block or damaged data ends
// the search.
std::optional<size_t> CGifWalk::FindFrameStart(size_t offset) const {
    for (;;) {
        const Block kind = KindAt(offset);
        if (kind == Block::kControl || kind == Block::kImage || kind == Block::kPlainText) return offset;
        if (kind == Block::kNone || kind == Block::kTrailer) return std::nullopt;
        const auto next = SkipBlock(offset);
        if (!next) return std::nullopt;
        offset = *next;
    }
}

// Unlike FindFrameStart, this also passes over control blocks, so of two in a row the first one
// starts the frame.
std::optional<size_t> CGifWalk::FindDataBlock(size_t offset) const {
    for (;;) {
        const Block kind = KindAt(offset);
        if (kind == Block::kImage || kind == Block::kPlainText) return offset;
        if (kind == Block::kNone || kind == Block::kTrailer) return std::nullopt;
        const auto next = SkipBlock(offset);
        if (!next) return std::nullopt;
        offset = *next;
    }
}

std::optional<CGifWalk::FrameSpan> CGifWalk::NextFrame(size_t offset) const {
    const auto start = FindFrameStart(offset);
    if (!start) return std::nullopt;
    // Without a control block, data stays equal to start; ExtractFrames uses that to tell whether
    // delay and disposal can be read.
    FrameSpan span{*start, *start, 0};
    if (KindAt(span.start) == Block::kControl) {
        const auto after = SkipBlock(span.start);
        if (!after) return std::nullopt;
        const auto data = FindDataBlock(*after);
        if (!data) return std::nullopt;
        span.data = *data;
    }
    const auto end = SkipBlock(span.data);
    if (!end) return std::nullopt;
    span.end = *end;
    return span;
}

int CGifWalk::CountFrames() const {
    if (!m_bGif || m_data.size() < kFirstBlock) return 0;
    int count = 0;
    for (auto span = NextFrame(kFirstBlock + m_nTableBytes); span; span = NextFrame(span->end)) ++count;
    return count;
}

std::vector<GifFrameCut> CGifWalk::ExtractFrames() const {
    std::vector<GifFrameCut> frames;
    if (!m_bGif || m_data.size() < kFirstBlock + m_nTableBytes) return frames;
    const size_t head = kFirstBlock + m_nTableBytes;
    GifFrameCut previous;
    for (auto span = NextFrame(head); span; span = NextFrame(span->end)) {
        GifFrameCut frame;
        if (span->start != span->data) {
            frame.delay = U16(span->start + 4);
            // Disposal sits in bits 2 to 4: a packed byte of 0x09 gives 2.
            frame.disposal = (m_data[span->start + 3] >> 2) & 7u;
        }
        // A plain-text frame keeps the place of the frame before it.
        frame.left = previous.left;
        frame.top = previous.top;
        frame.width = previous.width;
        frame.height = previous.height;
        if (KindAt(span->data) == Block::kImage) {
            frame.left = U16(span->data + 1);
            frame.top = U16(span->data + 3);
            frame.width = U16(span->data + 5);
            frame.height = U16(span->data + 7);
        }
        frame.gif.reserve(head + (span->end - span->start) + 1);
        // Each cut begins with the header and global colour table and ends with a trailer, so it
        // can be decoded by itself.
        frame.gif.assign(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(head));
        frame.gif.insert(frame.gif.end(), m_data.begin() + static_cast<std::ptrdiff_t>(span->start),
                         m_data.begin() + static_cast<std::ptrdiff_t>(span->end));
        frame.gif.push_back(kTrailer);
        previous.left = frame.left;
        previous.top = frame.top;
        previous.width = frame.width;
        previous.height = frame.height;
        frames.push_back(std::move(frame));
    }
    return frames;
}

uint32_t CGifWalk::FrameDelayMs(uint32_t delay) {
    // Delays count hundredths of a second. Missing ones and those below 5 become 100 ms, so 4
    // gives 100 while 5 gives 50.
    if (delay == GifFrameCut::kNoDelay || delay < 5) return 100;
    return delay * 10;
}

}  // namespace controls
