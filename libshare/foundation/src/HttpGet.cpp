#include "foundation/HttpGet.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "foundation/SocketUtil.h"

namespace {

HttpGetTiming g_timing;

constexpr size_t kHeadPieceBytes = 256;
constexpr size_t kBodyPieceBytes = 512;
constexpr size_t kMaxChunkLineBytes = 1024;  // a size line with its extensions

enum class ChunkScan { Complete, NeedMore, Malformed };

std::string_view View(const HttpBuffer& buffer) {
    return std::string_view(buffer.Data(), buffer.Size());
}

bool IsRequestText(const char* text) {
    if (text == nullptr || *text == '\0') return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        if (*p <= 0x20 || *p == 0x7F) return false;
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Walks the chunked coding in data. With out, appends every chunk's bytes to it. *pTerminator becomes true
// once the terminating chunk's size line was read; Complete needs the blank line after it (trailers allowed).
ChunkScan ScanChunks(std::string_view data, HttpBuffer* out, bool* pTerminator) {
    *pTerminator = false;
    size_t pos = 0;
    while (true) {
        const size_t lineEnd = data.find("\r\n", pos);
        if (lineEnd == std::string_view::npos) {
            return data.size() - pos > kMaxChunkLineBytes ? ChunkScan::Malformed : ChunkScan::NeedMore;
        }
        size_t size = 0;
        size_t i = pos;
        for (; i < lineEnd && HexValue(data[i]) >= 0; ++i) {
            size = size * 16 + static_cast<size_t>(HexValue(data[i]));
            if (size > HttpBuffer::kMaxBytes) return ChunkScan::Malformed;
        }
        if (i == pos) return ChunkScan::Malformed;  // no size
        if (i < lineEnd && data[i] != ';' && data[i] != ' ' && data[i] != '\t') return ChunkScan::Malformed;
        pos = lineEnd + 2;
        if (size == 0) {
            *pTerminator = true;
            // Trailer lines, then the blank line.
            while (true) {
                const size_t end = data.find("\r\n", pos);
                if (end == std::string_view::npos) return ChunkScan::NeedMore;
                if (end == pos) return ChunkScan::Complete;
                pos = end + 2;
            }
        }
        if (data.size() - pos < size + 2) return ChunkScan::NeedMore;
        if (data.substr(pos + size, 2) != "\r\n") return ChunkScan::Malformed;
        if (out != nullptr && !out->Append(data.data() + pos, size)) return ChunkScan::Malformed;
        pos += size + 2;
    }
}

}  // namespace

void SetHttpGetTiming(const HttpGetTiming& timing) {
    g_timing = timing;
}

HttpGetTiming GetHttpGetTiming() {
    return g_timing;
}

int FormatHttpGetRequest(char* buffer, const char* path, const char* host) {
    if (buffer == nullptr) return -1;
    buffer[0] = '\0';
    if (!IsRequestText(path) || !IsRequestText(host)) return -1;
    const int n = std::snprintf(buffer, kHttpRequestBytes,
                                "GET %s HTTP/1.1\r\nHost: %s\r\nConnection: keep-alive\r\n\r\n", path, host);
    if (n < 0 || static_cast<size_t>(n) >= kHttpRequestBytes) {
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

bool HttpGet(SOCKET s, const char* path, const char* host, HttpBuffer& head, HttpBuffer& body) {
    head.Clear();
    body.Clear();
    char request[kHttpRequestBytes];
    const int nLength = FormatHttpGetRequest(request, path, host);
    if (nLength <= 0) return false;
    if (SendAll(s, request, nLength, g_timing.nSendWaitMs) != nLength || !RecvHttpResponse(s, head, body)) {
        head.Clear();
        body.Clear();
        return false;
    }
    return true;
}

bool RecvHttpResponse(SOCKET s, HttpBuffer& head, HttpBuffer& body) {
    // The head may span many pieces; the blank line may be split between two of them.
    HttpBuffer pending;
    size_t nBlankLine = std::string_view::npos;
    while (nBlankLine == std::string_view::npos) {
        char piece[kHeadPieceBytes];
        const int n = RecvWithTimeout(s, piece, static_cast<int>(sizeof(piece)), g_timing.nRecvWaitMs);
        if (n <= 0) return false;
        const size_t nFrom = pending.Size() >= 3 ? pending.Size() - 3 : 0;
        if (!pending.Append(piece, static_cast<size_t>(n))) return false;
        nBlankLine = View(pending).find("\r\n\r\n", nFrom);
    }
    const size_t nHeadBytes = nBlankLine + 4;
    if (!head.Append(pending.Data(), nHeadBytes) ||
        !body.Append(pending.Data() + nHeadBytes, pending.Size() - nHeadBytes)) {
        return false;
    }

    size_t nContentLength = 0;
    const int nMode = GetHttpBodyMode(head, &nContentLength);
    if (nMode == kHttpBodyLength && nContentLength > HttpBuffer::kMaxBytes) return false;
    if (!IsHttpBodyComplete(body, body.Size(), nContentLength, nMode) &&
        !RecvHttpBody(s, body, nContentLength, nMode)) {
        return false;
    }
    if (nMode == kHttpBodyChunked) return DechunkHttpBody(body);
    return true;
}

int GetHttpBodyMode(const HttpBuffer& head, size_t* pContentLength) {
    const std::string_view text = View(head);
    if (text.find("Transfer-Encoding: chunked") != std::string_view::npos) return kHttpBodyChunked;
    static constexpr std::string_view kLength = "Content-Length: ";
    const size_t at = text.find(kLength);
    if (at == std::string_view::npos) return kHttpBodyNone;
    size_t value = 0;
    size_t i = at + kLength.size();
    bool bDigits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        bDigits = true;
        value = value * 10 + static_cast<size_t>(text[i] - '0');
        if (value > HttpBuffer::kMaxBytes) value = HttpBuffer::kMaxBytes + 1;  // too large either way
    }
    if (!bDigits) return kHttpBodyNone;
    if (pContentLength != nullptr) *pContentLength = value;
    return kHttpBodyLength;
}

bool IsHttpBodyComplete(const HttpBuffer& body, size_t nReceived, size_t nContentLength, int nMode) {
    switch (nMode) {
        case 1:
            return true;
        case kHttpBodyChunked: {
            bool bTerminator = false;
            return ScanChunks(View(body), nullptr, &bTerminator) == ChunkScan::Complete;
        }
        case kHttpBodyLength:
            return nReceived >= nContentLength;
        default:
            return false;
    }
}

bool RecvHttpBody(SOCKET s, HttpBuffer& body, size_t nContentLength, int nMode) {
    while (true) {
        char piece[kBodyPieceBytes];
        const int n = RecvWithTimeout(s, piece, static_cast<int>(sizeof(piece)), g_timing.nRecvWaitMs);
        if (n <= 0) return false;
        if (!body.Append(piece, static_cast<size_t>(n))) return false;
        if (IsHttpBodyComplete(body, body.Size(), nContentLength, nMode)) return true;
        if (nMode == kHttpBodyChunked) {
            bool bTerminator = false;
            if (ScanChunks(View(body), nullptr, &bTerminator) == ChunkScan::Malformed) return false;
        }
    }
}

bool DechunkHttpBody(HttpBuffer& body) {
    HttpBuffer joined;
    bool bTerminator = false;
    const ChunkScan scan = ScanChunks(View(body), &joined, &bTerminator);
    const bool bOk = scan != ChunkScan::Malformed && bTerminator;
    body = std::move(joined);
    return bOk;
}

bool EndsWithBlankLine(const HttpBuffer& body) {
    return body.EndsWith("\r\n\r\n", 4);
}
