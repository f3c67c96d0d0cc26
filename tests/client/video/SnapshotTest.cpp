// The snapshot viewer: file names and folders of captures (safe components, always below the capture root),
// the picture fitted into the viewer, the move into place, and Browse handing paths to the file manager
// as arguments.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <utility>

#include "DevicePictures.h"
#include "TempDir.h"
#include "VideoTestSupport.h"
#include "controls/CxTextButton.h"
#include "controls/StPicture.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/snapshot/DlgSnapshot.h"
#include "video/snapshot/FileManager.h"
#include "video/snapshot/SnapshotFiling.h"

using namespace videotest;
using namespace testsupport;

namespace {

// A fixed moment with one-digit parts, so the expected names also prove the zero padding: 3:04:05
// becomes 030405 or 03-04-05.
const QDateTime kWhen(QDate(2024, 1, 2), QTime(3, 4, 5));

video::CaptureSource A123() {
    return {.bFound = true, .nVehicleId = 7, .displayName = "A123", .channelName = "CH1", .deviceText = "D9"};
}

TEST(SnapshotFiling, TargetsAreNamedAfterVehicleChannelAndTime) {
    const QString root = "/cap/";
    // Only the id is set. The folder is then the bare number 77, and the empty channel name leaves
    // the file name starting with its dash.
    video::CaptureSource unknown;
    unknown.nVehicleId = 77;
    // Each character that could leave the folder or is unfit for a file name becomes one
    // underscore: "../x" turns into "___x", and the control character at the end of the channel
    // name into a last "_".
    video::CaptureSource hostile = A123();
    hostile.displayName = "../x";
    hostile.channelName = "a/b\\c:d*e?f\"g<h>i|j\x01";
    // A name made of dots alone would mean the current or parent folder, so ".." becomes "__". The
    // empty device text leaves the parentheses empty.
    video::CaptureSource dots = A123();
    dots.displayName = "..";
    dots.deviceText = "";
    dots.channelName = ".";
    struct Case {
        video::CaptureSource source;
        // Chooses the file name: false gives the channel with a compact stamp, true gives the
        // vehicle name with a spaced and dashed one. The folder is the same for both.
        bool variant;
        bool jpeg;
        QString expected;
    } cases[] = {
        {A123(), false, false, "/cap/A123(D9)/2024-01-02/CH1-20240102-030405.BMP"},
        {A123(), true, false, "/cap/A123(D9)/2024-01-02/A123 2024-01-02 03-04-05.BMP"},
        {A123(), false, true, "/cap/A123(D9)/2024-01-02/CH1-20240102-030405.JPG"},
        {unknown, false, false, "/cap/77/2024-01-02/-20240102-030405.BMP"},
        {hostile, false, false, "/cap/___x(D9)/2024-01-02/a_b_c_d_e_f_g_h_i_j_-20240102-030405.BMP"},
        {dots, true, false, "/cap/__()/2024-01-02/__ 2024-01-02 03-04-05.BMP"},
    };
    for (const Case& c : cases) {
        const QString target = video::MakeCaptureTarget(root, c.source, kWhen, c.variant, c.jpeg);
        // The display name is printed with a failure, since the loop's line alone would not tell
        // which case broke.
        EXPECT_EQ(target, c.expected) << c.source.displayName.toStdString();
    }
    // On its own an empty component becomes "_", so it can still serve as a name, unlike the empty
    // device text above, which sits between parentheses.
    EXPECT_EQ(video::SafeCaptureComponent(".."), "__");
    EXPECT_EQ(video::SafeCaptureComponent(""), "_");
}

// Fitting keeps the aspect ratio and cuts fractions off. In a 500 x 375 box, 1600 x 900 gives 500
// * 900 / 1600 = 281.25, so 281; 900 x 1600 gives 375 * 900 / 1600 = 210.9, so 210. A zero side
// gives the default QSize, without any division by it.
TEST(SnapshotFiling, PicturesAreFittedAndPlacedWithEvenSizes) {
    struct Case {
        QSize box, picture, fitted;
    } cases[] = {
        {{500, 375}, {1600, 900}, {500, 281}},
        {{500, 375}, {900, 1600}, {210, 375}},
        {{500, 375}, {500, 375}, {500, 375}},
        {{500, 375}, {0, 900}, {}},
        {{500, 375}, {900, 0}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(video::FitPicture(c.box, c.picture), c.fitted) << c.picture.width();
    // 1600 x 900 is shown 500 x 280, centred in a 600-wide dialog about the middle above the save button at 420.
    const QRect placed = video::PlacePicture(QRect(0, 0, 600, 500), QRect(400, 420, 80, 26), {500, 281});
    // The odd height 281 drops to 280. Left is (600 - 500) / 2 = 50, and top is the middle 220
    // less half the height, 140, which makes 80.
    EXPECT_EQ(placed, QRect(50, 220 - 140, 500, 280));
}

// A move has to create the target's folders, must never replace a file that is there, and reports
// failure by its return value.
TEST(SnapshotFiling, MovingLeavesAnExistingTargetAndTheSourceAlone) {
    TempDir dir;
    const QString from = QString::fromStdString((dir / "a.bmp").string());
    const QString to = QString::fromStdString((dir / "x/y/b.bmp").string());
    WriteFile(dir / "a.bmp", "one");
    // The folders x and x/y do not exist yet, so this also proves that the move makes them.
    ASSERT_TRUE(video::MovePictureFile(from, to));
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(ReadFile(dir / "x/y/b.bmp"), "one");

    // The same source name is written again with other contents, so the checks below can tell
    // which of the two files survived where.
    WriteFile(dir / "a.bmp", "two");
    EXPECT_FALSE(video::MovePictureFile(from, to));
    EXPECT_EQ(ReadFile(dir / "a.bmp"), "two");
    EXPECT_EQ(ReadFile(dir / "x/y/b.bmp"), "one");
    EXPECT_FALSE(video::MovePictureFile(QString::fromStdString((dir / "none.bmp").string()),
                                        QString::fromStdString((dir / "c.bmp").string())));
}

// Gives the viewer a capture root in a temporary folder and replaces the file manager calls with
// recorders, so Browse starts no program and the test can read what it would have started.
class SnapshotViewerTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        AddVehicles({5});
        // The settings are pointed at the temporary folder before the capture path is set, so the
        // path does not land in the settings used outside the test.
        g_ConfigLumivoINI.Init(QString::fromStdString(m_dir.Folder() + "data"), QString::fromStdString(m_dir.Folder()));
        m_root = QString::fromStdString(m_dir.Folder() + "cap/");
        g_ConfigLumivoINI.SetCapturePath(m_root);
        // Kept so that TearDown can put the former calls back; the replacements capture this and
        // must not outlive the fixture.
        m_saved = GetFileManagerCalls();
        SetFileManagerCalls({
            [this](const QString& uri, std::function<void(bool)> done) {
                m_shown.push_back(uri);
                // The answer comes at once, inside the call, so a test sees the outcome of
                // OnBrowse without waiting for events.
                done(m_bFileManagerAnswers);
            },
            [this](const QString& program, const QStringList& arguments) {
                // Program and arguments are joined with blanks into one string, which lets a test
                // compare the whole command at once.
                m_started.push_back(program + ' ' + arguments.join(' '));
                return true;
            },
        });
    }
    void TearDown() override {
        SetFileManagerCalls(m_saved);
        // Leaves the temporary folder behind; the base's TearDown then sets the folders it saved
        // before the test.
        g_ConfigLumivoINI.Init(QString(), QString());
        VideoTest::TearDown();
    }
    // Writes a real, readable BMP of the given size. It uses EXPECT because gtest's ASSERT macros
    // need a function that returns void.
    QString WriteBmp(const std::string& name, QSize size) {
        const QString path = QString::fromStdString((m_dir / name).string());
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    TempDir m_dir;
    QString m_root;
    FileManagerCalls m_saved;
    // False stands for a file manager that does not take the request, which sends Browse down its
    // second way, xdg-open.
    bool m_bFileManagerAnswers = false;
    std::vector<QString> m_shown;
    std::vector<QString> m_started;
};

// Follows a capture through the viewer: moved from its temporary name into the vehicle's folder,
// shown at a fitted size, and handed to Browse under its new name.
TEST_F(SnapshotViewerTest, ACaptureIsMovedIntoItsVehicleFolderShownFittedAndBrowsed) {
    const QString bmp = WriteBmp("Lumivobmp1.bmp", {1600, 900});
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(5);
    ASSERT_TRUE(vehicle);
    CDlgSnapshot viewer;
    // The file with its time and then the source are given before Create. Once Create returns,
    // GetPictureFile names the place where the capture was filed.
    viewer.SetBmpFile(bmp, QDateTime::currentDateTime());
    viewer.SetSource(5, 1);
    viewer.Create();

    const QString filed = viewer.GetPictureFile();
    ASSERT_FALSE(filed.isEmpty());
    EXPECT_TRUE(filed.startsWith(m_root + vehicle->GetDisplayName() + '(' + vehicle->GetDeviceText() + ")/"));
    EXPECT_TRUE(filed.endsWith(".BMP"));
    EXPECT_TRUE(QFile::exists(filed));
    EXPECT_FALSE(QFile::exists(bmp));
    EXPECT_TRUE(viewer.Picture()->HasImage());
    EXPECT_EQ(viewer.Picture()->width() % 2, 0);
    EXPECT_EQ(viewer.Picture()->height() % 2, 0);
    // The even sizes bend the ratio slightly, so it is compared with a tolerance: 500 x 280 is
    // 1.786 against 1.778 for 16:9.
    EXPECT_NEAR(static_cast<double>(viewer.Picture()->width()) / viewer.Picture()->height(), 16.0 / 9.0, 0.02);
    EXPECT_EQ(viewer.windowTitle(), vehicle->GetDisplayName() + '-' + vehicle->GetChannelName(1));

    // The file manager does not answer: its folder opens instead, as one argument of xdg-open.
    viewer.OnBrowse();
    ASSERT_EQ(m_shown.size(), 1u);
    // The file manager is asked for the picture itself, as a file URL, while the fallback below
    // gets the URL of its folder.
    EXPECT_EQ(m_shown[0], QUrl::fromLocalFile(filed).toString());
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0], "xdg-open " + QUrl::fromLocalFile(QFileInfo(filed).absolutePath()).toString());
    // Now the request is taken, so the second Browse adds to m_shown only and the count of started
    // programs stays at 1.
    m_bFileManagerAnswers = true;
    viewer.OnBrowse();
    EXPECT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_started.size(), 1u);
}

