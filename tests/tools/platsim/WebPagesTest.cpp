// The platform's web side: the application information names the HTTP server, which serves the upgrade notes
// by language, the download page and the map tiles; the control commands publish a version and push to a logged-in
// user.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BusLines.h"
#include "ControlCommands.h"
#include "HttpGet.h"
#include "PlatSim.h"
#include "WebClientPages.h"
#include "netcommon/Md5.h"
#include "netcommon/NetRequest.h"
#include "netcommon/Wire.h"

using namespace platsim;
using platsimtest::HttpGet;

namespace {

// Logs in over UDP and returns the server's result byte, 0 for success, or -1 when the request
// itself fails. The user stands at 96 and the digest of the password at 128; the plain password is
// not sent.
int WebLogin(unsigned short port, const std::string& user, const std::string& password) {
    std::vector<uint8_t> body(420, 0);
    netcommon::WriteText(&body[96], 32, user, 31);
    netcommon::WriteText(&body[128], 256, netcommon::PasswordDigest(password), 255);
    netcommon::NetRequest request;
    request.mainType = 1;
    request.subType = 1;
    request.body = body.data();
    request.bodyLength = static_cast<uint32_t>(body.size());
    request.replySubType = 2;
    // Starts at a non-zero value, so a result that was never filled in cannot pass for success.
    uint8_t result = 0xFF;
    std::vector<uint8_t> reply;
    if (netcommon::NetRequestUdp(request, &result, &reply, "127.0.0.1", port) != 0) return -1;
    return result;
}

}  // namespace

TEST(WebPagesTest, ApplicationInformationNamesTheWebServerThatServesTheNotesAndTheDownloadPage) {
    CPlatSim sim;
    CPlatSim::Options options;
    // An easily recognised number that is followed through the information record, both language
    // versions of the notes and the download page.
    options.clientVersion = 123;
    ASSERT_TRUE(sim.Start(options));
    // The 328-byte record holds the version at 0, the HTTP port at 4, the server address at 8 and
    // the path of the notes at 168. The port is compared with the running server's, as it is known
    // only after Start.
    const std::vector<uint8_t> info = CUserDataServer::BuildAppInfo(sim.UserData().GetAppInfo());
    ASSERT_EQ(info.size(), 328u);
    EXPECT_EQ(netcommon::ReadU32(&info[0]), 123u);
    EXPECT_EQ(netcommon::ReadU32(&info[4]), sim.Http().Port());
    // The string is read up to its zero byte, so this also relies on the text field being
    // terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info[8])), "127.0.0.1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info[168])), kUpgradeNotesPath);

    const std::string english = HttpGet(sim.Http().Port(), "/upgrade/notes.html?lang=english");
    EXPECT_NE(english.find("200 OK"), std::string::npos);
    EXPECT_NE(english.find("client version 123"), std::string::npos) << english;
    const std::string chinese = HttpGet(sim.Http().Port(), "/upgrade/notes.html?lang=chinese");
    EXPECT_NE(chinese.find("charset=utf-8"), std::string::npos);
    EXPECT_NE(chinese.find("123 版"), std::string::npos) << chinese;
    EXPECT_NE(HttpGet(sim.Http().Port(), "/download.html").find("client version 123"), std::string::npos);
    // Map tiles below "/tiles/"; a path that names no tile is not found.
    const std::string tile = HttpGet(sim.Http().Port(), "/tiles/0/3/6/3.png");
    // The match spans two lines, so Content-Type has to come directly after the status line.
    EXPECT_NE(tile.find("200 OK\r\nContent-Type: image/png"), std::string::npos);
    // The blank line ends the headers, so the body must begin with the PNG signature. The hex
    // escape stops after 89 because P is not a hex digit.
    EXPECT_NE(tile.find("\r\n\r\n\x89PNG"), std::string::npos);
    EXPECT_NE(HttpGet(sim.Http().Port(), "/tiles/0/3/9/3.png").find("404"), std::string::npos);
    // Anything else still gets the HTTP commands' answer.
    EXPECT_NE(HttpGet(sim.Http().Port(), "/2/74?x=1").find("\r\n\r\nok"), std::string::npos);

    // The version changes on the running simulator: both the information record and the download
    // page must show 7 without a restart.
    EXPECT_EQ(RunControlCommand(sim, "version 7"), "ok");
    EXPECT_EQ(sim.UserData().GetAppInfo().clientVersion, 7);
    EXPECT_NE(HttpGet(sim.Http().Port(), "/download.html").find("client version 7"), std::string::npos);
}

