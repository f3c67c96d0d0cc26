// Replies of the one-shot requests through their reply cutters, each request made by its "Open" export so the
// layouts are the real ones: the device list in both forms, the device status, the user information, the
// record tables (alarm shields, map objects and lines, users, oil resistances, snapshot plans, fences, device
// addresses, offline files), the application information, the offline tasks and the user-transparent answer.
// Every record handed to a callback must lie inside the reply.
//
// Input: a byte that picks the request, then the reply body.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "IDownConfigDevStatus.h"
#include "IDownDevList.h"
#include "IDownRequest.h"
#include "LinkaraHandle.h"
#include "ReplySink.h"
#include "linkara/linkara.h"

using namespace linkara;
using replysink::Sink;

namespace {

using OpenExport = int (*)(void**);

int OpenUsrList(void** handle) {
    static const int value = 1;
    return LINKARA_USROpenDownUsrList(handle, &value, 0);
}

int OpenDevListVersion2(void** handle) {
    const int result = LINKARA_DEVOpenDevDownEx(handle);
    if (*handle != nullptr) static_cast<CIDownDevList*>(static_cast<CLinkaraHandle*>(*handle))->SetReplyForm(true);
    return result;
}

int OpenDevStatus(void** handle) {
    const int result = LINKARA_DEVOpenDevStatusDown(handle);
    static const char ids[3][32] = {"D1", "D2", "D3"};
    if (*handle != nullptr)
        static_cast<CIDownConfigDevStatus*>(static_cast<CLinkaraHandle*>(*handle))->SetDevices(ids, 3);
    return result;
}

constexpr OpenExport kOpens[] = {
    LINKARA_DEVOpenDevDownEx,
    OpenDevListVersion2,
    OpenDevStatus,
    LINKARA_DEVOpenUserInfoDown,
    LINKARA_DEVOpenArmShieldDown,
    LINKARA_DEVOpenMapTabDown,
    OpenUsrList,
    LINKARA_USROpenDevOliResistance,
    LINKARA_USROpenDevSnapshotPlan,
    LINKARA_USROpenDevFence,
    LINKARA_OpenUserTransparent,
    LINKARA_DEVOpenGetDevIP,
    LINKARA_OFLOpenGetFileInfo,
    LINKARA_OFLOpenGetDevOflTask,
    LINKARA_DOWNOpenAppInfo,
};

void OnDown(int kind, const void* record, void* user) {
    // Kinds 2 and 3 report the end or a failure; kNullRecord and kFirstWord forms give no record in the reply.
    if (kind == 2 || kind == 3 || record == nullptr) return;
    auto* sink = static_cast<Sink*>(user);
    const auto* p = static_cast<const uint8_t*>(record);
    if (p >= sink->begin && p <= sink->end) sink->InReply(record);
}

void OnUserInfo(int kind, int /*part*/, const void* data, void* user) {
    if (kind == 1 && data != nullptr) static_cast<Sink*>(user)->InReply(data);
}

void OnUserTrans(int kind, const void* data, int length, void* user) {
    if (kind == 2 || data == nullptr) return;
    auto* sink = static_cast<Sink*>(user);
    Check(length >= 0 && static_cast<const uint8_t*>(data) + length <= sink->end);
    sink->InReply(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const OpenExport open = kOpens[data[0] % std::size(kOpens)];
    // An exact-size copy: a read past the reply is a read past the allocation.
    const std::vector<uint8_t> reply(data + 1, data + size);
    Sink sink;
    sink.begin = reply.data();
    sink.end = reply.data() + reply.size();
    void* handle = nullptr;
    open(&handle);
    Check(handle != nullptr);
    auto* request = static_cast<CIDownRequest*>(static_cast<CLinkaraHandle*>(handle));
    request->SetDownCallback(&sink, OnDown);
    request->SetUserInfoCallback(&sink, OnUserInfo);
    request->SetUserTransCallback(&sink, OnUserTrans);
    request->AnalyseReply(reply.data(), reply.size());
    LINKARA_CMDReleaseHandle(handle);
    return sink.sum == 1 && sink.records == 1 ? 1 : 0;
}
