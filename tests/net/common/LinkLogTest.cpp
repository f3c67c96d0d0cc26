#include "netcommon/LinkLog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "WaitUntil.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "platform/Time.h"

using namespace netcommon;

namespace {

// The log's lines without their time stamps.
std::vector<std::string> LoggedLines() {
    std::istringstream text(testsupport::ReadFile(CLogWriter::GetInstance()->CurrentFile()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line.substr(24));
    }
    return lines;
}

// Lets the repeat interval pass: from now on it is 1 ms.
void PassTheRepeatInterval() {
    NetTiming timing = GetNetTiming();
    timing.linkRepeatLineMs = 1;
    SetNetTiming(timing);
    const DWORD from = GetTickCount();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return HasTickElapsed(from, 2); }));
}

}  // namespace

// A loss and a return are a line each; a link that stays down, or keeps skipping bytes, writes one line per repeat
// interval however many attempts fail or blocks come in the meantime.
TEST(LinkLogTest, EachLossAndReturnIsALineAndRepeatsAreBoundedByTime) {
    testsupport::TempDir dir;
    CLogWriter::SetBaseFolder(dir.Folder());
    CLogWriter::ReleaseInstance();
    SetNetTiming(NetTiming{});  // a minute between repeated lines
    CLinkLog link;
    link.SetName("alarm subscription to 127.0.0.1:7");
    link.Down("cannot connect");
    link.Up();
    link.Up();
    link.Down("end of stream");
    for (int i = 0; i < 50; ++i) link.Down("cannot connect");
    link.Up();
    link.Skipped(10);
    link.Skipped(5);
    link.Skipped(0);
    EXPECT_EQ(LoggedLines().size(), 5u);

    PassTheRepeatInterval();
    link.Skipped(3);
    link.Down("nothing received for 30000 ms");
    PassTheRepeatInterval();
    link.Down("cannot connect");
    link.Up();
    const std::vector<std::string> lines = LoggedLines();
    ASSERT_EQ(lines.size(), 9u);
    const std::string name = "link: alarm subscription to 127.0.0.1:7 ";
    EXPECT_EQ(lines[0], name + "down: cannot connect");
    EXPECT_EQ(lines[1].rfind(name + "up after ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" ms down, attempts failed: 0"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], name + "lost: end of stream");
    EXPECT_EQ(lines[3].rfind(name + "up again after ", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(" ms down, attempts failed: 50"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], name + "skipped 10 bytes that were no frame, up to the next frame");
    EXPECT_EQ(lines[5], name + "skipped 8 bytes that were no frame, up to the next frame");
    EXPECT_EQ(lines[6], name + "lost: nothing received for 30000 ms");
    EXPECT_EQ(lines[7].rfind(name + "still down after ", 0), 0u) << lines[7];
    EXPECT_NE(lines[7].find(" ms, attempts failed: 1, the last: cannot connect"), std::string::npos) << lines[7];
    EXPECT_NE(lines[8].find(" ms down, attempts failed: 1"), std::string::npos) << lines[8];
    ResetNetTiming();
    CLogWriter::ReleaseInstance();
    CLogWriter::SetBaseFolder("");
}
