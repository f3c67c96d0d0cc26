// The alarm picture viewer against the simulated platform's web server on loopback: which addresses it
// fetches, where the files go, and what the page text and the buttons say.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include <cstdlib>
#include <optional>
#include <string>

#include "HttpResponder.h"
#include "Recorder.h"
#include "ShellTestSupport.h"
#include "DevicePictures.h"
#include "TempDir.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "controls/PicZoomCtrl.h"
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

// Pixels of the view other than its white background.
int PixelsDrawn(QWidget* view) {
    const QImage shot = view->grab().toImage();
    int drawn = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) drawn += shot.pixelColor(x, y) != QColor(Qt::white);
    return drawn;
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

// A camera's picture of 12 megapixels shows, fitted to the view; one beyond any camera's is told to the operator
// in the view instead of leaving it blank.
TEST_F(DlgAlarmPicTest, ACamerasPictureShowsAndOneBeyondAnyCameraIsToldInTheView) {
    const std::string camera = testsupport::CameraJpeg().toStdString();
    const std::string beyond = testsupport::BeyondAnyCameraPng().toStdString();
    web.SetPagePrefix(
        "/camera/",
        [&](const std::string& path, const std::string&) -> std::optional<std::string> {
            return path.find("beyond") != std::string::npos ? beyond : camera;
        },
        "image/jpeg");
    auto* view = viewer.findChild<CPicZoomCtrl*>();
    ASSERT_NE(view, nullptr);
    viewer.SetAlarmEvent(PicDialogAlarm("camera/a.jpg;camera/beyond.png"));
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_EQ(viewer.ShownFile(), viewer.PictureFolder() + QStringLiteral("/a.jpg"));
    const QRect shown = view->PictureRect();
    ASSERT_FALSE(shown.isEmpty());
    // Fitted: as wide or as high as the view (the zoom truncates to a pixel less).
    EXPECT_TRUE(std::abs(shown.width() - view->width()) <= 1 || std::abs(shown.height() - view->height()) <= 1)
        << shown.width() << " x " << shown.height() << " in " << view->width() << " x " << view->height();
    EXPECT_NEAR(static_cast<double>(shown.width()) / shown.height(), 16.0 / 9.0, 0.05);
    EXPECT_GE(PixelsDrawn(view), shown.width() * shown.height() * 9 / 10);

    viewer.OnNext();
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_TRUE(viewer.Pictures().CurrentPicture()->downloaded);
    EXPECT_NE(viewer.ShownFile(), viewer.PictureFolder() + QStringLiteral("/beyond.png"));
    EXPECT_TRUE(view->PictureRect().isEmpty());
    // The notice's words, not a blank view.
    const int told = PixelsDrawn(view);
    EXPECT_GT(told, 0);
    EXPECT_LT(told, view->width() * view->height() / 3);
}

}  // namespace
