// The type-130 alarm picture: where the device's picture lands (dated folders under the download folder, names
// that cannot leave it), and the download dialog followed by the snapshot viewer, both modeless, over a
// replaced media-library download that writes a real JPEG.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "ShellTestSupport.h"
#include "TempDir.h"
#include "alarm/picture/AlarmPictureShow.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgDownload.h"
#include "controls/StPicture.h"
#include "model/AlarmRecord.h"
#include "model/ModelRecords.h"
#include "platform/Paths.h"
#include "playback/core/DownFile.h"
#include "video/snapshot/DlgSnapshot.h"

namespace {

// The date part names the folder, 2026-03-04, and the time part becomes seconds of the day, 37230
// for 10:20:30.
const uint32_t kPictureTime = model::PackedTime{2026, 3, 4, 10, 20, 30}.Encode();

// With the default state 0 and flag 1 the record has a picture to fetch; state 2 or flag 0 alone
// makes MakeAlarmPictureTarget give no target.
model::VehiAlarmRecord PictureAlarm(const char* devIdno, const char* path, int16_t state = 0, int32_t flag = 1) {
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(130);
    record.SetDevIdno(devIdno);
    record.SetI32(model::alarm::kParam1, 2);  // channel
    record.SetI32(model::alarm::kParam3, flag);
    record.SetI16(model::alarm::kSubType2, state);
    record.SetI32(model::alarm::kReserved, static_cast<int32_t>(kPictureTime));
    record.SetText(model::alarm::kText2, 251, path);
    return record;
}

TEST(AlarmPictureTarget, DatedFolderOfTheDeviceAndANameThatStaysInside) {
    testsupport::TempDir dir;
    const QString folder = QString::fromStdString(dir.Folder());
    EXPECT_FALSE(MakeAlarmPictureTarget(PictureAlarm("D7", "D:\\p\\1.jpg", 2), folder));     // nothing to fetch
    EXPECT_FALSE(MakeAlarmPictureTarget(PictureAlarm("D7", "D:\\p\\1.jpg", 0, 0), folder));  // no picture

    // Only the part after the last backslash, "12.jpg", goes into the local path, below the device
    // and the date. The record in the target keeps the device's whole path.
    const auto plain = MakeAlarmPictureTarget(PictureAlarm("D7", "D:\\picture\\D7\\12.jpg"), folder);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->localPath, folder + QStringLiteral("D7/2026-03-04/12.jpg"));
    EXPECT_EQ(plain->record.nBegSeconds, 10 * 3600 + 20 * 60 + 30);
    EXPECT_EQ(std::string(plain->record.szFile), "D:\\picture\\D7\\12.jpg");
    EXPECT_EQ(plain->record.nRecType, 2);  // the channel travels with the record

    const char* const hostile[][2] = {{"../../etc", "D:\\p\\..\\.."}, {"D7", "/tmp/../../x:y"}, {"..", "..\\..\\..."}};
    for (const auto& [device, path] : hostile) {
        const auto target = MakeAlarmPictureTarget(PictureAlarm(device, path), folder);
        // Giving no target for such a record is accepted too; the rules below bind only a target
        // that is given.
        if (!target) continue;
        SCOPED_TRACE(target->localPath.toStdString());
        EXPECT_TRUE(platform::IsInsideFolder(dir.Path().string(), target->localPath.toStdString()));
        // Having no leading dot rules out "." and ".." as the file name, along with hidden files.
        EXPECT_FALSE(QFileInfo(target->localPath).fileName().startsWith(u'.'));
    }
}

// The media library's download replaced: start remembers the path and the message callback; the test writes
// the file and reports its end as the library's thread would.
struct FakeDownload {
    // The state is static because the lambdas in Calls() capture nothing. It outlasts a test, and
    // starts keeps counting.
    static inline TransMsgCallback callback = nullptr;
    static inline void* user = nullptr;
    static inline QString path;
    static inline int starts = 0;
    static DownFileCalls Calls() {
        DownFileCalls calls;
        calls.open = [](STREAMORA_HANDLE* handle, int) {
            // Its address serves as the handle: non-null, and still valid after open returns
            // because the variable is static.
            static int token;
            *handle = &token;
            return 0;
        };
        calls.setMsgCB = [](STREAMORA_HANDLE, void* u, TransMsgCallback cb) {
            user = u;
            callback = cb;
            return 0;
        };
        // Only notes the request: no file appears and no message comes until the test makes them.
        // The path is copied into a QString, so it can be used after the call.
        calls.start = [](STREAMORA_HANDLE, const SearchFileRecord*, const char* local) {
            path = QFile::decodeName(local);
            ++starts;
            return 0;
        };
        calls.stop = [](STREAMORA_HANDLE) { return 0; };
        calls.close = [](STREAMORA_HANDLE) { return 0; };
        return calls;
    }
};

