// The command windows' record (time-stamped entries, cleared whole beyond 500 lines) and the Enter debounce.

#include <gtest/gtest.h>

#include <QStringList>

#include "command/messaging/CommandRecord.h"
#include "command/messaging/EnterDebounce.h"

namespace {

// A fixed time makes the stamp in the expected entries a constant, with leading zeros in month,
// day and time.
const QDateTime kNow(QDate(2026, 3, 7), QTime(9, 5, 1));

// Joins without a trailing break, so Lines(500) is exactly 500 lines with 499 breaks between them.
QString Lines(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i) lines << QStringLiteral("line %1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

TEST(CommandRecordTest, EntriesAndTheFiveHundredLineRule) {
    using commandrecord::AppendRecord;
    EXPECT_EQ(AppendRecord(QString(), QStringLiteral("hello"), kNow), QStringLiteral("2026-03-07 09:05:01\r\nhello"));
    // An empty text adds nothing, not even a time stamp.
    EXPECT_EQ(AppendRecord(QStringLiteral("old"), QString(), kNow), QStringLiteral("old"));
    EXPECT_EQ(AppendRecord(QStringLiteral("old"), QStringLiteral("new"), kNow),
              QStringLiteral("old\r\n2026-03-07 09:05:01\r\nnew"));
    const QString entry = QStringLiteral("2026-03-07 09:05:01\r\nx");
    // The limit is checked on the record as it was before the entry: 500 lines are kept and grow
    // to 502, while 501 are dropped and only the new entry remains.
    EXPECT_EQ(AppendRecord(Lines(500), QStringLiteral("x"), kNow), Lines(500) + QStringLiteral("\r\n") + entry);
    EXPECT_EQ(AppendRecord(Lines(501), QStringLiteral("x"), kNow), entry);
}

TEST(EnterDebounceTest, OncePerHalfSecondAndNeverWhileSendIsDisabled) {
    struct Step {
        uint32_t tick;
        bool enabled;
        bool sends;
    };
    // One debounce runs through all steps, so their order matters. Refused presses do not restart
    // the wait: 1500 is accepted 500 after 1000 despite the press at 1499. A press while disabled
    // does not count either, so 2101 passes right after 2100. Across the wrap, 0x10 is 272 ticks
    // after 0xFFFFFF00 and is refused; 0x100 is 512 after it and passes.
    const Step steps[] = {
        {1000, true, true},
        {1001, true, false},
        {1499, true, false},
        {1500, true, true},
        {2100, false, false},
        {2101, true, true},
        {2300, true, false},
        // Ticks wrap after 49.7 days; the difference still counts.
        {0xFFFFFF00u, true, true},
        {0x00000010u, true, false},
        {0x00000100u, true, true},
    };
    CEnterDebounce debounce;
    for (const Step& s : steps) EXPECT_EQ(debounce.OnEnter(s.tick, s.enabled), s.sends) << s.tick;
}

}  // namespace
