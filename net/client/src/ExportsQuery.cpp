// Exports of the query handles and the vehicle track queries.
#include <cstring>
#include <new>
#include <vector>

#include "IQueryHandle.h"
#include "IVTTrackInFence.h"
#include "IVTVehiTrack.h"
#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/Wire.h"

using namespace linkara;

namespace {

// The record queries are CIQueryHandle, the track queries CIVTVehiTrack and CIVTTrackInFence; an export given a
// null handle, one of another kind or a closed one answers 1.
using Query = HandleRef<CIQueryHandle>;

// The two options are kept on the handle and read back through Option1 and Option2 when the alarm,
// log, download task and transport queries build their bodies. They are therefore chosen at open,
// not at start.
int OpenQuery(void** out, const CIQueryHandle::Kind& kind, int option1, int option2) {
    return CLinkaraHandle::PublishTo(out, new (std::nothrow) CIQueryHandle(kind, option1, option2));
}

// A template because the record query and the two track queries are separate handle classes. Each
// export names its class, so a vehicle track handle given to an alarm export answers 1.
template <typename T>
int SetMsg(void* h, void* user, QueryMsgCallback callback) {
    HandleRef<T> handle(h);
    if (!handle) return 1;
    handle->SetMsgCallback(user, callback);
    return 0;
}

// Serves the record queries only. The two track classes set their data callbacks in exports of
// their own further down.
int SetData(void* h, void* user, QueryDataCallback callback) {
    Query query(h);
    if (!query) return 1;
    query->SetDataCallback(user, callback);
    return 0;
}

int SetCount(void* h, void* user, QueryCountCallback callback) {
    Query query(h);
    if (!query) return 1;
    query->SetCountCallback(user, callback);
    return 0;
}

// Stop of the record queries: 0 after stopping, 1 for a null handle or no thread.
int StopQuery(void* h) {
    Query query(h);
    if (!query) return 1;
    // StopWorker answers 1 for success, so the result is turned round to match the 0 for success
    // of the other exports.
    return query->StopWorker() == 1 ? 0 : 1;
}

// Stop of the query worker itself: 1 after stopping or for a null handle, 0 when no thread.
template <typename T>
int StopWorker(void* h) {
    HandleRef<T> handle(h);
    return handle ? handle->StopWorker() : 1;
}

// Last step of the five record query starts. The body is moved in before the worker starts, and a
// refused body means no start at all. StartWorker's 1 for success becomes 0, and any other answer
// becomes 1.
int StartWith(CIQueryHandle& query, std::vector<uint8_t> body) {
    if (!query.SetRequestBody(std::move(body))) return 1;
    return query.StartWorker() == 1 ? 0 : 1;
}

// Ids of 32 bytes each, cut to 31 characters.
void WriteIds(uint8_t* out, const char (*ids)[32], size_t n) {
    // strnlen stops at 32, so an id that fills its array without a terminator is not read beyond
    // it. Such an id loses its last character, and byte 31 of its slot stays zero, given that out
    // is zero-filled.
    for (size_t i = 0; i < n; ++i) netcommon::WriteText(out + 32 * i, 32, std::string(ids[i], strnlen(ids[i], 32)), 31);
}

// Writes 32 bytes at most, begin first and end 16 bytes later. A null time is skipped, so out has
// to be zeroed beforehand for a missing time to read as zeros.
void WriteTimes(uint8_t* out, const time16* begin, const time16* end) {
    if (begin != nullptr) std::memcpy(out, begin, 16);
    if (end != nullptr) std::memcpy(out + 16, end, 16);
}

// Gives the number of entries that can really be read, so the count in a body matches the entries
// behind it. A null list with a positive count becomes an empty list, where the set and delete
// exports for downloads refuse it.
size_t Count(const void* list, int n) {
    return list != nullptr && n > 0 ? static_cast<size_t>(n) : 0;
}

}  // namespace

int LINKARA_OpenAlarmQuery(void** pp, int a, int b) {
    return OpenQuery(pp, CIQueryHandle::kAlarm, a, b);
}
// The same kind of query as LINKARA_OpenUsrLogQueryEx, with both options fixed at 0.
int LINKARA_OpenUsrLogQuery(void** pp) {
    return OpenQuery(pp, CIQueryHandle::kUsrLog, 0, 0);
}
int LINKARA_OpenUsrLogQueryEx(void** pp, int a, int b) {
    return OpenQuery(pp, CIQueryHandle::kUsrLog, a, b);
}
int LINKARA_OpenQueryCustom(void** pp) {
    return OpenQuery(pp, CIQueryHandle::kCustom, 0, 0);
}
int LINKARA_OpenDloadTaskQuery(void** pp, int a, int b) {
    return OpenQuery(pp, CIQueryHandle::kDloadTask, a, b);
}
int LINKARA_TPOpenTransPortData(void** pp, int a, int b) {
    return OpenQuery(pp, CIQueryHandle::kTransPort, a, b);
}

