#pragma once

// A small HTTP/1.1 GET client over an already connected TCP socket (see SocketUtil.h): one request, the
// response head and body collected in memory. Runs on the caller's thread and blocks for up to the receive
// time-out per receive, and never past the request's deadline in all (a server trickling its answer fails
// the request then). Heads and bodies are capped at HttpBuffer::kMaxBytes (a chunked body by its decoded
// size, since it is decoded as it arrives); a head may arrive in any number of pieces; a connection that ends
// before the body is complete fails the request.

#include <cstddef>

#include "foundation/HttpBuffer.h"
#include "platform/Sockets.h"

struct HttpGetTiming {
    DWORD nSendWaitMs = 10000;
    DWORD nRecvWaitMs = 90000;
    DWORD nRequestMs = 120000;  // the whole request, from the send to the body's last byte
};
// Tests shorten the waits; set before use.
void SetHttpGetTiming(const HttpGetTiming& timing);
HttpGetTiming GetHttpGetTiming();

constexpr size_t kHttpRequestBytes = 2048;
constexpr int kHttpBodyNone = 0;
constexpr int kHttpBodyChunked = 2;
constexpr int kHttpBodyLength = 3;

// "GET <path> HTTP/1.1\r\nHost: <host>\r\nConnection: keep-alive\r\n\r\n" into buffer (kHttpRequestBytes).
// Returns the length, or -1 when a text is missing, holds a blank or control character (which would change
// the request), or the request does not fit.
int FormatHttpGetRequest(char* buffer, const char* path, const char* host);

// Sends the request and reads the response. True on success with the head (up to and including its blank
// line) and the body (de-chunked when chunked); on failure both are cleared.
bool HttpGet(SOCKET s, const char* path, const char* host, HttpBuffer& head, HttpBuffer& body);

// Reads a response: the head (pieces of at most 256 bytes until the blank line), then the body (de-chunked
// when chunked), within one request deadline.
bool RecvHttpResponse(SOCKET s, HttpBuffer& head, HttpBuffer& body);

// kHttpBodyChunked when the head contains "Transfer-Encoding: chunked"; otherwise kHttpBodyLength when it
// contains "Content-Length: " followed by a decimal number (stored in *pContentLength); otherwise
// kHttpBodyNone. Case-sensitive searches over the whole head.
int GetHttpBodyMode(const HttpBuffer& head, size_t* pContentLength);

// Mode 1: true. Chunked: true when the chunks up to the terminating chunk and its closing blank line have
// arrived. Length: true when nReceived reaches nContentLength. Any other mode: false.
bool IsHttpBodyComplete(const HttpBuffer& body, size_t nReceived, size_t nContentLength, int nMode);

// Receives the rest of a body whose first bytes are in body, in pieces of at most 512 bytes, until it is
// complete; a chunked body is decoded as it arrives, so body then holds the chunks' data. False when a
// receive yields nothing (time-out, closed connection, error, the request deadline passed), the body passes
// the cap or chunked coding is malformed.
bool RecvHttpBody(SOCKET s, HttpBuffer& body, size_t nContentLength, int nMode);

// Replaces the body by the concatenation of its chunks. True when the terminating chunk was reached; every
// chunk is checked to lie inside the received data.
bool DechunkHttpBody(HttpBuffer& body);

// True when the text ends with CR LF CR LF.
bool EndsWithBlankLine(const HttpBuffer& body);
