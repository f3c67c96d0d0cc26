// The results pane and its time line on the offscreen platform: the file list's order and feeding of the time
// line, play requests and span choices, the local-file rules, the context menus, and the download list over
// a fake of the media library's file download (messages delivered as the library's thread would).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <cstring>
#include <map>

#include "PlaybackTestSupport.h"
#include "ShellTestSupport.h"
#include "common/External.h"
#include "controls/DragListCtrl.h"
#include "foundation/ConfigLumivoINI.h"
#include "framix/framix.h"
#include "model/VMgrDevice.h"
#include "platform/Profile.h"
#include "platform/WindowHooks.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/core/DownFile.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/SearchFileFields.h"
#include "playback/logic/RecordPlayer.h"
#include "playback/ui/DlgRecSearchInfo.h"
#include "playback/ui/WndRecordInfo.h"
#include "video/snapshot/FileManager.h"

using namespace shelltest;

namespace {

enum : int32_t { kBusId = 51, kNamedId = 52, kMaskId = 53, kSpanId = 54, kSmoothId = 55 };

// A fleet of four vehicles, each with one device: a plain one with four channels, a sub-type 6 device whose
// files name their channels, a sub-type 14 device with channel masks and a kind-6 device that downloads
// spans.
class FleetScope {
public:
    FleetScope() {
        VehicleMap vehicles;
        const auto add = [&](int32_t id, const std::string& idno, uint8_t kind, uint8_t subType, int channels) {
            DeviceSpec spec;
            spec.id = id;
            spec.idno = idno;
            spec.kind = kind;
            spec.subType = subType;
            spec.channels = "1,2,3,4";
            vehicles[idno] = MakeVehicle(id, idno, channels, {MakeDevice(spec)}, idno + "-bus");
        };
        add(kBusId, "BUS1", 1, 0, 4);
        add(kNamedId, "NAMED", 1, 6, 2);
        add(kMaskId, "MASK", 1, 14, 4);
        add(kSpanId, "SPAN", 6, 0, 4);
        add(kSmoothId, "SMOOTH", 1, 16, 4);
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
        g_VehicleBaseMgr.Merge(vehicles, {});
        DeviceIdMap devices;
        for (const auto& [idno, vehicle] : vehicles) devices[vehicle->GetId()] = vehicle->GetMainDevice();
        g_VMgrDevice.Merge(devices);
    }
    ~FleetScope() {
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
    }
};

FoundFileEntry MakeEntry(const std::string& devIdno, const std::string& path, int begin, int end, int channel = 0,
                         int fileType = kFileTypeRecording, int location = kLocationDevice, int size = 1048576) {
    FoundFileEntry entry;
    SearchFileRecord& file = entry.record;
    std::strncpy(file.szFile, path.c_str(), sizeof file.szFile - 1);
    std::strncpy(file.szDevIdno, devIdno.c_str(), sizeof file.szDevIdno - 1);
    file.nYear = 2016;
    file.nMonth = 5;
    file.nDay = 7;
    file.nBegSeconds = begin;
    file.nEndSeconds = end;
    file.nFileSize = size;
    file.nLocation = location;
    FileChannel(file) = channel;
    entry.fileType = fileType;
    entry.location = location;
    return entry;
}

struct PlayRequest {
    std::string path;
    int channel = 0;
    int beginMs = 0;
    LPARAM endSecond = 0;
};

// The record search module as far as the pane talks to it: logs play requests, stops and pictures.
class Container {
public:
    Container() {
        m_window.resize(1000, 320);
        auto* target = platform::ui::MessageTargetOf(&m_window);
        target->SetHandler(WM_PLAY_RECORD, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            const auto* request = reinterpret_cast<const _tagPlaybackRecInfo*>(wParam);
            plays.push_back({request->pEntry->record.szFile, request->nChannel, request->nBeginMs, lParam});
            return 0;
        });
        target->SetHandler(WM_RECSEARCH_STOPPLAY, [this](WPARAM, LPARAM) -> LRESULT {
            ++stops;
            return 0;
        });
        target->SetHandler(WM_RECSEARCH_PICTURE, [this](WPARAM wParam, LPARAM) -> LRESULT {
            std::unique_ptr<char16_t[]> path(reinterpret_cast<char16_t*>(wParam));
            pictures.push_back(QString::fromUtf16(path.get()));
            return 0;
        });
        pane = new CDlgRecSearchInfo(&m_window);
        pane->setGeometry(0, 0, 1000, 320);
        CDlgRecSearchInfo::Prompts prompts;
        prompts.pickSpan = [this](const SearchFileRecord&, int& begin, int& end) {
            ++spanQuestions;
            if (!span) return false;
            begin = span->first;
            end = span->second;
            return true;
        };
        prompts.ask = [this](UINT textId, MsgTipType) {
            questions.push_back(textId);
            return answer;
        };
        prompts.popup = [this](const QString& body, const QString& title) { popups.emplace_back(title, body); };
        prompts.showPicture = [this](const QString& path) { shownPictures.push_back(path); };
        prompts.pickFolder = [this](const QString&, const QString&) { return folder; };
        prompts.systemEvent = [this](int type, const QString& text) { events.emplace_back(type, text); };
        pane->SetPrompts(prompts);
        m_window.show();
    }

