/*
 * Runs the exported search calls against an in-process record server and checks both the bytes
 * that reach it and what the callbacks report. The search tests load the server with files or a
 * script, open a handle through OpenSearch, start it, and wait on a CTransLog for message 3 (end)
 * or 1 (failure) before looking at results. The search itself runs on a worker thread, so that
 * wait has to come before the checks on files and requests. Logs are declared ahead of their
 * Handle, so destruction closes the handle while the log its callbacks write to still exists.
 */
#include <cstring>

#include "FileRecord.h"
#include "HexDump.h"
#include "RecordTestSupport.h"
#include "TempDir.h"
#include "MediaConfig.h"
#include "netcommon/NetTiming.h"
#include "netcommon/Wire.h"

namespace recordtest {
namespace {

using netcommon::ReadU16;
using netcommon::ReadU32;
using netcommon::WriteU16;
using netcommon::WriteU32;
using platsim::CRecordServer;

// The five numbered values differ from each other so that swapped fields show up: the search by
// date must return 252 as channel 2, 296 as record type 5, 304 as file type 6 and 312 as server id
// 12.
CRecordServer::File MakeFile(const std::string& name, int year, int month, int day, uint32_t size = 300000) {
    CRecordServer::File file;
    file.devIdno = "DEV01";
    file.name = name;
    file.year = year;
    file.month = month;
    file.day = day;
    file.begSeconds = 3600;
    file.endSeconds = 7200;
    file.sizeBytes = size;
    file.value252 = 2;
    file.value296 = 5;
    file.value304 = 6;
    file.value308 = 8;
    file.value312 = 12;
    return file;
}

// Closes the search on leaving the scope, also when a failed ASSERT returns early from the test.
struct Handle {
    STREAMORA_HANDLE h = nullptr;
    ~Handle() {
        if (h != nullptr) STREAMORA_SFCloseSearchFile(h);
    }
};

// Both callbacks are in place before the caller can start the search, so no early message is lost.
// The checks use EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
STREAMORA_HANDLE OpenSearch(int type, int param, CTransLog* log) {
    STREAMORA_HANDLE h = nullptr;
    EXPECT_EQ(STREAMORA_SFOpenSrchFile(&h, "DEV01", type, param), 0);
    STREAMORA_SFSetSearchMsgCB(h, log, &CTransLog::OnMessage);
    STREAMORA_SFSetSearchFileCB(h, log, &CTransLog::OnFile);
    return h;
}

// The request of a search by date, both start calls: the 364-byte record in the 3/5 request and behind the
// kind in the 3/1 request.
TEST_F(RecordTest, SearchByDateRequestsAreByteExact) {
    struct Case {
        bool ex;
        std::vector<uint8_t> record;
    };
    // Expected records, zero wherever nothing is written. The call arguments below are distinct
    // numbers, so each offset shows which argument landed there.
    std::vector<uint8_t> plain(364, 0), ex(364, 0);
    WriteU32(&plain[0], 2);
    std::memcpy(&plain[4], "DEV01", 5);
    // The fifth date-call number, 55, goes to offset 36, ahead of the date, while 44 lands behind
    // it as a 16-bit value at 52.
    WriteU32(&plain[36], 55);
    WriteU32(&plain[40], 2014);
    WriteU32(&plain[44], 4);
    WriteU32(&plain[48], 18);
    WriteU16(&plain[52], 44);
    // This 3 is the parameter given to OpenSearch, not an argument of the start call.
    WriteU16(&plain[54], 3);
    WriteU32(&plain[56], 100);
    WriteU32(&plain[60], 86399);
    // The Ex record opens with 7 instead of 2 and takes 1010 at offset 36. Its values 44 to 88 are
    // 32 bits wide, which moves the 16-bit pair to 72 and 74.
    WriteU32(&ex[0], 7);
    std::memcpy(&ex[4], "DEV01", 5);
    WriteU32(&ex[36], 1010);
    WriteU32(&ex[40], 2014);
    WriteU32(&ex[44], 4);
    WriteU32(&ex[48], 18);
    WriteU32(&ex[52], 44);
    WriteU32(&ex[56], 55);
    WriteU32(&ex[60], 66);
    WriteU32(&ex[64], 77);
    WriteU32(&ex[68], 88);
    WriteU16(&ex[72], 99);
    WriteU16(&ex[74], 3);
    for (const Case& c : {Case{false, plain}, Case{true, ex}}) {
        SCOPED_TRACE(c.ex ? "Ex" : "plain");
        CTransLog log;
        Handle search{OpenSearch(1, 3, &log)};
        // The server's request list keeps growing across both cases, so indexes count from here.
        const size_t before = m_server.Requests().size();
        if (c.ex) {
            // For a search by date 1 means started; the server search returns 0 for that. The last
            // argument, 1111 here and 9999 in the plain call, appears nowhere in the expected
            // record.
            EXPECT_EQ(STREAMORA_SFStartSearchFileEx(search.h, 2014, 4, 18, 44, 55, 66, 77, 88, 99, 1010, 1111), 1);
        } else {
            EXPECT_EQ(STREAMORA_SFStartSearchFile(search.h, 2014, 4, 18, 44, 55, 100, 86399, 9999), 1);
        }
        ASSERT_TRUE(log.WaitMessage(3));
        const auto requests = m_server.Requests();
        ASSERT_EQ(requests.size(), before + 2);
        const auto& udp = requests[before];
        const auto& tcp = requests[before + 1];
        ASSERT_TRUE(udp.udp);
        // 48 bytes of head, 4 of kind and the 364-byte record make 416; the remaining 40 must be
        // zero.
        ASSERT_EQ(udp.bytes.size(), 456u);
        EXPECT_EQ(udp.subType, 1);
        EXPECT_EQ(ReadU32(&udp.bytes[48]), 2u);
        EXPECT_TRUE(testsupport::BytesEqual(c.record, std::span(udp.bytes).subspan(52, 364)));
        EXPECT_TRUE(std::all_of(udp.bytes.begin() + 416, udp.bytes.end(), [](uint8_t b) { return b == 0; }));
        // No kind here: 48 + 364 = 412.
        ASSERT_EQ(tcp.bytes.size(), 412u);
        EXPECT_EQ(tcp.mainType, 3);
        EXPECT_EQ(tcp.subType, 5);
        // kSession has 35 characters, but just the first 32 are compared, at offsets 12 to 43.
        EXPECT_EQ(std::memcmp(&tcp.bytes[12], kSession, 32), 0);
        EXPECT_TRUE(testsupport::BytesEqual(c.record, std::span(tcp.bytes).subspan(48)));
        // The stop frame may reach the server after message 3 has reached the log, so it is polled
        // for.
        EXPECT_TRUE(WaitFor([&] { return m_server.StopFrames() > 0; })) << "stop frame after the end";
    }
}

TEST_F(RecordTest, SearchByDateReportsEachNameOnceWithTheMdvxDate) {
    // The name says the 17th and the record says the 18th, so the reported day reveals which one
    // was used.
    m_server.AddFile(MakeFile("/a/b/X20140417-120000.mdvx", 2014, 4, 18, 2048));
    m_server.AddFile(MakeFile("/a/b/X20140417-120000.avi", 2014, 4, 18, 4096));
    m_server.AddFile(MakeFile("/a/b/other-day.avi", 2014, 4, 19));
    CRecordServer::Script script;
    script.duplicate = true;
    script.cutRecord = true;
    m_server.SetScript(script);
    CTransLog log;
    Handle search{OpenSearch(1, 0, &log)};
    EXPECT_EQ(STREAMORA_SFStartSearchFile(search.h, 2014, 4, 18, 0, 0, 0, 86399, 0), 1);
    ASSERT_TRUE(log.WaitMessage(3));
    const auto files = log.Files();
    ASSERT_EQ(files.size(), 2u) << "duplicates and a record cut short are not reported";
    EXPECT_STREQ(files[0].szFile, "/a/b/X20140417-120000.mdvx");
    EXPECT_EQ(files[0].nYear, 2014);
    EXPECT_EQ(files[0].nMonth, 4);
    EXPECT_EQ(files[0].nDay, 17);
    EXPECT_EQ(files[1].nDay, 18) << "another extension keeps the request's date";
    EXPECT_EQ(files[0].nFileSize, 2048);
    EXPECT_EQ(files[0].nChannel, 2);
    EXPECT_EQ(files[0].nBegSeconds, 3600);
    EXPECT_EQ(files[0].nEndSeconds, 7200);
    EXPECT_STREQ(files[0].szDevIdno, "DEV01");
    EXPECT_EQ(files[0].nRecType, 5);
    EXPECT_EQ(files[0].nFileType, 6);
    // A search by date reports 1 here although the file's value308 is 8; the server search reports
    // the 8.
    EXPECT_EQ(files[0].nLocation, 1);
    EXPECT_EQ(files[0].nServerId, 12);
    int msg = 0, param = -1;
    EXPECT_EQ(STREAMORA_SFGetSearchMsg(search.h, &msg, &param), 0);
    EXPECT_EQ(msg, 3);
    EXPECT_EQ(STREAMORA_SFGetSearchMsg(search.h, &msg, &param), 1) << "read once";
    // Stop returns 1 once even though the search has already finished, then 0 when no worker is
    // left to join.
    EXPECT_EQ(STREAMORA_SFStopSearchFile(search.h), 1) << "the ended worker is joined";
    EXPECT_EQ(STREAMORA_SFStopSearchFile(search.h), 0);

    // A new start forgets the names; with "RecSearchMBSize" the sizes are in KiB.
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "streamora.ini", "[CONFIG]\r\nRecSearchMBSize=1\r\n");
    streamora::SetModuleIniPathOverride((dir / "streamora.ini").string());
    CTransLog log2;
    Handle search2{OpenSearch(1, 0, &log2)};
    // The override is gone before the start, so the size unit has to be picked up when the handle
    // is opened.
    streamora::SetModuleIniPathOverride("");
    EXPECT_EQ(STREAMORA_SFStartSearchFile(search2.h, 2014, 4, 18, 0, 0, 0, 86399, 0), 1);
    ASSERT_TRUE(log2.WaitMessage(3));
    ASSERT_EQ(log2.Files().size(), 2u);
    // 2048 bytes / 1024 = 2.
    EXPECT_EQ(log2.Files()[0].nFileSize, 2);
}

TEST_F(RecordTest, MdvxNamesGiveTheirDate) {
    struct Case {
        const char* name;
        bool dated;
        int day;
    };
    // The accepted names show that the folder is optional, the extension's case does not matter
    // and the part after the dash may be short. The refused ones have seven digits, another
    // extension, or letters in the year.
    for (const Case& c : {Case{"/a/b/X20140417-120000.mdvx", true, 17}, Case{"X20140416-1.MDVX", true, 16},
                          Case{"/a/b/X2014041-120000.mdvx", false, 0}, Case{"/a/b/X20140417-120000.mdv", false, 0},
                          Case{"/a/b/Xabcd0417-1.mdvx", false, 0}}) {
        int year = 0, month = 0, day = 0;
        EXPECT_EQ(streamora::DateFromMdvxName(c.name, &year, &month, &day), c.dated) << c.name;
        if (c.dated) {
            EXPECT_EQ(day, c.day) << c.name;
        }
    }
}

// Server search: sub types by search type and parameter, the 136-byte request, records of kind 2.
TEST_F(RecordTest, ServerSearchSubTypesAndRequest) {
    m_server.AddFile(MakeFile("srv/file1.avi", 2014, 4, 18));
    struct Case {
        int type, param;
        uint16_t sub;
    };
    for (const Case& c : {Case{2, 1, 7}, Case{2, 2, 9}, Case{4, 1, 16}, Case{4, 2, 5}}) {
        SCOPED_TRACE(c.sub);
        CTransLog log;
        Handle search{OpenSearch(c.type, c.param, &log)};
        const size_t before = m_server.Requests().size();
        EXPECT_EQ(STREAMORA_SFStartSearchFileEx(search.h, 2014, 4, 18, 3661, 2014, 4, 18, 7322, 9, 10, 11), 0);
        ASSERT_TRUE(log.WaitMessage(3));
        // Using at() turns a missing request into an exception instead of a read past the end.
        const auto request = m_server.Requests().at(before);
        EXPECT_EQ(request.mainType, 4);
        EXPECT_EQ(request.subType, c.sub);
        ASSERT_EQ(request.bytes.size(), 136u);
        // The length at offset 8 counts the head too: 48 + 88 = 136.
        EXPECT_EQ(ReadU32(&request.bytes[8]), 136u);
        const uint8_t* body = &request.bytes[48];
        EXPECT_STREQ(reinterpret_cast<const char*>(body), "DEV01");
        // The arguments 9 and 10 change places on the wire: 10 at body offset 32, 9 at 36.
        EXPECT_EQ(ReadU32(body + 32), 10u);
        EXPECT_EQ(ReadU32(body + 36), 9u);
        // Seconds of the day become clock fields: 3661 is 01:01:01 and 7322 is 02:02:02. The order
        // is that of a Windows SYSTEMTIME, with the weekday and milliseconds words left 0.
        const uint16_t begin[8] = {2014, 4, 0, 18, 1, 1, 1, 0};
        const uint16_t end[8] = {2014, 4, 0, 18, 2, 2, 2, 0};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(ReadU16(body + 40 + 2 * i), begin[i]) << i;
            EXPECT_EQ(ReadU16(body + 56 + 2 * i), end[i]) << i;
        }
        EXPECT_EQ(ReadU32(body + 72), 11u);
        ASSERT_EQ(log.Files().size(), 1u);
        EXPECT_EQ(log.Files()[0].nLocation, 8) << "the found record's value at 308";
        EXPECT_EQ(log.Files()[0].nDay, 18);
    }
    // Starts as a non-null value to prove that a refused open clears the caller's handle.
    STREAMORA_HANDLE h = reinterpret_cast<STREAMORA_HANDLE>(1);
    EXPECT_EQ(STREAMORA_SFOpenSrchFile(&h, "DEV01", 3, 0), 1);
    EXPECT_EQ(h, nullptr);
}