// Covers the two ways filing can collide: with an earlier capture of the same second, and with a
// plain file where the vehicle's folder should be.
TEST_F(SnapshotViewerTest, TwoCapturesInOneSecondAreBothFiledAndAPictureWithoutAPlaceIsRemoved) {
    // Captures go to fresh files of their own in the temporary folder, never to a name known in advance.
    const QString first = video::MakeCaptureTempFile();
    const QString second = video::MakeCaptureTempFile();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("Lumivobmp"));
    // Neither the group nor other users may read the temporary file, as it holds a camera picture.
    EXPECT_EQ(QFile::permissions(first) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // One moment is shared by both captures. Channel, date and time then give the same file name
    // twice, and the second capture must get a different one.
    const QDateTime when = QDateTime::currentDateTime();
    std::vector<QString> filed;
    for (const QString& temp : {first, second}) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // Overwrites the file MakeCaptureTempFile has already created, keeping its name.
        ASSERT_TRUE(picture.save(temp, "BMP"));
        CDlgSnapshot viewer;
        viewer.SetBmpFile(temp, when);
        viewer.SetSource(5, 1);
        viewer.Create();
        filed.push_back(viewer.GetPictureFile());
        EXPECT_TRUE(viewer.Picture()->HasImage());
        // The capture was moved, not copied, so nothing is left under the temporary name.
        EXPECT_FALSE(QFile::exists(temp));
    }
    ASSERT_EQ(filed.size(), 2u);
    EXPECT_NE(filed[0], filed[1]);
    EXPECT_TRUE(QFile::exists(filed[0]) && QFile::exists(filed[1]));

    // A vehicle folder that cannot be made (a file holds its name): nothing is shown and the capture does not stay
    // behind.
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(5);
    ASSERT_TRUE(vehicle);
    g_ConfigLumivoINI.SetCapturePath(m_root + "other/");
    QDir().mkpath(m_root + "other");
    // A file with exactly the folder's name, display name and device text included, makes it
    // impossible to create the folder.
    QFile blocker(m_root + "other/" + vehicle->GetDisplayName() + '(' + vehicle->GetDeviceText() + ')');
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString third = WriteBmp("third.bmp", {64, 48});
    CDlgSnapshot viewer;
    viewer.SetBmpFile(third, when);
    viewer.SetSource(5, 1);
    viewer.Create();
    EXPECT_TRUE(viewer.GetPictureFile().isEmpty());
    // The capture is deleted although it was filed nowhere; otherwise camera pictures would pile
    // up in the temporary folder.
    EXPECT_FALSE(QFile::exists(third));
}

