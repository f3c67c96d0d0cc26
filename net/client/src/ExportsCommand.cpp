// Exports of the command manager, the command classes and the HTTP commands.

#include <new>

#include "IHttpCmd.h"
#include "IMngCmdAlarmShield.h"
#include "IMngCmdChangePwd.h"
#include "IMngCmdCheckCtrlUsr.h"
#include "IMngCmdCtrl.h"
#include "IMngCmdFixed.h"
#include "IMngCmdMgr.h"
#include "IMngCmdSMS.h"
#include "IMngCmdText.h"
#include "IMngCmdTransConfig.h"
#include "IMngCmdTransPort.h"
#include "LinkaraHandle.h"
#include "linkara/linkara.h"

using namespace linkara;

namespace {

// The manager is looked up on each call instead of being kept here; its instance is never
// destroyed, so the pointer does not go stale between exports.
CIMngCmdMgr* Mgr() {
    return CIMngCmdMgr::GetInstance();
}

// Stores the command's own callback and queues it.
int Queue(CIMngCmd* command, void* user, CmdResultCallback callback, void** out) {
    // Null means the nothrow allocation in the calling export failed: the answer is 1, no callback
    // is stored and out stays as the caller had it.
    if (command == nullptr) return 1;
    // The callback goes in before Submit because the manager works on a thread of its own; set
    // afterwards, it could come too late for a command already handled.
    command->SetCallback(user, callback);
    // Nothing here touches the command after Submit, whatever the answer. A null out means the
    // caller asked for no handle.
    return Mgr()->Submit(command, out);
}

// Serves the commands whose number of integers is fixed when the export is compiled: the layout
// tells them apart, ints holds their values in order and record is null where there is no block to
// send. The list's array lasts only until the export's return statement ends, so a queued command
// cannot go on reading it.
int QueueFixed(const FixedCmdLayout& layout, const char* dev, std::initializer_list<int32_t> ints, const void* record,
               void* user, CmdResultCallback callback, void** out) {
    // When the allocation fails, nothrow yields null and the constructor is skipped; Queue turns
    // that into 1.
    return Queue(new (std::nothrow) CIMngCmdFixed(layout, dev, ints, record), user, callback, out);
}

// An HTTP command export given a null handle, one of another kind or a closed one answers 1.
using HttpCmd = HandleRef<CIHttpCmd>;

}  // namespace

// Sets a callback on the manager itself, whereas the pfnCallback of the exports below is stored by
// Queue on a single command. The answer is always 0.
int LINKARA_MCRegMsgCB(void* pUser, CmdResultCallback pfnCallback) {
    Mgr()->RegMsgCB(pUser, pfnCallback);
    return 0;
}

// The manager decides what becomes of the message, and its answer is returned unchanged.
int LINKARA_MCReleaseMsg(CmdResultMsg* pMsg) {
    return Mgr()->ReleaseMsg(pMsg);
}

// Null answers 0, as there is nothing to give back. A command's first release answers what the
// manager returns; releasing the same handle again answers 1, because Withdraw no longer finds it.
int LINKARA_MCReleaseHandle(void* hCommand) {
    if (hCommand == nullptr) return 0;
    // Taken out of the handles first, so that a handle of another kind, or one given back before, is not touched.
    CIMngCmd* command = CLinkaraHandle::Withdraw<CIMngCmd>(hCommand);
    return command == nullptr ? 1 : Mgr()->ReleaseHandle(command);
}

// The caller gets neither a callback of its own nor a handle, only the answer from queueing.
int LINKARA_MCSendSMS(const char* pszDevIdno, int nTag, const char* pszPhone, const char* pszText) {
    return Queue(new (std::nothrow) CIMngCmdSMS(3, pszDevIdno, nTag, pszPhone, pszText), nullptr, nullptr, nullptr);
}

// Differs from LINKARA_MCSendSMS only in the first constructor argument, 62 instead of 3.
int LINKARA_MCSendSMSEx(const char* pszDevIdno, int nTag, const char* pszPhone, const char* pszText) {
    return Queue(new (std::nothrow) CIMngCmdSMS(62, pszDevIdno, nTag, pszPhone, pszText), nullptr, nullptr, nullptr);
}

// The three text exports share one class and differ only in its first argument: 5 here, then 64
// and 68. Each takes a callback but gives no handle back.
int LINKARA_MCSendText(const char* pszDevIdno, const char* pszText, void* pUser, CmdResultCallback pfnCallback) {
    return Queue(new (std::nothrow) CIMngCmdText(5, pszDevIdno, pszText), pUser, pfnCallback, nullptr);
}

int LINKARA_MCSendTextEx(const char* pszDevIdno, const char* pszText, void* pUser, CmdResultCallback pfnCallback) {
    return Queue(new (std::nothrow) CIMngCmdText(64, pszDevIdno, pszText), pUser, pfnCallback, nullptr);
}

int LINKARA_MCSendTextMoreEx(const char* pszDevIdno, const char* pszText, void* pUser, CmdResultCallback pfnCallback) {
    return Queue(new (std::nothrow) CIMngCmdText(68, pszDevIdno, pszText), pUser, pfnCallback, nullptr);
}

