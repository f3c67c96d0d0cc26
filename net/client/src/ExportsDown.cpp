// Exports of the one-shot download and request handles.
#include <cstring>
#include <new>
#include <vector>

#include "IDownConfigDevStatus.h"
#include "IDownDevList.h"
#include "IDownRecordList.h"
#include "IDownUserInfo.h"
#include "IDownUserTrans.h"
#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/Wire.h"

using namespace linkara;
using Form = CIDownRecordList::Form;
using Section = CIDownRecordList::Section;

namespace {

// Record sizes of the request bodies and replies.
constexpr size_t kAppInfoSize = 328;
// These are byte counts of raw records. Some serve only as the record size in a reply layout, as
// this one does in LINKARA_DEVOpenMapTabDown. Others also say how much is read from a caller's
// pointer, where too large a number would read past the caller's memory.
constexpr size_t kMapObjectSize = 672;
// Works in both directions: it is the record size of the second section in
// LINKARA_DEVOpenMapTabDown and the number of bytes LINKARA_CMDAddMapLine copies from pLine.
constexpr size_t kMapLineSize = 220672;
constexpr size_t kUserRecordSize = 68;
// This size, the snapshot plan size and the fence size each describe both a downloaded record and
// an uploaded one, so changing one alters how replies are split and how much caller memory the
// matching set export reads.
constexpr size_t kOliResistanceSize = 1064;
constexpr size_t kSnapshotPlanSize = 156;
constexpr size_t kFenceSize = 604;
constexpr size_t kDevIpSize = 68;
// Besides being the record size of the file download, this is the second part of the smallest
// reply set in LINKARA_OFLOpenGetDevOflTask: 100 + 256 = 356 bytes.
constexpr size_t kOflFileSize = 256;
constexpr size_t kOflTaskSize = 100;
constexpr size_t kDloadTaskSize = 688;

// Builds a kRecords request and gives it the layout of its reply. A failed allocation comes back
// as null, which the open exports pass on to PublishTo, so a caller that wants to set more on the
// handle has to test it first.
CIDownRecordList* RecordList(uint8_t mainType, uint16_t subType, std::vector<Section> sections, size_t offset) {
    auto* handle = new (std::nothrow) CIDownRecordList(mainType, subType, Form::kRecords);
    if (handle != nullptr) handle->SetLayout(std::move(sections), offset);
    return handle;
}

// Every request handle takes the down callback, Start, Stop and Close; a null handle, one of another kind or a
// closed one answers 1.
int SetDownCB(void* h, void* user, DownCallback callback) {
    // Asks only for the common CIDownRequest, which lets one function serve all the plain register
    // exports. The check therefore does not tell whether the handle came from the open export that
    // matches the register export's name.
    HandleRef<CIDownRequest> handle(h);
    if (!handle) return 1;
    handle->SetDownCallback(user, callback);
    return 0;
}

// Passes on the answer of Start itself, and the start exports return it unchanged. Body, options
// and callback belong on the handle before this call.
int StartDown(void* h) {
    HandleRef<CIDownRequest> handle(h);
    return handle ? handle->Start() : 1;
}

int StopDown(void* h) {
    HandleRef<CIDownRequest> handle(h);
    return handle ? handle->Stop() : 1;
}

int CloseDown(void* h) {
    return CLinkaraHandle::Close<CIDownRequest>(h);
}

// The create-and-start form: body, callback, start, handle out.
int MakeAndStart(uint8_t mainType, uint16_t subType, Form form, const std::vector<uint8_t>& body, void* user,
                 DownCallback callback, void** out) {
    // Tested before anything is allocated, because without a place for the handle the caller could
    // never close the request.
    if (out == nullptr) return 1;
    auto* handle = new (std::nothrow) CIDownRecordList(mainType, subType, form);
    *out = nullptr;
    // A failed allocation is told by the null in *out and not by the return value, so a caller has
    // to look at the handle even after a 0.
    if (handle == nullptr) return 0;
    // Body and callback are both set before the handle is published and started, so the request
    // never runs without them.
    handle->SetBody(body.data(), body.size());
    handle->SetDownCallback(user, callback);
    // Handed out before its thread runs: a callback may already give it back.
    *out = CLinkaraHandle::Publish(handle);
    // The answer of Start is dropped: a 0 from here says that the handle was handed out, not that
    // the request got under way.
    handle->Start();
    return 0;
}

// count, then count records of size bytes copied from data.
bool CountedBody(const void* data, int count, size_t size, std::vector<uint8_t>* body) {
    // A negative count is taken as zero, which gives a valid four-byte body holding only the
    // count, even when data is null. Only a positive count with null data is refused.
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    if (n > 0 && data == nullptr) return false;
    // For three resistance records this makes 4 + 3 * 1064 = 3196 bytes. The records follow the
    // count with no padding, so size has to be the exact stride of the caller's array.
    body->assign(4 + n * size, 0);
    netcommon::WriteU32(body->data(), static_cast<uint32_t>(n));
    if (n > 0) std::memcpy(body->data() + 4, data, n * size);
    return true;
}

}  // namespace