    void Add(const FoundFileEntry& entry) { pane->AddFoundFile(std::make_unique<FoundFileEntry>(entry)); }
    std::vector<int> FileBegins() const {
        std::vector<int> begins;
        for (int row = 0; row < pane->GetFileCount(); ++row) begins.push_back(pane->FileEntry(row)->record.nBegSeconds);
        return begins;
    }

    CDlgRecSearchInfo* pane = nullptr;
    std::vector<PlayRequest> plays;
    int stops = 0;
    std::vector<QString> pictures;
    int spanQuestions = 0;
    std::optional<std::pair<int, int>> span;
    std::vector<UINT> questions;
    int answer = IDOK;
    std::vector<std::pair<QString, QString>> popups;  // (title, body)
    std::vector<QString> shownPictures;
    QString folder;
    std::vector<std::pair<int, QString>> events;

private:
    QWidget m_window;
};

// The media library's file download, faked: starts are recorded, each writes a partial file, and the test
// delivers the library's messages through the callback the download registered.
struct FakeDownloads {
    static FakeDownloads& Get() {
        static FakeDownloads fake;
        return fake;
    }
    std::vector<std::string> started;
    int stops = 0;
    int startResult = 0;
    TransMsgCallback callback = nullptr;
    void* user = nullptr;

    static DownFileCalls Calls() {
        DownFileCalls calls;
        calls.open = [](STREAMORA_HANDLE* handle, int) {
            static int token;
            *handle = &token;
            return 0;
        };
        calls.setMsgCB = [](STREAMORA_HANDLE, void* user, TransMsgCallback callback) {
            Get().callback = callback;
            Get().user = user;
            return 0;
        };
        calls.start = [](STREAMORA_HANDLE, const SearchFileRecord*, const char* path) {
            Get().started.emplace_back(path);
            QFile partial(QString::fromUtf8(path));
            if (partial.open(QIODevice::WriteOnly)) partial.write("partial");
            return Get().startResult;
        };
        calls.stop = [](STREAMORA_HANDLE) {
            ++Get().stops;
            return 0;
        };
        calls.close = [](STREAMORA_HANDLE) {
            Get().callback = nullptr;  // the library calls nothing after the close
            return 0;
        };
        calls.getFlowRate = [](STREAMORA_HANDLE, int* rate) {
            *rate = 12;
            return 0;
        };
        return calls;
    }
    // A message as the library's thread sends it, then the posted notification delivered.
    void Deliver(int message, int param) {
        ASSERT_NE(callback, nullptr);
        callback(message, param, user);
        QCoreApplication::processEvents();
    }
};

class RecSearchInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        shell::SetExternalRecorder([this](const QString& what) { m_external.push_back(what); });
        FileManagerCalls calls;
        calls.showItems = [this](const QString& uri, std::function<void(bool)> done) {
            m_external.push_back("show " + uri);
            done(true);
        };
        calls.startDetached = [this](const QString& program, const QStringList& arguments) {
            m_external.push_back("start " + program + " " + arguments.join(' '));
            return true;
        };
        m_savedFileManager = GetFileManagerCalls();
        SetFileManagerCalls(calls);
        m_savedDownloads = GetDownFileCalls();
        FakeDownloads::Get() = FakeDownloads{};
        SetDownFileCalls(FakeDownloads::Calls());
    }
    void TearDown() override {
        shell::SetExternalRecorder(nullptr);
        SetFileManagerCalls(m_savedFileManager);
        SetDownFileCalls(m_savedDownloads);
    }

    ScopedConfig m_config;
    FleetScope m_fleet;
    std::vector<QString> m_external;
    FileManagerCalls m_savedFileManager;
    DownFileCalls m_savedDownloads;
};

