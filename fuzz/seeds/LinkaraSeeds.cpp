// Seeds of the linkara targets: reply bodies, query streams and command answers as platsim's user server
// builds them, pushes as its directory server sends them (for a client without a session), and the delivered
// records of the subscriptions.

#include <cstring>

#include "CommandResponder.h"
#include "Fleet.h"
#include "FleetState.h"
#include "SeedMaker.h"
#include "UserDataServer.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/Wire.h"

namespace seeds {
namespace {

using platsim::CUserDataServer;

// The request numbers of linkara_downloads_fuzz (its table of "Open" exports).
enum Download : uint8_t {
    kDevList = 0,
    kDevListVersion2 = 1,
    kDevStatus = 2,
    kUserInfo = 3,
    kArmShield = 4,
    kMapTab = 5,
    kUsrList = 6,
    kUserTransparent = 10,
    kAppInfo = 14,
};

void DownloadSeeds(const std::string& corpus, const platsim::CFleet& fleet) {
    const auto write = [&](const char* name, uint8_t which, const Bytes& body) {
        Write(corpus, "linkara_downloads_fuzz", name, Join({Bytes{which}, body}));
    };
    write("seed-devlist", kDevList, CUserDataServer::BuildDeviceList(fleet, false));
    write("seed-devlist-version2", kDevListVersion2, CUserDataServer::BuildDeviceList(fleet, true));
    Bytes request(8 + 3 * 32, 0);
    netcommon::WriteU32(&request[0], 3);
    for (int i = 0; i < 3; ++i) netcommon::WriteText(&request[8 + 32 * i], 32, "D" + std::to_string(i + 1), 31);
    write("seed-devstatus", kDevStatus, CUserDataServer::BuildStatus(platsim::CFleetState(fleet), request, true));
    write("seed-userinfo", kUserInfo, CUserDataServer::BuildUserInfo(fleet, 0x3F));
    CUserDataServer::AppInfo app;
    app.clientVersion = 7;
    app.webPort = 8080;
    app.pagePath = "/download/client.html";
    write("seed-appinfo", kAppInfo, CUserDataServer::BuildAppInfo(app));
    // The record tables: the server's empty lists, and one with a record in each section.
    write("seed-empty-list", kArmShield, Bytes(20, 0));
    Bytes tables(12 + 672 + 1000, 'x');
    netcommon::WriteU32(&tables[0], 1);
    netcommon::WriteU32(&tables[4], 1);
    netcommon::WriteU32(&tables[8], 0);
    write("seed-map-tables", kMapTab, tables);
    write("seed-user-transparent", kUserTransparent, Text("{\"result\":0}"));
}

void QuerySeeds(const std::string& corpus) {
    // Query number of linkara_queries_fuzz, data kind, count kind.
    struct Query {
        const char* name;
        uint8_t which;
        uint32_t dataKind;
        uint32_t countKind;
        size_t recordBytes;
    };
    for (const Query& q : {Query{"seed-dload-tasks", 0, 27, 26, 688}, Query{"seed-alarms", 1, 4, 20, 300},
                           Query{"seed-user-logs", 2, 5, 21, 264}, Query{"seed-custom", 3, 25, 24, 120},
                           Query{"seed-transparent-port", 4, 18, 22, 64}, Query{"seed-track", 5, 6, 19, 104},
                           Query{"seed-track-in-fence", 6, 6, 19, 104}}) {
        Bytes count(4, 0);
        netcommon::WriteU32(count.data(), 2);
        Bytes record(q.recordBytes, 0);
        for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7);
        Bytes end(8, 0);
        std::memcpy(end.data(), "@@@dc", 5);
        end[5] = 0x40 + 14;
        netcommon::WriteU16(&end[6], 8);
        Write(corpus, "linkara_queries_fuzz", q.name,
              Join({Bytes{static_cast<uint8_t>(q.which + 7 * 20)}, CUserDataServer::StreamFrame(q.countKind, count),
                    CUserDataServer::StreamFrame(q.dataKind, record), CUserDataServer::StreamFrame(q.dataKind, record),
                    end}));
    }
}

void PushSeeds(const std::string& corpus) {
    // The login's pushes (main 1) for a client without a session, from the user server's port.
    for (const uint16_t sub : {6, 7, 11, 13, 15, 17, 5}) {
        Bytes push(netcommon::kCtrlHeaderSize, 0);
        netcommon::CCtrlHeader::Build(push.data(), 1, sub, netcommon::kCtrlHeaderSize, nullptr, 0);
        Write(corpus, "linkara_pushes_fuzz", "seed-push-" + std::to_string(sub), Join({Bytes{1}, push}));
    }
    // Command answers: the header (sub + 1) and the body platsim answers with.
    for (const uint16_t sub : {11, 19, 52, 54}) {
        const Bytes body = platsim::CCommandResponder::DefaultBody(2, sub, {});
        Bytes answer(netcommon::kCtrlHeaderSize, 0);
        netcommon::CCtrlHeader::Build(answer.data(), 2, static_cast<uint16_t>(sub + 1),
                                      static_cast<uint32_t>(netcommon::kCtrlHeaderSize + body.size()), nullptr, 3);
        Write(corpus, "linkara_pushes_fuzz", "seed-answer-" + std::to_string(sub), Join({Bytes{1}, answer, body}));
    }
}

void SubscriptionSeeds(const std::string& corpus) {
    // Alarm records (type at 144; the longer forms of types 131 and 132) and a running record.
    for (const auto& [type, size] : {std::pair<uint16_t, size_t>{2, 748}, {131, 1420}, {132, 1180}, {17, 748}}) {
        Bytes record(size, 0);
        netcommon::WriteText(record.data(), 32, "D1", 31);
        netcommon::WriteU16(&record[144], type);
        netcommon::WriteU16(&record[146], 1);
        Write(corpus, "linkara_subscriptions_fuzz", "seed-alarm-" + std::to_string(type), Join({Bytes{0}, record}));
    }
    Bytes running(40, 0);
    netcommon::WriteText(running.data(), 32, "D1", 31);
    netcommon::WriteU32(&running[36], 60);
    Write(corpus, "linkara_subscriptions_fuzz", "seed-running", Join({Bytes{1}, running}));
}

}  // namespace

void LinkaraSeeds(const std::string& corpus) {
    // A fleet of one vehicle with one device keeps the device list small.
    const auto fleet = platsim::CFleet::FromJson(
        R"({"companies": [{"id": 1, "name": "Fleet", "parent": 0}],
            "vehicles": [{"idno": "V001", "name": "Truck 1", "company": 1,
                          "devices": [{"idno": "D1", "type": 16, "channels": ["CH1", "CH2"]}]}],
            "users": [{"name": "demo", "password": "demo", "result": 0}]})");
    if (fleet) DownloadSeeds(corpus, *fleet);
    QuerySeeds(corpus);
    PushSeeds(corpus);
    SubscriptionSeeds(corpus);
}

}  // namespace seeds