// SetPictureFile shows a file in place, while SetBmpFile takes a capture over and moves it. The
// two halves of the test keep these apart.
TEST_F(SnapshotViewerTest, APictureFileStaysWhereItLiesAndAFailedMoveShowsNothing) {
    const QString alarm = WriteBmp("alarm.bmp", {320, 240});
    {
        CDlgSnapshot viewer;
        viewer.SetPictureFile(alarm);
        // Channel -1 names no channel, and the title then carries no vehicle name either.
        viewer.SetSource(5, -1);
        viewer.Create();
        EXPECT_EQ(viewer.GetPictureFile(), alarm);
        EXPECT_TRUE(QFile::exists(alarm));
        EXPECT_TRUE(viewer.Picture()->HasImage());
        EXPECT_FALSE(viewer.windowTitle().contains(g_VehicleBaseMgr.FindVehicleById(5)->GetDisplayName()));
    }
    {
        CDlgSnapshot viewer;
        viewer.SetBmpFile(QString::fromStdString((m_dir / "gone.bmp").string()), QDateTime::currentDateTime());
        // Both the file and the vehicle are unknown here, so the viewer has neither a picture nor
        // a vehicle folder to use.
        viewer.SetSource(99, 0);
        viewer.Create();
        EXPECT_TRUE(viewer.GetPictureFile().isEmpty());
        EXPECT_FALSE(viewer.Picture()->HasImage());
        // Without a picture Browse opens the capture root.
        viewer.OnBrowse();
        // With no picture there is nothing to point the file manager at, so it is not asked at all
        // and xdg-open gets the root directly.
        EXPECT_TRUE(m_shown.empty());
        ASSERT_EQ(m_started.size(), 1u);
        EXPECT_EQ(m_started[0], "xdg-open " + QUrl::fromLocalFile(m_root).toString());
    }
}

