/*
 * Replaces the media library with functions that write each call as a line of text, and prepares
 * the vehicles and settings the voice tests run on. SetUp moves the configuration into the test's
 * folder, clears the recorder, loads the fleet and installs the functions. From then on the
 * sessions under test call these functions, and the tests read the lines back from VoiceRec() or
 * use it to plan a failing start and to raise state messages. TearDown ends the sessions before it
 * removes the functions, then restores the earlier configuration.
 */
#include "VoiceTestSupport.h"

#include <cstring>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "model/FleetDownload.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "platform/Profile.h"
#include "platform/SecretStore.h"
#include "video/voice/VoiceBroadcast.h"
#include "video/voice/VoiceMonitor.h"
#include "video/voice/VoiceServices.h"
#include "video/voice/VoiceTalkback.h"

namespace voicetest {

VoiceRecorder& VoiceRec() {
    static VoiceRecorder rec;
    return rec;
}

namespace {

std::string H(STREAMORA_HANDLE h) {
    return std::to_string(reinterpret_cast<intptr_t>(h));
}
void VoiceLog(const std::string& line) {
    VoiceRec().calls.push_back(line);
}
// Counts up before use, so the first handle after a reset is 1 and none is null. Talk-back,
// monitoring and broadcast share the count, which makes handles unique within a test.
STREAMORA_HANDLE NewHandle() {
    return reinterpret_cast<STREAMORA_HANDLE>(static_cast<intptr_t>(++VoiceRec().handles));
}
// There is one slot for all kinds, so a test that calls msg reaches the session that registered
// last. The registration is not logged and does not appear in the expected lists.
int SetCb(STREAMORA_HANDLE, void* pUser, MediaMsgCallback cb) {
    VoiceRec().msgUser = pUser;
    VoiceRec().msg = cb;
    return 0;
}
// The planned result serves one start only; the next one succeeds again unless the test sets a new
// value.
int StartResult() {
    const int n = VoiceRec().nextStartResult;
    VoiceRec().nextStartResult = 0;
    return n;
}

}  // namespace

namespace {

// Each vehicle gets one online device with four channels, named after the id: vehicle 12 has D12.
// Ids 1 to 3 are called V1 to V3, and 11 to 13 Vehicle1 to Vehicle3. Vehicle 14 alone has bit 4 of
// the feature word set, which makes the panel open the push-to-talk window.
void AddFleet() {
    CFleetDownload d;
    // The display name is the vehicle IDNO with this server version.
    const auto add = [&](int id, const std::string& name, uint32_t features) {
        d.AddVehicleRecord(modeltest::MakeVehicle({.id = id, .idno = name, .name = name, .channels = 4}).Span());
        model::DevListDevice device = modeltest::MakeDevice(
            {.id = id, .vehicleIdno = name, .idno = "D" + std::to_string(id), .channels = "1,2,3,4", .online = 1});
        // The word must be set before the record is handed over below, since the download reads it
        // from these bytes.
        device.SetU32(model::dev::kFeatureWord, features);
        d.AddDeviceRecord(device.Span());
    };
    for (int id : {1, 2, 3}) add(id, "V" + std::to_string(id), 0);
    for (int id : {11, 12, 13}) add(id, "Vehicle" + std::to_string(id - 10), 0);
    add(14, "V14", 1u << 4);
    d.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
}

}  // namespace

void VoiceTest::SetUp() {
    ModelTest::SetUp();
    if (!g_ConfigLumivoINI.GetConfigPath().isEmpty()) {
        // Init takes folders while the getters return whole file paths, so the file names are cut
        // off: 10 characters for config.ini, 7 for app.ini. If nothing was configured before, both
        // stay empty, and TearDown hands the empty texts back.
        m_savedData = g_ConfigLumivoINI.GetConfigPath().chopped(static_cast<int>(strlen("config.ini")));
        m_savedApp = g_ConfigLumivoINI.GetAppPath().chopped(static_cast<int>(strlen("app.ini")));
    }
    const QString folder = m_dir.path() + "/";
    g_ConfigLumivoINI.Init(folder, folder);
    platform::SecretStore::UseFileStore(folder.toStdString(), folder.toStdString());
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    // Resets the count of handles, the planned result and the last callback along with the calls,
    // so that expected lists can start at handle 1.
    VoiceRec() = VoiceRecorder{};
    AddFleet();
    VoiceServices s;
    // The handle is made before the line is written, because the line ends with it: "TBOpen D12 0
    // -> 1". Opening always succeeds; failures are planned for the start only.
    s.tbOpen = [](const char* idno, int ch, int, STREAMORA_HANDLE* h) {
        *h = NewHandle();
        VoiceLog("TBOpen " + std::string(idno) + " " + std::to_string(ch) + " -> " + H(*h));
        return 0;
    };
    s.tbSetMsgCallBack = &SetCb;
    s.tbStart = [](STREAMORA_HANDLE h) {
        VoiceLog("TBStart " + H(h));
        return StartResult();
    };
    s.tbStop = [](STREAMORA_HANDLE h) {
        VoiceLog("TBStop " + H(h));
        return 0;
    };
    s.tbClose = [](STREAMORA_HANDLE h) {
        VoiceLog("TBClose " + H(h));
        return 0;
    };
    s.tbPlaySound = [](STREAMORA_HANDLE h, int on) {
        VoiceLog("TBPlaySound " + H(h) + " " + std::to_string(on));
        return 0;
    };
    s.tbSetVolume = [](STREAMORA_HANDLE h, int v) {
        VoiceLog("TBSetVolume " + H(h) + " " + std::to_string(v));
        return 0;
    };
    // The three unnamed numbers are dropped, so the tests say nothing about them.
    s.raOpen = [](const char* idno, int ch, int, int, int, STREAMORA_HANDLE* h) {
        *h = NewHandle();
        VoiceLog("RAOpen " + std::string(idno) + " " + std::to_string(ch) + " -> " + H(*h));
        return 0;
    };
    s.raSetMsgCallBack = &SetCb;
    s.raStart = [](STREAMORA_HANDLE h) {
        VoiceLog("RAStart " + H(h));
        return StartResult();
    };
    s.raStop = [](STREAMORA_HANDLE h) {
        VoiceLog("RAStop " + H(h));
        return 0;
    };
    s.raClose = [](STREAMORA_HANDLE h) {
        VoiceLog("RAClose " + H(h));
        return 0;
    };
    s.raPlaySound = [](STREAMORA_HANDLE h, int on) {
        VoiceLog("RAPlaySound " + H(h) + " " + std::to_string(on));
        return 0;
    };
    s.raSetVolume = [](STREAMORA_HANDLE h, int v) {
        VoiceLog("RASetVolume " + H(h) + " " + std::to_string(v));
        return 0;
    };
    s.bcOpen = [](STREAMORA_HANDLE* h) {
        *h = NewHandle();
        VoiceLog("BCOpen -> " + H(*h));
        return 0;
    };
    s.bcSetMsgCallBack = &SetCb;
    s.bcAddDevice = [](STREAMORA_HANDLE h, const char* idno, int ch) {
        VoiceLog("BCAddDevice " + H(h) + " " + idno + " " + std::to_string(ch));
        return 0;
    };
    s.bcStart = [](STREAMORA_HANDLE h) {
        VoiceLog("BCStart " + H(h));
        return StartResult();
    };
    s.bcStop = [](STREAMORA_HANDLE h) {
        VoiceLog("BCStop " + H(h));
        return 0;
    };
    s.bcClose = [](STREAMORA_HANDLE h) {
        VoiceLog("BCClose " + H(h));
        return 0;
    };
    SetVoiceServices(s);
}

// The sessions end while the recorder's functions are still installed, because ending a running
// one calls stop and close. The broadcast is a global object that is never destroyed here, so its
// window is cleared by hand; a later message could otherwise be posted to a window that no longer
// exists.
void VoiceTest::TearDown() {
    CVoiceTalkback::DestroyInstance();
    CVoiceMonitor::DestroyInstance();
    g_VoiceBroadcast.Stop();
    g_VoiceBroadcast.SetNotify(nullptr, 0);
    SetVoiceServices(VoiceServices{});
    g_ConfigLumivoINI.Init(m_savedData, m_savedApp);
    platform::SecretStore::UseFileStore("", "");
    ModelTest::TearDown();
}

// Writes straight into the config.ini of the test's folder, so it may be used only after SetUp has
// moved the configuration there.
void VoiceTest::WriteConfig(const char* section, const char* key, const std::string& value) {
    platform::ProfileWriteString(g_ConfigLumivoINI.GetConfigPath().toStdString(), section, key, value);
}

}  // namespace voicetest
