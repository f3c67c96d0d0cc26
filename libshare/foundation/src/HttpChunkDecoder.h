#pragma once

// Decodes HTTP chunked coding as the bytes arrive: each byte is looked at once, whatever the pieces, so a
// body of many tiny chunks costs no more than one large chunk. Chunk extensions and trailer lines are read
// and dropped; a size or trailer line longer than kMaxLineBytes, a chunk larger than HttpBuffer::kMaxBytes or
// a chunk not closed by CR LF is malformed.

#include <cstddef>
#include <string>
#include <string_view>

class HttpBuffer;

class CHttpChunkDecoder {
public:
    static constexpr size_t kMaxLineBytes = 1024;  // a size line with its extensions, or a trailer line

    enum class Result { kNeedMore, kComplete, kMalformed };

    // Decodes the next bytes of the coded body and appends the chunks' data to out (nullptr: only checks).
    // kComplete once the blank line after the terminating chunk has arrived (later bytes are ignored);
    // kMalformed also when out would pass its cap. Once complete or malformed, the result stays.
    Result Feed(std::string_view bytes, HttpBuffer* out);
    // True once the terminating chunk's size line was read (its trailers may still be missing).
    bool TerminatorSeen() const { return m_bTerminator; }

private:
    enum class State { kSizeLine, kData, kDataEnd, kTrailer, kDone, kMalformed };

    // Collects a line up to its CR LF; true when it is whole (m_line then holds it without the CR LF).
    bool TakeLine(std::string_view bytes, size_t& pos);
    bool ParseSizeLine();

    State m_state = State::kSizeLine;
    std::string m_line;       // the line (or the chunk's closing CR LF) read so far
    size_t m_nRemaining = 0;  // data bytes still to come in the current chunk
    bool m_bTerminator = false;
};