// Rows keep ascending begin seconds with equal begins in arrival order; recordings become bars in the rows of
// their channels, pictures do not; a new picture search clears both and shows the file list.
TEST_F(RecSearchInfoTest, FilesInOrderAndOnTheTimeLine) {
    Container c;
    EXPECT_EQ(c.pane->GetView(), CDlgRecSearchInfo::kViewTimeLine);
    c.pane->TimeLine()->SetVehicle(kBusId);
    c.Add(MakeEntry("BUS1", "/a.264", 300, 900, 1));
    c.Add(MakeEntry("BUS1", "/b.264", 100, 200, 2));
    c.Add(MakeEntry("BUS1", "/c.264", 300, 600, 3));
    c.Add(MakeEntry("BUS1", "/p.jpg", 50, 50, 0, kFileTypePicture));
    EXPECT_EQ(c.FileBegins(), (std::vector<int>{50, 100, 300, 300}));
    EXPECT_STREQ(c.pane->FileEntry(2)->record.szFile, "/a.264") << "equal begins keep their arrival order";
    EXPECT_EQ(c.pane->FileList()->GetItemText(1, 0), "00:01:40 - 00:03:20");
    EXPECT_EQ(c.pane->FileList()->GetItemText(0, 0), "00:00:50") << "a picture shows its begin alone";
    EXPECT_EQ(c.pane->FileList()->GetItemText(1, 2), "BUS1-bus");
    const CRecordTimeLine& line = c.pane->TimeLine()->TimeLine();
    EXPECT_EQ(line.Segments(1).size(), 1u);
    EXPECT_EQ(line.Segments(2).size(), 1u);
    EXPECT_EQ(line.Segments(3).size(), 1u);
    EXPECT_TRUE(line.Segments(0).empty()) << "the picture of channel 0 is no bar";

    c.pane->OnSearchStarted(kFileTypeRecording);
    EXPECT_EQ(c.pane->GetFileCount(), 0);
    EXPECT_TRUE(line.Segments(1).empty());
    EXPECT_EQ(c.pane->GetView(), CDlgRecSearchInfo::kViewTimeLine) << "a recording search leaves the view";
    c.pane->OnSearchStarted(kFileTypePicture);
    EXPECT_EQ(c.pane->GetView(), CDlgRecSearchInfo::kViewFiles);

    // A relayed found file is owned by the pane from the message on.
    SendMessage(platform::ui::HwndOf(c.pane), WM_SEARCH_FILE,
                reinterpret_cast<WPARAM>(new FoundFileEntry(MakeEntry("BUS1", "/d.264", 10, 20))), 0);
    EXPECT_EQ(c.pane->GetFileCount(), 1);
}

// The channel rule by device: named in the file (sub-type 6, channel 98), a mask (sub-type 14), the one channel;
// an unknown device holds none.
TEST_F(RecSearchInfoTest, ChannelsOfAFile) {
    Container c;
    struct Case {
        FoundFileEntry entry;
        std::vector<int> channels;
    };
    const Case cases[] = {
        {MakeEntry("NAMED", "/x/H12345678-1234567890030000.mdvx", 0, 10, 98), {0, 1}},
        {MakeEntry("NAMED", "/x/H12345678-12345678900a0000.mdvx", 0, 10, 98), {}},
        {MakeEntry("NAMED", "/x/H12345678-1234567890030000.avi", 0, 10, 98), {}},
        {MakeEntry("NAMED", "/x/a.mdvx", 0, 10, 1), {1}},
        {MakeEntry("MASK", "/x/m.264", 0, 10, 0x5), {0, 2}},
        {MakeEntry("BUS1", "/x/b.264", 0, 10, 3), {3}},
        {MakeEntry("NONE", "/x/b.264", 0, 10, 3), {}},
    };
    for (const Case& k : cases) EXPECT_EQ(c.pane->GetFileChannels(k.entry), k.channels) << k.entry.record.szFile;
    // Every channel of the sub-type 6 vehicle named: the one text for all.
    EXPECT_EQ(c.pane->ChannelText(cases[0].entry), English(27082));
    EXPECT_EQ(c.pane->ChannelText(MakeEntry("NONE", "/b", 0, 1)), "");
}

