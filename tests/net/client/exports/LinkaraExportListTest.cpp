// The export table of the network client library: every one of its 245 names resolves in the built library,
// the version script lists exactly these names, and the library exports no other LINKARA_ name.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

// The reference that the library and the version script are compared with. The names are looked up
// as plain strings, so each must match its symbol letter by letter, LINKARA_DEVStopGetDevIPt and
// LINKARA_DUStopDevUgprade included. The order does not matter to the tests. Adding or removing an
// export means changing the library, the version script, this table and the count of 245 together;
// otherwise one of the tests below fails.
const char* const kExportTable[] = {
    "LINKARA_Initialize",
    "LINKARA_UnInitialize",
    "LINKARA_SetRecntCount",
    "LINKARA_RegLoginMsg",
    "LINKARA_LoginDirSvr",
    "LINKARA_LogoutDirSvr",
    "LINKARA_GetDirSvr",
    "LINKARA_SetUserSvrInfo",
    "LINKARA_GetSvrVersion",
    "LINKARA_GetSession",
    "LINKARA_CheckLogin",
    "LINKARA_CheckOnline",
    "LINKARA_FreePresetGet",
    "LINKARA_Md5Encrypt",
    "LINKARA_DEVDeviceChangeCB",
    "LINKARA_DOWNOpenAppInfo",
    "LINKARA_DEVOpenDevDownEx",
    "LINKARA_DEVOpenDevStatusDown",
    "LINKARA_DEVOpenArmShieldDown",
    "LINKARA_DEVOpenMapTabDown",
    "LINKARA_DEVOpenUserInfoDown",
    "LINKARA_USROpenDownUsrList",
    "LINKARA_USROpenDevOliResistance",
    "LINKARA_USROpenDevSnapshotPlan",
    "LINKARA_USROpenDevFence",
    "LINKARA_OpenUserTransparent",
    "LINKARA_DEVOpenGetDevIP",
    "LINKARA_OFLOpenGetFileInfo",
    "LINKARA_OFLOpenGetDevOflTask",
    "LINKARA_DEVRegArmShieldDownCB",
    "LINKARA_DEVRegDevDownCBEx",
    "LINKARA_DEVRegDevStatusCB",
    "LINKARA_DEVRegMapTabDownCB",
    "LINKARA_DEVSetGetDevIPCB",
    "LINKARA_DOWNRegAppInfoCB",
    "LINKARA_OFLSetGetDevTaskCB",
    "LINKARA_OFLSetGetFileInfoCB",
    "LINKARA_USRSetDevFence",
    "LINKARA_USRSetDevOliResistanceCB",
    "LINKARA_USRSetDevSnapshotPlanCB",
    "LINKARA_USRSetDownUsrListCB",
    "LINKARA_DEVRegUserInfoDownCB",
    "LINKARA_RegUserTransparentCB",
    "LINKARA_DEVSetCharEx",
    "LINKARA_DEVSetStatusDevice",
    "LINKARA_DEVSetUserInfoConfigDown",
    "LINKARA_SetUserTransData",
    "LINKARA_OFLSetGetFileInfo",
    "LINKARA_OFLSetQueryInfo",
    "LINKARA_OFLSetGetDevTaskInfo",
    "LINKARA_DEVStartDevDownEx",
    "LINKARA_DEVStartGetDevIP",
    "LINKARA_DEVStartArmShieldDown",
    "LINKARA_DEVStartDevStatusDown",
    "LINKARA_DEVStartMapTabDown",
    "LINKARA_DEVStartUserInfoDown",
    "LINKARA_DOWNStartAppInfo",
    "LINKARA_OFLStartGetDevTask",
    "LINKARA_OFLStartGetOflFileInfo",
    "LINKARA_StartUserTransparent",
    "LINKARA_USRStartDevFence",
    "LINKARA_USRStartDevOliResistance",
    "LINKARA_USRStartDevSnapshotPlan",
    "LINKARA_USRStartDownUsrList",
    "LINKARA_DEVStopArmShieldDown",
    "LINKARA_DEVStopDevDownEx",
    "LINKARA_DEVStopDevStatusDown",
    "LINKARA_DEVStopGetDevIPt",
    "LINKARA_DEVStopMapTabDown",
    "LINKARA_DEVStopUserInfoDown",
    "LINKARA_DOWNStopAppInfo",
    "LINKARA_OFLStopGetDevTask",
    "LINKARA_OFLStopGetFileInfo",
    "LINKARA_StopUserTransparent",
    "LINKARA_USRStopDevFence",
    "LINKARA_USRStopDevOliResistance",
    "LINKARA_USRStopDevSnapshotPlan",
    "LINKARA_USRStopDownUsrList",
    "LINKARA_DEVCloseArmShieldDown",
    "LINKARA_DEVCloseDevDownEx",
    "LINKARA_DEVCloseDevStatusDown",
    "LINKARA_DEVCloseGetDevIP",
    "LINKARA_DEVCloseMapTabDown",
    "LINKARA_DEVCloseUserInfoDown",
    "LINKARA_DOWNCloseAppInfo",
    "LINKARA_OFLCloseGetDevTask",
    "LINKARA_OFLCloseGetFileInfo",
    "LINKARA_CloseUserTransparent",
    "LINKARA_USRCloseDevFence",
    "LINKARA_USRCloseDevOliResistance",
    "LINKARA_USRCloseDevSnapshotPlan",
    "LINKARA_USRCloseDownUsrList",
    "LINKARA_CMDAddMapLine",
    "LINKARA_MCSetDevOliResistance",
    "LINKARA_MCSetDevSnapshotPlan",
    "LINKARA_MCSetDevFence",
    "LINKARA_MCDelDevFence",
    "LINKARA_MCSetDevOflTask",
    "LINKARA_MCCopyDevOflTask",
    "LINKARA_MCDelDevOflTask",
    "LINKARA_MCAddDevDloadTask",
    "LINKARA_MCDelDevDloadTask",
    "LINKARA_CMDReleaseHandle",
    "LINKARA_MCStartWork",
    "LINKARA_MCStopWork",
    "LINKARA_MCRegMsgCB",
    "LINKARA_MCReleaseMsg",
    "LINKARA_MCReleaseHandle",
    "LINKARA_MCSendSMS",
    "LINKARA_MCSendSMSEx",
    "LINKARA_MCSendText",
    "LINKARA_MCSendTextEx",
    "LINKARA_MCSendTextMoreEx",
    "LINKARA_MCSendCtrl",
    "LINKARA_MCSendPtz",
    "LINKARA_MCFreePresetGet",
    "LINKARA_MCReadDevStatus",
    "LINKARA_MCChangeUsrPwd",
    "LINKARA_MCSetGpsInterval",
    "LINKARA_MCCheckCtrlUsr",
    "LINKARA_MCReadMotionParam",
    "LINKARA_MCSetMotionParam",
    "LINKARA_MCReadNetFlowStatistics",
    "LINKARA_MCSetNetFlowParam",
    "LINKARA_MCClearNetFlowStatistics",
    "LINKARA_MCAdjustNetFlowStatistics",
    "LINKARA_MCSetUsrAlarmShield",
    "LINKARA_MCAddMapMarker",
    "LINKARA_MCAddMapMarkerInfo",
    "LINKARA_MCDelMapMarker",
    "LINKARA_MCSendDispatchCommand",
    "LINKARA_MCSetUsrMapConfig",
    "LINKARA_MCTransparentConfig",
    "LINKARA_MCTransparentPortData",
    "LINKARA_MCGetVideoColor",
    "LINKARA_MCSetVideoColor",
    "LINKARA_MCSetDevFixGPS",
    "LINKARA_MCSetDevHandleAlarm",
    "LINKARA_MCAck809Platform",
    "LINKARA_MCGetLastestSnapshot",
    "LINKARA_MNOpenNormalCmd",
    "LINKARA_MNSetNormalCmdCB",
    "LINKARA_MNStartNormalCmd",
    "LINKARA_MNStopNormalCmd",
    "LINKARA_MNCloseNormalCmd",
    "LINKARA_OpenAlarmQuery",
    "LINKARA_SetAlarmQueryMsgCB",
    "LINKARA_SetAlarmQueryDataCB",
    "LINKARA_SetAlarmQueryCountCB",
    "LINKARA_StartAlarmQuery",
    "LINKARA_StopAlarmQuery",
    "LINKARA_CloseAlarmQuery",
    "LINKARA_OpenUsrLogQuery",
    "LINKARA_OpenUsrLogQueryEx",
    "LINKARA_SetUsrLogMsgCB",
    "LINKARA_SetUsrLogDataCB",
    "LINKARA_SetUsrLogCountCB",
    "LINKARA_StartUsrLogQuery",
    "LINKARA_StopUsrLogQuery",
    "LINKARA_CloseUsrLogQuery",
    "LINKARA_OpenQueryCustom",
    "LINKARA_SetCustomMsgCB",
    "LINKARA_SetCustomDataCB",
    "LINKARA_SetCustomCountCB",
    "LINKARA_StartCustomQuery",
    "LINKARA_StopCustomQuery",
    "LINKARA_CloseCustomQuery",
    "LINKARA_OpenDloadTaskQuery",
    "LINKARA_SetDloadTaskQueryMsgCB",
    "LINKARA_SetDloadTaskQueryDataCB",
    "LINKARA_SetDloadTaskQueryCountCB",
    "LINKARA_StartDloadTaskQuery",
    "LINKARA_StopDloadTaskQuery",
    "LINKARA_CloseDloadTaskQuery",
    "LINKARA_TPOpenTransPortData",
    "LINKARA_TPSetTransPortMsgCB",
    "LINKARA_TPSetTransPortDataCB",
    "LINKARA_TPSetTransPortDataCountCB",
    "LINKARA_TPStartTransPort",
    "LINKARA_TPStopTransPort",
    "LINKARA_TPCloseTransPort",
    "LINKARA_VTOpenVehiTrack",
    "LINKARA_VTSetVTrackMsgCB",
    "LINKARA_VTSetVTrackDataCB",
    "LINKARA_VTSetVTrackCountCB",
    "LINKARA_VTStartVehiTrack",
    "LINKARA_VTStopVehiTrack",
    "LINKARA_VTCloseVehiTrack",
    "LINKARA_VTOpenVehiTrackInFence",
    "LINKARA_VTSetVTrackInFenceMsgCB",
    "LINKARA_VTSetVTrackInFenceDataCB",
    "LINKARA_VTStartVehiTrackInFence",
    "LINKARA_VTStopVehiTrackInFence",
    "LINKARA_VTCloseVehiTrackInFence",
    "LINKARA_DLOpenGetDevCfg",
    "LINKARA_DLSetGetDCfgMsgCB",
    "LINKARA_DLSetGetDCfgDataCB",
    "LINKARA_DLStartGetDevCfg",
    "LINKARA_DLStopGetDevCfg",
    "LINKARA_DLCloseGetDevCfg",
    "LINKARA_ULOpenSetDevCfg",
    "LINKARA_ULSetSetDCfgMsgCB",
    "LINKARA_ULStartSetDevCfg",
    "LINKARA_ULStopSetDevCfg",
    "LINKARA_ULCloseSetDevCfg",
    "LINKARA_GetDevUpgradeFileInfo",
    "LINKARA_ULOpenDevUpgradeFile",
    "LINKARA_ULOpenDevParamFile",
    "LINKARA_ULOpenFile2SvrMD5",
    "LINKARA_ULOpenFile2SvrMD5Ex",
    "LINKARA_ULSetFileInfoMD5Ex",
    "LINKARA_ULGetDestFileName",
    "LINKARA_ULSetUploadMsgCB",
    "LINKARA_ULStartUpload",
    "LINKARA_ULStopUpload",
    "LINKARA_ULCloseUpload",
    "LINKARA_DUOpenDevUpgrade",
    "LINKARA_DUSetDevUpMsgCB",
    "LINKARA_DUStartDevUpgrade",
    "LINKARA_DUStopDevUgprade",
    "LINKARA_DUCloseDevUpgrade",
    "LINKARA_DUOpenDevUploadFile",
    "LINKARA_DUSetDevUploadFileMsgCB",
    "LINKARA_DUStartDevUploadFile",
    "LINKARA_DUStopDevUploadFile",
    "LINKARA_DUCloseDevUploadFile",
    "LINKARA_VAOpenVehiAlarm",
    "LINKARA_VASetAlarmDevice",
    "LINKARA_VASetAlarmInfoCB",
    "LINKARA_VAStartVAChan",
    "LINKARA_VAStopVAChan",
    "LINKARA_VACloseVehiAlarm",
    "LINKARA_VROpenVehiRun",
    "LINKARA_VRSetRunningCB",
    "LINKARA_VRAddDevice",
    "LINKARA_VRDelDevice",
    "LINKARA_VRStartVRChan",
    "LINKARA_VRStopVRChan",
    "LINKARA_VRCloseVehiRun",
    "LINKARA_VSOpenVehiStatus",
    "LINKARA_VSSetStatusCB",
    "LINKARA_VSSetStatusDevice",
    "LINKARA_VSStartVSChan",
    "LINKARA_VSStopVSChan",
    "LINKARA_VSCloseVehiStatus",
};

