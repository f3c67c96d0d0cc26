/*
 * Checks which logo and system name a user gets and how both are fetched, using real files in a
 * temporary folder and a loopback HTTP server. The fixture points the program folder, the path
 * manager and the web address at test values, and the tests then create files to steer the choice.
 * The fetch tests assign the server's address before Refresh and then poll until the fetcher
 * reports that it has finished. All of these settings are global, so TearDown has to put them
 * back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <string>
#include <thread>

#include "TempDir.h"
#include "TestHttpServer.h"
#include "foundation/ConfigSystemName.h"
#include "foundation/FileUtil.h"
#include "foundation/LogoFetcher.h"
#include "foundation/MgrLogo.h"
#include "foundation/PathManager.h"
#include "foundation/ServerWebUrl.h"

namespace {

// WebUrl reads this on each call, so a test can replace the default from SetUp with its own
// server's address.
std::string g_webUrl;
QString WebUrl() {
    return QString::fromStdString(g_webUrl);
}

// A program folder with "Theme/Logo/" and a per-user folder, both in a temporary folder.
class LogoTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(App() + "Theme/Logo");
        QDir().mkpath(User());
        SetAppDirForTesting(App());
        g_PathManager.Init(App());
        g_webUrl = "http://files.example:8080/";
        SetServerWebUrlSource(WebUrl);
    }
    void TearDown() override {
        SetServerWebUrlSource(nullptr);
        SetAppDirForTesting({});
        // Must follow the reset of the program folder: GetAppDir would otherwise still give the
        // temporary path, which goes away with the fixture.
        g_PathManager.Init(GetAppDir());
    }
    // Ends in a slash while User() does not, so files are named App() + "logo.ini" but User() +
    // "/logo.ini", and User() + "2" is a sibling folder.
    QString App() const { return QString::fromStdString(dir.Folder()) + "app/"; }
    QString User() const { return QString::fromStdString(dir.Folder()) + "user"; }
    static void Write(const QString& path, const std::string& bytes) {
        testsupport::WriteFile(path.toStdString(), bytes);
    }
    static std::string Read(const QString& path) { return testsupport::ReadFile(path.toStdString()); }

    testsupport::TempDir dir;
};

// Files are added from the lowest rank to the highest and none is removed, so each step shows the
// new file winning over those already there: server 3, skin 2, user 1. The kind is kKindNone until
// GetLogoPath has been called, so the path is asked for first each time.
TEST_F(LogoTest, LogoChoiceByKind) {
    CMgrLogo logo;
    logo.Init(User());
    EXPECT_TRUE(QDir(User() + "/logo").exists());
    EXPECT_EQ(logo.GetLogoKind(), CMgrLogo::kKindNone);
    // Nothing present: the server logo path, although it does not exist.
    EXPECT_EQ(logo.GetLogoPath(), User() + "/logo/svrlogo.png");
    EXPECT_EQ(logo.GetLogoKind(), 3);
    Write(App() + "Theme/Logo/logo_ex.png", "skin");
    EXPECT_EQ(logo.GetLogoPath(), App() + "Theme/Logo/logo_ex.png");
    EXPECT_EQ(logo.GetLogoKind(), 2);
    Write(User() + "/logo/logo.png", "");  // an empty file counts
    EXPECT_EQ(logo.GetLogoPath(), User() + "/logo/logo.png");
    EXPECT_EQ(logo.GetLogoKind(), 1);

    EXPECT_EQ(logo.GetDownloadTempPath(), User() + "/logo/svrlogo.png.tmp");
    // The base address already ends in a slash, and the joined URL must not contain a second one.
    EXPECT_EQ(logo.GetServerLogoUrl(), "http://files.example:8080/product/orvane/install/logo.png");
    EXPECT_EQ(logo.GetSkinLogoPosition(), 0);
    logo.SetSkinLogoPosition(1);
    EXPECT_EQ(logo.GetSkinLogoPosition(), 1);
}

TEST_F(LogoTest, SystemNameAndPlacement) {
    CConfigSystemName name;
    name.Init(User(), App());  // no program file: nothing copied
    EXPECT_FALSE(QFile::exists(User() + "/logo.ini"));
    EXPECT_TRUE(name.GetSystemName().isEmpty());
    EXPECT_EQ(name.GetLogoPosition(), 0);
    EXPECT_EQ(name.GetServerLogoIniUrl(), "http://files.example:8080/product/orvane/install/logo.ini");

    // Program file without a name, user file with placement 1.
    Write(App() + "logo.ini", "[LOGO]\nLEFTRIGHT=0\n");
    Write(User() + "/logo.ini", "[NAME]\nNAME=Fleet Desk\n[LOGO]\nLEFTRIGHT=1\n");
    name.Init(User(), App());  // an existing user file is kept
    EXPECT_TRUE(name.IsNameEditable());
    EXPECT_EQ(name.GetSystemName(), "Fleet Desk");
    EXPECT_EQ(name.GetLogoPosition(), 1);

    // A program file with a name wins and its placement applies.
    Write(App() + "logo.ini", "[NAME]\nNAME=Harbour Transit\n[LOGO]\nLEFTRIGHT=0\n");
    // There is no Init after the rewrite, so the getters have to notice the new program file by
    // themselves.
    EXPECT_FALSE(name.IsNameEditable());
    EXPECT_EQ(name.GetSystemName(), "Harbour Transit");
    EXPECT_EQ(name.GetLogoPosition(), 0);
    name.SetLogoPosition(0);
    // The user file held LEFTRIGHT=1 until now, so finding 0 here shows that the setter writes to
    // the user file.
    EXPECT_EQ(Read(User() + "/logo.ini").find("LEFTRIGHT=0") != std::string::npos, true);

    // A first login copies the program file.
    CConfigSystemName fresh;
    // This Init runs before the test has made the folder, the next one after it; the copy is
    // checked only after the second.
    fresh.Init(User() + "2", App());
    QDir().mkpath(User() + "2");
    fresh.Init(User() + "2", App());
    EXPECT_EQ(Read(fresh.GetUserIniPath()), Read(App() + "logo.ini"));
}

// Polls as the top bar's 500 ms timer would, without waiting for it.
int PollUntilSettled(CLogoFetcher& fetcher, QString* pReady) {
    QElapsedTimer clock;
    clock.start();
    int result = CLogoFetcher::kPollNothing;
    while (clock.elapsed() < 20000) {
        QString path;
        result = fetcher.Poll(&path);
        // A ready logo does not end the loop, because the name file may still be on its way.
        // pReady keeps its old value when no logo becomes ready.
        if (result == CLogoFetcher::kPollLogoReady && pReady != nullptr) *pReady = path;
        if (result == CLogoFetcher::kPollFinished) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return result;
}

TEST_F(LogoTest, ServerLogoAndNameFileAreFetched) {
    testhttp::TestHttpServer server;
    g_webUrl = server.BaseUrl();
    server.Set("/product/orvane/install/logo.png", testhttp::Ok("PNG-BYTES"));
    server.Set("/product/orvane/install/logo.ini", testhttp::Ok("[NAME]\nNAME=From Server\n"));
    CMgrLogo logo;
    logo.Init(User());
    CConfigSystemName name;
    // Neither folder has a logo.ini yet, so the name "From Server" can only come from the
    // download.
    name.Init(User(), App());
    Write(logo.GetDownloadTempPath(), "stale");  // removed before the download

    CLogoFetcher fetcher(logo, name);
    // Refresh answers at once with the server logo path, before the file has been fetched; the
    // polls report when it is there.
    EXPECT_EQ(fetcher.Refresh(), User() + "/logo/svrlogo.png");
    EXPECT_TRUE(fetcher.IsPending());
    QString ready;
    EXPECT_EQ(PollUntilSettled(fetcher, &ready), CLogoFetcher::kPollFinished);
    EXPECT_EQ(ready, User() + "/logo/svrlogo.png");
    EXPECT_EQ(Read(ready), "PNG-BYTES");
    EXPECT_FALSE(QFile::exists(logo.GetDownloadTempPath()));
    EXPECT_EQ(name.GetSystemName(), "From Server");
    // Compares the whole request list: the logo comes first, then the name file, and each is asked
    // for once.
    EXPECT_EQ(server.Targets(),
              (std::vector<std::string>{"/product/orvane/install/logo.png", "/product/orvane/install/logo.ini"}));
}

// A failed logo and a cut-off name file leave the files the user already has.
TEST_F(LogoTest, FailedDownloadsKeepTheExistingFiles) {
    testhttp::TestHttpServer server;
    g_webUrl = server.BaseUrl();
    server.Set("/product/orvane/install/logo.png", testhttp::CutOff(5000, "PNG"));
    server.Set("/product/orvane/install/logo.ini", testhttp::CutOff(400, "[NAME]\nNAME=Cut"));
    CMgrLogo logo;
    logo.Init(User());
    CConfigSystemName name;
    name.Init(User(), App());
    // The old files are written before Refresh, so a partial download that replaced one of them
    // would show up as changed content.
    Write(User() + "/logo/svrlogo.png", "OLD-PNG");
    Write(User() + "/logo.ini", "[NAME]\nNAME=Kept\n");

    CLogoFetcher fetcher(logo, name);
    fetcher.Refresh();
    QString ready;
    EXPECT_EQ(PollUntilSettled(fetcher, &ready), CLogoFetcher::kPollFinished);
    // Still empty, so no poll handed out a logo path for the broken download.
    EXPECT_TRUE(ready.isEmpty());
    EXPECT_EQ(Read(User() + "/logo/svrlogo.png"), "OLD-PNG");
    EXPECT_EQ(name.GetSystemName(), "Kept");
    // Both requests were made: the failed logo does not stop the name file from being tried.
    EXPECT_EQ(server.Targets().size(), 2u);
}

// With a user or skin logo nothing is downloaded, not even the name file.
TEST_F(LogoTest, NoDownloadWithALocalLogo) {
    testhttp::TestHttpServer server;
    g_webUrl = server.BaseUrl();
    CMgrLogo logo;
    logo.Init(User());
    CConfigSystemName name;
    name.Init(User(), App());
    Write(App() + "Theme/Logo/logo_ex.png", "skin");
    CLogoFetcher fetcher(logo, name);
    EXPECT_EQ(fetcher.Refresh(), App() + "Theme/Logo/logo_ex.png");
    EXPECT_FALSE(fetcher.IsPending());
    // With nothing pending the first poll already says finished, and no path pointer is needed for
    // that.
    EXPECT_EQ(fetcher.Poll(nullptr), CLogoFetcher::kPollFinished);
    EXPECT_TRUE(server.Targets().empty());
}

}  // namespace