// An hour plays at once, longer asks a span (cancel plays nothing); the span's end goes with the request and is
// forgotten after it, so a later time-line click plays to the file's end from the clicked second.
TEST_F(RecSearchInfoTest, PlayRequestsAndSpans) {
    Container c;
    c.pane->TimeLine()->SetVehicle(kBusId);
    const FoundFileEntry hour = MakeEntry("BUS1", "/hour.264", 36000, 39600, 1);
    const FoundFileEntry longer = MakeEntry("BUS1", "/long.264", 36000, 39601, 2);
    c.Add(hour);
    c.Add(longer);
    c.pane->PlayEntry(c.pane->FileEntry(0), 1);
    ASSERT_EQ(c.plays.size(), 1u);
    EXPECT_EQ((std::tuple{c.plays[0].path, c.plays[0].channel, c.plays[0].beginMs, c.plays[0].endSecond}),
              (std::tuple{std::string("/hour.264"), 1, 0, LPARAM{0}}));
    EXPECT_EQ(c.spanQuestions, 0);

    c.pane->PlayEntry(c.pane->FileEntry(1), -1);
    EXPECT_EQ(c.spanQuestions, 1);
    EXPECT_EQ(c.plays.size(), 1u) << "cancelled";
    c.span = std::pair{36600, 37000};
    c.pane->PlayEntry(c.pane->FileEntry(1), -1);
    ASSERT_EQ(c.plays.size(), 2u);
    EXPECT_EQ((std::tuple{c.plays[1].channel, c.plays[1].beginMs, c.plays[1].endSecond}),
              (std::tuple{2, 600000, LPARAM{37000}}))
        << "channel -1 is the record's";

    SendMessage(platform::ui::HwndOf(c.pane), WM_TIMELINE_PLAY, 36060, 2);
    ASSERT_EQ(c.plays.size(), 3u);
    EXPECT_EQ((std::tuple{c.plays[2].path, c.plays[2].beginMs, c.plays[2].endSecond}),
              (std::tuple{std::string("/long.264"), 60000, LPARAM{0}}));
    SendMessage(platform::ui::HwndOf(c.pane), WM_TIMELINE_PLAY, 36060, 3);
    EXPECT_EQ(c.plays.size(), 3u) << "no file of channel 3 there";
    EXPECT_EQ(c.spanQuestions, 2) << "the time line asks no span";

    // A picture stops the playback and is fetched to be shown.
    c.Add(MakeEntry("BUS1", "/pic.jpg", 100, 100, 0, kFileTypePicture));
    c.pane->SelectFile(0);
    c.pane->PlayEntry(c.pane->FileEntry(0), 0);
    EXPECT_EQ(c.stops, 1);
    ASSERT_EQ(c.pane->Downloads().Size(), 1u);
    EXPECT_TRUE(c.pane->Downloads().Item(0).showWhenDone);
}

// A time-line double click reaches the pane as a play at that second and row; a tiny window ignores clicks and
// paints without a fault; the cursor at the chart's top border is the time alone.
TEST_F(RecSearchInfoTest, TimeLineWindow) {
    Container c;
    c.pane->ShowView(CDlgRecSearchInfo::kViewTimeLine);
    c.Add(MakeEntry("BUS1", "/noon.264", 43000, 44000, 2));
    CWndRecordInfo* line = c.pane->TimeLine();
    line->setGeometry(0, 0, 1000, 300);
    line->SetVehicle(kBusId);
    EXPECT_EQ(line->TimeLine().GetRows(), 4);
    QTest::mouseDClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(481, 130));
    ASSERT_EQ(c.plays.size(), 1u);
    EXPECT_EQ(c.plays[0].beginMs, 200000) << "second 43200 in row 2";

    QTest::mousePress(line, Qt::RightButton, Qt::NoModifier, QPoint(481, 1));
    EXPECT_FALSE(line->IsTracking());
    QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, QPoint(481, 1));
    EXPECT_TRUE(line->IsTracking());
    line->grab();
    EXPECT_EQ(line->CursorText(), "12:00:00");
    QTest::mouseMove(line, QPoint(481, 70));
    line->grab();
    EXPECT_TRUE(line->CursorText().endsWith(" 12:00:00")) << line->CursorText().toStdString();
    QTest::mousePress(line, Qt::RightButton, Qt::NoModifier, QPoint(481, 70));
    EXPECT_FALSE(line->IsTracking());

    line->SetVehicle(-5);
    EXPECT_EQ(line->TimeLine().GetRows(), 4) << "an unknown vehicle keeps the rows";
    line->setGeometry(0, 0, 10, 10);
    line->grab();
    QTest::mouseDClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(c.plays.size(), 1u);
}

