// The live-video channel's RTSP session fed what a media server sends: responses to OPTIONS, DESCRIBE (with
// its SDP), SETUP and PLAY matched by CSeq, then interleaved RTP and RTCP with responses between the packets.
// The session sends its requests into the void (no socket); every frame it hands the channel must be readable
// whole. The text helpers (headers, status line, Base64) also read the whole input on their own.
//
// Input: a control byte (the size of the blocks the bytes arrive in), then the server's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzCheck.h"
#include "IORealPlay.h"
#include "RtspText.h"
#include "SessRTSP.h"

using namespace streamora;

namespace {

struct Seen {
    size_t bytes = 0;
    int messages = 0;
};

void OnFrame(const unsigned char* pData, int nLength, int /*nFrameType*/, int /*nStampLow*/, int /*nStampHigh*/,
             void* pUser) {
    Check(pData != nullptr && nLength >= 0);
    auto* seen = static_cast<Seen*>(pUser);
    seen->bytes += static_cast<size_t>(nLength);
    if (nLength > 0) seen->bytes += pData[0] + pData[nLength - 1];
}

void OnMessage(int /*nCode*/, void* pUser) {
    ++static_cast<Seen*>(pUser)->messages;
}

void ReadText(std::string_view text) {
    const size_t end = FindHeadersEnd(text);
    Check(end == 0 || (end >= 4 && end <= text.size() && text.substr(end - 4, 4) == "\r\n\r\n"));
    for (const char* name : {"CSeq", "Content-Length", "Session", "Transport", "Content-Base"}) {
        if (auto value = FindHeaderValue(text, name)) {
            Check(value->data() >= text.data() && value->data() + value->size() <= text.data() + text.size());
            Check(value->find_first_of("\r\n") == std::string_view::npos);
        }
    }
    if (auto status = ParseStatusLine(text)) Check(*status >= 0 && *status <= 999);
    if (auto decoded = Base64Decode(text)) {
        const std::string encoded = Base64Encode(decoded->data(), decoded->size());
        Check(Base64Decode(encoded) == decoded);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t block = 1 + (data[0] % 64) * 97;
    ReadText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    Seen seen;
    CIORealPlay channel;
    channel.SetMsgCallback(&seen, OnMessage);
    channel.SetDataCallback(&seen, OnFrame);
    channel.SetDataExCallback(&seen, OnFrame);
    auto* session = new CSessRTSP;
    session->Attach(&channel);
    session->ConnectWithoutSocket();
    for (size_t at = 1; at < size; at += block) {
        const size_t n = std::min(block, size - at);
        session->ProcRecvData(data + at, static_cast<int>(n), 0, nullptr);
    }
    session->Detach();
    delete session;
    return seen.bytes == SIZE_MAX ? 1 : 0;
}
