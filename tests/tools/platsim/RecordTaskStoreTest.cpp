// The task and offline stores answer as the client's windows rely on: the download-task query filters by
// vehicle, state, label and period and pages by start index and size behind a count of every match; offline
// files are listed by device kind, version-number label and period; an offline task is copied and deleted.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RecordTaskStore.h"
#include "netcommon/Wire.h"

namespace {

using platsim::CFleet;
using platsim::CRecordTaskStore;
using platsim::CUserDataServer;

// A query body: one IDNO, the state filter, the label, begin and end (year 0: open), start index and size.
std::vector<uint8_t> TaskQuery(const std::string& idno, int state, const std::string& label, uint16_t beginYear,
                               uint16_t endYear, uint32_t start, uint32_t size) {
    std::vector<uint8_t> body(304 + 32, 0);
    netcommon::WriteU32(&body[0], 1);
    netcommon::WriteU32(&body[4], static_cast<uint32_t>(state));
    netcommon::WriteText(&body[8], 256, label, 255);
    const uint16_t begin[8] = {beginYear, 1, 0, 1, 0, 0, 0, 0};
    const uint16_t end[8] = {endYear, 12, 0, 31, 23, 59, 59, 0};
    for (int i = 0; i < 8; ++i) {
        netcommon::WriteU16(&body[264 + 2 * i], begin[i]);
        netcommon::WriteU16(&body[280 + 2 * i], end[i]);
    }
    netcommon::WriteU32(&body[296], start);
    netcommon::WriteU32(&body[300], size);
    netcommon::WriteText(&body[304], 32, idno, 31);
    return body;
}

TEST(RecordTaskStoreTest, TaskQueryFiltersAndPagesBehindTheCount) {
    CUserDataServer server(nullptr, nullptr);
    CRecordTaskStore store;
    store.Install(server, CFleet::Demo());
    const struct {
        const char* idno;
        int state;
        const char* label;
        uint16_t beginYear, endYear;
        uint32_t start, size;
        uint32_t count;
        size_t records;
    } cases[] = {
        {"TRUCK-01", -1, "", 0, 0, 0, 20, 23, 20},     {"TRUCK-01", -1, "", 0, 0, 20, 20, 23, 3},
        {"TRUCK-01", 1, "", 0, 0, 0, 20, 8, 8},        {"TRUCK-01", -1, "Route 10", 0, 0, 0, 20, 10, 10},
        {"TRUCK-01", -1, "", 2000, 2001, 0, 20, 0, 0}, {"TRUCK-02", -1, "", 0, 0, 0, 20, 0, 0},
        {"TRUCK-01", -1, "", 0, 0, 40, 20, 23, 0},
    };
    for (const auto& c : cases) {
        const auto answer =
            store.AnswerTaskQuery(TaskQuery(c.idno, c.state, c.label, c.beginYear, c.endYear, c.start, c.size));
        ASSERT_TRUE(answer);
        ASSERT_FALSE(answer->empty());
        EXPECT_EQ(answer->front().kind, 26u);
        EXPECT_EQ(netcommon::ReadU32(answer->front().bytes.data()), c.count) << c.state << c.label << c.start;
        EXPECT_EQ(answer->size() - 1, c.records) << c.state << c.label << c.start;
        for (size_t i = 1; i < answer->size(); ++i) {
            EXPECT_EQ((*answer)[i].kind, 27u);
            EXPECT_EQ((*answer)[i].bytes.size(), CRecordTaskStore::kDloadTaskBytes);
        }
    }
    EXPECT_FALSE(store.AnswerTaskQuery(std::vector<uint8_t>(100, 0)));  // too short to be a query
}

TEST(RecordTaskStoreTest, FilesByKindAndOfflineTasksCopiedAndDeleted) {
    CUserDataServer server(nullptr, nullptr);
    CRecordTaskStore store;
    store.Install(server, CFleet::Demo());  // TRUCK-01's D10001 (type 16) has a task
    std::vector<uint8_t> list(132, 0);
    netcommon::WriteU32(&list[0], 2);
    netcommon::WriteU32(&list[12], 16);
    EXPECT_EQ(netcommon::ReadU32(store.ListFiles(list).data()), 2u);
    netcommon::WriteText(&list[52], 80, "3.2", 64);
    const std::vector<uint8_t> one = store.ListFiles(list);
    ASSERT_EQ(one.size(), 4u + CRecordTaskStore::kFileBytes);
    EXPECT_EQ(netcommon::ReadText(&one[4 + 4], 64), "firmware_v3.2.bin");
    EXPECT_EQ(store.ListFiles(std::vector<uint8_t>(10, 0)), std::vector<uint8_t>(4, 0));  // a short body: none

    std::vector<uint8_t> copy(80 + 2 * 32, 0);
    netcommon::WriteText(&copy[0], 40, "D10001", 39);
    netcommon::WriteU32(&copy[44], 2);
    netcommon::WriteText(&copy[80], 32, "D20001", 31);
    netcommon::WriteText(&copy[112], 32, "D10002", 31);
    store.CopyOflTask(copy);
    ASSERT_TRUE(store.OflTask("D20001"));
    EXPECT_EQ(netcommon::ReadText(&(*store.OflTask("D20001"))[4], 40), "D20001");
    EXPECT_EQ(store.ReadOflTask(std::vector<uint8_t>(60, 0)).size(), 0u);  // a device without a task
    EXPECT_EQ(store.ReadOflTask(copy).size(), CRecordTaskStore::kTaskBytes + CRecordTaskStore::kFileBytes);

    std::vector<uint8_t> remove(4 + 32, 0);
    netcommon::WriteU32(&remove[0], 1);
    netcommon::WriteText(&remove[4], 32, "D10002", 31);
    store.DeleteOflTasks(remove);
    EXPECT_FALSE(store.OflTask("D10002"));
    EXPECT_TRUE(store.OflTask("D10001"));
}

}  // namespace
