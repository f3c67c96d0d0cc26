// The table of live handles behind the exports. Every export that takes a handle, given a null handle, a live
// handle of every other kind and a closed handle of every kind: each answers 1 and touches nothing (no write into
// another class, no second Close, no read of a freed handle), while a handle of its own kind still works. A Close
// leaves a handle alive while an export on another thread still holds it.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>

#include "LinkaraHandle.h"
#include "linkara/linkara.h"
#include "netcommon/ThreadWrapper.h"

using linkara::CLinkaraHandle;
using linkara::HandleRef;

namespace {

// The kinds of handle, one for each class that an export tells apart.
enum HandleKind {
    // The order matters: a kind's value is its row in kKindInfo, its slot in the live and closed
    // arrays and its bit in a mask. A new kind goes before kKinds, with its row at the same
    // position in kKindInfo.
    kDevList,
    kDevStatus,
    kUserInfo,
    kUserTrans,
    kRecordList,
    kQuery,
    kTrack,
    kFenceTrack,
    kAlarmSubs,
    kRunSubs,
    kStatusSubs,
    kCfgDownload,
    kDevTransfer,
    kUpload,
    kHttpCmd,
    kCommand,
    kKinds
};

// Gives each kind one bit, so an unsigned can hold a set of kinds. The 16 kinds use bits 0 to 15;
// kTrack, for example, is 6 and gives 64.
constexpr unsigned Bit(HandleKind kind) {
    return 1u << kind;
}
// Five kinds share most of the download exports, whatever an export's name suggests:
// DEVRegMapTabDownCB, for example, takes a user information handle too. The mask is bits 0 to 4,
// that is 31.
constexpr unsigned kDown = Bit(kDevList) | Bit(kDevStatus) | Bit(kUserInfo) | Bit(kUserTrans) | Bit(kRecordList);
// The setters of message callbacks for sending take both of these kinds, while the Start, Stop and
// Close exports in the table take just one of them.
constexpr unsigned kSending = Bit(kDevTransfer) | Bit(kUpload);

// A list of one device id in the fixed 32-byte form that the exports take together with a count.
const char kIds[1][32] = {"D1"};

struct KindInfo {
    const char* name;
    // The answer of the Open export is dropped; the test judges success by whether a handle was
    // stored.
    void (*open)(void** handle);
    int (*close)(void* handle);  // one of its own Close (or Release) exports
};

// Rows are matched to HandleKind by position alone, so a swapped pair would make the test expect
// the wrong answers. The last row gets its handle by issuing a command, so it works only after the
// user server is set and the command manager has started.
const KindInfo kKindInfo[kKinds] = {
    {"device list", [](void** h) { LINKARA_DEVOpenDevDownEx(h); }, &LINKARA_DEVCloseDevDownEx},
    {"device status", [](void** h) { LINKARA_DEVOpenDevStatusDown(h); }, &LINKARA_DEVCloseDevStatusDown},
    {"user information", [](void** h) { LINKARA_DEVOpenUserInfoDown(h); }, &LINKARA_DEVCloseUserInfoDown},
    {"user transparent", [](void** h) { LINKARA_OpenUserTransparent(h); }, &LINKARA_CloseUserTransparent},
    {"offline task", [](void** h) { LINKARA_OFLOpenGetDevOflTask(h); }, &LINKARA_CMDReleaseHandle},
    {"alarm query", [](void** h) { LINKARA_OpenAlarmQuery(h, 0, 0); }, &LINKARA_CloseAlarmQuery},
    {"track", [](void** h) { LINKARA_VTOpenVehiTrack(h); }, &LINKARA_VTCloseVehiTrack},
    {"track in fence", [](void** h) { LINKARA_VTOpenVehiTrackInFence(h); }, &LINKARA_VTCloseVehiTrackInFence},
    {"alarm subscription", [](void** h) { LINKARA_VAOpenVehiAlarm(h); }, &LINKARA_VACloseVehiAlarm},
    {"running subscription", [](void** h) { LINKARA_VROpenVehiRun(h); }, &LINKARA_VRCloseVehiRun},
    {"status channel", [](void** h) { LINKARA_VSOpenVehiStatus(h); }, &LINKARA_VSCloseVehiStatus},
    {"configuration download", [](void** h) { LINKARA_DLOpenGetDevCfg(h, "D1"); }, &LINKARA_DLCloseGetDevCfg},
    {"device transfer", [](void** h) { LINKARA_DUOpenDevUploadFile(h, "D1", 0, "t", 1, "f"); },
     &LINKARA_DUCloseDevUploadFile},
    {"file upload", [](void** h) { LINKARA_ULOpenFile2SvrMD5Ex(h); }, &LINKARA_ULCloseUpload},
    {"HTTP command", [](void** h) { LINKARA_MNOpenNormalCmd(h, "1", "q", nullptr); }, &LINKARA_MNCloseNormalCmd},
    {"command", [](void** h) { LINKARA_MCReadNetFlowStatistics("D1", nullptr, nullptr, h); }, &LINKARA_MCReleaseHandle},
};

constexpr int kNotCalled = -1;  // not called with its own kind: it would start work or close the handle

// One export and the answers expected from it. A kind outside the mask must get 1, and a kind
// inside it must get the value of own, which is the same for all kinds in the mask.
struct HandleCall {
    const char* name;
    unsigned kinds;  // the kinds it takes
    // For the Stop rows that expect 1, the answer means that no thread was held, and it is the
    // same number as a refusal.
    int own;         // its answer for a live handle of its own kind
    // Exports that take just a handle are stored directly; the others go through a lambda without
    // captures, or through Unset, that fills in the remaining arguments.
    int (*call)(void* handle);
};

// Setters of a (user, callback) pair, called with nulls.
template <auto F>
int Unset(void* h) {
    // Having the export as a template argument makes a separate plain function for each setter, so
    // its address fits HandleCall::call. The nulls convert to whatever callback type the setter
    // declares.
    return F(h, nullptr, nullptr);
}

// The rows run from top to bottom on the same live handles, so what one row sets is still there
// for the next: VRDelDevice removes the id 7 that VRAddDevice has just added. A new row also has
// to be counted in the assertion after the table.
const HandleCall kCalls[] = {
    // One-shot downloads and requests.
    {"DEVRegArmShieldDownCB", kDown, 0, &Unset<LINKARA_DEVRegArmShieldDownCB>},
    {"DEVRegDevDownCBEx", kDown, 0, &Unset<LINKARA_DEVRegDevDownCBEx>},
    {"DEVRegDevStatusCB", kDown, 0, &Unset<LINKARA_DEVRegDevStatusCB>},
    {"DEVRegMapTabDownCB", kDown, 0, &Unset<LINKARA_DEVRegMapTabDownCB>},
    {"DEVSetGetDevIPCB", kDown, 0, &Unset<LINKARA_DEVSetGetDevIPCB>},
    {"DOWNRegAppInfoCB", kDown, 0, &Unset<LINKARA_DOWNRegAppInfoCB>},
    {"OFLSetGetDevTaskCB", kDown, 0, &Unset<LINKARA_OFLSetGetDevTaskCB>},
    {"OFLSetGetFileInfoCB", kDown, 0, &Unset<LINKARA_OFLSetGetFileInfoCB>},
    {"USRSetDevFence", kDown, 0, &Unset<LINKARA_USRSetDevFence>},
    {"USRSetDevOliResistanceCB", kDown, 0, &Unset<LINKARA_USRSetDevOliResistanceCB>},
    {"USRSetDevSnapshotPlanCB", kDown, 0, &Unset<LINKARA_USRSetDevSnapshotPlanCB>},
    {"USRSetDownUsrListCB", kDown, 0, &Unset<LINKARA_USRSetDownUsrListCB>},
    {"DEVRegUserInfoDownCB", Bit(kUserInfo), 0, &Unset<LINKARA_DEVRegUserInfoDownCB>},
    {"RegUserTransparentCB", Bit(kUserTrans), 0, &Unset<LINKARA_RegUserTransparentCB>},
    {"DEVSetCharEx", Bit(kDevList), 0, [](void* h) { return LINKARA_DEVSetCharEx(h, 1); }},
    {"DEVSetStatusDevice", Bit(kDevStatus), 0, [](void* h) { return LINKARA_DEVSetStatusDevice(h, kIds, 1); }},
    {"DEVSetUserInfoConfigDown", Bit(kUserInfo), 0, [](void* h) { return LINKARA_DEVSetUserInfoConfigDown(h, 1); }},
    {"SetUserTransData", Bit(kUserTrans), 0, [](void* h) { return LINKARA_SetUserTransData(h, "ab", 2); }},
    {"OFLSetGetFileInfo", Bit(kRecordList), 0, [](void* h) { return LINKARA_OFLSetGetFileInfo(h, 1, 2, 3, 4, 5); }},
    {"OFLSetQueryInfo", Bit(kRecordList), 0, [](void* h) { return LINKARA_OFLSetQueryInfo(h, "t", nullptr, nullptr); }},
    {"OFLSetGetDevTaskInfo", Bit(kRecordList), 0, [](void* h) { return LINKARA_OFLSetGetDevTaskInfo(h, "D1", 2); }},
    {"DEVStartDevDownEx", kDown, kNotCalled, [](void* h) { return LINKARA_DEVStartDevDownEx(h, 0, 0); }},
    {"DEVStartGetDevIP", Bit(kRecordList), kNotCalled, [](void* h) { return LINKARA_DEVStartGetDevIP(h, kIds, 1); }},
    {"DEVStartArmShieldDown", kDown, kNotCalled, &LINKARA_DEVStartArmShieldDown},
    {"DEVStartDevStatusDown", kDown, kNotCalled, &LINKARA_DEVStartDevStatusDown},
    {"DEVStartMapTabDown", kDown, kNotCalled, &LINKARA_DEVStartMapTabDown},
    {"DEVStartUserInfoDown", kDown, kNotCalled, &LINKARA_DEVStartUserInfoDown},
    {"DOWNStartAppInfo", kDown, kNotCalled, &LINKARA_DOWNStartAppInfo},
    {"OFLStartGetDevTask", kDown, kNotCalled, &LINKARA_OFLStartGetDevTask},
    {"OFLStartGetOflFileInfo", kDown, kNotCalled, &LINKARA_OFLStartGetOflFileInfo},
    {"StartUserTransparent", kDown, kNotCalled, &LINKARA_StartUserTransparent},
    {"USRStartDevFence", kDown, kNotCalled, &LINKARA_USRStartDevFence},
    {"USRStartDevOliResistance", kDown, kNotCalled, &LINKARA_USRStartDevOliResistance},
    {"USRStartDevSnapshotPlan", kDown, kNotCalled, &LINKARA_USRStartDevSnapshotPlan},
    {"USRStartDownUsrList", kDown, kNotCalled, &LINKARA_USRStartDownUsrList},
    // Stops of handles that never ran: 1, no thread held.
    {"DEVStopArmShieldDown", kDown, 1, &LINKARA_DEVStopArmShieldDown},
    {"DEVStopDevDownEx", kDown, 1, &LINKARA_DEVStopDevDownEx},
    {"DEVStopDevStatusDown", kDown, 1, &LINKARA_DEVStopDevStatusDown},
    {"DEVStopGetDevIPt", kDown, 1, &LINKARA_DEVStopGetDevIPt},
    {"DEVStopMapTabDown", kDown, 1, &LINKARA_DEVStopMapTabDown},
    {"DEVStopUserInfoDown", kDown, 1, &LINKARA_DEVStopUserInfoDown},
    {"DOWNStopAppInfo", kDown, 1, &LINKARA_DOWNStopAppInfo},
    {"OFLStopGetDevTask", kDown, 1, &LINKARA_OFLStopGetDevTask},
    {"OFLStopGetFileInfo", kDown, 1, &LINKARA_OFLStopGetFileInfo},
    {"StopUserTransparent", kDown, 1, &LINKARA_StopUserTransparent},
    {"USRStopDevFence", kDown, 1, &LINKARA_USRStopDevFence},
    {"USRStopDevOliResistance", kDown, 1, &LINKARA_USRStopDevOliResistance},
    {"USRStopDevSnapshotPlan", kDown, 1, &LINKARA_USRStopDevSnapshotPlan},
    {"USRStopDownUsrList", kDown, 1, &LINKARA_USRStopDownUsrList},
    {"DEVCloseArmShieldDown", kDown, kNotCalled, &LINKARA_DEVCloseArmShieldDown},
    {"DEVCloseDevDownEx", kDown, kNotCalled, &LINKARA_DEVCloseDevDownEx},
    {"DEVCloseDevStatusDown", kDown, kNotCalled, &LINKARA_DEVCloseDevStatusDown},
    {"DEVCloseGetDevIP", kDown, kNotCalled, &LINKARA_DEVCloseGetDevIP},
    {"DEVCloseMapTabDown", kDown, kNotCalled, &LINKARA_DEVCloseMapTabDown},
    {"DEVCloseUserInfoDown", kDown, kNotCalled, &LINKARA_DEVCloseUserInfoDown},
    {"DOWNCloseAppInfo", kDown, kNotCalled, &LINKARA_DOWNCloseAppInfo},
    {"OFLCloseGetDevTask", kDown, kNotCalled, &LINKARA_OFLCloseGetDevTask},
    {"OFLCloseGetFileInfo", kDown, kNotCalled, &LINKARA_OFLCloseGetFileInfo},
    {"CloseUserTransparent", kDown, kNotCalled, &LINKARA_CloseUserTransparent},
    {"USRCloseDevFence", kDown, kNotCalled, &LINKARA_USRCloseDevFence},
    {"USRCloseDevOliResistance", kDown, kNotCalled, &LINKARA_USRCloseDevOliResistance},
    {"USRCloseDevSnapshotPlan", kDown, kNotCalled, &LINKARA_USRCloseDevSnapshotPlan},
    {"USRCloseDownUsrList", kDown, kNotCalled, &LINKARA_USRCloseDownUsrList},
    {"CMDReleaseHandle", kDown, kNotCalled, &LINKARA_CMDReleaseHandle},

    // Queries and track queries.
    {"SetAlarmQueryMsgCB", Bit(kQuery), 0, &Unset<LINKARA_SetAlarmQueryMsgCB>},
    {"SetCustomMsgCB", Bit(kQuery), 0, &Unset<LINKARA_SetCustomMsgCB>},
    {"SetDloadTaskQueryMsgCB", Bit(kQuery), 0, &Unset<LINKARA_SetDloadTaskQueryMsgCB>},
    {"SetUsrLogMsgCB", Bit(kQuery), 0, &Unset<LINKARA_SetUsrLogMsgCB>},
    {"TPSetTransPortMsgCB", Bit(kQuery), 0, &Unset<LINKARA_TPSetTransPortMsgCB>},
    {"VTSetVTrackMsgCB", Bit(kTrack), 0, &Unset<LINKARA_VTSetVTrackMsgCB>},
    {"VTSetVTrackInFenceMsgCB", Bit(kFenceTrack), 0, &Unset<LINKARA_VTSetVTrackInFenceMsgCB>},
    {"SetAlarmQueryDataCB", Bit(kQuery), 0, &Unset<LINKARA_SetAlarmQueryDataCB>},
    {"SetCustomDataCB", Bit(kQuery), 0, &Unset<LINKARA_SetCustomDataCB>},
    {"SetDloadTaskQueryDataCB", Bit(kQuery), 0, &Unset<LINKARA_SetDloadTaskQueryDataCB>},
    {"SetUsrLogDataCB", Bit(kQuery), 0, &Unset<LINKARA_SetUsrLogDataCB>},
    {"TPSetTransPortDataCB", Bit(kQuery), 0, &Unset<LINKARA_TPSetTransPortDataCB>},
    {"VTSetVTrackDataCB", Bit(kTrack), 0, &Unset<LINKARA_VTSetVTrackDataCB>},
    {"VTSetVTrackInFenceDataCB", Bit(kFenceTrack), 0, &Unset<LINKARA_VTSetVTrackInFenceDataCB>},
    {"SetAlarmQueryCountCB", Bit(kQuery), 0, &Unset<LINKARA_SetAlarmQueryCountCB>},
    {"SetCustomCountCB", Bit(kQuery), 0, &Unset<LINKARA_SetCustomCountCB>},
    {"SetDloadTaskQueryCountCB", Bit(kQuery), 0, &Unset<LINKARA_SetDloadTaskQueryCountCB>},
    {"SetUsrLogCountCB", Bit(kQuery), 0, &Unset<LINKARA_SetUsrLogCountCB>},
    {"TPSetTransPortDataCountCB", Bit(kQuery), 0, &Unset<LINKARA_TPSetTransPortDataCountCB>},
    {"VTSetVTrackCountCB", Bit(kTrack), 0, &Unset<LINKARA_VTSetVTrackCountCB>},
    {"StartAlarmQuery", Bit(kQuery), kNotCalled,
     [](void* h) { return LINKARA_StartAlarmQuery(h, kIds, 1, nullptr, 0, nullptr, nullptr); }},
    {"StartUsrLogQuery", Bit(kQuery), kNotCalled,
     [](void* h) { return LINKARA_StartUsrLogQuery(h, nullptr, 0, nullptr, nullptr); }},
    {"StartCustomQuery", Bit(kQuery), kNotCalled,
     [](void* h) { return LINKARA_StartCustomQuery(h, nullptr, 0, 1, "q", "ab"); }},
    {"StartDloadTaskQuery", Bit(kQuery), kNotCalled,
     [](void* h) { return LINKARA_StartDloadTaskQuery(h, kIds, 1, 0, "", nullptr, nullptr); }},
    {"TPStartTransPort", Bit(kQuery), kNotCalled,
     [](void* h) { return LINKARA_TPStartTransPort(h, kIds, 1, 1, nullptr, nullptr); }},
    {"StopAlarmQuery", Bit(kQuery), 1, &LINKARA_StopAlarmQuery},
    {"StopCustomQuery", Bit(kQuery), 1, &LINKARA_StopCustomQuery},
    {"StopDloadTaskQuery", Bit(kQuery), 1, &LINKARA_StopDloadTaskQuery},
    {"TPStopTransPort", Bit(kQuery), 1, &LINKARA_TPStopTransPort},
    {"StopUsrLogQuery", Bit(kQuery), 0, &LINKARA_StopUsrLogQuery},
    {"VTStopVehiTrack", Bit(kTrack), 0, &LINKARA_VTStopVehiTrack},
    {"VTStopVehiTrackInFence", Bit(kFenceTrack), 0, &LINKARA_VTStopVehiTrackInFence},
    {"CloseAlarmQuery", Bit(kQuery), kNotCalled, &LINKARA_CloseAlarmQuery},
    {"CloseUsrLogQuery", Bit(kQuery), kNotCalled, &LINKARA_CloseUsrLogQuery},
    {"CloseCustomQuery", Bit(kQuery), kNotCalled, &LINKARA_CloseCustomQuery},
    {"CloseDloadTaskQuery", Bit(kQuery), kNotCalled, &LINKARA_CloseDloadTaskQuery},
    {"TPCloseTransPort", Bit(kQuery), kNotCalled, &LINKARA_TPCloseTransPort},
    {"VTStartVehiTrack", Bit(kTrack), kNotCalled,
     [](void* h) { return LINKARA_VTStartVehiTrack(h, "D1", nullptr, nullptr, 0, 0, 0); }},
    {"VTCloseVehiTrack", Bit(kTrack), kNotCalled, &LINKARA_VTCloseVehiTrack},
    {"VTStartVehiTrackInFence", Bit(kFenceTrack), kNotCalled,
     [](void* h) {
         // This row runs only with handles that must be refused, so the arguments just have to be
         // well formed.
         static const int fences[1] = {1};
         return LINKARA_VTStartVehiTrackInFence(h, fences, 1, nullptr, nullptr, 0, 0, "a", "b", 0);
     }},
    {"VTCloseVehiTrackInFence", Bit(kFenceTrack), kNotCalled, &LINKARA_VTCloseVehiTrackInFence},

    // Subscriptions.
    {"VASetAlarmDevice", Bit(kAlarmSubs), 0, [](void* h) { return LINKARA_VASetAlarmDevice(h, kIds, 1); }},
    {"VASetAlarmInfoCB", Bit(kAlarmSubs), 0, &Unset<LINKARA_VASetAlarmInfoCB>},
    {"VAStartVAChan", Bit(kAlarmSubs), kNotCalled, &LINKARA_VAStartVAChan},
    {"VAStopVAChan", Bit(kAlarmSubs), kNotCalled, &LINKARA_VAStopVAChan},
    {"VACloseVehiAlarm", Bit(kAlarmSubs), kNotCalled, &LINKARA_VACloseVehiAlarm},
    {"VRSetRunningCB", Bit(kRunSubs), 0, &Unset<LINKARA_VRSetRunningCB>},
    {"VRAddDevice", Bit(kRunSubs), 0, [](void* h) { return LINKARA_VRAddDevice(h, 7, "D1"); }},
    {"VRDelDevice", Bit(kRunSubs), 0, [](void* h) { return LINKARA_VRDelDevice(h, 7); }},
    {"VRStartVRChan", Bit(kRunSubs), kNotCalled, &LINKARA_VRStartVRChan},
    {"VRStopVRChan", Bit(kRunSubs), kNotCalled, &LINKARA_VRStopVRChan},
    {"VRCloseVehiRun", Bit(kRunSubs), kNotCalled, &LINKARA_VRCloseVehiRun},
    {"VSSetStatusCB", Bit(kStatusSubs), 0, &Unset<LINKARA_VSSetStatusCB>},
    {"VSSetStatusDevice", Bit(kStatusSubs), 0, [](void* h) { return LINKARA_VSSetStatusDevice(h, kIds, 1); }},
    {"VSStartVSChan", Bit(kStatusSubs), kNotCalled, &LINKARA_VSStartVSChan},
    {"VSStopVSChan", Bit(kStatusSubs), 1, &LINKARA_VSStopVSChan},
    {"VSCloseVehiStatus", Bit(kStatusSubs), kNotCalled, &LINKARA_VSCloseVehiStatus},

    // Commands and HTTP commands.
    {"MCReleaseHandle", Bit(kCommand), kNotCalled, &LINKARA_MCReleaseHandle},
    {"MNSetNormalCmdCB", Bit(kHttpCmd), 0, &Unset<LINKARA_MNSetNormalCmdCB>},
    {"MNStartNormalCmd", Bit(kHttpCmd), kNotCalled, &LINKARA_MNStartNormalCmd},
    {"MNStopNormalCmd", Bit(kHttpCmd), 0, &LINKARA_MNStopNormalCmd},
    {"MNCloseNormalCmd", Bit(kHttpCmd), kNotCalled, &LINKARA_MNCloseNormalCmd},

    // Data transfers (their Stop answers 0 when no thread was held).
    {"DLSetGetDCfgMsgCB", Bit(kCfgDownload), 0, &Unset<LINKARA_DLSetGetDCfgMsgCB>},
    {"DLSetGetDCfgDataCB", Bit(kCfgDownload), 0, &Unset<LINKARA_DLSetGetDCfgDataCB>},
    {"DLStartGetDevCfg", Bit(kCfgDownload), kNotCalled, &LINKARA_DLStartGetDevCfg},
    {"DLStopGetDevCfg", Bit(kCfgDownload), 0, &LINKARA_DLStopGetDevCfg},
    {"DLCloseGetDevCfg", Bit(kCfgDownload), kNotCalled, &LINKARA_DLCloseGetDevCfg},
    {"ULSetSetDCfgMsgCB", kSending, 0, &Unset<LINKARA_ULSetSetDCfgMsgCB>},
    {"ULStartSetDevCfg", Bit(kDevTransfer), kNotCalled, &LINKARA_ULStartSetDevCfg},
    {"ULStopSetDevCfg", Bit(kDevTransfer), 0, &LINKARA_ULStopSetDevCfg},
    {"ULCloseSetDevCfg", Bit(kDevTransfer), kNotCalled, &LINKARA_ULCloseSetDevCfg},
    {"ULSetFileInfoMD5Ex", Bit(kUpload), 0,
     [](void* h) {
         // The answer for its own kind is 0 although the path names no file: setting the file
         // information does not need the file to exist.
         static const unsigned char info[232] = {};
         return LINKARA_ULSetFileInfoMD5Ex(h, "/nonexistent/file", info);
     }},
    {"ULGetDestFileName", Bit(kUpload), 0,
     [](void* h) {
         // The results go into locals that are thrown away; just the answer matters. The upload
         // handle has its file information from the row before but was never started, and 0 is
         // still expected.
         int server = 0;
         char name[260];
         return LINKARA_ULGetDestFileName(h, &server, name);
     }},
    {"ULSetUploadMsgCB", kSending, 0, &Unset<LINKARA_ULSetUploadMsgCB>},
    {"ULStartUpload", Bit(kUpload), kNotCalled, &LINKARA_ULStartUpload},
    {"ULStopUpload", Bit(kUpload), 1, &LINKARA_ULStopUpload},
    {"ULCloseUpload", Bit(kUpload), kNotCalled, &LINKARA_ULCloseUpload},
    {"DUSetDevUpMsgCB", kSending, 0, &Unset<LINKARA_DUSetDevUpMsgCB>},
    {"DUStartDevUpgrade", Bit(kDevTransfer), kNotCalled, &LINKARA_DUStartDevUpgrade},
    {"DUStopDevUgprade", Bit(kDevTransfer), 0, &LINKARA_DUStopDevUgprade},
    {"DUCloseDevUpgrade", Bit(kDevTransfer), kNotCalled, &LINKARA_DUCloseDevUpgrade},
    {"DUSetDevUploadFileMsgCB", kSending, 0, &Unset<LINKARA_DUSetDevUploadFileMsgCB>},
    {"DUStartDevUploadFile", Bit(kDevTransfer), kNotCalled, &LINKARA_DUStartDevUploadFile},
    {"DUStopDevUploadFile", Bit(kDevTransfer), 0, &LINKARA_DUStopDevUploadFile},
    {"DUCloseDevUploadFile", Bit(kDevTransfer), kNotCalled, &LINKARA_DUCloseDevUploadFile},
};

// Every export of linkara.h whose first argument is a handle.
static_assert(std::size(kCalls) == 149);

// A user server on loopback that takes the commands' datagrams and never answers.
class SilentUserServer {
public:
    // Sets up the socket in steps that can each fail, and m_port stays 0 unless they all succeed.
    // Datagrams sent to the port are queued by the system and nothing here reads them, so a
    // command stays without an answer.
    SilentUserServer() : m_socket(socket(AF_INET, SOCK_DGRAM, 0)) {
        // The zeroed structure leaves the port at 0, which asks the system for any free port, so
        // the test cannot collide with a port already in use.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order of the conditions counts: the system picks the port in bind, and only after
        // that can getsockname report it. It overwrites address with the real port.
        if (m_socket >= 0 && bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            // The socket API reports the port in network byte order, while LINKARA_SetUserSvrInfo
            // is given the host order value.
            m_port = ntohs(address.sin_port);
        }
    }
    ~SilentUserServer() {
        // A failed socket call leaves -1 here, and there is nothing to close then.
        if (m_socket >= 0) close(m_socket);
    }
    // The object owns its descriptor, and a copy would close the same number a second time.
    SilentUserServer(const SilentUserServer&) = delete;
    SilentUserServer& operator=(const SilentUserServer&) = delete;

