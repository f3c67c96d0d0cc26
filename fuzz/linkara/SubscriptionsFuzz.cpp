// Records pushed to the alarm and running-data subscriptions, as the subscription client hands them on: each
// is checked for its whole length (by alarm type) before a callback may read it.
//
// Input: a byte that picks the subscription, then the record.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "IVAVehiAlarm.h"
#include "IVRVehiRun.h"
#include "ReplySink.h"

using namespace linkara;
using replysink::Sink;

namespace {

CIVAVehiAlarm* g_alarm = nullptr;
CIVRVehiRun* g_running = nullptr;

void OnAlarm(const void* record, int length, void* user) {
    auto* sink = static_cast<Sink*>(user);
    Check(record == sink->begin && length >= CIVAVehiAlarm::kRecordSize && sink->begin + length <= sink->end);
    sink->Read(record, static_cast<size_t>(length));
}

// The callback has no length: it may read a whole status record, which a short record reaches as a padded copy.
void OnRunning(const void* record, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const auto available = sink->end - sink->begin;
    Check(available >= CIVRVehiRun::kMinRecordSize);
    Check((record == sink->begin) == (available >= CIVRVehiRun::kStatusRecordSize));
    sink->Read(record, CIVRVehiRun::kStatusRecordSize);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Made once: opening a subscription reaches the subscription client.
    g_alarm = new CIVAVehiAlarm;
    g_running = new CIVRVehiRun;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::vector<uint8_t> record(data + 1, data + size);
    Sink sink;
    sink.begin = record.data();
    sink.end = record.data() + record.size();
    if (data[0] & 1) {
        g_running->SetCallback(&sink, OnRunning);
        g_running->Deliver(record.data(), static_cast<int>(record.size()), data[0]);
    } else {
        g_alarm->SetCallback(&sink, OnAlarm);
        g_alarm->Deliver(record.data(), static_cast<int>(record.size()), data[0]);
    }
    return sink.sum == 1 ? 1 : 0;
}