int LINKARA_SetAlarmQueryMsgCB(void* h, void* u, QueryMsgCallback cb) {
    return SetMsg<CIQueryHandle>(h, u, cb);
}
int LINKARA_SetCustomMsgCB(void* h, void* u, QueryMsgCallback cb) {
    return SetMsg<CIQueryHandle>(h, u, cb);
}
int LINKARA_SetDloadTaskQueryMsgCB(void* h, void* u, QueryMsgCallback cb) {
    return SetMsg<CIQueryHandle>(h, u, cb);
}
int LINKARA_SetUsrLogMsgCB(void* h, void* u, QueryMsgCallback cb) {
    return SetMsg<CIQueryHandle>(h, u, cb);
}
int LINKARA_TPSetTransPortMsgCB(void* h, void* u, QueryMsgCallback cb) {
    return SetMsg<CIQueryHandle>(h, u, cb);
}
int LINKARA_VTSetVTrackMsgCB(void* h, void* u, QueryMsgCallback cb) {
    return SetMsg<CIVTVehiTrack>(h, u, cb);
}
int LINKARA_VTSetVTrackInFenceMsgCB(void* h, void* u, QueryMsgCallback cb) {
    return SetMsg<CIVTTrackInFence>(h, u, cb);
}

int LINKARA_SetAlarmQueryDataCB(void* h, void* u, QueryDataCallback cb) {
    return SetData(h, u, cb);
}
int LINKARA_SetDloadTaskQueryDataCB(void* h, void* u, QueryDataCallback cb) {
    return SetData(h, u, cb);
}
int LINKARA_SetUsrLogDataCB(void* h, void* u, QueryDataCallback cb) {
    return SetData(h, u, cb);
}
int LINKARA_TPSetTransPortDataCB(void* h, void* u, QueryDataCallback cb) {
    return SetData(h, u, cb);
}

int LINKARA_SetCustomDataCB(void* hQuery, void* pUser, QueryCustomDataCallback pfnCallback) {
    Query query(hQuery);
    if (!query) return 1;
    query->SetCustomDataCallback(pUser, pfnCallback);
    return 0;
}