    // 0 means that the setup failed; the test asserts on it before using the server.
    unsigned short Port() const { return m_port; }

private:
    int m_socket;
    unsigned short m_port = 0;
};

// A handle with a worker of its own that says when it is deleted.
class CTestHandle : public CLinkaraHandle {
public:
    // The flag belongs to the test and must outlive the handle, because the destructor writes to
    // it.
    explicit CTestHandle(std::atomic<bool>* deleted) : m_deleted(deleted) {}
    ~CTestHandle() override {
        // The worker is stopped before the flag is set, so a test that sees true knows that the
        // destructor has got past the stop. The wait has no limit, so the thread function has to
        // end by itself.
        m_thread.Stop(INFINITE);
        *m_deleted = true;
    }

    // Public so that a test can start the thread on the object itself, without an export.
    netcommon::CThreadWrapper m_thread;

protected:
    void Shutdown() override { m_thread.Stop(INFINITE); }
    // Hands the base class the thread that belongs to this handle. The last test closes the handle
    // from that very thread, where waiting for the worker to end would mean waiting for itself.
    netcommon::CThreadWrapper* Worker() override { return &m_thread; }

private:
    // Not owned.
    std::atomic<bool>* m_deleted;
};

// Polls once a millisecond and has no time limit: if the flag is never set, the test hangs instead
// of failing.
void WaitFor(const std::atomic<bool>& flag) {
    while (!flag.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

// Runs each row of kCalls with null, with the 16 closed handles and with the 16 live ones. The
// live handles are reused for the whole table and closed at the end, which shows that none of the
// refused calls had closed them.
TEST(LinkaraHandleTest, EveryHandleExportRefusesOtherKindsAndClosedHandles) {
    // A command handle needs a logged-in user server and a working command manager.
    SilentUserServer server;
    // Port 0 means the socket could not be set up, and no command handle could be opened without
    // it.
    ASSERT_NE(server.Port(), 0);
    LINKARA_SetUserSvrInfo("127.0.0.1", server.Port());
    ASSERT_EQ(LINKARA_MCStartWork(), 0);

    // All live handles first, then one closed handle of every kind: no handle opens after a close, so no closed
    // address comes back as a live handle.
    void* live[kKinds] = {};
    // These values are kept after the Close as bare addresses. An export may compare them with its
    // table but must not read through them.
    void* closed[kKinds] = {};
    for (int kind = 0; kind < kKinds; ++kind) {
        kKindInfo[kind].open(&live[kind]);
        // A null here would turn the later checks of this kind into further checks of null, so the
        // test ends at once.
        ASSERT_NE(live[kind], nullptr) << kKindInfo[kind].name;
    }
    // An Open in this loop may get the address of a handle closed just before it, so two entries
    // of closed can be equal. That does no harm: each entry is closed again before the calls
    // begin, and the live handles had their addresses before the first Close.
    for (int kind = 0; kind < kKinds; ++kind) {
        kKindInfo[kind].open(&closed[kind]);
        ASSERT_NE(closed[kind], nullptr) << kKindInfo[kind].name;
        // Had the Close failed, the handle would still be live and the checks for closed handles
        // would prove nothing.
        ASSERT_EQ(kKindInfo[kind].close(closed[kind]), 0) << kKindInfo[kind].name;
    }

    for (const HandleCall& c : kCalls) {
        // LINKARA_MCReleaseHandle answers 0 for a null handle, as it always has.
        EXPECT_EQ(c.call(nullptr), c.call == &LINKARA_MCReleaseHandle ? 0 : 1) << c.name << " with null";
        // Closed handles go to every row, including the Start and Close rows marked kNotCalled,
        // since a refusal starts and frees nothing. That mark only holds back the call with a live
        // handle of the row's own kind.
        for (int kind = 0; kind < kKinds; ++kind) {
            const char* name = kKindInfo[kind].name;
            EXPECT_EQ(c.call(closed[kind]), 1) << c.name << " with a closed " << name;
            // Tests whether the row takes this kind. With kDown, which is 31, the query kind has
            // bit 32 and 31 & 32 is 0, so 1 is expected; the user transparent kind has bit 8,
            // which is in the mask, so the row's own answer applies.
            if ((c.kinds & Bit(static_cast<HandleKind>(kind))) == 0) {
                EXPECT_EQ(c.call(live[kind]), 1) << c.name << " with a live " << name;
            } else if (c.own != kNotCalled) {
                EXPECT_EQ(c.call(live[kind]), c.own) << c.name << " with its own " << name;
            }
        }
    }

    // No call of another kind closed a handle: each closes now with its own Close, once.
    for (int kind = 0; kind < kKinds; ++kind) {
        // The first answer of 0 proves that the handle was still live after the whole table, and
        // the 1 that follows proves that a second Close is refused and frees nothing twice.
        EXPECT_EQ(kKindInfo[kind].close(live[kind]), 0) << kKindInfo[kind].name;
        EXPECT_EQ(kKindInfo[kind].close(live[kind]), 1) << kKindInfo[kind].name;
    }
    // The manager stops only after the handles are closed, so the command handle is released while
    // it still runs.
    EXPECT_EQ(LINKARA_MCStopWork(), 0);
    LINKARA_UnInitialize();  // forgets the user server
}

// A Close on one thread while an export on another holds the handle: no new hold and no second Close is let in,
// and the handle is stopped and deleted only once the export has returned.
TEST(LinkaraHandleTest, CloseWaitsForAnExportOnAnotherThread) {
    std::atomic<bool> deleted{false};
    // The table takes over the object: from here on it is reached through the handle, and the test
    // does not delete it itself.
    void* handle = CLinkaraHandle::Publish(new CTestHandle(&deleted));
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread exporter([&] {
        // The hold lasts as long as this local does, so it ends when the thread function returns
        // after done is set.
        HandleRef<CTestHandle> hold(handle);
        // The flag turns true only if the hold was granted, so the main thread goes on only with a
        // hold in place.
        held = static_cast<bool>(hold);
        WaitFor(done);
    });
    // Without this wait the Close could come first, and the exporter would be refused its hold.
    WaitFor(held);
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        // The Close still answers 0, only later: it returns after the exporter has let go, and
        // closed is set after that.
        EXPECT_EQ(CLinkaraHandle::Close<CTestHandle>(handle), 0);
        closed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time for a Close that does not wait to end
    EXPECT_FALSE(closed.load());
    // The pause above has also given the closer time to enter its Close, which this check and the
    // next one rely on. From that point a new hold comes out false although the earlier one is
    // still in force.
    EXPECT_FALSE(HandleRef<CTestHandle>(handle));
    // The second Close answers 1 at once and does not wait for the hold.
    EXPECT_EQ(CLinkaraHandle::Close<CTestHandle>(handle), 1);
    // The object must still exist here, because the exporter's hold refers to it.
    EXPECT_FALSE(deleted.load());
    // This lets both joins return: the exporter drops its hold, and that in turn frees the closer.
    done = true;
    exporter.join();
    closer.join();
    // Both threads have ended by now, so the deletion must have happened, whichever of them did
    // it.
    EXPECT_TRUE(deleted.load());
}

// A Close from inside the handle's own callback while another thread holds the handle (as a Stop waiting for that
// callback would): the Close returns at once, the worker ends and the holder deletes the handle when it lets go.
TEST(LinkaraHandleTest, CloseFromItsOwnWorkerLeavesTheDeletionToTheLastHolder) {
    std::atomic<bool> deleted{false};
    // The typed pointer is kept only to start the thread. It is not used after the worker may have
    // closed the handle.
    auto* object = new CTestHandle(&deleted);
    void* handle = CLinkaraHandle::Publish(object);
    // Shared between the test and the worker through the user pointer. It lives on the test's
    // stack, and the test waits for the worker to end before leaving.
    struct Run {
        void* handle;
        std::atomic<bool> go{false};
        // No Close answers -1 here, so a worker that never got as far as its Close would be
        // noticed.
        std::atomic<int> result{-1};
    } run{handle};
    // Taken before the worker starts, so threads left from elsewhere do not matter: the worker has
    // ended once the count is back at this value.
    const int threads = CThreadBase::RunningCount();
    ASSERT_EQ(object->m_thread.Start(
                  [](void* user) -> DWORD {
                      auto* r = static_cast<Run*>(user);
                      // Holds the Close back until the test has its own hold; otherwise the handle
                      // could be gone before the hold is asked for.
                      WaitFor(r->go);
                      // Runs on the handle's own worker while the test holds the handle. Waiting
                      // for that hold would deadlock, because the test in turn waits for this
                      // thread to end.
                      r->result = CLinkaraHandle::Close<CTestHandle>(r->handle);
                      return 0;
                  },
                  &run),
              1u);
    {
        // The inner block sets the moment at which the hold is dropped, so the checks before and
        // after its closing brace see the two states.
        HandleRef<CTestHandle> hold(handle);
        ASSERT_TRUE(hold);
        run.go = true;
        while (CThreadBase::RunningCount() > threads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The worker has ended by this point, so its result is final.
        EXPECT_EQ(run.result.load(), 0);
        EXPECT_FALSE(deleted.load());  // the worker has ended and left the handle to this hold
        // The handle was closed for new users by the worker's Close, although the object is still
        // there for this hold.
        EXPECT_FALSE(HandleRef<CTestHandle>(handle));
    }
    // Needs no waiting: the hold was the last one, so the object is deleted on this thread as the
    // block ends.
    EXPECT_TRUE(deleted.load());
}
