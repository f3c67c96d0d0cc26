/*
 * Plays and downloads a recording through the playback exports, with a simulated record server at
 * the other end. The fixture builds the recording from a test video, gives it to the server and
 * keeps the frames in m_frames as the expected result. A test opens a channel, starts it and waits
 * until CCodes, filled by the channel's callback, holds the code it needs. It then checks the
 * requests the server logged, the channel's frame buffer or the written record file. A CCodes
 * object has to outlive the channel that reports to it, so the channels are closed before the
 * tests end.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "HexDump.h"
#include "InheritedFiles.h"
#include "MediaHandle.h"
#include "MediaTestTiming.h"
#include "MediaTiming.h"
#include "Playback.h"
#include "RecordFile.h"
#include "RecordTestSupport.h"
#include "TempDir.h"
#include "netcommon/Wire.h"
#include "reelvora/reelvora.h"

namespace recordtest {
namespace {

using netcommon::ReadU16;
using netcommon::ReadU32;
using platsim::CRecordServer;

constexpr int kKey = kFrameTypeKey;

// What a playback channel's message callback saw.
class CCodes {
public:
    // Static, because the export takes a plain function and a user pointer, which here is the
    // CCodes object. The lock allows the library to report while the test reads the list.
    static void OnMessage(int nCode, void* pUser) {
        auto* pThis = static_cast<CCodes*>(pUser);
        std::lock_guard<std::mutex> lock(pThis->m_lock);
        pThis->m_codes.push_back(nCode);
    }
    // Returns a copy, so the caller can search it and keep iterators into it while further codes
    // come in.
    std::vector<int> Codes() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_codes;
    }
    // Looks through the whole list at each poll, so a code that came before the call counts as
    // well. The result is false when the time limit passes without it.
    bool Wait(int nCode) const {
        return WaitFor([&] {
            const auto codes = Codes();
            return std::find(codes.begin(), codes.end(), nCode) != codes.end();
        });
    }

private:
    mutable std::mutex m_lock;
    std::vector<int> m_codes;
};

// The values 1 and 9 come back at body offsets 36 and 40 of the request; the record runs from
// second 3600 to 7200.
SearchFileRecord MakePlaybackRecord() {
    SearchFileRecord record = FoundRecord(kRecordName, 7200);
    record.nLocation = 1;
    record.nServerId = 9;
    return record;
}

class PlaybackTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        streamora::SetMediaTiming(streamtest::ScaledPeriodsFullWaits(kTimeScale));
        ASSERT_EQ(STREAMORA_Initialize(0), 0);
        STREAMORA_SetDirSvr("127.0.0.1", m_server.Port());
        STREAMORA_SetSession(kSession);
        const char* data = std::getenv("ORVANE_TEST_DATA");
        // An ASSERT in SetUp keeps the test body from running, and a path must not be built from a
        // null pointer.
        ASSERT_NE(data, nullptr);
        const std::string text = testsupport::ReadFile(std::filesystem::path(data) / "video/quadrants_cif.h264");
        m_frames = CRecordServer::MakeRecording(std::vector<uint8_t>(text.begin(), text.end()), 4, kRecordBaseUs,
                                                kRecordFrameUs);
        // The seek test goes to 8 s. With 100 frames for 4 s that is frame 200, so the recording
        // has to be longer than that.
        ASSERT_GT(m_frames.size(), 200u);
        m_server.SetRecording(kRecordName, kRecordBaseUs, m_frames);
    }
    void TearDown() override {
        // The library stops first, while the timing it ran with is still set and before the base
        // fixture is torn down.
        STREAMORA_UnInitialize();
        streamora::ResetMediaTiming();
        RecordTest::TearDown();
    }
    STREAMORA_HANDLE Open(CCodes* codes) {
        STREAMORA_HANDLE h = nullptr;
        EXPECT_EQ(STREAMORA_PBOpenPlayBack(&h), 0);
        STREAMORA_PBSetPlayMsgCallBack(h, codes, &CCodes::OnMessage);
        return h;
    }
    // Downloads the recording of MakePlaybackRecord through a playback channel until the server's end; the channel is
    // left open.
    STREAMORA_HANDLE DownloadToEnd(CCodes* codes, const std::filesystem::path& path, int nAppend) {
        STREAMORA_HANDLE h = Open(codes);
        const SearchFileRecord record = MakePlaybackRecord();
        EXPECT_EQ(STREAMORA_PBStartDown(h, &record, 0, 0, 0, 0, path.c_str(), nAppend), 0);
        // An EXPECT and not an ASSERT, which cannot be used in a function that returns a value.
        // The caller gets the handle even after a failure and can still close it.
        EXPECT_TRUE(codes->Wait(STREAMORA_REAL_MSG_FINISHED));
        return h;
    }
    std::vector<CRecordServer::PlayFrame> m_frames;
    testsupport::TempDir m_dir;
};

TEST_F(PlaybackTest, RequestRecordPositionAndPlayedOut) {
    CCodes codes;
    STREAMORA_HANDLE h = Open(&codes);
    const SearchFileRecord record = MakePlaybackRecord();
    // The numbers 11, 3600500 and 22 differ so that each can be told apart in the request. No
    // window is given, and the recording still plays out.
    ASSERT_EQ(STREAMORA_PBStartPlayback(h, &record, 11, 3600500, 22, 0, nullptr, 0), 0);
    EXPECT_EQ(STREAMORA_PBStartPlayback(h, &record, 11, 3600500, 22, 0, nullptr, 0), 1) << "running";
    ASSERT_TRUE(codes.Wait(STREAMORA_MSG_PLAY_DRAINED));
    // One copy serves both searches, so the two positions can be compared. If the end frame was
    // not reported, its search gives the end of the list and the order check below fails.
    const auto codeList = codes.Codes();
    const auto finished = std::find(codeList.begin(), codeList.end(), STREAMORA_REAL_MSG_FINISHED);
    const auto drained = std::find(codeList.begin(), codeList.end(), STREAMORA_MSG_PLAY_DRAINED);
    EXPECT_EQ(codeList.front(), STREAMORA_MSG_CONNECTED);
    EXPECT_LT(finished, drained) << "the end frame comes first";

    std::vector<uint8_t> udp, tcp;
    // Takes the first address request and the first TCP request; later ones are passed over.
    for (const auto& r : m_server.Requests()) {
        if (r.udp && r.subType == 1 && udp.empty()) udp = r.bytes;
        if (!r.udp && tcp.empty()) tcp = r.bytes;
    }
    ASSERT_EQ(udp.size(), 456u);
    ASSERT_EQ(tcp.size(), 48u + 364u);
    EXPECT_EQ(ReadU32(&udp[48]), 2u) << "file kind";
    // Both requests carry the same 332 bytes. In the UDP one they start 4 bytes later, behind the
    // file kind.
    EXPECT_TRUE(testsupport::BytesEqual(std::span(tcp).subspan(48, 332), std::span(udp).subspan(52, 332)));
    const uint8_t* body = &tcp[48];
    EXPECT_EQ(ReadU32(body), 5u);
    EXPECT_STREQ(reinterpret_cast<const char*>(body + 4), "DEV01");
    EXPECT_EQ(ReadU32(body + 36), 1u);
    EXPECT_EQ(ReadU32(body + 40), 9u);
    EXPECT_EQ(ReadU32(body + 48), 11u);
    EXPECT_EQ(ReadU32(body + 52), 500u) << "3 600 500 ms in a file from 3600 s";
    EXPECT_EQ(ReadU32(body + 56), 22u);
    EXPECT_STREQ(reinterpret_cast<const char*>(body + 64), kRecordName);
    // One byte holds the year as its distance from 2000.
    EXPECT_EQ(body[324], 14) << "2014";
    EXPECT_EQ(body[325], 4);
    EXPECT_EQ(body[326], 18);
    EXPECT_EQ(ReadU32(body + 328), 3600u);
    int code = 0;
    EXPECT_EQ(STREAMORA_PBGetPlayMsg(h, &code), 0);
    EXPECT_EQ(STREAMORA_PBStopPlayback(h), 0);
    EXPECT_EQ(STREAMORA_PBStopPlayback(h), 1) << "not started";
    EXPECT_EQ(STREAMORA_PBClosePlayback(h), 0);
}

// A program the client starts while a record plays (a folder or a document opened) inherits no play buffer: it would
// keep the temporary file on the disk for as long as it runs.
TEST_F(PlaybackTest, AStartedProgramInheritsNoPlayBuffer) {
    CCodes codes;
    STREAMORA_HANDLE h = Open(&codes);
    const SearchFileRecord record = MakePlaybackRecord();
    ASSERT_EQ(STREAMORA_PBStartPlayback(h, &record, 0, 0, 0, 0, nullptr, 0), 0);
    std::string buffer;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor may be closed between the listing and this read. The error code turns that
        // into an empty target, where the other overload would throw.
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        if (target.find("/orvplay") != std::string::npos) buffer = target;
    }
    ASSERT_FALSE(buffer.empty()) << "the playback holds no buffer";
    const std::string inherited = testsupport::InheritedFiles();
    // Shows that the listing has content; an empty one would pass the next check without proving
    // anything.
    EXPECT_NE(inherited.find(" -> "), std::string::npos) << "the listing did not run: " << inherited;
    EXPECT_EQ(inherited.find(buffer), std::string::npos) << inherited;
    EXPECT_EQ(STREAMORA_PBStopPlayback(h), 0);
    EXPECT_EQ(STREAMORA_PBClosePlayback(h), 0);
}

TEST_F(PlaybackTest, SeekInsideTheBufferIsLocalBeyondAsksTheServer) {
    CRecordServer::Script script;
    script.playHoldAfter = 100;  // 4 s of the 12 s recording, then nothing until a seek
    m_server.SetScript(script);
    CCodes codes;
    STREAMORA_HANDLE h = Open(&codes);
    const SearchFileRecord record = MakePlaybackRecord();
    // Before a start there is no position to seek in, and the call returns 1.
    EXPECT_EQ(STREAMORA_PBSetPlayTime(h, 1000), 1) << "nothing known yet";
    ASSERT_EQ(STREAMORA_PBStartPlayback(h, &record, 0, 0, 0, 0, nullptr, 0), 0);
    // Reaches the channel object behind the handle, because the exports do not show the buffer or
    // whether a seek is pending.
    auto* pPlay = dynamic_cast<streamora::CPlayback*>(streamora::HandleFromValue(h));
    ASSERT_NE(pPlay, nullptr);
    // At 25 frames a second 90 frames are 3.6 s, so the seek to 1000 ms falls inside the buffer,
    // while 8000 ms lies past the 4 s the server sends.
    ASSERT_TRUE(WaitFor([&] { return pPlay->Buffer().Count() >= 90; }));

    EXPECT_EQ(STREAMORA_PBSetPlayTime(h, 1000), 0);
    EXPECT_FALSE(pPlay->IsSeeking()) << "inside the buffer";
    EXPECT_EQ(STREAMORA_PBSetPlayTime(h, 8000), 0);
    int ms = 0;
    EXPECT_EQ(STREAMORA_PBGetPlayTime(h, &ms), 0);
    EXPECT_EQ(ms, 8000) << "the position while seeking";
    ASSERT_TRUE(WaitFor([&] { return !m_server.Controls().empty(); }));
    // Had the seek to 1000 ms been sent too, it would stand first here.
    EXPECT_EQ(m_server.Controls().front(), std::make_pair(2u, 8000u)) << "only the seek beyond was sent";
    const uint64_t target = kRecordBaseUs + 8000ull * 1000;
    // The seek is over once new frames are in the buffer; before that the position is the target
    // and not a played frame.
    ASSERT_TRUE(WaitFor([&] { return pPlay->Buffer().Count() > 0 && !pPlay->IsSeeking(); }));
    const auto entries = pPlay->Buffer().Entries();
    EXPECT_GE(entries.front().stamp, target) << "older frames are dropped";
    // Decoding can only begin at a key frame, so the buffer has to start with one after the jump.
    EXPECT_EQ(entries.front().frameType, kKey);

    EXPECT_EQ(STREAMORA_PBSetPlayIFrame(h, 1), 0);
    ASSERT_TRUE(WaitFor([&] { return m_server.Controls().size() >= 2; }));
    EXPECT_EQ(m_server.Controls()[1], std::make_pair(1u, 1u));
    EXPECT_EQ(STREAMORA_PBClosePlayback(h), 0);
}

TEST_F(PlaybackTest, PlaybackDownloadWritesTheRecordFile) {
    CCodes codes;
    const auto path = m_dir / "pb.rec";
    STREAMORA_HANDLE h = DownloadToEnd(&codes, path, 0);
    // The end frame is told a moment before the channel counts the server as finished (so that the end comes
    // before the played-out message): the whole time follows.
    int ms = 0;
    // The full time is the span of the record, 7200 - 3600 seconds, although the frames served
    // last only 12 s.
    EXPECT_TRUE(WaitFor([&] { return STREAMORA_PBGetDownTime(h, &ms) == 0 && ms == 3600 * 1000; })) << ms;
    EXPECT_EQ(STREAMORA_PBClosePlayback(h), 0) << "closing a download keeps its file";
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string text = testsupport::ReadFile(path);
    const std::vector<uint8_t> file(text.begin(), text.end());
    // The file is a head of 512 bytes, then for each frame 32 bytes and its data.
    size_t expectedSize = 512;
    for (const auto& frame : m_frames) expectedSize += 32 + frame.data.size();
    ASSERT_EQ(file.size(), expectedSize);
    EXPECT_EQ(ReadU32(&file[0]), 0x12345678u);
    EXPECT_EQ(ReadU32(&file[4]), 8u);
    // The year is kept in one byte: 2014 is 0x7DE, of which 0xDE remains. The times 1:00:00 and
    // 2:00:00 are the record's seconds 3600 and 7200.
    const uint8_t dates[12] = {0xDE, 4, 18, 1, 0, 0, 0xDE, 4, 18, 2, 0, 0};
    EXPECT_TRUE(testsupport::BytesEqual(dates, std::span(file).subspan(37, 12)));
    for (size_t offset : {49, 50, 51, 53, 56}) EXPECT_EQ(file[offset], 1) << offset;
    EXPECT_EQ(ReadU16(&file[54]), 1);
    EXPECT_EQ(ReadU32(&file[60]), 1u);
    EXPECT_EQ(ReadU32(&file[64]), 1u);
    const uint32_t info[5] = {0x100, 0x104, 0x101, 0x102, 0x103};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadU32(&file[180 + 4 * i]), info[i]) << i;
    EXPECT_TRUE(std::all_of(file.begin() + 456, file.begin() + 512, [](uint8_t b) { return b == 0; }));
    // The first frame, repackaged: type, length, stamp at 16.
    EXPECT_EQ(ReadU32(&file[512]), static_cast<uint32_t>(kKey));
    EXPECT_EQ(ReadU32(&file[516]), m_frames[0].data.size());
    // Compares the low 32 bits of the stamp; the test that reads the frames back checks both
    // halves.
    EXPECT_EQ(ReadU32(&file[528]), static_cast<uint32_t>(kRecordBaseUs));
    EXPECT_EQ(std::memcmp(&file[544], m_frames[0].data.data(), m_frames[0].data.size()), 0);

    // An existing file of at least 512 bytes, opened to append, keeps its head.
    std::string existing(1000, '\x5A');
    testsupport::WriteFile(m_dir / "old.rec", existing);
    CCodes codes2;
    STREAMORA_HANDLE h2 = DownloadToEnd(&codes2, m_dir / "old.rec", 1);
    EXPECT_EQ(STREAMORA_PBStopDown(h2), 0);
    EXPECT_EQ(STREAMORA_PBClosePlayback(h2), 0);
    const std::string old = testsupport::ReadFile(m_dir / "old.rec");
    // Appending adds the frames but no second head: 1000 bytes that were there, plus the expected
    // size less 512.
    ASSERT_EQ(old.size(), expectedSize - 512 + 1000);
    EXPECT_EQ(old.substr(0, 180), existing.substr(0, 180));
    // Bytes 180 to 199 are left out of the comparison: the five words checked in the new file
    // above lie there, 5 times 4 bytes from 180.
    EXPECT_EQ(old.substr(200, 800), existing.substr(200, 800));
}

// A frame whose length field claims more than the frame carries is stored with the length of what was written:
// read back with the back-end's record-file reader, every frame of the recording is there, whole and in order.
TEST_F(PlaybackTest, DownloadedFramesReadBackWholeAfterAnOverstatedLength) {
    CRecordServer::Script script;
    script.playOverstated = 5;
    m_server.SetScript(script);
    CCodes codes;
    const auto path = m_dir / "overstated.rec";
    STREAMORA_HANDLE h = DownloadToEnd(&codes, path, 0);
    // The channel is stopped and closed before the reader opens the file, so nothing is still
    // being written.
    EXPECT_EQ(STREAMORA_PBStopDown(h), 0);
    EXPECT_EQ(STREAMORA_PBClosePlayback(h), 0);

    reelvora::CRecordReader reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    // The frames lie back to back, so a stored length larger than the data would lead the reader
    // past the start of the next frame. Equal counts, and then equal contents, rule that out.
    ASSERT_EQ(reader.Index().size(), m_frames.size());
    std::vector<uint8_t> data;
    for (size_t i = 0; i < m_frames.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& entry = reader.Index()[i];
        EXPECT_EQ(entry.head.type, m_frames[i].type == kKey ? kReelvoraFrameVideoKey : kReelvoraFrameVideo);
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined.
        EXPECT_EQ(static_cast<uint64_t>(entry.head.stampHigh) << 32 | entry.head.stampLow, m_frames[i].stamp);
        ASSERT_TRUE(reader.ReadFrame(i, data));
        EXPECT_EQ(data, m_frames[i].data);
    }
}

}  // namespace
}  // namespace recordtest
