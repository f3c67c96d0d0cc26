/*
 * Sends one HTTP/1.1 GET over the caller's socket and splits the answer into head and body.
 * HttpGet formats and sends the request; ReceiveResponse then collects bytes up to the blank line,
 * asks GetHttpBodyMode how the body is delimited and passes the surplus to ReceiveBody, which
 * receives the rest. One RequestDeadline goes along the whole way, so sending and receiving draw
 * on the same time budget. RecvHttpResponse and RecvHttpBody enter the path at later points, with
 * a new deadline of their own.
 */
#include "foundation/HttpGet.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

#include "HttpChunkDecoder.h"
#include "foundation/SocketUtil.h"

namespace {

// Read when a RequestDeadline is built and again before each wait, so a change made during a
// request alters its remaining waits but not its end.
HttpGetTiming g_timing;

constexpr size_t kHeadPieceBytes = 256;
constexpr size_t kBodyPieceBytes = 512;

std::string_view View(const HttpBuffer& buffer) {
    return std::string_view(buffer.Data(), buffer.Size());
}

bool IsRequestText(const char* text) {
    if (text == nullptr || *text == '\0') return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        // Space, CR and LF fall under the first test: a space would end the path early, and a line
        // break would start a header of its own. Reading the bytes as unsigned keeps those from
        // 0x80 up from comparing as negative and being refused.
        if (*p <= 0x20 || *p == 0x7F) return false;
    }
    return true;
}

// The end of the whole request: no server holds the caller longer by trickling its answer.
class RequestDeadline {
public:
    RequestDeadline() : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(g_timing.nRequestMs)) {}
    // The usual wait, cut to what is left of the request; 0 once the deadline has passed.
    DWORD Wait(DWORD nUsualMs) const {
        // Rounded up, so a remainder of 0.4 ms still counts as 1 and the result is 0 only at or
        // after the deadline. With a usual wait of 3000 and 120 ms left, the wait is 120.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now());
        return left.count() <= 0 ? 0 : static_cast<DWORD>(std::min<int64_t>(nUsualMs, left.count()));
    }

private:
    std::chrono::steady_clock::time_point m_end;
};

// One receive bounded by the deadline; 0 when nothing came (or the deadline has passed).
int Receive(SOCKET s, char* buffer, size_t nSize, const RequestDeadline& deadline) {
    const DWORD nWaitMs = deadline.Wait(g_timing.nRecvWaitMs);
    if (nWaitMs == 0) return 0;
    return RecvWithTimeout(s, buffer, static_cast<int>(nSize), nWaitMs);
}

// Receives the rest of a body whose first bytes are in body. Chunked bodies are decoded as they arrive, so
// body then holds the chunks' data only.
bool ReceiveBody(SOCKET s, HttpBuffer& body, size_t nContentLength, int nMode, const RequestDeadline& deadline) {
    enum class Step { kMore, kDone, kFailed };
    CHttpChunkDecoder decoder;
    // Handles one piece for either kind of body and reports whether to go on. The decoder lives
    // outside the lambda because a chunk may be split between two pieces and its state must carry
    // over.
    const auto take = [&](std::string_view piece) {
        if (nMode == kHttpBodyChunked) {
            switch (decoder.Feed(piece, &body)) {
                case CHttpChunkDecoder::Result::kComplete:
                    return Step::kDone;
                case CHttpChunkDecoder::Result::kMalformed:
                    return Step::kFailed;
                case CHttpChunkDecoder::Result::kNeedMore:
                    return Step::kMore;
            }
        }
        if (!body.Append(piece.data(), piece.size())) return Step::kFailed;
        return IsHttpBodyComplete(body, body.Size(), nContentLength, nMode) ? Step::kDone : Step::kMore;
    };
    // The bytes are moved out because take appends to body; left in place, they would be stored
    // twice.
    HttpBuffer first;  // what came with the head
    std::swap(first, body);
    // Runs before the first receive, since the whole body may have come with the head and waiting
    // for more would then fail. A Content-Length of 0 also ends here, as 0 >= 0.
    Step step = take(View(first));
    while (step == Step::kMore) {
        char piece[kBodyPieceBytes];
        const int n = Receive(s, piece, sizeof(piece), deadline);
        if (n <= 0) return false;
        step = take(std::string_view(piece, static_cast<size_t>(n)));
    }
    return step == Step::kDone;
}