// A device's snapshot as large as a 12-megapixel camera takes shows, fitted; one beyond any camera's (a few
// kilobytes that say 9000 x 9000 pixels) is told to the operator in the picture's place.
TEST_F(SnapshotViewerTest, ACamerasPictureShowsAndOneBeyondAnyCameraIsToldInItsPlace) {
    // Loads the texts, so that the notice painted further down has words to show.
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    const QString camera = QString::fromStdString((m_dir / "camera.jpg").string());
    testsupport::WriteFile(m_dir / "camera.jpg", testsupport::CameraJpeg().toStdString());
    const QString beyond = QString::fromStdString((m_dir / "beyond.png").string());
    testsupport::WriteFile(m_dir / "beyond.png", testsupport::BeyondAnyCameraPng().toStdString());

    CDlgSnapshot viewer;
    viewer.SetPictureFile(camera);
    viewer.SetSource(5, -1);
    viewer.Create();
    EXPECT_TRUE(viewer.Picture()->HasImage());
    // The image keeps its full size, 4608 x 2592 or about 11.9 million pixels; only the control
    // that shows it is fitted.
    EXPECT_EQ(viewer.Picture()->GetImageWidth(), 4608u);
    EXPECT_EQ(viewer.Picture()->GetImageHeight(), 2592u);
    EXPECT_NEAR(static_cast<double>(viewer.Picture()->width()) / viewer.Picture()->height(), 16.0 / 9.0, 0.02);

    // The same viewer is used again after Create. The refused file must also clear the camera
    // picture, or the operator would take the old one for the new.
    viewer.SetPictureFile(beyond);
    EXPECT_FALSE(viewer.Picture()->HasImage());
    // The notice is painted, not stored where the test could read it, so the control is rendered
    // and its pixels are counted.
    const QImage shot = viewer.Picture()->grab().toImage();
    const QColor empty = QColor::fromRgb(0xBF, 0xDB, 0xFF);  // the control's light blue
    int told = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) told += shot.pixelColor(x, y) != empty;
    // The notice's words on the light blue.
    EXPECT_GT(told, 0);
    // Words cover only a small part of the control. A third or more in other colours would mean
    // that something other than a notice was painted.
    EXPECT_LT(told, shot.width() * shot.height() / 3);
}

// A snapshot file that holds no picture (a page in its place, a PNG cut after its header) is told in the picture's
// place, not left a plain light blue.
TEST_F(SnapshotViewerTest, AFileThatHoldsNoPictureIsToldInItsPlace) {
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    for (const auto& [name, bytes] :
         {std::pair{"page.jpg", testsupport::ServerPageForAPicture()}, std::pair{"cut.png", testsupport::CutPng()}}) {
        // Names the file in a failure, as both rounds run the same checks.
        SCOPED_TRACE(name);
        testsupport::WriteFile(m_dir / name, bytes.toStdString());
        CDlgSnapshot viewer;
        viewer.SetPictureFile(QString::fromStdString((m_dir / name).string()));
        viewer.SetSource(5, -1);
        viewer.Create();
        // Neither file yields an image: the page is no picture despite its .jpg name, and the PNG
        // ends too early.
        EXPECT_FALSE(viewer.Picture()->HasImage());
        const QImage shot = viewer.Picture()->grab().toImage();
        const QColor empty = QColor::fromRgb(0xBF, 0xDB, 0xFF);
        int told = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) told += shot.pixelColor(x, y) != empty;
        // Some pixels must differ from the light blue, which proves a notice, but fewer than a
        // third, which rules out a filled area.
        EXPECT_GT(told, 0);
        EXPECT_LT(told, shot.width() * shot.height() / 3);
    }
}

}  // namespace
