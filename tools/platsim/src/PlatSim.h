#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "CommandResponder.h"
#include "ConfigDevice14.h"
#include "ConfigDevice808.h"
#include "ConfigDevice16.h"
#include "GpsIntervalStore.h"
#include "MotionStore.h"
#include "TextCommands.h"
#include "DataServer.h"
#include "DirectoryServer.h"
#include "Fleet.h"
#include "FleetActivity.h"
#include "FleetEdits.h"
#include "FenceStore.h"
#include "OilCalibStore.h"
#include "ParamReplyStore.h"
#include "FleetState.h"
#include "FlowStore.h"
#include "DeviceCallService.h"
#include "HttpResponder.h"
#include "PushToTalkServer.h"
#include "RecordServer.h"
#include "RecordTaskStore.h"
#include "LiveVideo.h"
#include "MapTables.h"
#include "PtzLog.h"
#include "Recorder.h"
#include "SubsServer.h"
#include "TrackHistory.h"
#include "UserDataServer.h"
#include "WebPages.h"

namespace platsim {

// The simulated platform: its fleet, its recorder and its servers (now the directory/user server; data and
// media servers join here). Loopback only.
class CPlatSim {
public:
    struct Options {
        unsigned short dirPort = 0;   // 0: chosen by the kernel
        unsigned short userPort = 0;  // 0: chosen by the kernel
        CDirectoryServer::Options directory;
        // The client version the application information publishes.
        int32_t clientVersion = kShippedClientVersion;
        // Running pushes and online changes of the fleet (off by default).
        CFleetActivity::Options activity;
        // Live video of every channel from one RTSP media server (the program turns it on).
        bool liveVideo = false;
        // The record service: recordings of every channel today and yesterday for searches and downloads.
        bool recordService = false;
        // The device (IDNO) whose camera refuses PTZ and colour commands (result 1); the others answer 0.
        std::string cameraRefusingDevice;
        // The device (IDNO) whose firmware upgrades stall after their first progress frame ("" none).
        std::string stalledUpgradeDevice;
        // The application information's text settings: TextMode (1: the server takes UTF-8 texts) and LongText.
        uint8_t textMode = 1;
        uint8_t longText = 0;
        // The account's privileges as a comma list of ids; empty grants every privilege.
        std::string privileges;
    };

    explicit CPlatSim(CFleet fleet = CFleet::Demo());
    ~CPlatSim();

    bool Start(const Options& options);
    void Stop();

