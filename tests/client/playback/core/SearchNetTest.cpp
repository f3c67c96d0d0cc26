/*
 * Runs searches and downloads through the real network library against servers on the local host.
 * A CSearch posts found files and a final state to a CMessageLog window, a record from that log is
 * handed to a CDownFile, and the saved file is compared with what the server holds. Results arrive
 * through the event loop, so the tests wait with PumpUntil and stop or destroy the search before
 * using its records. The fixture uses a bare record server, while the demo tests go through the
 * simulator's user server.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QImage>

#include <cstring>
#include <functional>

#include "PlaybackTestSupport.h"
#include "PlatSim.h"
#include "RecordServer.h"
#include "TempDir.h"
#include "playback/logic/RecordFileRules.h"
#include "playback/core/DownFile.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/Search.h"
#include "playback/core/SearchFileFields.h"

namespace playbacktest {
namespace {

using platsim::CRecordServer;

// Runs the event loop until the condition holds; false after a generous limit (a hung exchange, not a
// measured time).

class SearchNetTest : public ::testing::Test {
protected:
    // The server starts first because the library is then pointed at the port it listens on.
    void SetUp() override {
        ASSERT_TRUE(m_server.Start());
        STREAMORA_SetDirSvr("127.0.0.1", m_server.Port());
        STREAMORA_SetSession("0123456789abcdef0123456789abcdefXYZ");
        for (int i = 0; i < 3; ++i) {
            CRecordServer::File file;
            file.devIdno = "DEV07";
            file.name = "/rec/DEV07/ch" + std::to_string(i) + "-20160507.mdvx";
            file.year = 2016;
            file.month = 5;
            file.day = 7;
            // File i begins at hour i + 1 and lasts half an hour. The last one, i = 2, runs from
            // 10800 to 12600 s, has 202000 bytes and is the only one with record type 1; the tests
            // below rely on these values.
            file.begSeconds = 3600 * (i + 1);
            file.endSeconds = 3600 * (i + 1) + 1800;
            file.sizeBytes = 200000 + 1000 * i;
            file.value296 = static_cast<uint32_t>(i);  // channel
            file.value304 = i == 2 ? 1 : 0;            // record type
            m_server.AddFile(file);
        }
    }
    // The framework calls this even when an assertion ended the test early, so the server does not
    // outlive its test.
    void TearDown() override { m_server.Stop(); }

    CRecordServer m_server;
};

// Device and server searches find the day's files as posted copies, end with state 3, and a found file
// downloads byte-identical with the server's.
TEST_F(SearchNetTest, SearchThenDownloadByteIdentical) {
    for (int location : {kLocationDevice, kLocationStorage}) {
        // A new log per location keeps the first search's files out of the second count.
        CMessageLog log({WM_SEARCH_END, WM_SEARCH_FILE});
        std::unique_ptr<CSearch> search(CSearch::Create(location, kFileTypeRecording));
        search->SetNotify(log.Hwnd(), WM_SEARCH_END, WM_SEARCH_FILE);
        ASSERT_EQ(search->Start("DEV07", -1, -1, 2016, 5, 7, 0, 86399, 0), 0) << location;
        // This reference stays bound to the log's list, so the condition below sees messages that
        // arrive during PumpUntil.
        const auto& posted = log.Pump();
        ASSERT_TRUE(PumpUntil([&] {
            for (const Posted& p : posted)
                if (p.message == WM_SEARCH_END) return true;
            return false;
        })) << location;
        // With the search stopped, the list of files no longer grows, and the reference taken into
        // it below stays valid during the download.
        search->Stop();
        // The end message must be the last one: a file posted after it would be lost on a receiver
        // that stops listening at the end.
        EXPECT_EQ(posted.back().message, WM_SEARCH_END);
        EXPECT_EQ(posted.back().wParam, WPARAM{kSearchStateEnd}) << "lParam " << posted.back().lParam;
        ASSERT_EQ(log.Files().size(), 3u) << location;
        // Index 2 is the file added last, so this also checks that files arrive in the server's
        // order.
        const SearchFileRecord& file = log.Files()[2];
        EXPECT_STREQ(file.szFile, "/rec/DEV07/ch2-20160507.mdvx");
        EXPECT_EQ(FileChannel(file), 2);
        EXPECT_EQ(FileRecordType(file), 1);
        EXPECT_EQ(file.nBegSeconds, 3 * 3600);
        // 200000 + 1000 * 2 from the fixture.
        EXPECT_EQ(file.nFileSize, 202000);

        testsupport::TempDir dir;
        const std::filesystem::path path = dir / "down.mdvx";
        CMessageLog downLog({WM_USER + 9});
        CDownFile down(kFileTypeRecording);
        down.SetNotify(downLog.Hwnd(), WM_USER + 9);
        // CDownFile::Start answers 1 for success, whereas CSearch::Start above answers 0.
        ASSERT_EQ(down.Start(&file, QString::fromStdString(path.string())), 1);
        const auto& messages = downLog.Pump();
        ASSERT_TRUE(PumpUntil([&] {
            // A wParam of 3 is the good end and 1 the other end. Waiting for either lets a failed
            // download show up at once instead of after the full time limit.
            for (const Posted& p : messages)
                if (p.wParam == 3 || p.wParam == 1) return true;
            return false;
        }));
        EXPECT_EQ(down.Stop(), 1);
        EXPECT_EQ(messages.back().wParam, 3u) << "param " << messages.back().lParam;
        const std::vector<uint8_t> expected = CRecordServer::Content(file.szFile, 0, 202000);
        const std::string got = testsupport::ReadFile(path);
        // Sizes are compared first, so memcmp cannot read past the shorter buffer.
        EXPECT_TRUE(got.size() == expected.size() && std::memcmp(got.data(), expected.data(), got.size()) == 0);
    }
}

// The demo's record service is reached the way the program reaches it, through the user server: a device
// search for today finds every channel's files, and the alarm file downloads byte-identical.
TEST(DemoRecordServiceTest, SearchAndDownloadThroughTheUserServer) {
    platsim::CPlatSim sim;
    platsim::CPlatSim::Options options;
    options.recordService = true;
    ASSERT_TRUE(sim.Start(options));
    // The port is asked for after the simulator has started, and it is the user server's port, not
    // that of the record service.
    STREAMORA_SetDirSvr("127.0.0.1", sim.Directory().UserPort());
    const platsim::Device& device = sim.Fleet().vehicles.at(0).devices.at(0);
    const QDate today = QDate::currentDate();

    CMessageLog log({WM_SEARCH_END, WM_SEARCH_FILE});
    std::unique_ptr<CSearch> search(CSearch::Create(kLocationDownload, kFileTypeRecording));
    search->SetNotify(log.Hwnd(), WM_SEARCH_END, WM_SEARCH_FILE);
    ASSERT_EQ(search->Start(QString::fromStdString(device.idno), -1, -1, today.year(), today.month(), today.day(), 0,
                            86399, 0),
              0);
    const auto& posted = log.Pump();
    // The emptiness test must come first, since back() on an empty list is undefined.
    ASSERT_TRUE(PumpUntil([&] { return !posted.empty() && posted.back().message == WM_SEARCH_END; }));
    // Destroying the search ends it, so nothing more is added to the log that the alarm pointer
    // will refer into.
    search.reset();
    EXPECT_EQ(posted.back().wParam, WPARAM{kSearchStateEnd}) << "lParam " << posted.back().lParam;
    // The demo holds four files for each channel of the device.
    ASSERT_EQ(log.Files().size(), 4 * device.channels.size());
    const SearchFileRecord* alarm = nullptr;
    // The alarm file is recognised by record type 1 on channel 1. The pointer refers into the
    // log's own list, so the log has to outlive the download.
    for (const SearchFileRecord& file : log.Files())
        if (FileRecordType(file) == 1 && FileChannel(file) == 1) alarm = &file;
    ASSERT_NE(alarm, nullptr);

    testsupport::TempDir dir;
    const std::filesystem::path path = dir / "alarm.mdvx";
    CMessageLog downLog({WM_USER + 9});
    CDownFile down(kFileTypeRecording);
    down.SetNotify(downLog.Hwnd(), WM_USER + 9);
    ASSERT_EQ(down.Start(alarm, QString::fromStdString(path.string())), 1);
    const auto& messages = downLog.Pump();
    ASSERT_TRUE(
        PumpUntil([&] { return !messages.empty() && (messages.back().wParam == 3 || messages.back().wParam == 1); }));
    down.Stop();
    EXPECT_EQ(messages.back().wParam, 3u) << "param " << messages.back().lParam;
    // The expected length comes from the size the search listed, so a wrong listed size fails here
    // as well.
    const std::vector<uint8_t> expected =
        CRecordServer::Content(alarm->szFile, 0, static_cast<size_t>(alarm->nFileSize));
    const std::string got = testsupport::ReadFile(path);
    EXPECT_TRUE(got.size() == expected.size() && std::memcmp(got.data(), expected.data(), got.size()) == 0);
    sim.Stop();
}

// The demo's record service answers the file type and channel the program asks for, and the files of its
// recorders are read as the results pane reads them: pictures open as pictures, a log is found on the device,
// a sub-type 6 recorder names its channels in the file name (channel 98), a sub-type 14 recorder's channel
// field is a mask.
TEST(DemoRecordServiceTest, PicturesLogsAndMultiChannelFilesAsTheProgramAsks) {
    // The showcase fleet supplies the named vehicles that this test looks up.
    platsim::CPlatSim sim(platsim::CFleet::Showcase());
    platsim::CPlatSim::Options options;
    options.recordService = true;
    ASSERT_TRUE(sim.Start(options));
    STREAMORA_SetDirSvr("127.0.0.1", sim.Directory().UserPort());
    // Gives the id of the vehicle's first device, or an empty string when no vehicle has that
    // name.
    auto idnoOf = [&](const std::string& vehicle) {
        for (const platsim::Vehicle& v : sim.Fleet().vehicles)
            if (v.idno == vehicle) return QString::fromStdString(v.devices.front().idno);
        return QString();
    };
    const QDate today = QDate::currentDate();
    // Runs one whole search for today and returns a copy of the files, because the log that owns
    // them ends with the lambda. It uses EXPECT throughout, since the fatal ASSERT forms cannot be
    // used in a function that returns a value.
    auto search = [&](const std::string& vehicle, int location, int fileType, int channel) {
        CMessageLog log({WM_SEARCH_END, WM_SEARCH_FILE});
        std::unique_ptr<CSearch> s(CSearch::Create(location, fileType));
        s->SetNotify(log.Hwnd(), WM_SEARCH_END, WM_SEARCH_FILE);
        EXPECT_EQ(s->Start(idnoOf(vehicle), channel, -1, today.year(), today.month(), today.day(), 0, 86399, 0), 0);
        const auto& posted = log.Pump();
        EXPECT_TRUE(PumpUntil([&] { return !posted.empty() && posted.back().message == WM_SEARCH_END; }));
        s.reset();
        EXPECT_EQ(posted.back().wParam, WPARAM{kSearchStateEnd}) << "lParam " << posted.back().lParam;
        return log.Files();
    };
    // Turns each file into its list of channels; the rule decides whether these are read from the
    // name or from the channel field.
    auto channels = [](const std::vector<SearchFileRecord>& files, ChannelRule rule) {
        std::vector<std::vector<int>> lists;
        for (const SearchFileRecord& file : files) lists.push_back(FileChannels(file, rule));
        return lists;
    };
    using Lists = std::vector<std::vector<int>>;

    // Asking for channel 1 must leave out the other channels' pictures: two come back, against
    // eight for the whole vehicle further down.
    const auto pictures = search("Bus 102", kLocationDevice, kFileTypePicture, 1);
    ASSERT_EQ(pictures.size(), 2u);
    for (const SearchFileRecord& file : pictures) {
        EXPECT_TRUE(QString(file.szFile).endsWith(QStringLiteral(".jpg"))) << file.szFile;
        EXPECT_EQ(FileChannel(file), 1);
    }
    EXPECT_EQ(FileRecordType(pictures[1]), 1) << "the second picture came with an alarm";
    // The picture downloads as a JPEG of its listed size.
    testsupport::TempDir dir;
    const std::filesystem::path path = dir / "picture.jpg";
    CMessageLog downLog({WM_USER + 9});
    CDownFile down(kFileTypePicture);
    down.SetNotify(downLog.Hwnd(), WM_USER + 9);
    ASSERT_EQ(down.Start(&pictures[0], QString::fromStdString(path.string())), 1);
    const auto& messages = downLog.Pump();
    ASSERT_TRUE(
        PumpUntil([&] { return !messages.empty() && (messages.back().wParam == 3 || messages.back().wParam == 1); }));
    down.Stop();
    EXPECT_EQ(messages.back().wParam, 3u) << "param " << messages.back().lParam;
    // Loading the file proves that it decodes as an image, and the size on disk below proves that
    // it arrived complete.
    const QImage picture(QString::fromStdString(path.string()));
    EXPECT_EQ(picture.size(), QSize(320, 240));
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<uintmax_t>(pictures[0].nFileSize));

    // Channel -1 asks for no particular channel.
    const auto logs = search("Bus 102", kLocationDevice, kFileTypeLog, -1);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(QString(logs[0].szFile).endsWith(QStringLiteral(".log"))) << logs[0].szFile;
    EXPECT_TRUE(search("Bus 102", kLocationStorage, kFileTypePicture, -1).size() == 8u) << "two per channel";

    const auto sub6 = search("Coach 61", kLocationDevice, kFileTypeRecording, -1);
    ASSERT_EQ(sub6.size(), 4u);
    // The channel field holds 98 in these files and so cannot tell which channels are inside; the
    // lists below come from the file names.
    for (const SearchFileRecord& file : sub6) EXPECT_EQ(FileChannel(file), 98) << file.szFile;
    EXPECT_EQ(channels(sub6, ChannelRule::kNamedInFile), (Lists{{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1}, {0, 1, 2, 3}}));
    EXPECT_EQ(sub6[0].nYear, today.year()) << "the date in the name";

    // Channel 2 is asked for, and each returned list contains 2, including the third file with
    // only 0 and 2. A plain comparison of the field with 2 would miss such files.
    const auto sub14 = search("Van 32", kLocationDownload, kFileTypeRecording, 2);
    EXPECT_EQ(channels(sub14, ChannelRule::kBitMask), (Lists{{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 2}, {0, 1, 2, 3}}));
    sim.Stop();
}

}  // namespace
}  // namespace playbacktest
