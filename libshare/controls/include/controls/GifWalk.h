#pragma once

// The block structure of a GIF87a/GIF89a file, walked without decoding any image data: frames are counted
// and each is cut out as a small single-frame GIF of its own (the file's header, logical screen descriptor
// and global colour table, the frame's blocks, a trailer) that a picture decoder reads. Every read stays
// inside the data: a block whose declared length runs past the end ends the walk, and the frames before it
// are kept. No Qt.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace controls {

struct GifFrameCut {
    static constexpr uint32_t kNoDelay = 0xFFFFFFFFu;  // the frame has no graphic control extension

    std::vector<uint8_t> gif;   // the single-frame GIF
    uint32_t delay = kNoDelay;  // hundredths of a second
    uint32_t disposal = 0;      // 0-7
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class CGifWalk {
public:
    explicit CGifWalk(std::span<const uint8_t> data);

    // The data begins with "GIF" (the version bytes are not looked at).
    bool IsGif() const { return m_bGif; }
    // Logical screen size (0 when the descriptor is missing).
    int ScreenWidth() const { return m_nWidth; }
    int ScreenHeight() const { return m_nHeight; }
    size_t GlobalTableBytes() const { return m_nTableBytes; }

    // Frames the walk can skip from the start (a frame is a data block with its extensions).
    int CountFrames() const;
    // Every frame the walk reaches, in order; an unrecognised or truncated block ends the list.
    std::vector<GifFrameCut> ExtractFrames() const;

    // How long a frame stays: delay x 10 ms; 100 ms below 5 hundredths and for a frame without delay.
    static uint32_t FrameDelayMs(uint32_t delay);

private:
    enum class Block { kNone, kApplication, kComment, kControl, kPlainText, kImage, kTrailer };

    Block KindAt(size_t offset) const;
    // The offset after the block at offset; nothing when the block is unrecognised or ends past the data.
    std::optional<size_t> SkipBlock(size_t offset) const;
    std::optional<size_t> SkipSubBlocks(size_t offset) const;
    // From offset, skips blocks up to the frame's first block (control extension, image or plain text).
    std::optional<size_t> FindFrameStart(size_t offset) const;
    std::optional<size_t> FindDataBlock(size_t offset) const;
    // A frame: its first block, its data block (image or plain text) and the offset after it.
    struct FrameSpan {
        size_t start;
        size_t data;
        size_t end;
    };
    std::optional<FrameSpan> NextFrame(size_t offset) const;
    uint16_t U16(size_t offset) const;

    std::span<const uint8_t> m_data;
    bool m_bGif = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
    size_t m_nTableBytes = 0;
};

}  // namespace controls
