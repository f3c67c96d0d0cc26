/*
 * Wires the servers of the simulated platform to each other and to the stores behind them, and
 * starts and stops them as one. The constructor registers handlers, judges and reply builders,
 * which are lambdas that reach back into this object when a request arrives. StartOnce then makes
 * the live state and the track history from the fleet, opens the listeners and publishes pages and
 * ports that are known only once a server is up. Stop takes the servers down again, with the
 * directory server last because it carries the user server's UDP side.
 */
#include "PlatSim.h"

#include <ctime>

#include "AlarmActivity.h"

#include "BusLines.h"
#include "DemoRecordings.h"
#include "DevStatusReply.h"
#include "FileArea.h"
#include "MapTiles.h"
#include "ReverseGeocode.h"
#include "WebClientPages.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/Wire.h"

namespace platsim {

namespace {

constexpr uint32_t kSnapshotKind = 1;

// The media library's snapshot address request: a receiving transfer's request (direction 2) of kind 1.
bool IsSnapshotAddressRequest(std::span<const uint8_t> datagram) {
    // The two words behind the control header are read only after IsAddressRequest has accepted
    // the datagram, so keep that test first.
    return CDataServer::IsAddressRequest(datagram) && netcommon::ReadU32(&datagram[netcommon::kCtrlHeaderSize]) == 2 &&
           netcommon::ReadU32(&datagram[netcommon::kCtrlHeaderSize + 4]) == kSnapshotKind;
}

}  // namespace

// Members are built in the order the class declares them, not in the order of this list. m_fleet
// and m_recorder have to precede the servers that take their addresses, and m_userData has to
// precede m_subs, which is given its listener.
CPlatSim::CPlatSim(CFleet fleet)
    : m_fleet(std::move(fleet)),
      m_directory(std::make_unique<CDirectoryServer>(&m_fleet, &m_recorder)),
      m_userData(std::make_unique<CUserDataServer>(&m_fleet, &m_recorder)),
      m_subs(std::make_unique<CSubsServer>(&m_userData->Listener())),
      m_commands(std::make_unique<CCommandResponder>()),
      m_http(std::make_unique<CHttpResponder>(&m_recorder)),
      m_data(std::make_unique<CDataServer>()),
      m_live(std::make_unique<CLiveVideo>()),
      m_snapshotAddress(std::make_unique<CMediaAddressResponder>()),
      m_pushToTalk(std::make_unique<CPushToTalkServer>(&m_recorder)),
      m_records(std::make_unique<CRecordServer>()) {
    // m_subs has no listener of its own: it was given that of m_userData, and the events on those
    // connections reach it through this handler.
    m_userData->SetSubsHandler([this](int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
        m_subs->OnTcp(connection, event, bytes);
    });
    // A device snapshot's address request has a transfer's form (receive, kind 1) but wants the media
    // library's reply; the data server then serves the picture.
    m_directory->AddUserHandler(
        [this](CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from) {
            // Snapshot requests are a subset of what CDataServer::IsAddressRequest accepts, so
            // this handler has to be added before the general one below, which would take them
            // otherwise.
            if (!IsSnapshotAddressRequest(datagram)) return false;
            return m_snapshotAddress->Take(datagram, from,
                                           [&](const std::vector<uint8_t>& reply) { listener.SendTo(reply, from); });
        });
    // The media library's search, download and playback channels ask for the record service; their request has
    // the data server's form, so it is told apart first.
    m_directory->AddUserHandler(
        [this](CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from) {
            // The flag is looked at for each datagram. While the record service is off, the
            // request is left to the handlers that follow.
            if (!m_bRecordService || !CRecordServer::IsRecordAddressRequest(datagram)) return false;
            if (auto reply = m_records->AnswerAddress(datagram)) listener.SendTo(*reply, from);
            return true;
        });
    // The remaining address requests of transfers belong to the data server. A request of this
    // form counts as taken even when AnswerAddress gives no reply, so no later handler sees it.
    m_directory->AddUserHandler(
        [this](CUdpListener& listener, std::span<const uint8_t> datagram, const sockaddr_in& from) {
            if (!CDataServer::IsAddressRequest(datagram)) return false;
            if (auto reply = m_data->AnswerAddress(datagram)) listener.SendTo(*reply, from);
            return true;
        });
    m_directory->AddUserHandler([this](CUdpListener& listener, std::span<const uint8_t> datagram,
                                       const sockaddr_in& from) {
        return m_live->Take(datagram, from, [&](const std::vector<uint8_t>& reply) { listener.SendTo(reply, from); });
    });
    m_directory->AddUserHandler(m_commands->Handler());
    // The user's password change: old and new password digest, 256 bytes each.
    m_commands->SetResultJudge(1, 9, [this](const std::string& session, std::span<const uint8_t> request) {
        constexpr size_t kDigestSize = 256;
        // Fewer than 512 bytes cannot hold both digests; such a request gets result 1 and
        // ChangePassword is not called.
        if (request.size() < 2 * kDigestSize) return uint8_t{1};
        return m_directory->ChangePassword(session, netcommon::ReadText(request.data(), kDigestSize),
                                           netcommon::ReadText(request.data() + kDigestSize, kDigestSize));
    });
    // PTZ (2/9) and video colour (2/50) start with the device's IDNO; one device's camera refuses them.
    for (const uint16_t sub : {uint16_t{9}, uint16_t{50}}) {
        // sub is captured by value because the judge outlives the loop that registers it.
        m_commands->SetResultJudge(2, sub, [this, sub](const std::string&, std::span<const uint8_t> request) {
            constexpr size_t kDevIdSize = 32;
            if (request.size() < kDevIdSize) return uint8_t{1};
            const std::string idno = netcommon::ReadText(request.data(), kDevIdSize);
            // The command is logged before the refusal is decided, so the log holds refused PTZ
            // commands as well.
            if (sub == 9) m_ptzLog.Add(request);
            // The test for an empty name means that no device refuses when none is configured;
            // without it a request with a blank IDNO would match.
            const bool refused = !m_cameraRefusingDevice.empty() && idno == m_cameraRefusingDevice;
            return static_cast<uint8_t>(refused ? 1 : 0);
        });
    }
    // The bus-line build's variant and task queries.
    m_userData->SetQueryAnswer(20, [this](std::span<const uint8_t> body) { return AnswerBusLineQuery(m_fleet, body); });
    // A device's status is answered from what the fleet says of it; the request starts with its IDNO.
    m_commands->SetBodyBuilder(2, 11, [this](std::span<const uint8_t> request) {
        constexpr size_t kDevIdSize = 32;
        // A request too short for an IDNO is still passed on, with an empty one.
        const std::string idno = request.size() >= kDevIdSize ? netcommon::ReadText(request.data(), kDevIdSize) : "";
        return BuildDevStatusReply(m_fleet, idno);
    });
    // Parameter requests: a device's scripted answer (ParamReplyStore) comes first.
    m_commands->SetAnswerChooser(2, 46,
                                 [this](std::span<const uint8_t> request) { return m_paramReplies.Find(request); });
    // Else a type-16 or type-14 configuration device or a JT/T 808 terminal answers; other devices echo the request
    // as before.
    m_commands->SetBodyBuilder(2, 46, [this](std::span<const uint8_t> request) -> std::optional<std::vector<uint8_t>> {
        constexpr size_t kDevIdSize = 32;
        if (request.size() < kDevIdSize) return std::nullopt;
        const std::string idno = netcommon::ReadText(request.data(), kDevIdSize);
        for (const Vehicle& v : m_fleet.vehicles) {
            for (const Device& d : v.devices) {
                if (d.idno != idno) continue;
                if (d.kind == 6) return m_configDevice808.AnswerBody(request);
                // A match of another kind does not end the search. A device of kind 1 and sub-type
                // 14 is answered by m_configDevice14, while one of kind 1 and any sub-type but 16
                // or 14 runs through to the nullopt below, which leads to the echo.
                if (d.kind != 1) continue;
                if (d.subType == 16) return m_configDevice16.AnswerBody(request);
                if (d.subType == 14) return m_configDevice14.AnswerBody(request);
            }
        }
        return std::nullopt;
    });
    // Motion-detection settings: a read answers the last write of its id and channel.
    m_commands->SetBodyBuilder(2, 21, [this](std::span<const uint8_t> request) -> std::optional<std::vector<uint8_t>> {
        m_motion.Write(request);
        // The builder is used here only to see the request and store it. Returning nullopt leaves
        // the reply to the responder; the GPS intervals below work the same way.
        return std::nullopt;
    });
    m_commands->SetBodyBuilder(2, 19, [this](std::span<const uint8_t> request) { return m_motion.Read(request); });
    // GPS intervals: kept per device, answered as before.
    m_commands->SetBodyBuilder(2, 15, [this](std::span<const uint8_t> request) -> std::optional<std::vector<uint8_t>> {
        m_gpsIntervals.Write(request);
        return std::nullopt;
    });
    m_textCommands.Install(*m_commands);
    // m_state does not exist until StartOnce makes it. The lambda looks at the pointer when it is
    // called, so it can be registered here, and until then each device counts as offline.
    m_flow.Install(*m_commands, [this](const std::string& idno) { return m_state && m_state->IsOnline(idno); });
    InstallMapTables();
    InstallFences();
    InstallOilCalibration();
    m_data->SetDescribedUploadHook([this](std::span<const uint8_t> info) { m_recordTasks.AddUploaded(info); });
}

void CPlatSim::InstallOilCalibration() {
    // The calibration sent with 6/54 is what 6/56 reads back from m_oilCalib. The acknowledgement
    // is four zero bytes, whatever Set made of the request.
    m_userData->SetReplyBuilder(6, 54, [this](std::span<const uint8_t> request) {
        m_oilCalib.Set(request);
        return std::vector<uint8_t>(4, 0);
    });
    m_userData->SetReplyBuilder(6, 56, [this](std::span<const uint8_t>) { return m_oilCalib.DownloadReply(); });
}

void CPlatSim::InstallFences() {
    // Fences follow one pattern: 6/62 stores, 6/64 downloads and 6/66 deletes, all on
    // m_fenceStore, and both changing commands are acknowledged with four zero bytes.
    m_userData->SetReplyBuilder(6, 62, [this](std::span<const uint8_t> request) {
        m_fenceStore.Set(request);
        return std::vector<uint8_t>(4, 0);
    });
    m_userData->SetReplyBuilder(6, 64, [this](std::span<const uint8_t>) { return m_fenceStore.DownloadReply(); });
    m_userData->SetReplyBuilder(6, 66, [this](std::span<const uint8_t> request) {
        m_fenceStore.Delete(request);
        return std::vector<uint8_t>(4, 0);
    });
    for (const uint16_t sub : {uint16_t{18}, uint16_t{24}}) {
        m_userData->SetQueryAnswer(sub, [this](std::span<const uint8_t> body) {
            std::vector<CUserDataServer::QueryRecord> records;
            for (auto& stay : CFenceStore::Stays(m_fleet, body)) records.push_back({6, std::move(stay)});
            // With no stays the optional still holds a list, an empty one, so the query counts as
            // answered. The nullopt in InstallTrackHistory says something else: that there is no
            // answer at all.
            return std::optional<std::vector<CUserDataServer::QueryRecord>>(std::move(records));
        });
    }
}

void CPlatSim::InstallTrackHistory() {
    // The history is made from the fleet, which may be changed until Start; that is why StartOnce
    // calls this method and the constructor does not.
    m_history = std::make_unique<CTrackHistory>(m_fleet);
    // Server searches (storage 7 pictures and 9 recordings, download server 16 and 5) come to the user server.
    for (const uint16_t sub : {uint16_t{7}, uint16_t{9}, uint16_t{16}, uint16_t{5}}) {
        m_userData->SetQueryAnswer(
            sub,
            [this, sub](std::span<const uint8_t> body) -> std::optional<std::vector<CUserDataServer::QueryRecord>> {
                // Checked per query, so these searches follow the record service as it is started
                // and stopped, without being registered anew.
                if (!m_bRecordService) return std::nullopt;
                std::vector<CUserDataServer::QueryRecord> records;
                for (auto& bytes : m_records->ServerSearchRecords(sub, body)) records.push_back({2, std::move(bytes)});
                return records;
            });
    }
    // Both track queries read the same history; the flag alone tells 4/22 from 4/1.
    m_userData->SetQueryAnswer(1, [this](std::span<const uint8_t> body) { return m_history->Answer(body, false); });
    m_userData->SetQueryAnswer(22, [this](std::span<const uint8_t> body) { return m_history->Answer(body, true); });
}

void CPlatSim::InstallMapTables() {
    m_userData->SetReplyBuilder(6, 21, [this](std::span<const uint8_t>) { return m_mapTables.TableReply(); });
    m_userData->SetReplyBuilder(6, 25, [this](std::span<const uint8_t> request) {
        std::vector<uint8_t> id(4, 0);
        // When AddLine gives no id, the reply still has its four bytes and carries id 0.
        netcommon::WriteU32(id.data(), static_cast<uint32_t>(m_mapTables.AddLine(request).value_or(0)));
        return id;
    });
    m_commands->SetBodyBuilder(6, 19, [this](std::span<const uint8_t> request) -> std::optional<std::vector<uint8_t>> {
        const auto id = m_mapTables.AddObject(request);
        // Unlike a line, an object without an id gets no body from here; the reply is then the
        // responder's own.
        if (!id) return std::nullopt;
        std::vector<uint8_t> body(4, 0);
        netcommon::WriteU32(body.data(), static_cast<uint32_t>(*id));
        return body;
    });
    m_commands->SetBodyBuilder(6, 23, [this](std::span<const uint8_t> request) -> std::optional<std::vector<uint8_t>> {
        m_mapTables.Delete(request);
        return std::nullopt;
    });
    m_commands->SetBodyBuilder(6, 34, [this](std::span<const uint8_t> request) -> std::optional<std::vector<uint8_t>> {
        m_mapTables.SaveConfig(request);
        return std::nullopt;
    });
}

// Stops the servers before any member is destroyed. Members go in reverse order of declaration, so
// stores such as m_paramReplies and m_motion would vanish before m_directory, whose handlers use
// them.
CPlatSim::~CPlatSim() {
    Stop();
}

bool CPlatSim::Start(const Options& options) {
    // The user server's TCP side takes the port number the kernel chose for its UDP side; another process may
    // hold that number for TCP already, so with chosen ports a few fresh choices are made before giving up.
    const int tries = options.userPort == 0 ? 8 : 1;
    // A fixed user port gets a single try, since asking again would only ask for the same number.
    // Any failure of StartOnce uses up a try, not just a port that is taken.
    for (int i = 0; i < tries; ++i) {
        if (StartOnce(options)) return true;
    }
    return false;
}

bool CPlatSim::StartOnce(const Options& options) {
    // Set before any listener is opened, because the user server's thread reads this string
    // without a lock.
    m_cameraRefusingDevice = options.cameraRefusingDevice;
    if (!options.stalledUpgradeDevice.empty()) {
        // Two parts share the stalled upgrade: the data server is scripted to stall it, and
        // m_textCommands is told to keep quiet for the same device.
        CDataServer::Script script;
        script.stalledUpgrades.insert(options.stalledUpgradeDevice);
        m_data->SetScript(script);
        m_textCommands.SetUpgradeQuiet(options.stalledUpgradeDevice);
    }
    // The fleet is final now: the live state refers to its devices.
    if (!m_state) {
        // Made once. A further try or a restart after Stop skips this block and goes on with the
        // same objects, so the pointers held by m_userData and m_activity stay valid.
        m_state = std::make_unique<CFleetState>(m_fleet);
        m_userData->SetFleetState(m_state.get());
        m_activity = std::make_unique<CFleetActivity>(m_state.get(), m_subs.get());
        InstallTrackHistory();
        m_recordTasks.Install(*m_userData, m_fleet);
    }
    if (!m_directory->Start(options.dirPort, options.userPort, options.directory)) return false;
    m_userData->SetServerVersion(options.directory.serverVersion);
    // The user port is known only after the directory server has bound it, and the TCP side must
    // take the same number. From here on, each failure calls Stop before returning false, so that
    // the next try does not meet servers left running.
    if (!m_userData->Start(m_directory->UserPort()) || !m_http->Start() || !m_data->Start()) {
        Stop();
        return false;
    }
    // The HTTP side is the platform's web server too: the application information names it, and it serves
    // the pages the client opens.
    CUserDataServer::AppInfo info;
    info.clientVersion = options.clientVersion;
    // The kernel's choice of web port can be read only after m_http has started, so the
    // application information cannot be put together earlier.
    info.webPort = m_http->Port();
    info.pagePath = kUpgradeNotesPath;
    info.textMode = options.textMode;
    info.longText = options.longText;
    m_userData->SetAppInfo(info);
    m_userData->SetPrivileges(options.privileges);
    // The version is fetched when the page is asked for, so a change through SetClientVersion
    // shows without setting the page again.
    m_http->SetPage(std::string("/") + kUpgradeNotesPath, [this](const std::string& query) {
        return UpgradeNotesPage(query, m_userData->GetAppInfo().clientVersion);
    });
    m_http->SetPage(std::string("/") + kDownloadPath, [this](const std::string& query) {
        return DownloadPage(query, m_userData->GetAppInfo().clientVersion);
    });
    m_http->SetPage(
        std::string("/") + kLogoPath, [](const std::string&) { return LogoPng(); }, "image/png");
    m_http->SetPage(
        std::string("/") + kLogoIniPath, [](const std::string&) { return LogoIni(); }, "text/plain; charset=utf-8");
    m_http->SetPagePrefix(
        kTilesPrefix, [](const std::string& path, const std::string&) { return MapTilePng(path); }, "image/png");
    m_http->SetPage(kReversePath, &ReverseGeocodeJson, "application/json; charset=utf-8");
    CAlarmActivity::ServePictures(*m_http);
    m_http->SetPagePrefix(
        kFileAreaPrefix, [this](const std::string& path, const std::string&) { return FileAreaPage(*m_data, path); },
        "application/octet-stream");
    // The web client opens only for a session of a logged-in client.
    const auto liveSession = [this](const std::string& query) {
        // The session is looked up when the guard is called, so logins made after Start count too.
        return m_directory->IsLiveSession(QuerySession(query));
    };
    for (const char* path : {kWebClientPath, kWebLoginPath})
        m_http->SetGuardedPage(
            std::string("/") + path, [this](const std::string& query) { return WebClientPage(query, m_fleet); },
            liveSession);
    const std::pair<const char*, std::string (*)()> lineLists[] = {
        {kLineStartPointsPath, &LineStartPoints},
        {kLineEndPointsPath, &LineEndPoints},
        {kLineVehicleTypesPath, &LineVehicleTypes},
    };
    for (const auto& page : lineLists) {
        // The function pointer is copied into the lambda, because lineLists is a local array and
        // is gone by the time a page is requested.
        const auto list = page.second;
        m_http->SetPage(
            std::string("/") + page.first, [list](const std::string&) { return list(); }, "text/plain; charset=utf-8");
    }
    if (!m_pushToTalk->Start()) {
        Stop();
        return false;
    }
    m_http->SetPage(
        CDeviceCallService::kPath, [this](const std::string& query) { return m_deviceCalls.Answer(query); },
        "application/json");
    // Begins only now because the activity pushes through m_subs, which needs the user server's
    // listener to be up.
    m_activity->Start(options.activity);
    if (options.liveVideo && !m_live->Start()) {
        Stop();
        return false;
    }
    // Device snapshots of every device (the data server's receive kind 1): the clip's first key frame.
    if (options.liveVideo) m_data->SetContent(kSnapshotKind, "", CLiveVideo::BuiltInClip().front());
    // The flag keeps a second Start without a Stop between from starting the service and adding
    // the recordings twice.
    if (options.recordService && !m_bRecordService) {
        if (!m_records->Start()) {
            Stop();
            return false;
        }
        m_records->SetFileSource(&CAlarmActivity::DevicePicture);  // the pictures of type-129 alarms
        // Today and yesterday in local time, as the client searches them.
        const time_t now = std::time(nullptr);
        // One day is 86400 seconds, and localtime_r settles month and year borders: at noon on 1
        // March of a common year the second round yields 28 February.
        for (const time_t moment : {now, now - 86400}) {
            std::tm date{};
            localtime_r(&moment, &date);
            // tm_year counts from 1900 and tm_mon from 0, so March 2024 is held as 124 and 2 and
            // passed on as 2024 and 3.
            AddDemoRecordings(*m_records, m_fleet, date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
        }
        AddDemoPlayback(*m_records);
        // Set last, so the handlers that test it begin to answer only when the recordings and the
        // playback are in place.
        m_bRecordService = true;
    }
    // The reply points at the data server's TCP port, which can be read only after m_data has
    // started.
    CMediaAddressResponder::Script snapshotAddress;
    snapshotAddress.first = snapshotAddress.second = snapshotAddress.third = "127.0.0.1";
    snapshotAddress.port = m_data->DataPort();
    m_snapshotAddress->SetScript(snapshotAddress);
    return true;
}

// Reads the whole record, changes one field and writes it back, which keeps the web port, page
// path and text settings. A later Start overwrites the version with the one in its options.
void CPlatSim::SetClientVersion(int32_t version) {
    CUserDataServer::AppInfo info = m_userData->GetAppInfo();
    info.clientVersion = version;
    m_userData->SetAppInfo(info);
}

// m_edits lives on between calls, so each edit builds on the ones before it. The list is published
// again even when the edit returns an error.
std::string CPlatSim::EditFleet(const std::function<std::string(CFleetEdits&)>& edit) {
    if (!m_edits) m_edits = std::make_unique<CFleetEdits>(m_fleet);
    std::string error = edit(*m_edits);
    m_userData->SetListedFleet(m_edits->Listed());
    return error;
}

// The activity goes first because it pushes through m_subs over the listener of m_userData, which
// is stopped further down. It is null when no start got as far as making it, hence the test.
void CPlatSim::Stop() {
    if (m_activity) m_activity->Stop();
    m_live->Stop();
    if (m_bRecordService) m_records->Stop();
    // Clearing the flag also lets the next Start bring the record service up again.
    m_bRecordService = false;
    m_pushToTalk->Stop();
    m_data->Stop();
    m_http->Stop();
    m_commands->Stop();
    m_userData->Stop();
    m_directory->Stop();
}

// Ports are asked from the servers and not taken from the options, so those chosen by the kernel
// appear with their real numbers. The two media lines are present only while live video runs.
std::string CPlatSim::Describe() const {
    return "directory server: udp 127.0.0.1:" + std::to_string(m_directory->DirPort()) +
           "\nuser server: udp 127.0.0.1:" + std::to_string(m_directory->UserPort()) +
           "\nuser server: tcp 127.0.0.1:" + std::to_string(m_userData->Port()) +
           "\nHTTP commands and web server: tcp 127.0.0.1:" + std::to_string(m_http->Port()) +
           "\npush-to-talk server: tcp 127.0.0.1:" + std::to_string(m_pushToTalk->Port()) +
           "\ndata server: udp 127.0.0.1:" + std::to_string(m_data->AddressPort()) +
           ", tcp 127.0.0.1:" + std::to_string(m_data->DataPort()) + "\n" +
           (m_live->IsRunning()
                ? "live video media server: tcp 127.0.0.1:" + std::to_string(m_live->MediaPort()) +
                      "\nvoice media server: tcp 127.0.0.1:" + std::to_string(m_live->Voice().Port()) + "\n"
                : std::string());
}

}  // namespace platsim