    CFleet& Fleet() { return m_fleet; }  // change only before Start
    // The devices' live state, made by Start from the fleet.
    CFleetState& State() { return *m_state; }
    CFleetActivity& Activity() { return *m_activity; }
    // The devices' stored tracks (track queries 4/1 and 4/22), made by Start from the fleet.
    CTrackHistory& TrackHistory() { return *m_history; }
    CRecorder& Recorder() { return m_recorder; }
    // The pan-tilt-zoom commands received, per device.
    const CPtzLog& PtzLog() const { return m_ptzLog; }
    // The record service (search and download of recordings); started with Options::recordService.
    CRecordServer& Records() { return *m_records; }
    CDirectoryServer& Directory() { return *m_directory; }
    // The user server's TCP side for downloads, queries and subscriptions, on the user server's port number.
    CUserDataServer& UserData() { return *m_userData; }
    // The subscriptions held on the user-data server's connections, and their pushes.
    CSubsServer& Subs() { return *m_subs; }
    // Answers the client's commands on the user server's UDP port.
    CCommandResponder& Commands() { return *m_commands; }
    // The type-16 configuration device behind 2/46 (devices of kind 1, sub-type 16).
    CConfigDevice16& ConfigDevice16() { return m_configDevice16; }
    CMotionStore& Motion() { return m_motion; }
    CGpsIntervalStore& GpsIntervals() { return m_gpsIntervals; }
    // The texts, SMS, dispatch commands and port data the client sent, per device, and their scripted results.
    CTextCommands& TextCommands() { return m_textCommands; }
    // The devices' network-flow records (6/38, 6/40, 6/27, 2/29).
    CFlowStore& Flow() { return m_flow; }
    CConfigDevice14& ConfigDevice14() { return m_configDevice14; }
    // The JT/T 808 terminal behind 2/46 (devices of kind 6).
    CConfigDevice808& ConfigDevice808() { return m_configDevice808; }
    // Single devices' scripted answers to 2/46, ahead of what their kind answers.
    CParamReplyStore& ParamReplies() { return m_paramReplies; }
    // The HTTP commands' responder, on a TCP port of its own.
    CHttpResponder& Http() { return *m_http; }
    // The data server of the transport workers; its address requests are answered on the user server too.
    CDataServer& Data() { return *m_data; }
    // The media server of live video (running when the options asked for it).
    CLiveVideo& LiveVideo() { return *m_live; }
    // The user's map tables (objects, lines, the saved map configuration).
    CMapTables& MapTables() { return m_mapTables; }
    CFenceStore& FenceStore() { return m_fenceStore; }
    COilCalibStore& OilCalibStore() { return m_oilCalib; }
    // Device download tasks, offline files (MD5 uploads of kind 7 join them) and offline tasks.
    CRecordTaskStore& RecordTasks() { return m_recordTasks; }
    // The outside call service of the voice functions, on the web port.
    CDeviceCallService& DeviceCalls() { return m_deviceCalls; }
    // The push-to-talk server of the push-to-talk devices.
    CPushToTalkServer& PushToTalk() { return *m_pushToTalk; }
    // The client version published from the next application-information request on (any thread).
    void SetClientVersion(int32_t version);
    // An administrator's edit of the fleet (the control input's thread): the device lists describe the edited fleet
    // from then on (CFleetEdits, made from the fleet at the first edit). The edit's error text, empty when it was made.
    std::string EditFleet(const std::function<std::string(CFleetEdits&)>& edit);
    // One line per server: where it listens.
    std::string Describe() const;

private:
    bool StartOnce(const Options& options);
    void InstallMapTables();
    void InstallTrackHistory();
    void InstallFences();
    void InstallOilCalibration();
    CFleet m_fleet;
    std::string m_cameraRefusingDevice;  // set by Start, read by the user server's thread
    CRecorder m_recorder;
    CPtzLog m_ptzLog;
    CMapTables m_mapTables = CMapTables::Demo();
    CFenceStore m_fenceStore;
    COilCalibStore m_oilCalib;
    CRecordTaskStore m_recordTasks;
    CDeviceCallService m_deviceCalls;
    std::unique_ptr<CDirectoryServer> m_directory;
    std::unique_ptr<CUserDataServer> m_userData;
    std::unique_ptr<CSubsServer> m_subs;
    std::unique_ptr<CCommandResponder> m_commands;
    CConfigDevice16 m_configDevice16;
    CMotionStore m_motion;
    CGpsIntervalStore m_gpsIntervals;
    CTextCommands m_textCommands;
    CFlowStore m_flow;
    CConfigDevice14 m_configDevice14;
    CConfigDevice808 m_configDevice808;
    CParamReplyStore m_paramReplies;
    std::unique_ptr<CHttpResponder> m_http;
    std::unique_ptr<CDataServer> m_data;
    std::unique_ptr<CLiveVideo> m_live;
    // Answers the media library's snapshot address requests with the data server, which sends the picture.
    std::unique_ptr<CMediaAddressResponder> m_snapshotAddress;
    std::unique_ptr<CPushToTalkServer> m_pushToTalk;
    std::unique_ptr<CRecordServer> m_records;
    std::atomic<bool> m_bRecordService{false};
    std::unique_ptr<CFleetState> m_state;
    std::unique_ptr<CFleetActivity> m_activity;
    std::unique_ptr<CTrackHistory> m_history;
    std::unique_ptr<CFleetEdits> m_edits;
};

}  // namespace platsim