TEST(WebPagesTest, ControlCommandsPushOnlyToTheLoggedInUser) {
    CPlatSim sim;
    CPlatSim::Options options;
    // Options are read at Start, so they are set before it. With the redirect off, the login sent
    // to DirPort is expected to succeed there directly.
    options.directory.redirect = false;
    ASSERT_TRUE(sim.Start(options));
    // Tried before the login on purpose of order: the same command must fail now and succeed once
    // demo has logged in.
    EXPECT_EQ(RunControlCommand(sim, "push 7 demo"), "error: demo is not logged in");
    ASSERT_EQ(WebLogin(sim.Directory().DirPort(), "demo", "demo"), 0);
    EXPECT_EQ(sim.Directory().ClientUser(), "demo");
    // Being another account is not enough; the push goes only to the user whose login the
    // directory holds.
    EXPECT_EQ(RunControlCommand(sim, "push 7 admin"), "error: admin is not logged in");
    EXPECT_EQ(RunControlCommand(sim, "push 7 demo"), "ok");
    // In turn: no arguments, a number that is not one, no user, no version, one argument too many,
    // and an unknown command. The search from position 0 makes sure the answer starts with the
    // error prefix.
    for (const char* bad : {"push", "push x demo", "push 7", "version", "version 1 2", "jump 3"})
        EXPECT_EQ(RunControlCommand(sim, bad).rfind("error: ", 0), 0u) << bad;
}

namespace {

// The user's password change (1/9) in the session's name: the result byte, or -1 without an answer.
int ChangePassword(unsigned short port, const std::string& session, const std::string& oldPassword,
                   const std::string& newPassword) {
    // Two 256-byte fields, the old password's digest and then the new one's. The answer is
    // expected as sub type 10.
    std::vector<uint8_t> body(512, 0);
    netcommon::WriteText(&body[0], 256, netcommon::PasswordDigest(oldPassword), 255);
    netcommon::WriteText(&body[256], 256, netcommon::PasswordDigest(newPassword), 255);
    netcommon::NetRequest request;
    // The request keeps only a pointer, which stays valid because session outlives the call below.
    request.session = session.c_str();
    request.mainType = 1;
    request.subType = 9;
    request.body = body.data();
    request.bodyLength = static_cast<uint32_t>(body.size());
    request.replySubType = 10;
    uint8_t result = 0xFF;
    std::vector<uint8_t> reply;
    if (netcommon::NetRequestUdp(request, &result, &reply, "127.0.0.1", port) != 0) return -1;
    return result;
}

}  // namespace

TEST(WebPagesTest, PasswordChangeNeedsTheOldPasswordAndHoldsForLaterLogins) {
    CPlatSim sim;
    CPlatSim::Options options;
    options.directory.redirect = false;
    ASSERT_TRUE(sim.Start(options));
    ASSERT_EQ(WebLogin(sim.Directory().DirPort(), "demo", "demo"), 0);
    const std::string session = sim.Directory().ClientSession();
    // Password changes go to the user port, while logins go to the directory port.
    const unsigned short port = sim.Directory().UserPort();

    // A wrong old password and an unknown session have different result codes. Neither attempt may
    // change anything, which the login with the old password further down confirms.
    EXPECT_EQ(ChangePassword(port, session, "wrong", "fresh-pass"), CDirectoryServer::kWrongOldPassword);
    EXPECT_EQ(ChangePassword(port, "not-a-session", "demo", "fresh-pass"), 1);
    // Sets the result of the next password change. It is used up by that one change: the later one
    // returns 0 without the command being taken back.
    EXPECT_EQ(RunControlCommand(sim, "pwdresult 72"), "ok");
    EXPECT_EQ(ChangePassword(port, session, "demo", "fresh-pass"), 72);  // on demand: nothing changed
    EXPECT_EQ(WebLogin(sim.Directory().DirPort(), "demo", "demo"), 0);

    // Read again because a second login has happened since, and the session kept from the first
    // one may no longer be the current one.
    const std::string current = sim.Directory().ClientSession();
    EXPECT_EQ(ChangePassword(port, current, "demo", "fresh-pass"), 0);
    // Both directions are needed: the old password must stop working and the new one must start
    // to.
    EXPECT_NE(WebLogin(sim.Directory().DirPort(), "demo", "demo"), 0);
    EXPECT_EQ(WebLogin(sim.Directory().DirPort(), "demo", "fresh-pass"), 0);
    EXPECT_EQ(WebLogin(sim.Directory().DirPort(), "admin", "admin"), 0);  // other users keep theirs
}

