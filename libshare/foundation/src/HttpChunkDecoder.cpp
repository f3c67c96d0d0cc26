/*
 * Runs a state machine over the pieces of a chunked body and keeps its place between calls in
 * m_state, m_line and m_nRemaining, so a piece may end anywhere. Feed picks the step by state,
 * TakeLine collects size and trailer lines, and ParseSizeLine sets how much data follows. For
 * "3\r\nabc\r\n0\r\n\r\n" the states are kSizeLine, kData, kDataEnd, kSizeLine, kTrailer and
 * kDone.
 */
#include "HttpChunkDecoder.h"

#include <algorithm>

#include "foundation/HttpBuffer.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool CHttpChunkDecoder::TakeLine(std::string_view bytes, size_t& pos) {
    // A lone LF belongs to the line; only CR LF ends it.
    while (pos < bytes.size()) {
        const size_t newline = bytes.find('\n', pos);
        const size_t end = newline == std::string_view::npos ? bytes.size() : newline + 1;
        // Tested before appending, so m_line stays bounded even if no line end ever comes. The 2
        // extra bytes are for CR LF.
        if (m_line.size() + (end - pos) > kMaxLineBytes + 2) {
            m_state = State::kMalformed;
            return false;
        }
        m_line.append(bytes.substr(pos, end - pos));
        pos = end;
        // The ending is looked for in the collected line, not in the new bytes, so a CR at the end
        // of one piece and an LF at the start of the next still close the line.
        if (m_line.size() >= 2 && m_line.compare(m_line.size() - 2, 2, "\r\n") == 0) {
            m_line.resize(m_line.size() - 2);
            return true;
        }
    }
    return false;
}

bool CHttpChunkDecoder::ParseSizeLine() {
    size_t size = 0;
    size_t i = 0;
    for (; i < m_line.size() && HexValue(m_line[i]) >= 0; ++i) {
        size = size * 16 + static_cast<size_t>(HexValue(m_line[i]));
        // Checked after each digit; at the end, a long run of digits could have wrapped to a small
        // size. "1a;x" gives 1, then 1 * 16 + 10 = 26, and stops at the semicolon.
        if (size > HttpBuffer::kMaxBytes) return false;
    }
    if (i == 0) return false;  // no size
    if (i < m_line.size() && m_line[i] != ';' && m_line[i] != ' ' && m_line[i] != '\t') return false;
    m_nRemaining = size;
    return true;
}

CHttpChunkDecoder::Result CHttpChunkDecoder::Feed(std::string_view bytes, HttpBuffer* out) {
    size_t pos = 0;
    while (pos < bytes.size() && m_state != State::kDone && m_state != State::kMalformed) {
        switch (m_state) {
            case State::kSizeLine:
                if (!TakeLine(bytes, pos)) break;
                if (!ParseSizeLine()) {
                    m_state = State::kMalformed;
                } else if (m_nRemaining == 0) {
                    // A chunk of size 0 goes to the trailer and not to kData, so kData has at
                    // least one byte to take and the loop moves on at each pass.
                    m_bTerminator = true;
                    m_state = State::kTrailer;
                } else {
                    m_state = State::kData;
                }
                // kDataEnd collects its CR LF in the same string and needs it empty.
                m_line.clear();
                break;
            case State::kData: {
                const size_t n = std::min(m_nRemaining, bytes.size() - pos);
                if (out != nullptr && !out->Append(bytes.data() + pos, n)) {
                    m_state = State::kMalformed;
                    break;
                }
                pos += n;
                m_nRemaining -= n;
                if (m_nRemaining == 0) m_state = State::kDataEnd;
                break;
            }
            case State::kDataEnd:
                m_line += bytes[pos++];
                // Compares with as much of CR LF as has arrived: one byte must be CR, two must be
                // both. A wrong byte is thus refused at once.
                if (m_line != std::string_view("\r\n").substr(0, m_line.size())) {
                    m_state = State::kMalformed;
                } else if (m_line.size() == 2) {
                    m_line.clear();
                    m_state = State::kSizeLine;
                }
                break;
            case State::kTrailer:
                if (!TakeLine(bytes, pos)) break;
                if (m_line.empty()) m_state = State::kDone;
                m_line.clear();
                break;
            case State::kDone:
            case State::kMalformed:
                break;
        }
    }
    if (m_state == State::kDone) return Result::kComplete;
    return m_state == State::kMalformed ? Result::kMalformed : Result::kNeedMore;
}