// A local-disk row offers play and open folder only; a remote recording of several channels a play sub-menu;
// the smooth items only on sub-type 16 devices.
TEST_F(RecSearchInfoTest, FileMenus) {
    Container c;
    c.Add(MakeEntry("BUS1", "/local.264", 10, 20, 0, kFileTypeRecording, kLocationLocal));
    c.Add(MakeEntry("MASK", "/mask.264", 30, 40, 0x3));
    c.Add(MakeEntry("BUS1", "/one.264", 50, 60, 1));
    QMenu menu;
    c.pane->BuildFileMenu(menu);
    EXPECT_TRUE(MenuIds(&menu).empty()) << "no selected row";
    c.pane->SelectFile(0);
    c.pane->BuildFileMenu(menu);
    EXPECT_EQ(MenuIds(&menu), (std::vector<int>{CDlgRecSearchInfo::kCmdPlayFile, CDlgRecSearchInfo::kCmdOpenFolder}));
    c.pane->SelectFile(1);
    c.pane->BuildFileMenu(menu);
    EXPECT_EQ(MenuIds(&menu), (std::vector<int>{CDlgRecSearchInfo::kCmdDownloadRecord, 32972, 32973}));
    c.pane->OnCommand(32973);
    ASSERT_EQ(c.plays.size(), 1u);
    EXPECT_EQ(c.plays[0].channel, 1) << "the second listed channel";
    c.pane->SelectFile(2);
    c.pane->BuildFileMenu(menu);
    EXPECT_EQ(MenuIds(&menu),
              (std::vector<int>{CDlgRecSearchInfo::kCmdDownloadRecord, CDlgRecSearchInfo::kCmdPlayRecord}));

    // Smooth playback asks for the same file with "-re" appended.
    c.Add(MakeEntry("SMOOTH", "/smooth.264", 70, 80, 2));
    c.pane->SelectFile(3);
    c.pane->BuildFileMenu(menu);
    EXPECT_EQ(MenuIds(&menu), (std::vector<int>{CDlgRecSearchInfo::kCmdDownloadRecord,
                                                CDlgRecSearchInfo::kCmdPlayRecord, CDlgRecSearchInfo::kCmdSmoothPlay}));
    c.pane->OnCommand(CDlgRecSearchInfo::kCmdSmoothPlay);
    ASSERT_EQ(c.plays.size(), 2u);
    EXPECT_EQ((std::pair{c.plays[1].path, c.plays[1].channel}), (std::pair{std::string("/smooth.264-re"), 2}));
    EXPECT_STREQ(c.pane->FileEntry(3)->record.szFile, "/smooth.264") << "the row keeps its own file";
}

// Local files: a picture goes to the snapshot viewer whatever its name; a recording to the configured player
// with its path as the one argument; without a player the question leads to the platform's download page.
TEST_F(RecSearchInfoTest, LocalFilesNeverGoToTheDesktopOpener) {
    Container c;
    c.pane->OpenLocalFile("/tmp/x.desktop", kFileTypePicture);
    EXPECT_EQ(c.shownPictures, std::vector<QString>{"/tmp/x.desktop"});
    c.pane->OpenLocalFile("/tmp/log.txt", kFileTypeLog);
    EXPECT_TRUE(m_external.empty());

    c.answer = IDCANCEL;
    c.pane->OpenLocalFile("/tmp/a b;rm.mdvx", kFileTypeRecording);
    EXPECT_EQ(c.questions, std::vector<UINT>{27079});
    EXPECT_TRUE(m_external.empty()) << "no player, the question cancelled";

    const QString player = m_config.Folder() + "/myplayer";
    {
        QFile file(player);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    platform::ProfileWriteString(g_ConfigLumivoINI.GetConfigPath().toStdString(), "CONFIG", "RECPLAYER",
                                 player.toStdString());
    c.pane->OpenLocalFile("/tmp/a b;rm.mdvx", kFileTypeRecording);
    ASSERT_EQ(m_external.size(), 1u);
    EXPECT_EQ(m_external[0].toStdString(),
              ("program " + QFileInfo(player).absoluteFilePath() + " /tmp/a b;rm.mdvx").toStdString());
    EXPECT_EQ(FindRecordPlayer("missing", m_config.Folder()), "");
}

class RecDownloadTest : public RecSearchInfoTest {
protected:
    void SetUp() override {
        RecSearchInfoTest::SetUp();
        m_folder = g_ConfigLumivoINI.GetDownloadPath();
        if (!m_folder.endsWith('/')) m_folder += '/';
    }
    QString LocalPath(const QString& name) const { return m_folder + "BUS1/2016-05-07/" + name; }
    std::vector<DownloadState> States(const CDlgRecSearchInfo& pane) const {
        std::vector<DownloadState> states;
        for (size_t row = 0; row < pane.Downloads().Size(); ++row) states.push_back(pane.Downloads().Item(row).state);
        return states;
    }
    static void SelectFiles(CDlgRecSearchInfo& pane, std::initializer_list<int> rows) {
        pane.FileList()->SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows) pane.FileList()->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }

    QString m_folder;
};

