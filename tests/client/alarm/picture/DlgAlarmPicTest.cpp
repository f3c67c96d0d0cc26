// The alarm picture viewer against the simulated platform's web server on loopback: which addresses it
// fetches, where the files go and when they go again, and what the page text, the alarm line and the buttons say.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AlarmActivity.h"
#include "Fleet.h"
#include "FleetState.h"
#include "HttpResponder.h"
#include "Recorder.h"
#include "ScopedEnv.h"
#include "ShellTestSupport.h"
#include "DevicePictures.h"
#include "TempDir.h"
#include "alarm/picture/AlarmPictureFolder.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "controls/PicZoomCtrl.h"
#include "foundation/Language.h"
#include "model/AlarmRecord.h"
#include "platform/ui/DlgItem.h"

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
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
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
    }

    // Where every record's folder goes: the user's cache folder.
    QString PicturesParent() const { return QString::fromStdString(home.Folder()) + "cache/orvane/AlarmPic/"; }

    size_t PictureRequests() const {
        size_t n = 0;
        for (const std::string& request : web.Requests())
            if (request.rfind("GET /", 0) == 0) ++n;
        return n;
    }

    // The session's runtime folder (memory) and the user's cache folder, both of the test's own.
    testsupport::TempDir home;
    const std::string runtime = home.Folder() + "run";
    testsupport::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime};
    testsupport::ScopedEnv cacheEnv{"XDG_CACHE_HOME", home.Folder() + "cache"};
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

// Another type-38 alarm opened while the viewer shows one (a double click on its row, a marker's menu) leaves the
// shown record whole: its texts and its pictures to step through stay, each downloaded again when next shown. The
// new record is shown at the next opening of the viewer.
TEST_F(DlgAlarmPicTest, AnotherAlarmOpenedWhileShownLeavesTheShownRecordWhole) {
    viewer.OpenFor(PicDialogAlarm("pics/a.jpg;pics/b.jpg"));
    ASSERT_TRUE(viewer.isVisible());
    ASSERT_TRUE(WaitIdle(viewer));
    const QString folder = viewer.PictureFolder();
    EXPECT_EQ(viewer.ShownFile(), folder + QStringLiteral("/a.jpg"));
    model::VehiAlarmRecord other = PicDialogAlarm("pics/c.jpg");
    other.SetDevIdno("D505");

    viewer.OpenFor(other);
    EXPECT_EQ(viewer.VehicleText(), QStringLiteral("D404"));
    EXPECT_EQ(viewer.Pictures().Count(), 2);
    EXPECT_EQ(viewer.PageText(), QStringLiteral("1/2"));
    EXPECT_EQ(viewer.ShownFile(), folder + QStringLiteral("/a.jpg"));
    EXPECT_TRUE(viewer.IsNavigationEnabled());
    viewer.OnNext();
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_EQ(viewer.PageText(), QStringLiteral("2/2"));
    EXPECT_EQ(viewer.ShownFile(), folder + QStringLiteral("/b.jpg"));
    viewer.OnPrevious();
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_EQ(viewer.ShownFile(), folder + QStringLiteral("/a.jpg"));
    EXPECT_EQ(PictureRequests(), 3u);

    auto* close = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(&viewer, CDlgAlarmPic::kIdClose));
    ASSERT_NE(close, nullptr);
    close->click();
    ASSERT_FALSE(viewer.isVisible());
    viewer.OpenFor(other);
    EXPECT_EQ(viewer.VehicleText(), QStringLiteral("D505"));
    EXPECT_EQ(viewer.PageText(), QStringLiteral("1/1"));
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_EQ(viewer.ShownFile(), viewer.PictureFolder() + QStringLiteral("/c.jpg"));
}