int LINKARA_DOWNOpenAppInfo(void** ppHandle) {
    auto* handle = new (std::nothrow) CIDownRecordList(6, 17, Form::kWholeBody);
    if (handle != nullptr) {
        // The buffer is zeroed and the text capped at 259 of its 260 bytes, so the last byte stays
        // zero and ends the text whatever its length.
        std::vector<uint8_t> body(260, 0);
        netcommon::WriteText(body.data(), body.size(), "orvane", 259);
        handle->SetBody(body.data(), body.size());
        // The reply is taken as one block and not split into records, so its smallest length is
        // set here in place of a layout.
        handle->SetMinBody(kAppInfoSize);
    }
    return CLinkaraHandle::PublishTo(ppHandle, handle);
}

int LINKARA_DEVOpenDevDownEx(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, new (std::nothrow) CIDownDevList());
}

int LINKARA_DEVOpenDevStatusDown(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, new (std::nothrow) CIDownConfigDevStatus());
}

int LINKARA_DEVOpenArmShieldDown(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, RecordList(6, 3, {{0, 4, 1}}, 4));
}

// The only open export here with two sections, whose records differ widely in size: 672 bytes in
// the first and 220672 in the second. The offset is 12, against 4 for single-section layouts such
// as the arm shield one.
int LINKARA_DEVOpenMapTabDown(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, RecordList(6, 21, {{0, kMapObjectSize, 4}, {1, kMapLineSize, 5}}, 12));
}

int LINKARA_DEVOpenUserInfoDown(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, new (std::nothrow) CIDownUserInfo());
}

// The last parameter is ignored. Unlike the other record lists, this one gets its body value
// through a pointer, set before the handle is published.
int LINKARA_USROpenDownUsrList(void** ppHandle, const int* pValue, int) {
    CIDownRecordList* handle = RecordList(6, 52, {{0, kUserRecordSize, 1}}, 20);
    if (handle != nullptr) {
        // Stands in when the caller gives no pointer. It is static so that the address handed to
        // the request remains valid after this function returns.
        static const int kZero = 0;
        handle->SetBodyValuePointer(pValue != nullptr ? pValue : &kZero);
    }
    return CLinkaraHandle::PublishTo(ppHandle, handle);
}

int LINKARA_USROpenDevOliResistance(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, RecordList(6, 56, {{0, kOliResistanceSize, 1}}, 4));
}

int LINKARA_USROpenDevSnapshotPlan(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, RecordList(6, 60, {{0, kSnapshotPlanSize, 1}}, 4));
}

int LINKARA_USROpenDevFence(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, RecordList(6, 64, {{0, kFenceSize, 1}}, 4));
}

int LINKARA_OpenUserTransparent(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, new (std::nothrow) CIDownUserTrans());
}

int LINKARA_DEVOpenGetDevIP(void** ppHandle) {
    return CLinkaraHandle::PublishTo(ppHandle, RecordList(2, 58, {{0, kDevIpSize, 1}}, 8));
}