// The four integers keep the order of the parameters: nA=1, nB=2, nC=3, nD=4 go in as {1, 2, 3,
// 4}.
int LINKARA_MCSendPtz(const char* pszDevIdno, int nA, int nB, int nC, int nD, void* pUser,
                      CmdResultCallback pfnCallback) {
    return QueueFixed(kCmdPtz, pszDevIdno, {nA, nB, nC, nD}, nullptr, pUser, pfnCallback, nullptr);
}

int LINKARA_MCSendCtrl(const char* pszDevIdno, int nCtrlType, const char* pszUser, const char* pszPassword) {
    return Queue(new (std::nothrow) CIMngCmdCtrl(pszDevIdno, nCtrlType, pszUser, pszPassword), nullptr, nullptr,
                 nullptr);
}

// An empty list: apart from the layout, the device id is the only input.
int LINKARA_MCReadDevStatus(const char* pszDevIdno, void* pUser, CmdResultCallback pfnCallback) {
    return QueueFixed(kCmdReadDevStatus, pszDevIdno, {}, nullptr, pUser, pfnCallback, nullptr);
}

// Takes no device id; the two passwords are the only input, old one first, and swapping them would
// still compile.
int LINKARA_MCChangeUsrPwd(const char* pszOldPwd, const char* pszNewPwd, void* pUser, CmdResultCallback pfnCallback,
                           void** ppHandle) {
    return Queue(new (std::nothrow) CIMngCmdChangePwd(pszOldPwd, pszNewPwd), pUser, pfnCallback, ppHandle);
}

// Passes the same shape of list as LINKARA_MCSendPtz, so only the layout tells the two apart; here
// no callback is stored either.
int LINKARA_MCSetGpsInterval(const char* pszDevIdno, int nA, int nB, int nC, int nD) {
    return QueueFixed(kCmdGpsInterval, pszDevIdno, {nA, nB, nC, nD}, nullptr, nullptr, nullptr, nullptr);
}

int LINKARA_MCCheckCtrlUsr(const char* pszUser, const char* pszPassword) {
    return Queue(new (std::nothrow) CIMngCmdCheckCtrlUsr(pszUser, pszPassword), nullptr, nullptr, nullptr);
}

// Unlike the exports above that pass a null out, this one lets the caller receive a handle, to be
// given back through LINKARA_MCReleaseHandle.
int LINKARA_MCReadMotionParam(const char* pszDevIdno, int nChannel, void* pUser, CmdResultCallback pfnCallback,
                              void** ppHandle) {
    return QueueFixed(kCmdReadMotion, pszDevIdno, {nChannel}, nullptr, pUser, pfnCallback, ppHandle);
}