// Several passes let events posted by one handler be handled in the next. Outside a running event
// loop processEvents() leaves deleteLater() objects alive, so their deletion is sent explicitly.
void Pump() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AlarmPictureShow, DownloadsThenShowsThePictureWithoutBlocking) {
    shelltest::PrepareEnvironment();
    // Put back only after the inner block has destroyed the show, so that whatever it calls while
    // closing still reaches the fake.
    const DownFileCalls saved = GetDownFileCalls();
    SetDownFileCalls(FakeDownload::Calls());
    testsupport::TempDir dir;
    const QString folder = QString::fromStdString(dir.Folder());
    {
        CAlarmPictureShow show(nullptr);
        ASSERT_TRUE(show.Show(PictureAlarm("D7", "D:\\picture\\D7\\12.jpg"), folder));
        ASSERT_NE(show.Download(), nullptr);
        EXPECT_TRUE(show.Download()->isVisible());
        EXPECT_FALSE(show.Download()->isModal());
        EXPECT_EQ(FakeDownload::path, folder + QStringLiteral("D7/2026-03-04/12.jpg"));
        // One picture at a time.
        EXPECT_FALSE(show.Show(PictureAlarm("D7", "D:\\picture\\D7\\13.jpg"), folder));
        EXPECT_EQ(FakeDownload::starts, 1);

        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // The file has to be there before its end is reported, as the viewer shows it in response
        // to the callback.
        ASSERT_TRUE(picture.save(FakeDownload::path, "JPG"));
        FakeDownload::callback(3, 0, FakeDownload::user);
        Pump();
        EXPECT_EQ(show.Download(), nullptr);
        ASSERT_NE(show.Viewer(), nullptr);
        EXPECT_TRUE(show.Viewer()->isVisible());
        EXPECT_EQ(show.Viewer()->GetPictureFile(), FakeDownload::path);

        // A failed download shows nothing more than the dialog's message; the next picture may come.
        ASSERT_TRUE(show.Show(PictureAlarm("D7", "D:\\picture\\D7\\14.jpg"), folder));
        int messages = 0;
        // Set only after Show has succeeded, so the count covers the failure alone. The hook
        // refers to the local counter, so it is removed before that goes out of scope, but not
        // before Pump has handled the queued events.
        controls::SetMsgTipHook([&](int, const QString&) { return ++messages; });
        FakeDownload::callback(1, 5, FakeDownload::user);
        Pump();
        controls::SetMsgTipHook(nullptr);
        EXPECT_EQ(messages, 1);
        EXPECT_EQ(show.Download(), nullptr);
        EXPECT_EQ(show.Viewer()->GetPictureFile(), folder + QStringLiteral("D7/2026-03-04/12.jpg"));

        // The next picture goes into the viewer that is up, fitted anew.
        const CDlgSnapshot* viewer = show.Viewer();
        ASSERT_TRUE(show.Show(PictureAlarm("D7", "D:\\picture\\D7\\15.jpg"), folder));
        // Twice as high as wide, where the first picture was 32 by 24: the height check below
        // holds only if the viewer's picture takes the new file's shape instead of keeping the old
        // one.
        QImage tall(24, 48, QImage::Format_RGB32);
        tall.fill(Qt::blue);
        ASSERT_TRUE(tall.save(FakeDownload::path, "JPG"));
        FakeDownload::callback(3, 0, FakeDownload::user);
        Pump();
        EXPECT_EQ(show.Viewer(), viewer);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->GetPictureFile(), folder + QStringLiteral("D7/2026-03-04/15.jpg"));
        EXPECT_GT(viewer->Picture()->height(), viewer->Picture()->width());
    }
    SetDownFileCalls(saved);
}

}  // namespace