// As a set, for two uses: a name entered twice collapses into one, which the count test relies on,
// and the comparison test can look names up quickly.
std::set<std::string> Table() {
    return std::set<std::string>(std::begin(kExportTable), std::end(kExportTable));
}

// Reads the names the version script lists, line by line. It is no parser for the script's
// grammar: it takes the first LINKARA_ name on a line that ends in a semicolon and passes over the
// rest, such as braces and section labels.
std::set<std::string> MapNames() {
    // The path is a macro that has to come from the build, as does the library's path further
    // down.
    std::ifstream map(LINKARA_MAP_PATH);
    std::set<std::string> names;
    // Lines of the form "    LINKARA_Name;".
    std::string line;
    while (std::getline(map, line)) {
        const size_t begin = line.find("LINKARA_");
        // The search starts at the name, so a semicolon earlier on the line is not taken for its
        // end. If there is no name, begin is npos, this search finds nothing either, and the line
        // is skipped below.
        const size_t end = line.find(';', begin);
        if (begin == std::string::npos || end == std::string::npos) continue;
        // For "    LINKARA_Name;" begin is 4 and end is 16, so 12 characters are taken and the
        // semicolon stays out.
        std::string name = line.substr(begin, end - begin);
        // Drops blanks between the name and the semicolon. The text starts with LINKARA_, so a
        // character that is not blank is always found and the position is valid.
        name.erase(name.find_last_not_of(" \t") + 1);
        // Only plain identifiers are kept. An entry with another character in it, for example a
        // pattern like "LINKARA_*", is no single name and could not be looked up in the table.
        if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
            std::string::npos)
            names.insert(name);
    }
    return names;
}

}  // namespace