TEST(WebPagesTest, WebClientOpensOnlyForALiveSessionAndTheLineServiceListsItsNames) {
    CPlatSim sim;
    CPlatSim::Options options;
    options.directory.redirect = false;
    ASSERT_TRUE(sim.Start(options));
    const unsigned short port = sim.Http().Port();
    // Asked before anybody has logged in. The spaces around 403 tie the match to the status line
    // rather than to digits elsewhere in the page.
    EXPECT_NE(HttpGet(port, "/login.html?userSession=nobody").find(" 403 "), std::string::npos);
    ASSERT_EQ(WebLogin(sim.Directory().DirPort(), "demo", "demo"), 0);
    const std::string session = sim.Directory().ClientSession();
    // Both addresses must accept the live session and refuse an empty one, even while a user is
    // logged in.
    for (const char* page : {"/zelvor/index.html", "/login.html"}) {
        EXPECT_NE(HttpGet(port, std::string(page) + "?userSession=" + session).find("200 OK"), std::string::npos)
            << page;
        EXPECT_NE(HttpGet(port, std::string(page) + "?userSession=").find(" 403 "), std::string::npos) << page;
    }
    // The web-GIS form's key; the page is the report of the fleet.
    const std::string report = HttpGet(port, "/login.html?uesrSession=" + session);
    EXPECT_NE(report.find("200 OK"), std::string::npos);
    for (const char* row : {"<td>Truck 01</td><td>TRUCK-01</td><td>D10001</td>", "<td>Truck 02</td>"})
        EXPECT_NE(report.find(row), std::string::npos) << row;
    // In the client's language: its language folder comes ahead of the session.
    const struct {
        const char* lang;
        std::vector<const char*> shown;
        const char* absent;
    } languages[] = {
        {"", {"<h1>Web client</h1>", "<th>Vehicle</th>"}, "车辆"},
        {"english", {"<h1>Web client</h1>", "<th>Vehicle</th>"}, "车辆"},
        {"chinese", {"<html lang=\"zh\">", "<h1>网页客户端</h1>", "<th>车辆</th>", "<td>Truck 01</td>"}, "Fleet"},
    };
    for (const auto& l : languages) {
        const std::string page =
            HttpGet(port, std::string("/zelvor/index.html?lang=") + l.lang + "&userSession=" + session);
        EXPECT_NE(page.find("200 OK"), std::string::npos) << l.lang;
        for (const char* text : l.shown) EXPECT_NE(page.find(text), std::string::npos) << l.lang << ": " << text;
        EXPECT_EQ(page.find(l.absent), std::string::npos) << l.lang;
    }
    EXPECT_TRUE(IsChineseQuery("lang=chinese"));
    // The key has to match as a whole: a plain text search would find lang=chinese inside
    // xlang=chinese and choose the wrong language.
    EXPECT_FALSE(IsChineseQuery("xlang=chinese&lang=english"));
    // userSession wins even when it comes second; the other key counts only when it stands alone,
    // as in the next check.
    EXPECT_EQ(QuerySession("uesrSession=G&userSession=S"), "S");
    EXPECT_EQ(QuerySession("uesrSession=G"), "G");
    // A value ends at the next ampersand, and a key that is absent gives an empty string.
    EXPECT_EQ(QueryValue("a=1&userSession=S&b=2", "userSession"), "S");
    EXPECT_EQ(QueryValue("xuserSession=S", "userSession"), "");

    const std::string starts = HttpGet(port, "/line/startpoints");
    EXPECT_NE(starts.find("text/plain"), std::string::npos);
    // Joined to the blank line, the expected text must start the body.
    EXPECT_NE(starts.find("\r\n\r\n" + LineStartPoints()), std::string::npos);
    EXPECT_NE(HttpGet(port, "/line/vehicletypes").find(LineVehicleTypes()), std::string::npos);
}