TEST_F(RecordTest, ServerSearchFailures) {
    m_server.AddFile(MakeFile("srv/file1.avi", 2014, 4, 18));
    struct Case {
        const char* what;
        uint8_t result;
        int busy;
        bool silent;
        int param;
        int code;
    };
    // A non-zero server result arrives unchanged as the failure's parameter, while 107, 110 and
    // 101 come from the library. Two busy replies fail because the request is repeated just once.
    for (const Case& c : {Case{"result 5", 5, 0, false, 1, 5}, Case{"busy twice", 0, 2, false, 1, 107},
                          Case{"silent", 0, 0, true, 1, 110}, Case{"no sub type", 0, 0, false, 3, 101}}) {
        SCOPED_TRACE(c.what);
        CRecordServer::Script script;
        script.searchResult = c.result;
        script.searchBusy = c.busy;
        script.searchSilent = c.silent;
        m_server.SetScript(script);
        CTransLog log;
        Handle search{OpenSearch(2, c.param, &log)};
        // Start still returns 0, even with no sub type for the parameter; the failure arrives
        // through the message callback.
        EXPECT_EQ(STREAMORA_SFStartSearchFile(search.h, 2014, 4, 18, 0, 0, 0, 86399, 0), 0);
        int code = 0;
        ASSERT_TRUE(log.WaitMessage(1, &code));
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(log.Files().empty());
        // The failure stands alone, with no end message beside it.
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    // One busy reply is tried again and succeeds.
    CRecordServer::Script script;
    script.searchBusy = 1;
    m_server.SetScript(script);
    CTransLog log;
    Handle search{OpenSearch(2, 1, &log)};
    EXPECT_EQ(STREAMORA_SFStartSearchFile(search.h, 2014, 4, 18, 0, 0, 0, 86399, 0), 0);
    ASSERT_TRUE(log.WaitMessage(3));
    EXPECT_EQ(log.Files().size(), 1u);
}

TEST_F(RecordTest, StopAndCloseWhileSearching) {
    CRecordServer::Script script;
    script.searchSilent = true;
    m_server.SetScript(script);
    // The server's silence at full length: the search runs until it is stopped, however slowly this test goes.
    netcommon::NetTiming timing = netcommon::GetNetTiming();
    timing.dataSilenceMs = netcommon::NetTiming{}.dataSilenceMs;
    netcommon::SetNetTiming(timing);
    CTransLog log;
    Handle search{OpenSearch(2, 1, &log)};
    EXPECT_EQ(STREAMORA_SFStopSearchFile(search.h), 0) << "not running";
    EXPECT_EQ(STREAMORA_SFStartSearchFile(search.h, 2014, 4, 18, 0, 0, 0, 86399, 0), 0);
    // Once the request has arrived the worker is waiting for a reply, so the next calls meet a
    // running search.
    ASSERT_TRUE(m_server.WaitRequests([](const auto& r) { return !r.empty(); }, 10000));
    // In a server search 1 is a refusal.
    EXPECT_EQ(STREAMORA_SFStartSearchFileEx(search.h, 2014, 4, 18, 3661, 2014, 4, 18, 7322, 9, 10, 11), 1) << "running";
    EXPECT_EQ(STREAMORA_SFStopSearchFile(search.h), 1);
    // A stopped search reports neither an end nor a failure.
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(STREAMORA_SFStartSearchFile(search.h, 2014, 4, 18, 0, 0, 0, 86399, 0), 0) << "again after a stop";
    EXPECT_EQ(STREAMORA_SFCloseSearchFile(search.h), 0) << "stops the worker first";
    // Keeps the Handle destructor from closing it a second time.
    search.h = nullptr;
    EXPECT_EQ(STREAMORA_SFCloseSearchFile(nullptr), 1);
    EXPECT_EQ(STREAMORA_SFStartSearchFile(reinterpret_cast<STREAMORA_HANDLE>(-1), 0, 0, 0, 0, 0, 0, 0, 0), 1);
}

}  // namespace
}  // namespace recordtest
