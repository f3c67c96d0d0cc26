// The device-snapshot job over a recorder of the snapshot channel's calls: pieces placed by offset, the file
// complete on disk before its conversion, the notifications to the progress dialog.

#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "VideoTestSupport.h"
#include "foundation/Language.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "video/snapshot/DownSnapshot.h"

using namespace videotest;

namespace {

// The job and the dialog's handler must use the same number, or the notifications would not reach
// m_codes.
constexpr UINT kNotifyMessage = 0x1400;

// Records what the job does with the channel calls and keeps its callbacks, so that a test can
// play the library's part. There is a single global record, so only one job at a time may have its
// channel open.
struct Channel {
    int opened = 0;
    int stopped = 0;
    int closed = 0;
    std::string idno;
    int channel = -1;
    void* user = nullptr;
    MediaMsgCallback msg = nullptr;
    SnapDataCallback data = nullptr;
};
Channel g_channel;

SnapshotCalls FakeSnapshotCalls() {
    SnapshotCalls calls;
    // Zero reports success. The handle is the address of g_channel, and the other fakes ignore it
    // because there is only one record.
    calls.open = [](STREAMORA_HANDLE* h, const char* idno, int channel) {
        ++g_channel.opened;
        g_channel.idno = idno;
        g_channel.channel = channel;
        *h = &g_channel;
        return 0;
    };
    calls.setMsgCB = [](STREAMORA_HANDLE, void* user, MediaMsgCallback cb) {
        g_channel.user = user;
        g_channel.msg = cb;
        return 0;
    };
    // The user pointer given here is not kept. Piece passes the one recorded by setMsgCB, so both
    // registrations are expected to carry the same pointer.
    calls.setDataCB = [](STREAMORA_HANDLE, void*, SnapDataCallback cb) {
        g_channel.data = cb;
        return 0;
    };
    calls.start = [](STREAMORA_HANDLE) { return 0; };
    calls.stop = [](STREAMORA_HANDLE) {
        ++g_channel.stopped;
        return 0;
    };
    // Clearing the callbacks means that a piece or message may be delivered only between a
    // successful Start and StopJob.
    calls.close = [](STREAMORA_HANDLE) {
        ++g_channel.closed;
        g_channel.msg = nullptr;
        g_channel.data = nullptr;
        return 0;
    };
    return calls;
}

// Runs the job's data callback on the test's own thread, so the piece has been dealt with on
// return. The offset is passed on unchecked, which lets a test try a negative one.
void Piece(const std::string& bytes, int offset) {
    g_channel.data(bytes.data(), static_cast<int>(bytes.size()), offset, g_channel.user);
}

// Binary mode keeps the zero bytes of the gaps. A file that can't be opened reads as an empty
// string.
std::string Read(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The progress dialog's stand-in: the notifications it receives.
class Notified : public QWidget {
public:
    Notified() {
        platform::ui::MessageTargetOf(this)->SetHandler(kNotifyMessage, [this](WPARAM wParam, LPARAM) -> LRESULT {
            m_codes.push_back(static_cast<int>(wParam));
            return 0;
        });
    }
    std::vector<int> m_codes;
};

class DownSnapshotTest : public VideoTest {
protected:
    // The record is reset for each test, so the counters start at zero. The English texts are
    // loaded because a test compares the job's title.
    void SetUp() override {
        VideoTest::SetUp();
        CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
        AddVehicles({42});
        g_channel = Channel{};
        SetSnapshotCalls(FakeSnapshotCalls());
        m_path = QString::fromStdString(m_dir.Path().string() + "/snap.bin");
    }
    // The picture converter is static and may capture a test's locals by reference, so it must not
    // outlive the test.
    void TearDown() override {
        SetSnapshotCalls(SnapshotCalls{});
        CDownObject::SetPictureConverter({});
        VideoTest::TearDown();
    }
    // The notification target is set before Start because a Start that fails already notifies. The
    // job is returned even then, with the expected result passed in started.
    std::unique_ptr<CDownSnapshot> Started(int vehicle = 42, int channel = 1, int started = 1) {
        auto job = std::make_unique<CDownSnapshot>();
        job->SetOutputPath(m_path);
        job->SetSource(vehicle, channel);
        job->SetNotify(platform::ui::HwndOf(&m_dialog), kNotifyMessage);
        EXPECT_EQ(job->Start(), started);
        return job;
    }

    testsupport::TempDir m_dir;
    QString m_path;
    Notified m_dialog;
};

}  // namespace

TEST_F(DownSnapshotTest, PiecesArePlacedByOffsetWithoutWipingEarlierOnes) {
    auto job = Started();
    EXPECT_EQ(g_channel.idno, "D42");
    EXPECT_EQ(g_channel.channel, 1);
    EXPECT_EQ(job->GetTitle(), QStringLiteral("Device Snapshot"));
    Piece(std::string(10, 'b'), 1000);  // into an empty file: zeros before it
    std::string want = std::string(1000, '\0') + std::string(10, 'b');
    Piece(std::string(4, 'a'), 0);  // overwrites the start
    want.replace(0, 4, "aaaa");
    Piece(std::string(6, 'c'), 2000);  // behind the end: only the gap is zero-filled
    // The file ended at 1000 + 10 = 1010, so the gap up to 2000 is 990 zeros and the new end is
    // 2006.
    want += std::string(990, '\0') + std::string(6, 'c');
    Piece(std::string(3, 'd'), 500);  // inside: nothing else changes
    want.replace(500, 3, "ddd");
    EXPECT_EQ(job->StopJob(), 1);
    EXPECT_EQ(job->StopJob(), 0);
    EXPECT_EQ(g_channel.stopped, 1);
    EXPECT_EQ(g_channel.closed, 1);
    EXPECT_EQ(Read(m_path), want);
}

TEST_F(DownSnapshotTest, TheEndConvertsTheCompleteFileAndFailuresNotifyOnce) {
    // The conversion sees every byte written, through a stream of its own.
    std::string seen;
    const QString picture = QString::fromStdString(m_dir.Path().string() + "/snap.jpg");
    CDownObject::SetPictureConverter([&](FILE* file, QString& out) {
        char buffer[64] = {};
        seen.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        // No picture is written here. A return of 1 with a new path is enough for the job to adopt
        // that path and remove the key frame file.
        out = picture;
        return 1;
    });
    // Codes 0, -5 and -7 notify nothing, and -12 completes the job with notification 3. Codes -3
    // and -11 fail it with notification 1, after which -12 is ignored.
    struct Case {
        std::vector<int> codes;
        int notified;
    } cases[] = {
        {{0, -5, -7, -12}, 3}, {{-3}, 1}, {{-11, -12}, 1},  // a failed job does not complete later
    };
    for (const Case& c : cases) {
        m_dialog.m_codes.clear();
        seen.clear();
        auto job = Started();
        Piece("frame", 0);
        for (int code : c.codes) g_channel.msg(code, g_channel.user);
        Pump();
        EXPECT_EQ(m_dialog.m_codes, std::vector<int>{c.notified});
        if (c.notified == 3) {
            EXPECT_EQ(seen, "frame");
            EXPECT_EQ(job->GetOutputPath(), picture);
            EXPECT_FALSE(QFile::exists(m_path));  // the key frame made way for the picture
        } else {
            EXPECT_EQ(job->GetOutputPath(), m_path);
        }
        // Closes the shared channel record before the next case opens it again.
        job->StopJob();
    }
}

TEST_F(DownSnapshotTest, APiecePastTheLimitFailsTheJob) {
    auto job = Started();
    Piece("x", CDownObject::kMaxPictureBytes - 1);  // the last byte: still a picture
    // Two bytes from the last valid offset would end one past the limit, so neither is written and
    // the job fails. The negative offset and the end message that follow add no byte and no second
    // notification.
    Piece("yy", CDownObject::kMaxPictureBytes - 1);
    Piece("z", -1);
    g_channel.msg(-12, g_channel.user);
    Pump();
    EXPECT_EQ(m_dialog.m_codes, std::vector<int>{1});
    job->StopJob();
    EXPECT_EQ(QFile(m_path).size(), CDownObject::kMaxPictureBytes);
}

TEST_F(DownSnapshotTest, NoVehicleOrDeviceEndsTheRequestAndStopBeforeStartDoesNothing) {
    CDownSnapshot idle;
    EXPECT_EQ(idle.StopJob(), 0);
    // Vehicle 77 was never added and channel 9 is refused for vehicle 42. Both jobs give up before
    // opening the channel, yet each still sends notification 1, so a waiting dialog learns of the
    // end.
    auto noVehicle = Started(77, 0, 0);
    auto noChannel = Started(42, 9, 0);
    Pump();
    EXPECT_EQ(g_channel.opened, 0);
    EXPECT_EQ(m_dialog.m_codes, (std::vector<int>{1, 1}));
}
