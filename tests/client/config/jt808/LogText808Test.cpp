// The log window's text: the lines of a get and a set, and the trimming of a long session.

#include <gtest/gtest.h>

#include "LogText808.h"
#include "PageSpec808.h"

namespace {

// Checks the log's wording and its trimming without a language file. TextOf stands in for the
// lookup and turns an id into the id in angle brackets, so an expected string shows which texts
// were joined and in what order.
QString TextOf(uint32_t id) {
    return QStringLiteral("<%1>").arg(id);
}

TEST(LogText808Test, BeginAndEndLinesOfGetAndSet) {
    struct Case {
        const char* what;
        uint32_t begin;
        uint32_t end;
        int navId;
        int success;
        QString expected;
    };
    // An entry is a time line and a text line, both ending in CR LF. A get starts with 12152 and a
    // set does not. An unknown page loses only its caption, and the end line closes with 15001 for
    // success or 15002 for failure.
    const Case cases[] = {
        {"good get of the device page", jt808::kMsgParamGetBegin, jt808::kMsgParamGetEnd, jt808::kNavDevice, 1,
         "[09:05:07]\r\n<12152><14001><12050>......\r\n[09:05:07]\r\n<12152><14001><12050><15001>\r\n"},
        {"failed set of the server page", jt808::kMsgParamSetBegin, jt808::kMsgParamSetEnd, jt808::kNavServer, 0,
         "[09:05:07]\r\n<14004><12050>......\r\n[09:05:07]\r\n<14004><12050><15002>\r\n"},
        {"unknown page has no caption", jt808::kMsgParamSetBegin, jt808::kMsgParamSetEnd, 1234, 1,
         "[09:05:07]\r\n<12050>......\r\n[09:05:07]\r\n<12050><15001>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        jt808::CLogText808 log(TextOf);
        log.Append(c.begin, c.navId, 0, QTime(9, 5, 7));
        log.Append(c.end, c.navId, c.success, QTime(9, 5, 7));
        EXPECT_EQ(log.Text(), c.expected);
    }
}

TEST(LogText808Test, KeepsTheLastThousandLines) {
    jt808::CLogText808 log(TextOf);
    // Each call adds two lines, so 600 begins and one end make 1202. Keeping 1000 drops 202 lines,
    // or 101 entries; the oldest one left is number 101, whose second is 101 % 60 = 41.
    for (int i = 0; i < 600; ++i) log.Append(jt808::kMsgParamGetBegin, jt808::kNavAlarm, 0, QTime(10, 0, i % 60));
    log.Append(jt808::kMsgParamGetEnd, jt808::kNavAlarm, 1, QTime(11, 0, 0));
    EXPECT_EQ(log.LineCount(), jt808::CLogText808::kMaxLines);
    EXPECT_TRUE(log.Text().endsWith("[11:00:00]\r\n<12152><14000><12050><15001>\r\n"));
    EXPECT_TRUE(log.Text().startsWith("[10:00:41]"));  // entries 0 to 100 are gone
}

}  // namespace