// Goes through its own HandleRef because SetData accepts only CIQueryHandle, although the callback
// type is the same.
int LINKARA_VTSetVTrackDataCB(void* hQuery, void* pUser, QueryDataCallback pfnCallback) {
    HandleRef<CIVTVehiTrack> track(hQuery);
    if (!track) return 1;
    track->SetDataCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_VTSetVTrackInFenceDataCB(void* hQuery, void* pUser, QueryDataCallback pfnCallback) {
    HandleRef<CIVTTrackInFence> fence(hQuery);
    if (!fence) return 1;
    fence->SetDataCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_SetAlarmQueryCountCB(void* h, void* u, QueryCountCallback cb) {
    return SetCount(h, u, cb);
}
int LINKARA_SetCustomCountCB(void* h, void* u, QueryCountCallback cb) {
    return SetCount(h, u, cb);
}
int LINKARA_SetDloadTaskQueryCountCB(void* h, void* u, QueryCountCallback cb) {
    return SetCount(h, u, cb);
}
int LINKARA_SetUsrLogCountCB(void* h, void* u, QueryCountCallback cb) {
    return SetCount(h, u, cb);
}
int LINKARA_TPSetTransPortDataCountCB(void* h, void* u, QueryCountCallback cb) {
    return SetCount(h, u, cb);
}

int LINKARA_VTSetVTrackCountCB(void* hQuery, void* pUser, QueryCountCallback pfnCallback) {
    HandleRef<CIVTVehiTrack> track(hQuery);
    if (!track) return 1;
    track->SetCountCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_StartAlarmQuery(void* hQuery, const char (*pIds)[32], int nCount, const int* pTypes, int nTypes,
                            const time16* pBegin, const time16* pEnd) {
    Query query(hQuery);
    if (!query) return 1;
    const size_t n = Count(pIds, nCount);
    const size_t t = Count(pTypes, nTypes);
    // The types come before the ids, although the id count is written first. With 3 types and 2
    // ids, the types take bytes 48 to 59, the ids start at 60, and the body is 48 + 12 + 64 = 124
    // bytes long.
    std::vector<uint8_t> body(48 + 4 * t + 32 * n, 0);
    netcommon::WriteU32(&body[0], static_cast<uint32_t>(n));
    netcommon::WriteU32(&body[4], static_cast<uint32_t>(t));
    // The two times fill bytes 8 to 39, which puts the options at 40 and 44. The log and transport
    // queries use the same 48-byte head.
    WriteTimes(&body[8], pBegin, pEnd);
    netcommon::WriteU32(&body[40], static_cast<uint32_t>(query->Option1()));
    netcommon::WriteU32(&body[44], static_cast<uint32_t>(query->Option2()));
    for (size_t i = 0; i < t; ++i) netcommon::WriteU32(&body[48 + 4 * i], static_cast<uint32_t>(pTypes[i]));
    WriteIds(&body[48 + 4 * t], pIds, n);
    return StartWith(*query, std::move(body));
}

int LINKARA_StartUsrLogQuery(void* hQuery, const int* pIds, int nCount, const time16* pBegin, const time16* pEnd) {
    Query query(hQuery);
    if (!query) return 1;
    const size_t n = Count(pIds, nCount);
    // The ids are plain ints here, 4 bytes each, so 5 of them give 48 + 20 = 68 bytes. Bytes 4 to
    // 7, used for a second number in the alarm and transport bodies, stay zero.
    std::vector<uint8_t> body(48 + 4 * n, 0);
    netcommon::WriteU32(&body[0], static_cast<uint32_t>(n));
    WriteTimes(&body[8], pBegin, pEnd);
    netcommon::WriteU32(&body[40], static_cast<uint32_t>(query->Option1()));
    netcommon::WriteU32(&body[44], static_cast<uint32_t>(query->Option2()));
    for (size_t i = 0; i < n; ++i) netcommon::WriteU32(&body[48 + 4 * i], static_cast<uint32_t>(pIds[i]));
    return StartWith(*query, std::move(body));
}

int LINKARA_StartCustomQuery(void* hQuery, const int* pIds, int nCount, int nQueryType, const char* pszText,
                             const char* pszCode) {
    Query query(hQuery);
    if (!query || pszText == nullptr) return 1;
    const size_t textLength = strnlen(pszText, 1024);
    // A result of 1024 means no terminator was found within the field size. Such a text is refused
    // and not cut, so the longest one accepted has 1023 characters.
    if (textLength >= 1024) return 1;
    const size_t n = Count(pIds, nCount);
    // The fixed part is 4 bytes of code, 4 of query type, 1024 of text and 4 of count, 1036 in
    // all. Two ids make it 1044. The options of the handle are not part of this body.
    std::vector<uint8_t> body(1036 + 4 * n, 0);
    // A null code counts as an empty one, while a null text has already been refused above. The
    // cap of 3 leaves the fourth byte zero.
    netcommon::WriteText(&body[0], 4, pszCode != nullptr ? pszCode : "", 3);
    netcommon::WriteU32(&body[4], static_cast<uint32_t>(nQueryType));
    netcommon::WriteText(&body[8], 1024, std::string(pszText, textLength), 1023);
    netcommon::WriteU32(&body[1032], static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) netcommon::WriteU32(&body[1036 + 4 * i], static_cast<uint32_t>(pIds[i]));
    return StartWith(*query, std::move(body));
}

int LINKARA_StartDloadTaskQuery(void* hQuery, const char (*pIds)[32], int nCount, int nFilter, const char* pszText,
                                const time16* pBegin, const time16* pEnd) {
    Query query(hQuery);
    if (!query) return 1;
    const size_t n = Count(pIds, nCount);
    // The head is longer than in the alarm query because of the 256-byte text at offset 8. That
    // moves the times to 264, the options to 296 and 300, and the ids to 304; one id gives 336
    // bytes.
    std::vector<uint8_t> body(304 + 32 * n, 0);
    netcommon::WriteU32(&body[0], static_cast<uint32_t>(n));
    netcommon::WriteU32(&body[4], static_cast<uint32_t>(nFilter));
    // Text beyond 255 characters is cut here, unlike in the custom query, which refuses a text
    // that does not fit.
    netcommon::WriteText(&body[8], 256, pszText != nullptr ? pszText : "", 255);
    WriteTimes(&body[264], pBegin, pEnd);
    netcommon::WriteU32(&body[296], static_cast<uint32_t>(query->Option1()));
    netcommon::WriteU32(&body[300], static_cast<uint32_t>(query->Option2()));
    WriteIds(&body[304], pIds, n);
    return StartWith(*query, std::move(body));
}

int LINKARA_TPStartTransPort(void* hQuery, const char (*pIds)[32], int nCount, int nValue, const time16* pBegin,
                             const time16* pEnd) {
    Query query(hQuery);
    if (!query) return 1;
    const size_t n = Count(pIds, nCount);
    // Four ids give 48 + 4 * 32 = 176 bytes. nValue takes the place at offset 4 where the alarm
    // query has its number of types.
    std::vector<uint8_t> body(48 + 32 * n, 0);
    netcommon::WriteU32(&body[0], static_cast<uint32_t>(n));
    netcommon::WriteU32(&body[4], static_cast<uint32_t>(nValue));
    WriteTimes(&body[8], pBegin, pEnd);
    netcommon::WriteU32(&body[40], static_cast<uint32_t>(query->Option1()));
    netcommon::WriteU32(&body[44], static_cast<uint32_t>(query->Option2()));
    WriteIds(&body[48], pIds, n);
    return StartWith(*query, std::move(body));
}

int LINKARA_StopAlarmQuery(void* h) {
    return StopQuery(h);
}
int LINKARA_StopCustomQuery(void* h) {
    return StopQuery(h);
}
int LINKARA_StopDloadTaskQuery(void* h) {
    return StopQuery(h);
}
int LINKARA_TPStopTransPort(void* h) {
    return StopQuery(h);
}
// Returns the worker's own answer, as the two track stops below do: 1 after stopping and 0 when no
// thread was running. The four stops above answer the other way round, so callers must not test
// them all alike.
int LINKARA_StopUsrLogQuery(void* h) {
    return StopWorker<CIQueryHandle>(h);
}
int LINKARA_VTStopVehiTrack(void* h) {
    return StopWorker<CIVTVehiTrack>(h);
}
int LINKARA_VTStopVehiTrackInFence(void* h) {
    return StopWorker<CIVTTrackInFence>(h);
}

// The five record query closes run the same code, since all these queries are CIQueryHandle
// objects that differ only in their kind. Track handles have to go to their own closes.
int LINKARA_CloseAlarmQuery(void* h) {
    return CLinkaraHandle::Close<CIQueryHandle>(h);
}
int LINKARA_CloseUsrLogQuery(void* h) {
    return CLinkaraHandle::Close<CIQueryHandle>(h);
}
int LINKARA_CloseCustomQuery(void* h) {
    return CLinkaraHandle::Close<CIQueryHandle>(h);
}
int LINKARA_CloseDloadTaskQuery(void* h) {
    return CLinkaraHandle::Close<CIQueryHandle>(h);
}
int LINKARA_TPCloseTransPort(void* h) {
    return CLinkaraHandle::Close<CIQueryHandle>(h);
}

int LINKARA_VTOpenVehiTrack(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, new (std::nothrow) CIVTVehiTrack());
}

int LINKARA_VTStartVehiTrack(void* hQuery, const char* pszDevIdno, const time16* pBegin, const time16* pEnd,
                             int nOption1, int nOption2, int nOption3) {
    HandleRef<CIVTVehiTrack> track(hQuery);
    if (!track || pszDevIdno == nullptr) return 1;
    // The query has to be set before the worker starts. If SetQuery refuses it, no worker is
    // started and the answer is 1.
    if (!track->SetQuery(pszDevIdno, pBegin, pEnd, nOption1, nOption2, nOption3)) return 1;
    return track->StartWorker() == 1 ? 0 : 1;
}

int LINKARA_VTCloseVehiTrack(void* h) {
    return CLinkaraHandle::Close<CIVTVehiTrack>(h);
}

int LINKARA_VTOpenVehiTrackInFence(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, new (std::nothrow) CIVTTrackInFence());
}

// The last int parameter is ignored. The id list and count go to SetQuery as they are, without
// passing through Count, so SetQuery decides what a null list or a negative count means.
int LINKARA_VTStartVehiTrackInFence(void* hQuery, const int* pIds, int nCount, const time16* pBegin, const time16* pEnd,
                                    int nValue1, int nValue2, const char* pszText1, const char* pszText2, int) {
    HandleRef<CIVTTrackInFence> fence(hQuery);
    if (!fence) return 1;
    if (!fence->SetQuery(pIds, nCount, pBegin, pEnd, nValue1, nValue2, pszText1, pszText2)) return 1;
    return fence->StartWorker() == 1 ? 0 : 1;
}

int LINKARA_VTCloseVehiTrackInFence(void* h) {
    return CLinkaraHandle::Close<CIVTTrackInFence>(h);
}
