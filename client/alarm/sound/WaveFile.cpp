/*
 * Walks the chunks of a RIFF file held in memory and returns the first data chunk's samples with
 * the format read before it. The size in the RIFF header is not used; the length of the given
 * bytes bounds the walk. The format is judged only on reaching the data, so a data chunk ahead of
 * its format gives nothing.
 */
#include "alarm/sound/WaveFile.h"

#include <cstring>

namespace {

constexpr size_t kRiffHeader = 12;
constexpr size_t kChunkHeader = 8;
constexpr size_t kPcmFormatBytes = 16;

// Little-endian: bytes 34 12 give 0x1234. The readers and Tag check no bounds, so callers make
// sure the bytes are there.
uint16_t U16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t U32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(U16(b, at)) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}

bool Tag(std::span<const uint8_t> b, size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::optional<WaveData> ParseWaveFile(std::span<const uint8_t> bytes) {
    if (bytes.size() < kRiffHeader || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) return std::nullopt;
    WaveData wave;
    bool haveFormat = false;
    size_t at = kRiffHeader;
    while (at + kChunkHeader <= bytes.size()) {
        const uint32_t size = U32(bytes, at + 4);
        const size_t body = at + kChunkHeader;
        const size_t available = bytes.size() - body;
        if (Tag(bytes, at, "fmt ")) {
            // Both checks are needed: the chunk must claim the 16 bytes read below, and the file
            // must hold them. A longer chunk's extra bytes are skipped.
            if (size < kPcmFormatBytes || available < kPcmFormatBytes) return std::nullopt;
            wave.format.wFormatTag = U16(bytes, body);
            wave.format.nChannels = U16(bytes, body + 2);
            wave.format.nSamplesPerSec = U32(bytes, body + 4);
            wave.format.nAvgBytesPerSec = U32(bytes, body + 8);
            wave.format.nBlockAlign = U16(bytes, body + 12);
            wave.format.wBitsPerSample = U16(bytes, body + 14);
            wave.format.cbSize = 0;
            haveFormat = true;
        } else if (Tag(bytes, at, "data")) {
            if (!haveFormat) return std::nullopt;
            const WAVEFORMATEX& f = wave.format;
            const bool pcm = f.wFormatTag == 1 && (f.nChannels == 1 || f.nChannels == 2) &&
                             (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= 1000 &&
                             f.nSamplesPerSec <= 192000;
            if (!pcm) return std::nullopt;
            // The block size follows from the format; a file's own value is not trusted.
            wave.format.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
            // f refers to wave.format, so this uses the block size just set: 16-bit stereo at
            // 44100 gives 4 and 176400.
            wave.format.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
            // A data chunk cut short by the file's end keeps what is there.
            size_t length = std::min<size_t>(size, available);
            // Drops a partial last frame: 1003 bytes with 4-byte blocks become 1000.
            length -= length % wave.format.nBlockAlign;
            if (length == 0) return std::nullopt;
            wave.pcm.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                            bytes.begin() + static_cast<std::ptrdiff_t>(body + length));
            return wave;
        }
        // Chunks are padded to an even size.
        const uint64_t next = static_cast<uint64_t>(body) + size + (size & 1u);
        // The 64-bit sum keeps a huge chunk size from wrapping round. Each pass moves on by at
        // least the chunk header, so the walk ends.
        if (next > bytes.size()) break;
        at = static_cast<size_t>(next);
    }
    return std::nullopt;
}
