// The query worker's frame handling fed what the user server streams after a query's reply header: data
// frames of the five record queries (download tasks, alarms, user logs, custom, transparent port), of the
// track of one device and of the tracks inside an area, the count frames and the end frame. Records reach the
// callbacks as zero-padded copies of at least kRecordPadBytes; a count by address points at 4 readable bytes.
//
// Input: a control byte (the query, and the size of the blocks the bytes arrive in), then the server's bytes.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "IQueryHandle.h"
#include "IVTTrackInFence.h"
#include "IVTVehiTrack.h"
#include "ReplySink.h"

using namespace linkara;
using replysink::Sink;

namespace {

void OnRecord(const void* record, void* user) {
    Check(record != nullptr);
    static_cast<Sink*>(user)->Read(record, CIDirRecv::kRecordPadBytes);
}

void OnCustomRecord(const void* record, int frameLength, void* user) {
    Check(frameLength >= 16 && frameLength <= 0xFFFF);
    OnRecord(record, user);
}

// The query kinds count by address or by value; a value is any 32-bit number, so only an address is read.
bool g_countByAddress = false;

void OnCount(intptr_t count, void* user) {
    if (g_countByAddress) static_cast<Sink*>(user)->Read(reinterpret_cast<const void*>(count), 4);
}

std::unique_ptr<CIDirRecv> MakeQuery(int which, Sink& sink) {
    static constexpr const CIQueryHandle::Kind* kKinds[] = {&CIQueryHandle::kDloadTask, &CIQueryHandle::kAlarm,
                                                            &CIQueryHandle::kUsrLog, &CIQueryHandle::kCustom,
                                                            &CIQueryHandle::kTransPort};
    if (which < 5) {
        const CIQueryHandle::Kind& kind = *kKinds[which];
        g_countByAddress = kind.countByAddress;
        auto query = std::make_unique<CIQueryHandle>(kind, 0, 0);
        query->SetDataCallback(&sink, OnRecord);
        query->SetCustomDataCallback(&sink, OnCustomRecord);
        query->SetCountCallback(&sink, OnCount);
        return query;
    }
    g_countByAddress = true;
    if (which == 5) {
        auto track = std::make_unique<CIVTVehiTrack>();
        track->SetDataCallback(&sink, OnRecord);
        track->SetCountCallback(&sink, OnCount);
        return track;
    }
    auto fence = std::make_unique<CIVTTrackInFence>();
    fence->SetDataCallback(&sink, OnRecord);
    return fence;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int which = data[0] % 7;
    const size_t block = 1 + (data[0] / 7) * 173;
    Sink sink;
    std::unique_ptr<CIDirRecv> query = MakeQuery(which, sink);
    for (size_t at = 1; at < size; at += block) {
        const size_t n = std::min(block, size - at);
        if (!query->FeedBytes(data + at, static_cast<int>(n))) break;
    }
    return sink.sum == 1 && sink.records == 1 ? 1 : 0;
}
