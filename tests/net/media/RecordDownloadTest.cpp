/*
 * Runs the file download exports against a simulated record server and compares what reaches the
 * disk with what the server holds. A script given to the server decides how the transfer is
 * disturbed: a dropped connection, repeated pieces, a refused address or a piece too far out. The
 * channel reports through its callback into a CTransLog, where message 4 is progress, 3 completion
 * and 1 failure with a code. A test waits for the ending there, stops the channel and then looks
 * at the file, whose size also decides where the next start resumes.
 */
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "HexDump.h"
#include "MediaConfig.h"
#include "MediaManager.h"
#include "RecordTestSupport.h"
#include "TempDir.h"
#include "netcommon/Wire.h"

namespace recordtest {
namespace {

using netcommon::ReadU32;
using platsim::CRecordServer;

// Closes the handle when the scope ends, so that a failed ASSERT, which returns from the test at
// once, does not leave the download open.
struct DownFileHandle {
    STREAMORA_HANDLE h = nullptr;
    ~DownFileHandle() {
        if (h != nullptr) STREAMORA_DFCloseDownFile(h);
    }
};

// The fields get different values so that two of them swapped in the request would show; the
// resume test finds 1, the size, 3, 4 and 5 in a row from body offset 332.
SearchFileRecord MakeRecord(uint32_t size) {
    SearchFileRecord record = FoundRecord(kRecordName, 7200);
    record.nRecType = 1;
    record.nFileSize = static_cast<int>(size);
    record.nFileType = 3;
    record.nLocation = 4;
    record.nServerId = 5;
    return record;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string text = testsupport::ReadFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

class DownloadTest : public RecordTest {
protected:
    void AddFile(uint32_t size) { m_server.AddFile(ServerFile(kRecordName, size)); }
    STREAMORA_HANDLE Open(CTransLog* log) {
        STREAMORA_HANDLE h = nullptr;
        EXPECT_EQ(STREAMORA_DFOpenDownFile(&h, 0), 0);
        // The callback is set before any start, so the log sees the messages from the first one
        // on.
        STREAMORA_DFSetDFileMsgCB(h, log, &CTransLog::OnMessage);
        return h;
    }
    testsupport::TempDir m_dir;
};

// The resume offset is the local file's size; a download dropped midway resumes from what reached the disk and
// ends byte-identical with the server's file, pieces repeated out of order included.
TEST_F(DownloadTest, ResumesAndEndsByteIdentical) {
    constexpr uint32_t kSize = 300000;
    AddFile(kSize);
    const auto path = m_dir / "down.mdvx";
    // The local file begins with the server's own first 4096 bytes: the download keeps them, and
    // the comparison at the end covers them too.
    const auto head = CRecordServer::Content(kRecordName, 0, 4096);
    testsupport::WriteFile(path, std::string(head.begin(), head.end()));
    CRecordServer::Script script;
    script.dropAfterBytes = 100000;
    script.repeatPieces = true;
    m_server.SetScript(script);

    CTransLog log;
    DownFileHandle down{Open(&log)};
    const SearchFileRecord record = MakeRecord(kSize);
    // Asked to start again from its first progress message: running then, however quick the download is.
    struct Again {
        CTransLog* log;
        STREAMORA_HANDLE h;
        const SearchFileRecord* record;
        const char* path;
        // Stays -1 until the restart has been tried, so that just the first progress message tries
        // it. The expected answer is 1, refused because the download is running.
        std::atomic<int> result{-1};
    } again{&log, down.h, &record, path.c_str()};
    // Replaces the callback that Open set. The user pointer is now the Again object, so each
    // message has to be passed on to the log by hand.
    STREAMORA_DFSetDFileMsgCB(down.h, &again, [](int nMsg, int nParam, void* pUser) {
        auto* pAgain = static_cast<Again*>(pUser);
        if (nMsg == 4 && pAgain->result.load() == -1)
            pAgain->result = STREAMORA_DFStartDownFile(pAgain->h, pAgain->record, pAgain->path);
        CTransLog::OnMessage(nMsg, nParam, pAgain->log);
    });
    ASSERT_EQ(STREAMORA_DFStartDownFile(down.h, &record, path.c_str()), 0);
    ASSERT_TRUE(log.WaitMessage(3));
    EXPECT_EQ(again.result.load(), 1) << "running";
    // With a limit of 0 ms this only looks: the dropped connection must not have been reported as
    // a failure.
    EXPECT_FALSE(log.WaitMessage(1, nullptr, 0ms));
    EXPECT_EQ(STREAMORA_DFStopDownFile(down.h), 0);

    const auto requests = m_server.Requests();
    std::vector<CRecordServer::Request> connects;
    // Keeps the TCP requests alone: one from the first connection and one from the reconnection
    // after the drop.
    for (const auto& r : requests) {
        if (!r.udp) connects.push_back(r);
    }
    ASSERT_EQ(connects.size(), 2u);
    // The request body follows a 48-byte head.
    const uint8_t* body = &connects[0].bytes[48];
    EXPECT_EQ(ReadU32(body), 3u);
    EXPECT_STREQ(reinterpret_cast<const char*>(body + 4), "DEV01");
    EXPECT_STREQ(reinterpret_cast<const char*>(body + 36), kRecordName);
    EXPECT_EQ(ReadU32(body + 292), 3600u);
    EXPECT_EQ(ReadU32(body + 296), 7200u);
    EXPECT_STREQ(reinterpret_cast<const char*>(body + 300), "DEV01");
    const uint32_t values[5] = {1, kSize, 3, 4, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadU32(body + 332 + 4 * i), values[i]) << i;
    EXPECT_EQ(ReadU32(body + 352), 0u);
    EXPECT_EQ(ReadU32(body + 356), 4096u) << "the existing size";
    // At least 4096 + 100000 = 104096: the bytes stored before the drop are not asked for again. A
    // value of kSize would mean that nothing was left to fetch.
    const uint32_t resumed = ReadU32(&connects[1].bytes[48 + 356]);
    EXPECT_GE(resumed, 4096u + 100000u) << "the second connection resumes behind what was stored";
    EXPECT_LT(resumed, kSize);

    EXPECT_TRUE(testsupport::BytesEqual(CRecordServer::Content(kRecordName, 0, kSize), ReadBytes(path)));
    // Progress: the offset reached after each stored piece (a repeated piece reports its own end).
    int maxProgress = -1;
    for (const auto& [message, offset] : log.Messages()) {
        if (message == 4) maxProgress = std::max(maxProgress, offset);
    }
    EXPECT_EQ(maxProgress, static_cast<int>(kSize));
    // Completion is the last message; no progress or failure comes after it.
    EXPECT_EQ(log.Messages().back(), std::make_pair(3, 0));
    int msg = 0, param = 0;
    EXPECT_EQ(STREAMORA_DFGetDFileMsg(down.h, &msg, &param), 0);
    EXPECT_EQ(msg, 3);
    EXPECT_EQ(STREAMORA_DFGetDFileMsg(down.h, &msg, &param), 1) << "read once";
    int rate = -1;
    EXPECT_EQ(STREAMORA_DFGetFlowRate(down.h, &rate), 0);
    EXPECT_GE(rate, 0);
}

TEST_F(DownloadTest, AnInterruptedDownloadStartedAgainCompletes) {
    constexpr uint32_t kSize = 200000;
    AddFile(kSize);
    const auto path = m_dir / "again.mdvx";
    CRecordServer::Script script;
    script.dropAfterBytes = 50000;
    script.connectResult = 0;
    m_server.SetScript(script);
    CTransLog log;
    DownFileHandle down{Open(&log)};
    const SearchFileRecord record = MakeRecord(kSize);
    ASSERT_EQ(STREAMORA_DFStartDownFile(down.h, &record, path.c_str()), 0);
    // The stop comes once 50000 of the 200000 bytes are on the disk. The channel may be
    // reconnecting by then, so how much more has arrived is open, and the check below asks just
    // for a file that is not empty.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(path) && std::filesystem::file_size(path) >= 50000; }));
    EXPECT_EQ(STREAMORA_DFStopDownFile(down.h), 0);
    const auto partial = std::filesystem::file_size(path);
    ASSERT_GT(partial, 0u) << "a file with data is kept";

    // A fresh log, so that the completion awaited below can only come from the second start. The
    // channel itself is used again after its stop.
    CTransLog log2;
    STREAMORA_DFSetDFileMsgCB(down.h, &log2, &CTransLog::OnMessage);
    ASSERT_EQ(STREAMORA_DFStartDownFile(down.h, &record, path.c_str()), 0);
    ASSERT_TRUE(log2.WaitMessage(3));
    EXPECT_EQ(STREAMORA_DFStopDownFile(down.h), 0);
    EXPECT_TRUE(testsupport::BytesEqual(CRecordServer::Content(kRecordName, 0, kSize), ReadBytes(path)));
}

TEST_F(DownloadTest, FailuresEndTheDownload) {
    AddFile(100000);
    struct Case {
        const char* what;
        uint8_t addrResult;
        int64_t farOffset;
        int recordSize;
        int code;
    };
    // A refused address passes the server's result, 2, on as the failure code, while a piece
    // refused by the download gives 102. The second case puts a piece at 165537, past the record's
    // 100000 bytes. In the third the record's size is 0 and sets no such bound, yet a piece at
    // 67108864 is refused too.
    for (const Case& c : {Case{"address refused", 2, -1, 100000, 2},
                          Case{"piece beyond the record's size", 0, 100001 + 65536, 100000, 102},
                          Case{"piece beyond the gap limit", 0, 64 * 1024 * 1024, 0, 102}}) {
        SCOPED_TRACE(c.what);
        CRecordServer::Script script;
        script.addrResult = c.addrResult;
        script.farPieceOffset = c.farOffset;
        m_server.SetScript(script);
        // The cases share one path. That works because the stop removes the empty file: a file
        // with data left here would make the next case resume from its size.
        const auto path = m_dir / "fail.mdvx";
        CTransLog log;
        // Declared after the log and therefore destroyed before it, so the channel is closed while
        // the log its callback writes to still exists.
        DownFileHandle down{Open(&log)};
        const SearchFileRecord record = MakeRecord(static_cast<uint32_t>(c.recordSize));
        ASSERT_EQ(STREAMORA_DFStartDownFile(down.h, &record, path.c_str()), 0);
        int code = 0;
        ASSERT_TRUE(log.WaitMessage(1, &code));
        EXPECT_EQ(code, c.code);
        // With a refused address no stop frame is awaited, and the wait passes at once.
        ASSERT_TRUE(WaitFor([&] { return m_server.StopFrames() > 0 || c.addrResult != 0; }));
        EXPECT_EQ(STREAMORA_DFStopDownFile(down.h), 0);
        EXPECT_EQ(log.Messages().size(), 1u) << "nothing after the failure";
        EXPECT_FALSE(std::filesystem::exists(path)) << "the empty file is deleted at stop";
    }
}

// The record's size bounds the pieces, offset and length together. With "RecSearchMBSize" the size is a KiB
// count rounded down, so the file may hold up to 1023 bytes more than that count times 1024.
TEST_F(DownloadTest, PiecesEndWithinTheRecordsSize) {
    struct Case {
        const char* what;
        uint32_t serverBytes;
        uint32_t recordSize;
        bool kib;
        int endMessage;  // 3 complete, 1 refused
    };
    // A count of 1 allows 1024 + 1023 = 2047 bytes and a count of 2 allows 2048 + 1023 = 3071, so
    // 3072 is the first size refused. Without the setting the size is exact, and 20001 bytes
    // against 20000 are one too many.
    for (const Case& c : {Case{"KiB: a last KiB partly filled", 2047, 1, true, 3},
                          Case{"KiB: up to the last byte the count allows", 3071, 2, true, 3},
                          Case{"KiB: one byte more than the count allows", 3072, 2, true, 1},
                          Case{"bytes: the exact size", 20000, 20000, false, 3},
                          Case{"bytes: a piece ending past the size", 20001, 20000, false, 1}}) {
        SCOPED_TRACE(c.what);
        m_server.Stop();
        ASSERT_TRUE(m_server.Start());
        // The server has been started anew, so the manager is told its port again.
        streamora::CMediaManager::GetInstance()->SetDirSvr("127.0.0.1", m_server.Port());
        AddFile(c.serverBytes);
        CRecordServer::Script script;
        // With pieces of 500 bytes an oversized file fails at its last piece: 3072 bytes are six
        // pieces up to 3000 and one of 72 that ends past 3071.
        script.chunkBytes = 500;
        m_server.SetScript(script);
        const auto ini = m_dir / "streamora.ini";
        testsupport::WriteFile(ini, c.kib ? "[CONFIG]\r\nRecSearchMBSize=1\r\n" : "[CONFIG]\r\n");
        streamora::SetModuleIniPathOverride(ini.string());
        const auto path = m_dir / "bounded.mdvx";
        // A file left by the case before would be taken as a partial download and resumed.
        std::filesystem::remove(path);
        CTransLog log;
        DownFileHandle down{Open(&log)};
        const SearchFileRecord record = MakeRecord(c.recordSize);
        const int started = STREAMORA_DFStartDownFile(down.h, &record, path.c_str());
        // Comes before the ASSERT, which would return and leave this case's ini path in force for
        // later tests. The KiB cases rely on the setting having been read during the start.
        streamora::SetModuleIniPathOverride("");
        ASSERT_EQ(started, 0);
        int code = 0;
        // Waits for either ending, so that the wrong one shows at once and not after the full time
        // limit.
        ASSERT_TRUE(WaitFor([&] { return log.WaitMessage(3, nullptr, 0ms) || log.WaitMessage(1, &code, 0ms); }));
        EXPECT_TRUE(log.WaitMessage(c.endMessage, nullptr, 0ms));
        EXPECT_EQ(STREAMORA_DFStopDownFile(down.h), 0);
        if (c.endMessage == 3) {
            EXPECT_TRUE(
                testsupport::BytesEqual(CRecordServer::Content(kRecordName, 0, c.serverBytes), ReadBytes(path)));
        } else {
            EXPECT_EQ(code, 102);
            // The pieces stored before the refused one stay in the file, but nothing past the
            // bound was written.
            EXPECT_LE(std::filesystem::file_size(path), c.kib ? c.recordSize * 1024u + 1023u : c.recordSize);
        }
    }
}

TEST_F(DownloadTest, WriteErrorAndBadFiles) {
    AddFile(100000);
    CTransLog log;
    DownFileHandle down{Open(&log)};
    const SearchFileRecord record = MakeRecord(100000);
    // Every write to this device fails for lack of space.
    ASSERT_EQ(STREAMORA_DFStartDownFile(down.h, &record, "/dev/full"), 0);
    int code = 0;
    ASSERT_TRUE(log.WaitMessage(1, &code));
    EXPECT_EQ(code, 102);
    EXPECT_EQ(STREAMORA_DFStopDownFile(down.h), 0);
    // A device has a size of 0, just like the empty files that a stop deletes, so the size alone
    // must not decide the deletion.
    struct stat st {};
    EXPECT_EQ(::stat("/dev/full", &st), 0) << "a device is never deleted";

    // Parent folders are not created. The start itself returns 1 here, unlike the write error
    // above, which came as a message after a successful start.
    EXPECT_EQ(STREAMORA_DFStartDownFile(down.h, &record, (m_dir / "no/such/folder/x").c_str()), 1);
    EXPECT_EQ(STREAMORA_DFStartDownFile(down.h, nullptr, (m_dir / "x").c_str()), 1);
    EXPECT_EQ(STREAMORA_DFStopDownFile(nullptr), 1);
    EXPECT_EQ(STREAMORA_DFOpenDownFile(nullptr, 0), 1);
}

}  // namespace
}  // namespace recordtest