bool ReceiveResponse(SOCKET s, HttpBuffer& head, HttpBuffer& body, const RequestDeadline& deadline) {
    // The head may span many pieces; the blank line may be split between two of them.
    HttpBuffer pending;
    size_t nBlankLine = std::string_view::npos;
    while (nBlankLine == std::string_view::npos) {
        char piece[kHeadPieceBytes];
        const int n = Receive(s, piece, sizeof(piece), deadline);
        if (n <= 0) return false;
        // Steps back three bytes so that a split blank line is found without searching everything
        // again. If 256 bytes end in "\r\n\r", the next search starts at 253 and matches there
        // once "\n" arrives.
        const size_t nFrom = pending.Size() >= 3 ? pending.Size() - 3 : 0;
        if (!pending.Append(piece, static_cast<size_t>(n))) return false;
        nBlankLine = View(pending).find("\r\n\r\n", nFrom);
    }
    // The head keeps the four bytes of its blank line; whatever follows them already belongs to
    // the body.
    const size_t nHeadBytes = nBlankLine + 4;
    if (!head.Append(pending.Data(), nHeadBytes) ||
        !body.Append(pending.Data() + nHeadBytes, pending.Size() - nHeadBytes)) {
        return false;
    }

    size_t nContentLength = 0;
    const int nMode = GetHttpBodyMode(head, &nContentLength);
    // Refuses a length the buffer could not hold before any more of the body is received.
    if (nMode == kHttpBodyLength && nContentLength > HttpBuffer::kMaxBytes) return false;
    return ReceiveBody(s, body, nContentLength, nMode, deadline);
}

}  // namespace

void SetHttpGetTiming(const HttpGetTiming& timing) {
    g_timing = timing;
}

HttpGetTiming GetHttpGetTiming() {
    return g_timing;
}

// Writes the request and returns its length without the terminator, or -1. The buffer must hold
// kHttpRequestBytes, and on failure it is left as an empty string unless it is null.
int FormatHttpGetRequest(char* buffer, const char* path, const char* host) {
    if (buffer == nullptr) return -1;
    buffer[0] = '\0';
    if (!IsRequestText(path) || !IsRequestText(host)) return -1;
    const int n = std::snprintf(buffer, kHttpRequestBytes,
                                "GET %s HTTP/1.1\r\nHost: %s\r\nConnection: keep-alive\r\n\r\n", path, host);
    // snprintf returns the length it needed, not what it wrote, so a value equal to the buffer
    // size already means that the last character was cut.
    if (n < 0 || static_cast<size_t>(n) >= kHttpRequestBytes) {
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

// On failure both buffers are empty, so a partial answer is not mistaken for a whole one. The
// request asks for keep-alive, hence the end of the body is taken from the head and not from the
// connection closing.
bool HttpGet(SOCKET s, const char* path, const char* host, HttpBuffer& head, HttpBuffer& body) {
    head.Clear();
    body.Clear();
    char request[kHttpRequestBytes];
    const int nLength = FormatHttpGetRequest(request, path, host);
    if (nLength <= 0) return false;
    const RequestDeadline deadline;
    const DWORD nSendWaitMs = deadline.Wait(g_timing.nSendWaitMs);
    if (nSendWaitMs == 0 || SendAll(s, request, nLength, nSendWaitMs) != nLength ||
        !ReceiveResponse(s, head, body, deadline)) {
        head.Clear();
        body.Clear();
        return false;
    }
    return true;
}

// Expects empty buffers: received bytes are appended, and unlike HttpGet it leaves partial data in
// place on failure.
bool RecvHttpResponse(SOCKET s, HttpBuffer& head, HttpBuffer& body) {
    return ReceiveResponse(s, head, body, RequestDeadline());
}

int GetHttpBodyMode(const HttpBuffer& head, size_t* pContentLength) {
    const std::string_view text = View(head);
    // Tested first, so chunked wins when the head also carries a length. The length output is
    // written only when kHttpBodyLength is returned.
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
        case kHttpBodyChunked:
            // Decodes from the first byte with a new decoder and no output, so body must still
            // hold the raw chunks. ReceiveBody does not come here for chunked bodies; it keeps one
            // decoder over all pieces.
            return CHttpChunkDecoder().Feed(View(body), nullptr) == CHttpChunkDecoder::Result::kComplete;
        case kHttpBodyLength:
            return nReceived >= nContentLength;
        default:
            return false;
    }
}

// Whatever body holds on entry counts as the start of the body; for a chunked one that means raw,
// undecoded bytes.
bool RecvHttpBody(SOCKET s, HttpBuffer& body, size_t nContentLength, int nMode) {
    return ReceiveBody(s, body, nContentLength, nMode, RequestDeadline());
}

bool DechunkHttpBody(HttpBuffer& body) {
    HttpBuffer joined;
    CHttpChunkDecoder decoder;
    // A decoder that still wants more input is accepted once it has seen the terminator. The
    // decoded data replaces body even when the result is false.
    const bool bOk =
        decoder.Feed(View(body), &joined) != CHttpChunkDecoder::Result::kMalformed && decoder.TerminatorSeen();
    body = std::move(joined);
    return bOk;
}

bool EndsWithBlankLine(const HttpBuffer& body) {
    return body.EndsWith("\r\n\r\n", 4);
}