// Uses both inputs of a fixed command: the channel as the single integer and pParam as the record.
int LINKARA_MCSetMotionParam(const char* pszDevIdno, int nChannel, const void* pParam, void* pUser,
                             CmdResultCallback pfnCallback, void** ppHandle) {
    return QueueFixed(kCmdSetMotion, pszDevIdno, {nChannel}, pParam, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCReadNetFlowStatistics(const char* pszDevIdno, void* pUser, CmdResultCallback pfnCallback,
                                    void** ppHandle) {
    return QueueFixed(kCmdReadFlow, pszDevIdno, {}, nullptr, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCSetNetFlowParam(const char* pszDevIdno, const void* pParam, void* pUser, CmdResultCallback pfnCallback,
                              void** ppHandle) {
    return QueueFixed(kCmdSetFlowParam, pszDevIdno, {}, pParam, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCClearNetFlowStatistics(const char* pszDevIdno, void* pUser, CmdResultCallback pfnCallback,
                                     void** ppHandle) {
    return QueueFixed(kCmdClearFlow, pszDevIdno, {}, nullptr, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCAdjustNetFlowStatistics(const char* pszDevIdno, int nValue, void* pUser, CmdResultCallback pfnCallback,
                                      void** ppHandle) {
    return QueueFixed(kCmdAdjustFlow, pszDevIdno, {nValue}, nullptr, pUser, pfnCallback, ppHandle);
}

// The number of values is known only at run time, which QueueFixed's braced lists cannot express,
// so this command has a class of its own.
int LINKARA_MCSetUsrAlarmShield(const int* pValues, int nCount, void* pUser, CmdResultCallback pfnCallback,
                                void** ppHandle) {
    return Queue(new (std::nothrow) CIMngCmdAlarmShield(pValues, nCount), pUser, pfnCallback, ppHandle);
}

// The device id is null because the caller supplies none; the object travels as the record.
int LINKARA_MCAddMapMarker(const void* pObject, void* pUser, CmdResultCallback pfnCallback, void** ppHandle) {
    return QueueFixed(kCmdAddMapMarker, nullptr, {}, pObject, pUser, pfnCallback, ppHandle);
}

// The layout gets two integers, the second always 0: object 17 goes in as {17, 0}.
int LINKARA_MCDelMapMarker(int nObjectId, void* pUser, CmdResultCallback pfnCallback, void** ppHandle) {
    return QueueFixed(kCmdDelMapMarker, nullptr, {nObjectId, 0}, nullptr, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCSendDispatchCommand(const char* pszDevIdno, const void* pRecord, void* pUser,
                                  CmdResultCallback pfnCallback, void** ppHandle) {
    return QueueFixed(kCmdDispatch, pszDevIdno, {}, pRecord, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCAddMapMarkerInfo(const void* pRecord, void* pUser, CmdResultCallback pfnCallback, void** ppHandle) {
    return QueueFixed(kCmdAddMapMarkerInfo, nullptr, {}, pRecord, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCSetUsrMapConfig(const void* pConfig, void* pUser, CmdResultCallback pfnCallback, void** ppHandle) {
    return QueueFixed(kCmdSetUsrMapConfig, nullptr, {}, pConfig, pUser, pfnCallback, ppHandle);
}

// The data's length varies from call to call, so it is passed beside the pointer to a separate
// class rather than as a fixed record.
int LINKARA_MCTransparentPortData(const char* pszDevIdno, int nPort, const void* pData, int nLength, void* pUser,
                                  CmdResultCallback pfnCallback, void** ppHandle) {
    return Queue(new (std::nothrow) CIMngCmdTransPort(pszDevIdno, nPort, pData, nLength), pUser, pfnCallback, ppHandle);
}

int LINKARA_MCTransparentConfig(const char* pszDevIdno, int nType, const ParamBuf* pRequest, void* pUser,
                                CmdResultCallback pfnCallback, void** ppHandle) {
    return Queue(new (std::nothrow) CIMngCmdTransConfig(pszDevIdno, nType, pRequest), pUser, pfnCallback, ppHandle);
}

int LINKARA_MCFreePresetGet(const char* pszDevIdno, int nValue, void* pUser, CmdResultCallback pfnCallback,
                            void** ppHandle) {
    return QueueFixed(kCmdFreePreset, pszDevIdno, {nValue}, nullptr, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCSetVideoColor(const char* pszDevIdno, int nChannel, const void* pColor, void* pUser,
                            CmdResultCallback pfnCallback, void** ppHandle) {
    return QueueFixed(kCmdSetVideoColor, pszDevIdno, {nChannel}, pColor, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCGetVideoColor(const char* pszDevIdno, int nChannel, void* pUser, CmdResultCallback pfnCallback,
                            void** ppHandle) {
    return QueueFixed(kCmdGetVideoColor, pszDevIdno, {nChannel}, nullptr, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCGetLastestSnapshot(const char* pszDevIdno, int nChannel, void* pUser, CmdResultCallback pfnCallback,
                                 void** ppHandle) {
    return QueueFixed(kCmdLatestSnapshot, pszDevIdno, {nChannel}, nullptr, pUser, pfnCallback, ppHandle);
}

// This export and the two after it take no device id parameter; the record is all the caller
// supplies.
int LINKARA_MCSetDevFixGPS(const void* pRecord, void* pUser, CmdResultCallback pfnCallback, void** ppHandle) {
    return QueueFixed(kCmdSetFixGps, nullptr, {}, pRecord, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCSetDevHandleAlarm(const void* pRecord, void* pUser, CmdResultCallback pfnCallback, void** ppHandle) {
    return QueueFixed(kCmdHandleAlarm, nullptr, {}, pRecord, pUser, pfnCallback, ppHandle);
}

int LINKARA_MCAck809Platform(const void* pRecord, void* pUser, CmdResultCallback pfnCallback, void** ppHandle) {
    return QueueFixed(kCmdAck809, nullptr, {}, pRecord, pUser, pfnCallback, ppHandle);
}

int LINKARA_MNOpenNormalCmd(void** ppHandle, const char* pszId, const char* pszQuery, const char* pszBody) {
    // Checked before anything is allocated, so a call without a place for the handle leaves no
    // command behind.
    if (ppHandle == nullptr) return 1;
    *ppHandle = CLinkaraHandle::Publish(new (std::nothrow) CIHttpCmd(pszId, pszQuery, pszBody));
    return 0;
}

// The handle must resolve to a command before the arrow is used; otherwise the callback is dropped
// and the answer is 1.
int LINKARA_MNSetNormalCmdCB(void* hCmd, void* pUser, HttpCmdCallback pfnCallback) {
    HttpCmd command(hCmd);
    if (!command) return 1;
    command->SetCallback(pUser, pfnCallback);
    return 0;
}

// HTTP commands bypass the manager's queue: the command is started directly and its own answer is
// passed on.
int LINKARA_MNStartNormalCmd(void* hCmd) {
    HttpCmd command(hCmd);
    return command ? command->Start() : 1;
}

int LINKARA_MNStopNormalCmd(void* hCmd) {
    HttpCmd command(hCmd);
    return command ? command->Stop() : 1;
}

// Ends what LINKARA_MNOpenNormalCmd published. These handles belong here and not in
// LINKARA_MCReleaseHandle, which withdraws only CIMngCmd objects.
int LINKARA_MNCloseNormalCmd(void* hCmd) {
    return CLinkaraHandle::Close<CIHttpCmd>(hCmd);
}