int LINKARA_OFLOpenGetFileInfo(void** ppHandle) {
    CIDownRecordList* handle = RecordList(6, 72, {{0, kOflFileSize, 1}}, 4);
    if (handle != nullptr) {
        handle->SetAnyUser(true);
        // Starts the request off with a zeroed body of full length, so the size is right even if
        // neither setter is called before the start. The temporary vector dies at the end of this
        // statement, so SetBody has to take its own copy of the bytes.
        handle->SetBody(std::vector<uint8_t>(132, 0).data(), 132);
    }
    return CLinkaraHandle::PublishTo(ppHandle, handle);
}

int LINKARA_OFLOpenGetDevOflTask(void** ppHandle) {
    auto* handle = new (std::nothrow) CIDownRecordList(6, 74, Form::kWholeBody);
    if (handle != nullptr) {
        // The same 60-byte size that LINKARA_OFLSetGetDevTaskInfo writes, so a start without that
        // call still has a body of the expected length.
        handle->SetBody(std::vector<uint8_t>(60, 0).data(), 60);
        // Readers take the task and its file record from the reply: a shorter one is no task.
        handle->SetMinBody(kOflTaskSize + kOflFileSize);
    }
    return CLinkaraHandle::PublishTo(ppHandle, handle);
}

int LINKARA_DEVRegArmShieldDownCB(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_DEVRegDevDownCBEx(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_DEVRegDevStatusCB(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_DEVRegMapTabDownCB(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_DEVSetGetDevIPCB(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_DOWNRegAppInfoCB(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_OFLSetGetDevTaskCB(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_OFLSetGetFileInfoCB(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_USRSetDevFence(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_USRSetDevOliResistanceCB(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_USRSetDevSnapshotPlanCB(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}
int LINKARA_USRSetDownUsrListCB(void* h, void* u, DownCallback cb) {
    return SetDownCB(h, u, cb);
}

// Needs a CIDownUserInfo handle and not just any request, because this callback has its own
// signature and is set apart from the general down callback. Other request handles answer 1.
int LINKARA_DEVRegUserInfoDownCB(void* hDown, void* pUser, UserInfoCallback pfnCallback) {
    HandleRef<CIDownUserInfo> handle(hDown);
    if (!handle) return 1;
    handle->SetUserInfoCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_RegUserTransparentCB(void* hDown, void* pUser, UserTransCallback pfnCallback) {
    HandleRef<CIDownUserTrans> handle(hDown);
    if (!handle) return 1;
    handle->SetUserTransCallback(pUser, pfnCallback);
    return 0;
}

int LINKARA_DEVSetCharEx(void* hDown, int nFlag) {
    HandleRef<CIDownDevList> handle(hDown);
    if (!handle) return 1;
    handle->SetCharEx(nFlag);
    return 0;
}

int LINKARA_DEVSetStatusDevice(void* hDown, const char (*pIds)[32], int nCount) {
    HandleRef<CIDownConfigDevStatus> handle(hDown);
    if (!handle) return 1;
    handle->SetDevices(pIds, nCount);
    return 0;
}

int LINKARA_DEVSetUserInfoConfigDown(void* hDown, int nFlag) {
    HandleRef<CIDownUserInfo> handle(hDown);
    if (!handle) return 1;
    handle->SetFlag(nFlag);
    return 0;
}

int LINKARA_SetUserTransData(void* hDown, const void* pData, int nLength) {
    HandleRef<CIDownUserTrans> handle(hDown);
    if (!handle) return 1;
    // A negative length becomes 0 here; cast directly, -1 would turn into the largest size_t.
    handle->SetBody(pData, nLength > 0 ? static_cast<size_t>(nLength) : 0);
    return 0;
}

// Fills bytes 0 to 19 of the 132-byte body that LINKARA_OFLSetQueryInfo completes. Both functions
// edit the body in place, so they may be called in either order, but both have to come before the
// start.
int LINKARA_OFLSetGetFileInfo(void* hDown, int nA, int nB, int nC, int nD, int nE) {
    HandleRef<CIDownRecordList> handle(hDown);
    if (!handle) return 1;
    std::vector<uint8_t>& body = handle->MutableBody();
    // With the length already at 132, resize changes nothing and keeps what the other setter
    // wrote. Using assign here would wipe the times and the text.
    body.resize(132, 0);
    const int values[5] = {nA, nB, nC, nD, nE};
    // The values go to offsets 0, 4, 8, 12 and 16. A negative value keeps its bit pattern, so -1
    // is written as 0xFFFFFFFF.
    for (size_t i = 0; i < 5; ++i) netcommon::WriteU32(&body[i * 4], static_cast<uint32_t>(values[i]));
    return 0;
}

int LINKARA_OFLSetQueryInfo(void* hDown, const char* pszText, const time16* pBegin, const time16* pEnd) {
    HandleRef<CIDownRecordList> handle(hDown);
    if (!handle) return 1;
    std::vector<uint8_t>& body = handle->MutableBody();
    body.resize(132, 0);
    // The begin time takes bytes 20 to 35 and the end time 36 to 51, just behind the five values.
    // A null time leaves its bytes as they were: zero at first, or the time of an earlier call.
    if (pBegin != nullptr) std::memcpy(&body[20], pBegin, 16);
    if (pEnd != nullptr) std::memcpy(&body[36], pEnd, 16);
    // The text field fills the rest of the body, 52 + 80 = 132, though the text itself is capped
    // at 64.
    netcommon::WriteText(&body[52], 80, pszText != nullptr ? pszText : "", 64);
    return 0;
}

int LINKARA_OFLSetGetDevTaskInfo(void* hDown, const char* pszDevIdno, int nValue) {
    HandleRef<CIDownRecordList> handle(hDown);
    if (!handle) return 1;
    std::vector<uint8_t>& body = handle->MutableBody();
    // Here assign clears the whole body, so a second call leaves nothing of a longer id from the
    // first. The id field takes bytes 0 to 39, the value 40 to 43, and the remaining 16 bytes stay
    // zero.
    body.assign(60, 0);
    netcommon::WriteText(body.data(), 40, pszDevIdno != nullptr ? pszDevIdno : "", 39);
    netcommon::WriteU32(&body[40], static_cast<uint32_t>(nValue));
    return 0;
}

// Both int parameters are ignored; they have no effect on the request.
int LINKARA_DEVStartDevDownEx(void* hDown, int, int) {
    return StartDown(hDown);
}

// Takes its device list at the start instead of through a setter, and replaces the body each time.
// A null list or a count of zero or less is no error: the request starts with a count of 0.
int LINKARA_DEVStartGetDevIP(void* hDown, const char (*pIds)[32], int nCount) {
    HandleRef<CIDownRecordList> handle(hDown);
    if (!handle) return 1;
    const size_t n = pIds != nullptr && nCount > 0 ? static_cast<size_t>(nCount) : 0;
    // The ids begin at offset 8, leaving bytes 4 to 7 zero. Three ids give 8 + 3 * 32 = 104 bytes.
    std::vector<uint8_t> body(8 + 32 * n, 0);
    netcommon::WriteU32(body.data(), static_cast<uint32_t>(n));
    if (n > 0) std::memcpy(&body[8], pIds, 32 * n);
    handle->SetBody(body.data(), body.size());
    return handle->Start();
}

int LINKARA_DEVStartArmShieldDown(void* h) {
    return StartDown(h);
}
int LINKARA_DEVStartDevStatusDown(void* h) {
    return StartDown(h);
}
int LINKARA_DEVStartMapTabDown(void* h) {
    return StartDown(h);
}
int LINKARA_DEVStartUserInfoDown(void* h) {
    return StartDown(h);
}
int LINKARA_DOWNStartAppInfo(void* h) {
    return StartDown(h);
}
int LINKARA_OFLStartGetDevTask(void* h) {
    return StartDown(h);
}
int LINKARA_OFLStartGetOflFileInfo(void* h) {
    return StartDown(h);
}
int LINKARA_StartUserTransparent(void* h) {
    return StartDown(h);
}
int LINKARA_USRStartDevFence(void* h) {
    return StartDown(h);
}
int LINKARA_USRStartDevOliResistance(void* h) {
    return StartDown(h);
}
int LINKARA_USRStartDevSnapshotPlan(void* h) {
    return StartDown(h);
}
int LINKARA_USRStartDownUsrList(void* h) {
    return StartDown(h);
}

int LINKARA_DEVStopArmShieldDown(void* h) {
    return StopDown(h);
}
int LINKARA_DEVStopDevDownEx(void* h) {
    return StopDown(h);
}
int LINKARA_DEVStopDevStatusDown(void* h) {
    return StopDown(h);
}
int LINKARA_DEVStopGetDevIPt(void* h) {
    return StopDown(h);
}
int LINKARA_DEVStopMapTabDown(void* h) {
    return StopDown(h);
}
int LINKARA_DEVStopUserInfoDown(void* h) {
    return StopDown(h);
}
int LINKARA_DOWNStopAppInfo(void* h) {
    return StopDown(h);
}
int LINKARA_OFLStopGetDevTask(void* h) {
    return StopDown(h);
}
int LINKARA_OFLStopGetFileInfo(void* h) {
    return StopDown(h);
}
int LINKARA_StopUserTransparent(void* h) {
    return StopDown(h);
}
int LINKARA_USRStopDevFence(void* h) {
    return StopDown(h);
}
int LINKARA_USRStopDevOliResistance(void* h) {
    return StopDown(h);
}
int LINKARA_USRStopDevSnapshotPlan(void* h) {
    return StopDown(h);
}
int LINKARA_USRStopDownUsrList(void* h) {
    return StopDown(h);
}

int LINKARA_DEVCloseArmShieldDown(void* h) {
    return CloseDown(h);
}
int LINKARA_DEVCloseDevDownEx(void* h) {
    return CloseDown(h);
}
int LINKARA_DEVCloseDevStatusDown(void* h) {
    return CloseDown(h);
}
int LINKARA_DEVCloseGetDevIP(void* h) {
    return CloseDown(h);
}
int LINKARA_DEVCloseMapTabDown(void* h) {
    return CloseDown(h);
}
int LINKARA_DEVCloseUserInfoDown(void* h) {
    return CloseDown(h);
}
int LINKARA_DOWNCloseAppInfo(void* h) {
    return CloseDown(h);
}
int LINKARA_OFLCloseGetDevTask(void* h) {
    return CloseDown(h);
}
int LINKARA_OFLCloseGetFileInfo(void* h) {
    return CloseDown(h);
}
int LINKARA_CloseUserTransparent(void* h) {
    return CloseDown(h);
}
int LINKARA_USRCloseDevFence(void* h) {
    return CloseDown(h);
}
int LINKARA_USRCloseDevOliResistance(void* h) {
    return CloseDown(h);
}
int LINKARA_USRCloseDevSnapshotPlan(void* h) {
    return CloseDown(h);
}
int LINKARA_USRCloseDownUsrList(void* h) {
    return CloseDown(h);
}

// pLine has to point to at least 220672 readable bytes, since the full record is copied whatever
// it holds. The copy lets the caller free its memory once this returns.
int LINKARA_CMDAddMapLine(const void* pLine, void* pUser, DownCallback pfnCallback, void** ppHandle) {
    if (pLine == nullptr) return 1;
    const auto* p = static_cast<const uint8_t*>(pLine);
    return MakeAndStart(6, 25, Form::kFirstWord, std::vector<uint8_t>(p, p + kMapLineSize), pUser, pfnCallback,
                        ppHandle);
}

int LINKARA_MCSetDevOliResistance(const void* pRecords, int nCount, void* pUser, DownCallback pfnCallback,
                                  void** ppHandle) {
    std::vector<uint8_t> body;
    // When this check fails, MakeAndStart is not reached and *ppHandle keeps whatever the caller
    // had in it, so the handle is only meaningful after a 0. The same holds for the other exports
    // that test their input first.
    if (!CountedBody(pRecords, nCount, kOliResistanceSize, &body)) return 1;
    return MakeAndStart(6, 54, Form::kNullRecord, body, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCSetDevSnapshotPlan(const void* pRecords, int nCount, void* pUser, DownCallback pfnCallback,
                                 void** ppHandle) {
    std::vector<uint8_t> body;
    if (!CountedBody(pRecords, nCount, kSnapshotPlanSize, &body)) return 1;
    return MakeAndStart(6, 58, Form::kNullRecord, body, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCSetDevFence(const void* pFence, const char (*pDevices)[32], int nCount, void* pUser,
                          DownCallback pfnCallback, void** ppHandle) {
    const size_t n = nCount > 0 ? static_cast<size_t>(nCount) : 0;
    if (pFence == nullptr || (n > 0 && pDevices == nullptr)) return 1;
    // The count sits behind the fence record and not in front, which is why CountedBody does not
    // fit. The layout is 604 bytes of fence, 4 of count, then the ids: two devices give 608 + 64 =
    // 672 bytes.
    std::vector<uint8_t> body(608 + 32 * n, 0);
    std::memcpy(body.data(), pFence, kFenceSize);
    netcommon::WriteU32(&body[604], static_cast<uint32_t>(n));
    // With no devices the body ends at offset 608, so the index below would be out of range
    // without this test.
    if (n > 0) std::memcpy(&body[608], pDevices, 32 * n);
    return MakeAndStart(6, 62, Form::kNullRecord, body, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCDelDevFence(const int* pIds, int nCount, void* pUser, DownCallback pfnCallback, void** ppHandle) {
    std::vector<uint8_t> body;
    if (!CountedBody(pIds, nCount, 4, &body)) return 1;
    return MakeAndStart(6, 66, Form::kNullRecord, body, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCSetDevOflTask(const void* pTask, void* pUser, DownCallback pfnCallback, void** ppHandle) {
    if (pTask == nullptr) return 1;
    const auto* p = static_cast<const uint8_t*>(pTask);
    return MakeAndStart(6, 76, Form::kWholeBody, std::vector<uint8_t>(p, p + kOflTaskSize), pUser, pfnCallback,
                        ppHandle);
}

// The body is an 80-byte head followed by the ids: text in bytes 0 to 39, nValue at 40, the count
// at 44, and zeros from 48 to 79. Note that nValue comes before nCount in the parameters.
int LINKARA_MCCopyDevOflTask(const char (*pIds)[32], int nValue, int nCount, const char* pszText, void* pUser,
                             DownCallback pfnCallback, void** ppHandle) {
    const size_t n = nCount > 0 ? static_cast<size_t>(nCount) : 0;
    if (n > 0 && pIds == nullptr) return 1;
    std::vector<uint8_t> body(80 + 32 * n, 0);
    netcommon::WriteText(body.data(), 40, pszText != nullptr ? pszText : "", 40);
    netcommon::WriteU32(&body[40], static_cast<uint32_t>(nValue));
    netcommon::WriteU32(&body[44], static_cast<uint32_t>(n));
    if (n > 0) std::memcpy(&body[80], pIds, 32 * n);
    return MakeAndStart(6, 78, Form::kWholeBody, body, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCDelDevOflTask(const char (*pIds)[32], int nCount, void* pUser, DownCallback pfnCallback,
                            void** ppHandle) {
    std::vector<uint8_t> body;
    // The stride is 32 because each id is a fixed char[32], copied whole with any bytes behind its
    // terminator.
    if (!CountedBody(pIds, nCount, 32, &body)) return 1;
    return MakeAndStart(6, 80, Form::kWholeBody, body, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCAddDevDloadTask(const void* pTasks, int nCount, void* pUser, DownCallback pfnCallback, void** ppHandle) {
    std::vector<uint8_t> body;
    if (!CountedBody(pTasks, nCount, kDloadTaskSize, &body)) return 1;
    return MakeAndStart(6, 82, Form::kWholeBody, body, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCDelDevDloadTask(const int* pIds, int nCount, void* pUser, DownCallback pfnCallback, void** ppHandle) {
    std::vector<uint8_t> body;
    if (!CountedBody(pIds, nCount, 4, &body)) return 1;
    return MakeAndStart(6, 84, Form::kWholeBody, body, pUser, pfnCallback, ppHandle);
}

// Does the same close as the named close exports. It suits the handles of the create-and-start
// exports, which have no close export named after them.
int LINKARA_CMDReleaseHandle(void* hDown) {
    return CloseDown(hDown);
}