TEST(WebPagesTest, BusLineQueriesAnswerLineRecordsAndTasks) {
    const CFleet fleet = CFleet::Demo();
    // The kind of query is at 4 and its comma-separated filter text at 8. The same buffer is
    // changed and reused for the queries below.
    std::vector<uint8_t> body(1036, 0);
    netcommon::WriteU32(&body[4], 2);
    netcommon::WriteText(&body[8], 1024, "0,0", 1023);
    const auto lines = AnswerBusLineQuery(fleet, body);
    ASSERT_TRUE(lines);
    // A count record followed by the two lines.
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ(netcommon::ReadU32((*lines)[0].bytes.data()), 2u);
    EXPECT_EQ((*lines)[1].bytes.size(), kLineRecordSize);
    EXPECT_EQ(netcommon::ReadText(&(*lines)[1].bytes[4], 64), "Line 7");

    netcommon::WriteU32(&body[4], 1);
    // The fifth field selects what is wanted. This test sees 9 and 7 answered and 5 refused.
    netcommon::WriteText(&body[8], 1024, "0,0,,,9", 1023);
    const auto tasks = AnswerBusLineQuery(fleet, body);
    ASSERT_TRUE(tasks);
    // A count record and three tasks.
    ASSERT_EQ(tasks->size(), 4u);
    // Refers into tasks, which must therefore live as long as last is used.
    const std::vector<uint8_t>& last = tasks->back().bytes;
    ASSERT_EQ(last.size(), kTaskRecordSize);
    EXPECT_EQ(netcommon::ReadText(&last[4], 40), "Line 12");
    // The last task names a device by the constant for an unknown one, so the list also covers
    // tasks without a matching vehicle.
    EXPECT_EQ(netcommon::ReadText(&last[84], 40), kUnknownTaskDevice);
    EXPECT_EQ(netcommon::ReadText(&last[640], 64), "Harbour Gate");
    // Begin and end as packed times of today (month and day set), the end after the begin.
    const uint32_t begin = netcommon::ReadU32(&last[808]);
    EXPECT_NE((begin >> 6) & 0x0F, 0u);
    // The shift by 15 drops the low bits, the month in bits 6 to 9 among them, so the order rests
    // on the bits above.
    EXPECT_GT(netcommon::ReadU32(&last[812]) >> 15, begin >> 15);

    // The track replay's task list asks for a line's tasks in a span with kind 7.
    netcommon::WriteText(&body[8], 1024, "0,0,2026-12-13 00:00:00,2026-12-13 23:59:59,7", 1023);
    ASSERT_TRUE(AnswerBusLineQuery(fleet, body));
    // The date span does not reduce the result: again the count record and three tasks.
    EXPECT_EQ(AnswerBusLineQuery(fleet, body)->size(), 4u);

    netcommon::WriteText(&body[8], 1024, "0,0,,,5", 1023);
    // A refusal is an empty optional, not an answer with a count of zero. The body cut to 100
    // bytes, too short for the filter text, is refused in the same way.
    EXPECT_FALSE(AnswerBusLineQuery(fleet, body));
    EXPECT_FALSE(AnswerBusLineQuery(fleet, std::span<const uint8_t>(body.data(), 100)));
}

TEST(WebPagesTest, ControlCommandsSilenceRequestsFailDisksAndSetFeeStates) {
    CPlatSim sim(CFleet::Demo());
    ASSERT_TRUE(sim.Start(CPlatSim::Options{}));
    // The disk state is two bits wide, bits 8 and 9 of the word at 32 + 16. A word of 0x200 gives
    // 0x200 >> 8 = 2, and the mask removes the flags above. The record is fetched on each call, so
    // it shows the effect of the last command.
    const auto diskState = [&] {
        return (netcommon::ReadU32(sim.State().StatusRecord("D10001").data() + 32 + 16) >> 8) & 3u;
    };
    EXPECT_EQ(diskState(), 1u);
    EXPECT_EQ(RunControlCommand(sim, "diskfault D10001 1"), "ok");
    // The fault replaces the normal state instead of adding to it: 2, not 3. Switching it off
    // restores 1.
    EXPECT_EQ(diskState(), 2u);
    EXPECT_EQ(RunControlCommand(sim, "diskfault D10001 0"), "ok");
    EXPECT_EQ(diskState(), 1u);
    // 256 needs more than one byte and -12 needs the sign, so the pair shows that both values are
    // stored as full signed 32-bit numbers.
    EXPECT_EQ(RunControlCommand(sim, "feestate D10001 256 -12"), "ok");
    const std::vector<uint8_t> status = sim.State().StatusRecord("D10001");
    EXPECT_EQ(static_cast<int32_t>(netcommon::ReadU32(status.data() + 32 + 56)), 256);
    EXPECT_EQ(static_cast<int32_t>(netcommon::ReadU32(status.data() + 32 + 60)), -12);
    // The request is named as main type, slash, sub type; the last argument switches the silence
    // on or off.
    EXPECT_EQ(RunControlCommand(sim, "silent 6/68 1"), "ok");
    EXPECT_EQ(RunControlCommand(sim, "silent 6/68 0"), "ok");
    // Covers an unknown device, missing arguments, a request without a slash or with a non-numeric
    // part, 300, which does not fit in a byte, and a switch that is neither 0 nor 1.
    for (const char* bad : {"diskfault NOPE 1", "diskfault D10001", "silent 6 1", "silent 6/x 1", "silent 300/1 1",
                            "silent 6/68 2", "feestate D10001 256", "feestate NOPE 1 2"})
        EXPECT_EQ(RunControlCommand(sim, bad).rfind("error: ", 0), 0u) << bad;
}