// A record shown while the last one's picture is still coming gets its own picture, not the last one's state.
TEST_F(DlgAlarmPicTest, ARecordShownWhileTheLastOnesPictureIsComingGetsItsOwn) {
    viewer.SetAlarmEvent(PicDialogAlarm("pics/a.jpg"));
    viewer.SetAlarmEvent(PicDialogAlarm("pics/b.jpg"));
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_EQ(viewer.ShownFile(), viewer.PictureFolder() + QStringLiteral("/b.jpg"));
    ASSERT_NE(viewer.Pictures().CurrentPicture(), nullptr);
    EXPECT_TRUE(viewer.Pictures().CurrentPicture()->downloaded);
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

// platsim's own type-38 alarm, as its subscription delivers it, against its own picture server: the record's
// picture paths begin with "/" and the login server's web address ends in one. Each picture is asked for by its
// path and shows; none is taken from the server's answer to another path (its two-byte default page).
TEST_F(DlgAlarmPicTest, PlatsimsOwnPictureAlarmShowsItsPictures) {
    web.SetResponse(platsim::CHttpResponder::MakeResponse(200, "OK", "ok"));  // platsim's answer to any other path
    platsim::CAlarmActivity::ServePictures(web);
    const platsim::CFleet fleet = platsim::CFleet::Demo();
    const platsim::CFleetState state(fleet);
    const std::optional<model::VehiAlarmRecord> record =
        model::VehiAlarmRecord::Parse(platsim::CAlarmActivity::AlarmOfType(state, "D20001", 38, 7));
    ASSERT_TRUE(record.has_value());
    auto* view = viewer.findChild<CPicZoomCtrl*>();
    ASSERT_NE(view, nullptr);
    viewer.SetAlarmEvent(*record);
    EXPECT_EQ(viewer.PageText(), QStringLiteral("1/2"));
    for (const char* name : {"7-1.jpg", "7-2.jpg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WaitIdle(viewer));
        EXPECT_EQ(web.Requests().back().rfind("GET /alarmpic/" + std::string(name) + " ", 0), 0u)
            << web.Requests().back();
        EXPECT_EQ(viewer.ShownFile(), viewer.PictureFolder() + u'/' + QLatin1String(name));
        EXPECT_FALSE(view->PictureRect().isEmpty());
        viewer.OnNext();
    }
    EXPECT_EQ(PictureRequests(), 2u);
}

// A download that brings no picture (platsim's answer to a path it does not serve: 200 and "ok") is told in the
// view in words of its own, not left a white area; a picture refused for its size is told otherwise.
TEST_F(DlgAlarmPicTest, ADownloadedFileThatHoldsNoPictureIsToldInTheView) {
    web.SetResponse(platsim::CHttpResponder::MakeResponse(200, "OK", "ok"));
    const std::string beyond = testsupport::BeyondAnyCameraPng().toStdString();
    web.SetPagePrefix(
        "/camera/", [&](const std::string&, const std::string&) -> std::optional<std::string> { return beyond; },
        "image/png");
    auto* view = viewer.findChild<CPicZoomCtrl*>();
    ASSERT_NE(view, nullptr);
    viewer.SetAlarmEvent(PicDialogAlarm("page/none.jpg;camera/beyond.png"));
    ASSERT_TRUE(WaitIdle(viewer));
    ASSERT_TRUE(viewer.Pictures().CurrentPicture()->downloaded);
    EXPECT_TRUE(view->PictureRect().isEmpty());
    const int told = PixelsDrawn(view);
    EXPECT_GT(told, 0);
    EXPECT_LT(told, view->width() * view->height() / 3);
    const QImage noPicture = view->grab().toImage();

    viewer.OnNext();
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_GT(PixelsDrawn(view), 0);
    EXPECT_NE(view->grab().toImage(), noPicture);
}

// The operator's pictures go to a folder of the operator's own, never to the one name in the system's temporary
// folder that every user of the machine shares: a link or another user's folder planted at that name, or a link
// at the name of the operator's cache folder or of its picture folder, receives nothing; without the cache folder
// a new folder of the system's temporary folder serves.
TEST_F(DlgAlarmPicTest, PicturesGoToAFolderOfTheOperatorsOwnAndNoPlantedOneReceivesThem) {
    namespace fs = std::filesystem;
    // A folder anyone may write into, where a planted link leads.
    const auto trapIn = [](const std::string& shared) {
        const std::string trap = shared + "trap";
        fs::create_directory(trap);
        fs::permissions(trap, fs::perms::all);
        return trap;
    };
    const struct {
        const char* what;
        bool asRootOnly;
        bool inCache;  // the cache folder can still be had
        // Plants at the shared temporary folder or the operator's cache folder; the folder that must stay empty.
        std::function<std::string(const std::string& shared, const std::string& cache)> plant;
    } plants[] = {
        {"a link at the shared name", false, true,
         [&](const std::string& shared, const std::string&) {
             const std::string trap = trapIn(shared);
             fs::create_directory_symlink(trap, shared + "AlarmPic");
             return trap;
         }},
        {"another user's folder at the shared name", true, true,
         [](const std::string& shared, const std::string&) {
             const std::string theirs = shared + "AlarmPic";
             fs::create_directory(theirs);
             EXPECT_EQ(::chown(theirs.c_str(), 4242, 4242), 0);
             return theirs;
         }},
        {"a link at the operator's cache folder's name", false, false,
         [&](const std::string& shared, const std::string& cache) {
             const std::string trap = trapIn(shared);
             fs::create_directories(cache);
             fs::create_directory_symlink(trap, cache + "/orvane");
             return trap;
         }},
        {"a link at the picture folder's name", false, false,
         [&](const std::string& shared, const std::string& cache) {
             const std::string trap = trapIn(shared);
             fs::create_directories(cache + "/orvane");
             fs::permissions(cache + "/orvane", fs::perms::owner_all, fs::perm_options::replace);
             fs::create_directory_symlink(trap, cache + "/orvane/AlarmPic");
             return trap;
         }},
    };
    for (const auto& p : plants) {
        SCOPED_TRACE(p.what);
        if (p.asRootOnly && ::geteuid() != 0) continue;  // only root can give a folder away
        testsupport::TempDir shared;
        testsupport::TempDir home;
        testsupport::ScopedEnv tmp("TMPDIR", shared.Path().string());
        testsupport::ScopedEnv cache("XDG_CACHE_HOME", home.Folder() + "cache");
        const std::string untouched = p.plant(shared.Folder(), home.Folder() + "cache");

        CDlgAlarmPic own(nullptr);
        own.SetWebBase(QStringLiteral("http://127.0.0.1:%1/").arg(web.Port()));
        own.SetAlarmEvent(PicDialogAlarm("pics/a.jpg"));
        ASSERT_TRUE(WaitIdle(own));
        const QString folder = own.PictureFolder();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_EQ(own.ShownFile(), folder + QStringLiteral("/a.jpg"));
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/a.jpg")));
        EXPECT_EQ(folder.startsWith(QString::fromStdString(home.Folder() + "cache/orvane/AlarmPic/")), p.inCache)
            << folder.toStdString();
        EXPECT_FALSE(folder.startsWith(QString::fromStdString(untouched))) << folder.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(fs::is_empty(untouched));
    }
}

// A camera's pictures are megabytes, so they go to the user's cache folder on disk, never to the session's runtime
// folder (memory shared with the session's other programs), each record's into a folder of its own; and they go
// again when the viewer lets go of the record, however it does.
TEST_F(DlgAlarmPicTest, PicturesGoToTheCacheFolderAndGoAgainWhenTheViewerLetsGoOfTheRecord) {
    const struct {
        const char* what;
        std::function<void(std::unique_ptr<CDlgAlarmPic>&)> letGo;
        bool nextRecord;  // the viewer shows a record of one picture afterwards
    } ways[] = {
        {"another record", [](auto& viewer) { viewer->SetAlarmEvent(PicDialogAlarm("pics/b.jpg")); }, true},
        {"the close button", [](auto& viewer) { shelltest::ClickDlgButton(viewer.get(), CDlgAlarmPic::kIdClose); },
         false},
        {"the program's end", [](auto& viewer) { viewer.reset(); }, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        auto shown = std::make_unique<CDlgAlarmPic>(nullptr);
        shown->SetWebBase(QStringLiteral("http://127.0.0.1:%1/").arg(web.Port()));
        shown->show();
        shown->SetAlarmEvent(PicDialogAlarm("pics/a.jpg;pics/c.jpg"));
        ASSERT_TRUE(WaitIdle(*shown));
        shown->OnNext();
        ASSERT_TRUE(WaitIdle(*shown));
        const QString folder = shown->PictureFolder();
        EXPECT_TRUE(folder.startsWith(PicturesParent())) << folder.toStdString();
        for (const char* name : {"/a.jpg", "/c.jpg"}) EXPECT_TRUE(QFile::exists(folder + QLatin1String(name))) << name;
        EXPECT_TRUE(QDir(QString::fromStdString(runtime)).isEmpty());

        way.letGo(shown);
        EXPECT_FALSE(QFile::exists(folder)) << folder.toStdString();
        if (way.nextRecord) {
            ASSERT_TRUE(WaitIdle(*shown));
            EXPECT_EQ(shown->PageText(), QStringLiteral("1/1"));
            EXPECT_TRUE(shown->PictureFolder().startsWith(PicturesParent()));
            EXPECT_EQ(shown->ShownFile(), shown->PictureFolder() + QStringLiteral("/b.jpg"));
        }
        // The next record's folder and its lock, or nothing.
        const QStringList left = QDir(PicturesParent()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_EQ(left.size(), way.nextRecord ? 2 : 0) << left.join(u' ').toStdString();
    }
}

// At the program's start the pictures that programs which have ended left go (a program that was killed keeps no
// lock), and an old version's pictures in the folder itself; the pictures of a viewer that still shows its record,
// in this program or another one's, stay.
TEST_F(DlgAlarmPicTest, TheStartUpCleanupLeavesAShownRecordsPicturesAndRemovesWhatEndedProgramsLeft) {
    viewer.SetAlarmEvent(PicDialogAlarm("pics/a.jpg"));
    ASSERT_TRUE(WaitIdle(viewer));
    const QString shown = viewer.ShownFile();
    ASSERT_TRUE(QFile::exists(shown));
    const QString parent = PicturesParent();
    ASSERT_TRUE(QDir(parent).mkpath(QStringLiteral("gone")));
    for (const char* name : {"gone.lock", "gone/7-1.jpg", "7-2.jpg"})
        testsupport::WriteFile((parent + QLatin1String(name)).toStdString(), "left");

    CAlarmPictureFolder::RemoveLeftovers();
    EXPECT_TRUE(QFile::exists(shown));
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);  // the folder, its lock
}

// A picture that cannot be written (no folder of the operator's can be had, or the file cannot be made there)
// is told in the view in words of its own, not left as the loading picture for good.
TEST_F(DlgAlarmPicTest, APictureThatCannotBeWrittenIsToldInTheView) {
    testsupport::TempDir blocked;
    const std::string file = blocked.Folder() + "file";
    testsupport::WriteFile(file, "a file where folders would go");
    const struct {
        const char* what;
        std::string pictures;
        bool noFolder;
    } cases[] = {
        {"no folder can be had", "pics/a.jpg", true},
        {"a name no file system takes", "pics/" + std::string(300, 'n') + ".jpg", false},
    };
    auto* view = viewer.findChild<CPicZoomCtrl*>();
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<testsupport::ScopedEnv> cache;
        std::optional<testsupport::ScopedEnv> tmp;
        if (c.noFolder) {
            cache.emplace("XDG_CACHE_HOME", file + "/cache");
            tmp.emplace("TMPDIR", file + "/tmp");
        }
        viewer.SetAlarmEvent(PicDialogAlarm(c.pictures.c_str()));
        ASSERT_TRUE(WaitIdle(viewer));
        EXPECT_EQ(viewer.PictureFolder().isEmpty(), c.noFolder) << viewer.PictureFolder().toStdString();
        EXPECT_TRUE(viewer.ShownFile().isEmpty());
        EXPECT_EQ(view->Notice(), shelltest::English(CDlgAlarmPic::kTextNotWritten));
        const int told = PixelsDrawn(view);
        EXPECT_GT(told, 0);
        EXPECT_LT(told, view->width() * view->height() / 3);
        EXPECT_EQ(PictureRequests(), 0u);
    }
    // A picture that can be written again shows in the notice's place.
    viewer.SetAlarmEvent(PicDialogAlarm("pics/a.jpg"));
    ASSERT_TRUE(WaitIdle(viewer));
    EXPECT_TRUE(view->Notice().isEmpty());
    EXPECT_FALSE(view->PictureRect().isEmpty());
}

// The alarm line (1507) shows the detail that the alarm-text formatting gives; where it gives none, as for the
// platform's own picture alarm (type 38, no text of the record's), the alarm's text, since the type line stays
// hidden. In both languages.
TEST_F(DlgAlarmPicTest, TheAlarmLineTellsWhatTheAlarmTextFormattingGives) {
    const struct {
        int16_t type;
        const char* text1;
        std::function<QString()> line;
    } cases[] = {
        {38, "", [] { return CLanguage::Text(31040); }},
        {38, "Door camera", [] { return QStringLiteral("Door camera"); }},
        {35, "", [] { return CLanguage::Text(31037); }},
        {36, "", [] { return CLanguage::Text(31038); }},
        {37, "", [] { return CLanguage::Text(31039); }},
        {17, "", [] { return CLanguage::Text(31016); }},
        {67, "", [] { return CLanguage::Text(31017); }},
        {121, "", [] { return CLanguage::Text(31123); }},
        {123, "", [] { return CLanguage::Text(31122); }},
        {27, "", [] { return CLanguage::Text(31027) + CLanguage::Text(31019); }},  // an area the user no longer has
        {5, "", [] { return CLanguage::Text(31001) + QStringLiteral("(5)"); }},
    };
    for (const bool chinese : {false, true}) {
        std::optional<shelltest::ScopedChinese> language;
        if (chinese) language.emplace();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.type) + (chinese ? " zh " : " en ") + c.text1);
            model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(c.type);
            record.SetDevIdno("D404");
            record.SetText(model::alarm::kText1, model::alarm::kText1Size, c.text1);
            viewer.SetAlarmEvent(record);
            const QString line = c.line();
            EXPECT_FALSE(line.isEmpty());
            EXPECT_EQ(viewer.DetailText(), line);
        }
    }
}

}  // namespace
