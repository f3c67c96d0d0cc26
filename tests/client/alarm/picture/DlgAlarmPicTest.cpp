// The alarm picture viewer against the simulated platform's web server on loopback: which addresses it
// fetches, where the files go, and what the page text and the buttons say.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include "HttpResponder.h"
#include "Recorder.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "model/AlarmRecord.h"

namespace {

std::string JpegBytes(QColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes.toStdString();
}

model::VehiAlarmRecord PicDialogAlarm(const char* pictures) {
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(38);
    record.SetDevIdno("D404");
    record.SetText(model::alarm::kText2, model::alarm::kText2Size, pictures);
    return record;
}

bool WaitIdle(const CDlgAlarmPic& viewer) {
    QElapsedTimer clock;
    clock.start();
    while (viewer.IsBusy() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !viewer.IsBusy();
}

class DlgAlarmPicTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        ASSERT_TRUE(web.Start());
        web.SetPagePrefix(
            "/pics/",
            [](const std::string& path, const std::string&) -> std::optional<std::string> {
                return JpegBytes(path.find("b.jpg") != std::string::npos ? Qt::blue : Qt::red);
            },
            "image/jpeg");
        // Any other path: an answer without Content-Length.
        web.SetResponse("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n\r\nnot counted");
        viewer.SetWebBase(QStringLiteral("http://127.0.0.1:%1/").arg(web.Port()));
        viewer.SetPictureFolder(QString::fromStdString(folder.Path().string()));
    }

    size_t PictureRequests() const {
        size_t n = 0;
        for (const std::string& request : web.Requests())
            if (request.rfind("GET /", 0) == 0) ++n;
        return n;
    }

    testsupport::TempDir folder;
    platsim::CRecorder recorder;
    platsim::CHttpResponder web{&recorder};
    CDlgAlarmPic viewer{nullptr};
};

TEST_F(DlgAlarmPicTest, StepsThroughTwoPicturesDownloadingEachOnce) {
    viewer.SetAlarmEvent(PicDialogAlarm("pics/a.jpg;pics/b.jpg"));
    EXPECT_EQ(viewer.PageText(), QStringLiteral("1/2"));
    ASSERT_TRUE(WaitIdle(viewer));
    ASSERT_EQ(PictureRequests(), 1u);
    EXPECT_EQ(web.Requests()[0].rfind("GET /pics/a.jpg ", 0), 0u);
    const QString first = viewer.PictureFolder() + QStringLiteral("/a.jpg");
    EXPECT_EQ(viewer.ShownFile(), first);
    EXPECT_TRUE(viewer.IsNavigationEnabled());

    viewer.OnNext();
    EXPECT_EQ(viewer.PageText(), QStringLiteral("2/2"));
    EXPECT_FALSE(viewer.IsNavigationEnabled());  // while the download runs
    viewer.OnNext();                             // ignored while busy
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_EQ(viewer.PageText(), QStringLiteral("2/2"));
    EXPECT_EQ(PictureRequests(), 2u);

    viewer.OnNext();
    EXPECT_EQ(viewer.PageText(), QStringLiteral("1/2"));
    EXPECT_FALSE(viewer.IsBusy());
    EXPECT_EQ(PictureRequests(), 2u);  // kept from the first view
    EXPECT_EQ(viewer.ShownFile(), first);
}

TEST_F(DlgAlarmPicTest, OnePictureOrNoneLeavesNavigationOff) {
    viewer.SetAlarmEvent(PicDialogAlarm("nofolder.jpg;pics/a.jpg"));
    EXPECT_EQ(viewer.PageText(), QStringLiteral("1/1"));
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_FALSE(viewer.IsNavigationEnabled());
    EXPECT_EQ(viewer.VehicleText(), QStringLiteral("D404"));  // unknown device: the record's IDNO

    viewer.ClearPictures();
    viewer.SetAlarmEvent(PicDialogAlarm(""));
    EXPECT_EQ(viewer.PageText(), QStringLiteral("0/0"));
    EXPECT_FALSE(viewer.IsNavigationEnabled());
    EXPECT_EQ(PictureRequests(), 1u);
}

TEST_F(DlgAlarmPicTest, AnAnswerWithoutLengthLeavesTheLoadingPicture) {
    viewer.SetAlarmEvent(PicDialogAlarm("other/c.jpg"));
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_EQ(PictureRequests(), 1u);
    EXPECT_NE(viewer.ShownFile(), viewer.PictureFolder() + QStringLiteral("/c.jpg"));
    EXPECT_FALSE(viewer.Pictures().CurrentPicture()->downloaded);
    EXPECT_FALSE(QFile::exists(viewer.PictureFolder() + QStringLiteral("/c.jpg")));
    viewer.OnRefresh();  // reload tries again
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_EQ(PictureRequests(), 2u);
}

}  // namespace
