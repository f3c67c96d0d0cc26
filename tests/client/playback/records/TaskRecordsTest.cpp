/*
 * Pins the byte layout of the task and offline-file records, along with the small rules for
 * paging, alarm masks, upload names, version texts and the default period. Records are filled,
 * written to bytes, checked at fixed offsets and parsed back, so that a mistake shared by Write
 * and Parse still shows. Text fields are overfilled on purpose to show where they are cut, and
 * buffers one byte short must be refused.
 */
#include <gtest/gtest.h>

#include "netcommon/Wire.h"
#include "playback/records/TaskRecords.h"

namespace {

using netcommon::ReadU16;
using netcommon::ReadU32;

// Sets neither the day of the week nor the milliseconds, and the tests check neither.
SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s) {
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    return t;
}

// Every field of the 688-byte task at its offset, and back; a full 256-byte label has no terminator.
TEST(TaskRecordsTest, DownloadTaskOffsets) {
    DloadTaskRecord r;
    r.taskId = 77;
    // The field spans bytes 4 to 67; 63 characters are kept and the last byte ends the string.
    r.vehicleIdno = std::string(70, 'V');
    r.channel = 3;
    r.recordType = 4;
    r.begin = Time(2016, 5, 7, 1, 2, 3);
    r.end = Time(2016, 5, 7, 4, 5, 6);
    r.state = 2;
    // Longer than its field, so all of bytes 112 to 367 are filled and the remark follows directly
    // at 368.
    r.label = std::string(300, 'L');
    r.remark = "remark";
    r.alarmTypes = TaskAlarmMask(4, 0x41);
    const auto b = r.Write();
    EXPECT_EQ(ReadU32(&b[0]), 77u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4])), std::string(63, 'V'));
    EXPECT_EQ(ReadU32(&b[68]), 3u);
    EXPECT_EQ(ReadU32(&b[72]), 4u);
    // SYSTEMTIME holds 16-bit fields with the day of the week third, so from 76 the day is at +6
    // and the second at +12. The end time starts 16 bytes on, at 92, with its hour at +8.
    EXPECT_EQ((std::tuple{ReadU16(&b[76]), ReadU16(&b[78]), ReadU16(&b[82]), ReadU16(&b[88])}),
              (std::tuple{2016, 5, 7, 3}));
    EXPECT_EQ(ReadU16(&b[92 + 8]), 4);
    EXPECT_EQ(ReadU32(&b[108]), 2u);
    EXPECT_EQ(b[112 + 255], 'L');
    EXPECT_EQ(b[368], 'r');
    EXPECT_EQ(ReadU32(&b[624]), 0x41u);
    for (size_t i = 628; i < 688; ++i) ASSERT_EQ(b[i], 0) << i;

    const auto back = DloadTaskRecord::Parse(b);
    ASSERT_TRUE(back);
    // Parse has to stop at the field's size; looking for a terminator would run on into the
    // remark.
    EXPECT_EQ(back->label, std::string(256, 'L'));
    EXPECT_EQ(back->remark, "remark");
    EXPECT_EQ(back->end.wSecond, 6);
    EXPECT_FALSE(DloadTaskRecord::Parse(std::span(b).first(687))) << "short";
}

TEST(TaskRecordsTest, AlarmMaskAndPages) {
    // Type 3 drops the mask and type 5 keeps it; type 4 keeps it too, as the 0x41 in the test
    // above shows.
    EXPECT_EQ(TaskAlarmMask(3, 0x7f), 0);
    EXPECT_EQ(TaskAlarmMask(5, 0x7f), 0x7f);
    struct Case {
        int total, page, pages;
        bool previous, next;
        int first;
    };
    // Pages count from 0 and rows from 1: page 1 of 21 tasks starts at row 1 * 20 + 1 = 21. No
    // tasks means no pages, yet the first row number is still 1.
    const Case cases[] = {{20, 0, 1, false, false, 1},
                          {21, 0, 2, false, true, 1},
                          {21, 1, 2, true, false, 21},
                          {0, 0, 0, false, false, 1}};
    for (const Case& c : cases) {
        const TaskPaging p = PageTasks(c.total, c.page);
        EXPECT_EQ((std::tuple{p.pages, p.previous, p.next, p.firstRowNumber}),
                  (std::tuple{c.pages, c.previous, c.next, c.first}))
            << c.total << "/" << c.page;
    }
}

