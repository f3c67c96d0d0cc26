// The platform's web side: the application information names the HTTP server, which serves the upgrade notes
// by language, the download page and the map tiles; the control commands publish a version and push to a logged-in
// user.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "ControlCommands.h"
#include "PlatSim.h"
#include "netcommon/Md5.h"
#include "netcommon/NetRequest.h"
#include "netcommon/Wire.h"

using namespace platsim;

namespace {

std::string HttpGet(unsigned short port, const std::string& target) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        if (send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(n));
        }
    }
    close(fd);
    return answer;
}

int Login(unsigned short port, const std::string& user, const std::string& password) {
    std::vector<uint8_t> body(420, 0);
    netcommon::WriteText(&body[96], 32, user, 31);
    netcommon::WriteText(&body[128], 256, netcommon::PasswordDigest(password), 255);
    netcommon::NetRequest request;
    request.mainType = 1;
    request.subType = 1;
    request.body = body.data();
    request.bodyLength = static_cast<uint32_t>(body.size());
    request.replySubType = 2;
    uint8_t result = 0xFF;
    std::vector<uint8_t> reply;
    if (netcommon::NetRequestUdp(request, &result, &reply, "127.0.0.1", port) != 0) return -1;
    return result;
}

}  // namespace

TEST(WebPagesTest, ApplicationInformationNamesTheWebServerThatServesTheNotesAndTheDownloadPage) {
    CPlatSim sim;
    CPlatSim::Options options;
    options.clientVersion = 123;
    ASSERT_TRUE(sim.Start(options));
    const std::vector<uint8_t> info = CUserDataServer::BuildAppInfo(sim.UserData().GetAppInfo());
    ASSERT_EQ(info.size(), 328u);
    EXPECT_EQ(netcommon::ReadU32(&info[0]), 123u);
    EXPECT_EQ(netcommon::ReadU32(&info[4]), sim.Http().Port());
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
    EXPECT_NE(tile.find("200 OK\r\nContent-Type: image/png"), std::string::npos);
    EXPECT_NE(tile.find("\r\n\r\n\x89PNG"), std::string::npos);
    EXPECT_NE(HttpGet(sim.Http().Port(), "/tiles/0/3/9/3.png").find("404"), std::string::npos);
    // Anything else still gets the HTTP commands' answer.
    EXPECT_NE(HttpGet(sim.Http().Port(), "/2/74?x=1").find("\r\n\r\nok"), std::string::npos);

    EXPECT_EQ(RunControlCommand(sim, "version 7"), "ok");
    EXPECT_EQ(sim.UserData().GetAppInfo().clientVersion, 7);
    EXPECT_NE(HttpGet(sim.Http().Port(), "/download.html").find("client version 7"), std::string::npos);
}

TEST(WebPagesTest, ControlCommandsPushOnlyToTheLoggedInUser) {
    CPlatSim sim;
    CPlatSim::Options options;
    options.directory.redirect = false;
    ASSERT_TRUE(sim.Start(options));
    EXPECT_EQ(RunControlCommand(sim, "push 7 demo"), "error: demo is not logged in");
    ASSERT_EQ(Login(sim.Directory().DirPort(), "demo", "demo"), 0);
    EXPECT_EQ(sim.Directory().ClientUser(), "demo");
    EXPECT_EQ(RunControlCommand(sim, "push 7 admin"), "error: admin is not logged in");
    EXPECT_EQ(RunControlCommand(sim, "push 7 demo"), "ok");
    for (const char* bad : {"push", "push x demo", "push 7", "version", "version 1 2", "jump 3"})
        EXPECT_EQ(RunControlCommand(sim, bad).rfind("error: ", 0), 0u) << bad;
}