// One download at a time into <folder>/<IDNO>/<date>/<file>: progress in two decimals, 63 ends as finished and
// the next starts; a whole local copy is a finished row at once (the running download untouched), a larger one
// is fetched again from zero; a failure is reported and logged; files queued already are only listed.
TEST_F(RecDownloadTest, QueueStatesAndTexts) {
    Container c;
    for (const char* name : {"a.264", "b.264", "c.264", "d.264"})
        c.Add(MakeEntry("BUS1", std::string("/rec/") + name, 10, 20, 1));
    SelectFiles(*c.pane, {0, 1});
    c.pane->OnCommand(CDlgRecSearchInfo::kCmdDownloadRecord);
    EXPECT_EQ(c.pane->GetView(), CDlgRecSearchInfo::kViewDownloads);
    EXPECT_EQ(States(*c.pane), (std::vector{DownloadState::kDownloading, DownloadState::kWaiting}));
    FakeDownloads& fake = FakeDownloads::Get();
    ASSERT_EQ(fake.started.size(), 1u);
    EXPECT_EQ(QString::fromStdString(fake.started[0]), LocalPath("a.264"));
    EXPECT_EQ(c.pane->DownloadCellText(0, 0), English(27036));
    EXPECT_EQ(c.pane->DownloadCellText(1, 0), English(27071));

    fake.Deliver(4, 524288);
    EXPECT_EQ(c.pane->DownloadCellText(0, 4), "50.00%");
    fake.Deliver(1, 63);
    EXPECT_EQ(States(*c.pane), (std::vector{DownloadState::kFinished, DownloadState::kDownloading}));
    EXPECT_EQ(c.pane->DownloadCellText(0, 0), English(27038));
    EXPECT_EQ(c.pane->DownloadCellText(0, 4), "100%");
    ASSERT_FALSE(c.popups.empty());
    EXPECT_EQ(c.popups.back().first, English(27038));
    EXPECT_TRUE(c.popups.back().second.contains(LocalPath("a.264"))) << c.popups.back().second.toStdString();

    // c.264 lies whole on the disk already, d.264 larger than its record.
    QDir().mkpath(m_folder + "BUS1/2016-05-07");
    for (const auto& [name, size] : {std::pair{"c.264", 1048576}, std::pair{"d.264", 1048577}}) {
        QFile file(LocalPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.resize(size);
    }
    SelectFiles(*c.pane, {2, 3});
    c.pane->DownloadSelected(0);
    EXPECT_EQ(States(*c.pane), (std::vector{DownloadState::kFinished, DownloadState::kDownloading,
                                            DownloadState::kFinished, DownloadState::kWaiting}));
    EXPECT_EQ(fake.started.size(), 2u) << "the running download is left alone";
    EXPECT_EQ(QFileInfo(LocalPath("d.264")).exists(), false) << "the larger copy goes";

    fake.Deliver(1, 5);
    EXPECT_EQ(States(*c.pane)[1], DownloadState::kFailed);
    EXPECT_EQ(c.pane->DownloadCellText(1, 0), English(27037));
    EXPECT_EQ(c.popups.back().first, English(27037));
    ASSERT_EQ(c.events.size(), 1u);
    EXPECT_EQ(c.events[0].first, 104);
    EXPECT_EQ(States(*c.pane)[3], DownloadState::kDownloading) << "the next waiting row starts";
    fake.Deliver(4, 1);
    fake.Deliver(3, 0);
    EXPECT_EQ(States(*c.pane)[3], DownloadState::kFinished);
    // A message of a download that has ended finds none running.
    PostMessage(platform::ui::HwndOf(c.pane), WM_DOWNFILE_NOTIFY, 1, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(States(*c.pane)[3], DownloadState::kFinished);

    // All four queued already: three names, then "...".
    c.popups.clear();
    SelectFiles(*c.pane, {0, 1, 2, 3});
    c.pane->DownloadSelected(0);
    ASSERT_EQ(c.popups.size(), 1u);
    EXPECT_EQ(c.popups[0].first, English(27069));
    const QString body = c.popups[0].second;
    EXPECT_TRUE(body.contains("a.264\r\nb.264\r\nc.264\r\n...\r\n")) << body.toStdString();
    EXPECT_FALSE(body.contains("d.264"));
    EXPECT_EQ(c.pane->Downloads().Size(), 4u);

    // The menu of a finished row plays it; of a failed one continues it.
    QMenu menu;
    c.pane->SelectDownload(1);
    c.pane->BuildDownloadMenu(menu);
    EXPECT_EQ(MenuIds(&menu),
              (std::vector<int>{CDlgRecSearchInfo::kCmdOpenFolder, CDlgRecSearchInfo::kCmdContinueDownload,
                                CDlgRecSearchInfo::kCmdDeleteDownload, CDlgRecSearchInfo::kCmdDownloadFolder}));
    c.pane->SelectDownload(0);
    c.pane->BuildDownloadMenu(menu);
    EXPECT_EQ(MenuIds(&menu).front(), CDlgRecSearchInfo::kCmdPlayFile);
}

// A span download's picker cancelled: that row fails without a popup and the others keep waiting. Deleting a
// downloading row answered "no" keeps its partial file, "yes" deletes it; the queue goes on after each.
TEST_F(RecDownloadTest, RangeCancelAndDelete) {
    Container c;
    c.Add(MakeEntry("BUS1", "/w.264", 5, 10, 1));
    c.Add(MakeEntry("SPAN", "/s1.264", 10, 5000, 1));
    c.Add(MakeEntry("SPAN", "/s2.264", 20, 5000, 1));
    SelectFiles(*c.pane, {0, 1, 2});
    c.pane->DownloadSelected(0);
    EXPECT_EQ(States(*c.pane),
              (std::vector{DownloadState::kDownloading, DownloadState::kWaiting, DownloadState::kWaiting}));
    FakeDownloads::Get().Deliver(3, 0);
    EXPECT_EQ(c.spanQuestions, 1);
    EXPECT_EQ(States(*c.pane),
              (std::vector{DownloadState::kFinished, DownloadState::kFailed, DownloadState::kWaiting}));
    EXPECT_EQ(c.popups.size(), 1u) << "the finished popup only";
    EXPECT_EQ(c.pane->CurrentDownload(), nullptr);

    // Those rows go (no: the files stay).
    c.answer = IDNO;
    c.pane->DownloadList()->SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    c.pane->OnCommand(CDlgRecSearchInfo::kCmdDeleteDownload);
    EXPECT_EQ(c.pane->Downloads().Size(), 0u);

    c.pane->OnSearchStarted(kFileTypeRecording);
    c.Add(MakeEntry("BUS1", "/x.264", 10, 20, 1));
    c.Add(MakeEntry("BUS1", "/y.264", 30, 40, 1));
    c.Add(MakeEntry("BUS1", "/z.264", 50, 60, 1));
    SelectFiles(*c.pane, {0, 1, 2});
    c.pane->DownloadSelected(0);
    ASSERT_EQ(States(*c.pane)[0], DownloadState::kDownloading);
    ASSERT_TRUE(QFileInfo::exists(LocalPath("x.264")));

    c.answer = IDCANCEL;
    c.pane->SelectDownload(0);
    c.pane->OnCommand(CDlgRecSearchInfo::kCmdDeleteDownload);
    EXPECT_EQ(c.pane->Downloads().Size(), 3u) << "cancel keeps everything";

    c.answer = IDNO;
    c.pane->OnCommand(CDlgRecSearchInfo::kCmdDeleteDownload);
    EXPECT_EQ(c.pane->Downloads().Size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(LocalPath("x.264"))) << "no: the partial file stays";
    EXPECT_EQ(States(*c.pane)[0], DownloadState::kDownloading) << "y.264 started";

    c.answer = IDYES;
    c.pane->SelectDownload(0);
    c.pane->OnCommand(CDlgRecSearchInfo::kCmdDeleteDownload);
    EXPECT_FALSE(QFileInfo::exists(LocalPath("y.264"))) << "yes: the partial file goes";
    EXPECT_EQ(States(*c.pane), (std::vector{DownloadState::kDownloading}));
    EXPECT_EQ(c.questions, (std::vector<UINT>{27046, 27046, 27046, 27046}));

    // Stop, then continue: the row downloads again.
    c.pane->SelectDownload(0);
    c.pane->OnCommand(CDlgRecSearchInfo::kCmdStopDownload);
    EXPECT_EQ(States(*c.pane)[0], DownloadState::kStopped);
    EXPECT_EQ(c.pane->DownloadCellText(0, 0), English(27049));
    EXPECT_EQ(c.pane->CurrentDownload(), nullptr);
    c.pane->OnCommand(CDlgRecSearchInfo::kCmdContinueDownload);
    EXPECT_EQ(States(*c.pane)[0], DownloadState::kDownloading);
}

// A download stopped after its "finished" or "failed" was on its way: the notice reaches the window after the
// next download started and is not taken for that one's.
TEST_F(RecDownloadTest, ALateNoticeOfAStoppedDownloadIsNotTheNextOnes) {
    for (const int message : {3, 1}) {
        Container c;
        const std::string n = std::to_string(message);
        c.Add(MakeEntry("BUS1", "/late" + n + "a.264", 10, 20, 1));
        c.Add(MakeEntry("BUS1", "/late" + n + "b.264", 30, 40, 1));
        SelectFiles(*c.pane, {0, 1});
        c.pane->DownloadSelected(0);
        FakeDownloads& fake = FakeDownloads::Get();
        fake.callback(message, message == 1 ? 5 : 0, fake.user);  // posted, not yet handled
        c.pane->SelectDownload(0);
        c.pane->OnCommand(CDlgRecSearchInfo::kCmdStopDownload);
        ASSERT_EQ(States(*c.pane), (std::vector{DownloadState::kStopped, DownloadState::kDownloading}));
        QCoreApplication::processEvents();
        EXPECT_EQ(States(*c.pane), (std::vector{DownloadState::kStopped, DownloadState::kDownloading})) << message;
        fake.Deliver(3, 0);
        EXPECT_EQ(States(*c.pane)[1], DownloadState::kFinished) << "the running one's own notice";
    }
}

// A span download on a kind-6 device: the picked span goes through a playback session into a file named by
// the decoder's record name in the row's folder; the session's 1027 finishes it.
TEST_F(RecDownloadTest, SpanDownloadNamedByTheDecoder) {
    ASSERT_NE(FRAMIX_Initialize(0), nullptr);
    playbacktest::CRecorderScope recorder;
    Container c;
    c.Add(MakeEntry("SPAN", "/rec/span.264", 36000, 43200, 1));
    c.span = std::pair{36600, 37200};
    SelectFiles(*c.pane, {0});
    c.pane->DownloadSelected(0);
    ASSERT_EQ(States(*c.pane), (std::vector{DownloadState::kDownloading}));

    SYSTEMTIME from{2016, 5, 0, 7, 10, 10, 0, 0};
    SYSTEMTIME to{2016, 5, 0, 7, 10, 20, 0, 0};
    char name[260] = {};
    ASSERT_EQ(FRAMIX_MakeRecName(FRAMIX_GetDecHandle(), &from, &to, 1, 0, name), 0);
    const QString expected = m_folder + "SPAN/2016-05-07/" + QString::fromLatin1(name);
    EXPECT_EQ(c.pane->Downloads().Item(0).localPath, expected);
    EXPECT_EQ(c.pane->DownloadCellText(0, 1), "10:10:00 - 10:20:00");
    const auto starts = playbacktest::CallsStartingWith("pbStartDown");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].find("1,600000,1200000,0"), std::string::npos) << starts[0];

    playbacktest::Recorded().pbMsg(-12, playbacktest::Recorded().pUser);  // the session's data all received
    QCoreApplication::processEvents();
    EXPECT_EQ(States(*c.pane), (std::vector{DownloadState::kFinished}));
    EXPECT_EQ(c.pane->CurrentDownload(), nullptr);
}

// A span session that fails at once, its failure reported before its start returned: the row ends as failed
// and the next waiting row starts.
TEST_F(RecDownloadTest, ASpanSessionFailingAtOnceEndsItsRow) {
    ASSERT_NE(FRAMIX_Initialize(0), nullptr);
    playbacktest::CRecorderScope recorder;
    playbacktest::Recorded().startDownCode = -1;
    Container c;
    c.Add(MakeEntry("SPAN", "/rec/fails.264", 36000, 43200, 1));
    c.Add(MakeEntry("BUS1", "/rec/next.264", 43200, 43300, 1));
    c.span = std::pair{36600, 37200};
    SelectFiles(*c.pane, {0, 1});
    c.pane->OnCommand(CDlgRecSearchInfo::kCmdDownloadRecord);
    QCoreApplication::processEvents();
    EXPECT_EQ(States(*c.pane), (std::vector{DownloadState::kFailed, DownloadState::kDownloading}));
    EXPECT_EQ(c.pane->DownloadCellText(0, 0), English(27037));
    EXPECT_EQ(FakeDownloads::Get().started.size(), 1u) << "the plain download of the next row";
}

}  // namespace