// The upload description: name after the last separator (63 bytes at most), class 2 at 108, the device bytes
// at 112-115, "number,name" at 116; and the 256- and 356-byte records round trip.
TEST(TaskRecordsTest, OfflineRecords) {
    OflFileInfo info;
    // Both kinds of separator occur and the last one counts. The 84 characters after it are cut to
    // 63, which loses the extension.
    info.name = OflUploadName("C:\\files/sub\\" + QString(80, 'n') + ".bin");
    EXPECT_EQ(info.name, std::string(63, 'n'));
    // Without a separator the result is empty, not the whole text.
    EXPECT_EQ(OflUploadName("plain.bin"), "");
    info.devKind = 1;
    info.devSubType = 6;
    info.devType = 0x22;
    info.devNumber = 0x33;
    info.version = "1.2,Name";
    const auto b = info.Write();
    // The test never sets the class, so 2 is what a new description carries.
    EXPECT_EQ(ReadU32(&b[108]), 2u);
    EXPECT_EQ((std::tuple{b[112], b[113], b[114], b[115]}), (std::tuple{1, 6, 0x22, 0x33}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[116])), "1.2,Name");

    OflFileRecord file;
    file.fileId = 9;
    file.info = info;
    file.time = Time(2016, 5, 20, 10, 0, 0);
    OflTaskRecord task;
    task.taskId = 5;
    task.devIdno = "DEV01";
    task.fileClass = 2;
    task.fileId = 9;
    task.time = Time(2016, 5, 21, 8, 30, 0);
    // The reply is a 100-byte task followed directly by its 256-byte file record.
    std::vector<uint8_t> reply;
    for (uint8_t v : task.Write()) reply.push_back(v);
    for (uint8_t v : file.Write()) reply.push_back(v);
    ASSERT_EQ(reply.size(), OflTaskReply::kSize);
    EXPECT_EQ(ReadU16(&reply[52]), 2016);
    // Skips the task's 100 bytes to the file's time at 240, then 8 more to its hour.
    EXPECT_EQ(ReadU16(&reply[100 + 240 + 8]), 10);
    const auto back = OflTaskReply::Parse(reply);
    ASSERT_TRUE(back);
    EXPECT_EQ((std::tuple{back->task.taskId, back->task.devIdno, back->task.fileId}), (std::tuple{5, "DEV01", 9}));
    EXPECT_EQ(back->file.info.version, "1.2,Name");
    EXPECT_EQ(back->file.time.wDay, 20);
    EXPECT_FALSE(OflTaskReply::Parse(std::span(reply).first(355)));
}

TEST(TaskRecordsTest, VersionTextAndPeriod) {
    // The text is "number,name" but the pair comes back name first; without a comma it is all
    // number.
    EXPECT_EQ(SplitVersionText("1.2,Name"), (std::pair<QString, QString>{"Name", "1.2"}));
    EXPECT_EQ(SplitVersionText("1.2"), (std::pair<QString, QString>{"", "1.2"}));
    // The time of day is dropped: the period runs from midnight seven days earlier to the last
    // second of the given day.
    const auto [begin, end] = OflDefaultPeriod(QDateTime(QDate(2016, 5, 20), QTime(10, 0)));
    EXPECT_EQ(begin, QDateTime(QDate(2016, 5, 13), QTime(0, 0, 0)));
    EXPECT_EQ(end, QDateTime(QDate(2016, 5, 20), QTime(23, 59, 59)));
}

}  // namespace