// Guards the table itself, since the other tests are only as good as the list they compare with.
TEST(LinkaraExportListTest, TheTableHas245DistinctNames) {
    // Counts the entries as written, so a line added or lost by accident shows here.
    EXPECT_EQ(std::size(kExportTable), 245u);
    // Counts the distinct names. If one name were entered twice in place of another, the entries
    // would still number 245 but the set only 244.
    EXPECT_EQ(Table().size(), 245u);
}

// Looks for names that are in the table but not in the library. The opposite direction, names in
// the library but not in the table, is the next test's part.
TEST(LinkaraExportListTest, EveryNameResolvesInTheLibrary) {
    // RTLD_NOW binds all the library's undefined functions at once, so an unresolved one makes the
    // load fail here and not at some later call. RTLD_LOCAL keeps its symbols from serving other
    // libraries loaded afterwards.
    void* library = dlopen(LINKARA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    // An assertion, because the lookups below need a valid handle; dlerror gives the loader's own
    // reason.
    ASSERT_NE(library, nullptr) << dlerror();
    // The missing names are collected and compared once at the end, so a single run reports all of
    // them, one per line, instead of stopping at the first.
    std::string missing;
    for (const char* name : kExportTable) {
        // Only the presence of the symbol is checked. The address is not called or cast, so a
        // changed signature would not be noticed here.
        if (dlsym(library, name) == nullptr) missing += std::string(name) + "\n";
    }
    EXPECT_EQ(missing, "") << "names not found by dlsym";
    dlclose(library);
}

// Looks for surplus names in two places, first in the version script and then in the symbols the
// built library really exports. Both checks are expectations and not assertions, so surplus names
// in the script do not keep the library from being examined.
TEST(LinkaraExportListTest, VersionScriptAndLibraryExportOnlyTheTable) {
    const std::set<std::string> table = Table();
    std::string extra;
    for (const std::string& name : MapNames()) {
        if (table.count(name) == 0) extra += name + "\n";
    }
    EXPECT_EQ(extra, "") << "version-script names outside the table";
    // -D reads the dynamic symbol table, which is what other programs can link to, and
    // --defined-only leaves out the symbols the library itself imports. The path macro must expand
    // to a string literal, since it is joined to the command by placing the two side by side.
    FILE* nm = popen("nm -D --defined-only " LINKARA_LIBRARY_PATH, "r");
    ASSERT_NE(nm, nullptr);
    char line[512];
    std::string exported;
    while (std::fgets(line, sizeof line, nm) != nullptr) {
        const std::string text(line);
        // nm puts the address and the type letter before the name, so the name is searched for
        // within the line.
        const size_t at = text.find("LINKARA_");
        // Symbols without LINKARA_ in them are passed over: this test makes no statement about
        // other exports.
        if (at == std::string::npos) continue;
        // Takes everything from LINKARA_ to the end of the line; the newline is trimmed next, or
        // no name would match the table. A C++ function exported by accident is caught too:
        // "_Z12LINKARA_Testv" gives "LINKARA_Testv", which the table does not hold.
        std::string name = text.substr(at);
        while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
        if (table.count(name) == 0) exported += name + "\n";
    }
    // Closes the pipe and waits for nm to end. A stream from popen must be closed this way and not
    // with fclose.
    pclose(nm);
    EXPECT_EQ(exported, "") << "exported names outside the table";
}
