// Reads the input as a server's response over a connected socket pair (the server side sends it and shuts
// its sending side down), as the GET client does, and runs the head reader and the de-chunker on it
// directly.
//
// Byte 0 selects the form. Even: the rest is the response as it stands; a response that is read must have
// a head that is the input's first bytes up to the first blank line, and a body of input bytes. Odd: the
// rest is a payload and chunk sizes; the target builds a well-formed response (chunked with extensions and
// trailers, or with a Content-Length) and the client must return exactly the payload.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "foundation/HttpBuffer.h"
#include "foundation/HttpGet.h"

namespace {

std::string_view View(const HttpBuffer& buffer) {
    return std::string_view(buffer.Data(), buffer.Size());
}

// The response as the server's bytes; false when the pair could not be made or the bytes do not fit in the
// socket buffer (such inputs are skipped).
bool Receive(std::string_view response, HttpBuffer& head, HttpBuffer& body, bool& ok) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    fcntl(pair[1], F_SETFL, O_NONBLOCK);
    size_t sent = 0;
    while (sent < response.size()) {
        const ssize_t n = send(pair[1], response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    shutdown(pair[1], SHUT_WR);
    const bool whole = sent == response.size();
    if (whole) ok = RecvHttpResponse(pair[0], head, body);
    close(pair[0]);
    close(pair[1]);
    return whole;
}

void RawResponse(std::string_view input) {
    // The head reader and the de-chunker on their own.
    HttpBuffer buffer;
    Check(buffer.Append(input.data(), input.size()));
    size_t length = 0;
    const int mode = GetHttpBodyMode(buffer, &length);
    Check(mode == kHttpBodyNone || mode == kHttpBodyChunked || mode == kHttpBodyLength);
    (void)IsHttpBodyComplete(buffer, buffer.Size(), length, kHttpBodyChunked);
    HttpBuffer chunked;
    Check(chunked.Append(input.data(), input.size()));
    DechunkHttpBody(chunked);
    Check(chunked.Size() <= input.size());

    HttpBuffer head, body;
    bool ok = false;
    if (!Receive(input, head, body, ok) || !ok) return;
    const size_t blank = input.find("\r\n\r\n");
    Check(blank != std::string_view::npos && View(head) == input.substr(0, blank + 4));
    const std::string_view rest = input.substr(blank + 4);
    size_t contentLength = 0;
    const int bodyMode = GetHttpBodyMode(head, &contentLength);
    if (bodyMode == kHttpBodyChunked) {
        Check(body.Size() <= rest.size());
    } else {
        Check(bodyMode == kHttpBodyLength && rest.substr(0, body.Size()) == View(body) && body.Size() >= contentLength);
    }
}

void BuiltResponse(std::string_view input) {
    // Control byte, then the sizes (one byte each, up to the first 0), then the payload.
    if (input.empty()) return;
    const uint8_t control = static_cast<uint8_t>(input[0]);
    input.remove_prefix(1);
    const size_t zero = input.find('\0');
    const std::string_view sizes = input.substr(0, zero);
    const std::string_view payload = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);

    std::string response = "HTTP/1.1 200 OK\r\nServer: fuzz\r\n";
    if (control & 1) {
        response += "Transfer-Encoding: chunked\r\n\r\n";
        size_t at = 0;
        size_t k = 0;
        while (at < payload.size()) {
            const size_t size = k < sizes.size() ? std::min<size_t>(static_cast<uint8_t>(sizes[k]), payload.size() - at)
                                                 : payload.size() - at;
            char line[32];
            std::snprintf(line, sizeof line, (control & 2) ? "%zX" : "%zx", size);
            response += line;
            if (control & 4) response += ";name=value";
            response += "\r\n";
            response.append(payload.substr(at, size));
            response += "\r\n";
            at += size;
            ++k;
        }
        response += "0\r\n";
        if (control & 8) response += "Trailer-Field: x\r\n";
        response += "\r\n";
    } else {
        response += "Content-Length: " + std::to_string(payload.size()) + "\r\n\r\n";
        response.append(payload);
    }

    HttpBuffer head, body;
    bool ok = false;
    if (!Receive(response, head, body, ok)) return;
    Check(ok && View(body) == payload);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // The server side has sent everything before the client reads; no receive ever waits for data.
    SetHttpGetTiming(HttpGetTiming{1000, 1000});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1)
        BuiltResponse(input);
    else
        RawResponse(input);
    return 0;
}
