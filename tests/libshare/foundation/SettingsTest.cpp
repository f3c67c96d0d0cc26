/*
 * Exercises CConfigLumivoINI on a throwaway data root and program folder: defaults, the seed file,
 * limits, written forms, folders, the password and the small lists beside the program. Init
 * connects the object to the two folders and does the one-time moves. After it some getters answer
 * straight from the files, while others return held values that need LoadViewSettings, LoadGeneral
 * or LoadVideoCover first. Many checks read the INI file directly as well, so that a value merely
 * kept in memory does not pass for a stored one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "QtText.h"
#include "TempDir.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/LogWriter.h"
#include "foundation/VersionsMgr.h"
#include "platform/Profile.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// A data root and a program folder in a temporary folder, with optional "config.ini" and seed.
struct Install {
    // Must stay ahead of data and app: members are initialised in the order of their declaration,
    // and both paths are built from it.
    TempDir dir;
    fs::path data = dir / "data";
    fs::path app = dir / "app";
    CConfigLumivoINI config;

    // nullptr leaves the file out, while an empty string creates an empty file. The two are
    // different starting points for Init.
    explicit Install(const char* configIni = nullptr, const char* seed = nullptr) {
        fs::create_directories(data);
        fs::create_directories(app);
        if (configIni) WriteFile(data / "config.ini", configIni);
        if (seed) WriteFile(app / "config.ini.bak", seed);
    }
    // May be called repeatedly on one object; a second call plays the part of the next program
    // start.
    void Init() { config.Init(Q(data.string()), Q(app.string() + "/")); }
    // Reads the file past the config object. -999 means that the key is absent, which keeps a
    // missing key apart from a stored 0.
    int FileInt(const fs::path& file, const char* section, const char* key) {
        return platform::ProfileGetInt(file.string(), section, key, -999);
    }
};

}  // namespace

TEST(ConfigTest, NoFilesGiveDefaultsAndTheFirstSetterCreatesTheFile) {
    Install in;
    in.Init();
    // Init and the loaders run without a file and do not create one.
    EXPECT_FALSE(fs::exists(in.data / "config.ini"));
    // The loaders fill the held values, such as the layout and the polling time, so they have to
    // run before those getters are checked.
    in.config.LoadViewSettings();
    in.config.LoadGeneral();
    in.config.LoadVideoCover();
    EXPECT_EQ(in.config.GetDirPort(), 6605);
    EXPECT_EQ(in.config.GetLayout(), 3);
    EXPECT_EQ(in.config.GetGpsFix(), 1);
    EXPECT_EQ(in.config.GetPolling(), 30);
    EXPECT_EQ(in.config.GetDelayMinSec(), 4);
    EXPECT_EQ(in.config.GetDelayMaxSec(), 8);
    EXPECT_EQ(in.config.GetVideoCoverTip(), 1);
    EXPECT_EQ(in.config.GetVideoCover(), 0);
    EXPECT_EQ(in.config.GetDevLostTime(), 72);
    EXPECT_EQ(in.config.GetOsdColor(), 2263842);
    EXPECT_EQ(in.config.GetWebGIS(), "127.0.0.1");
    EXPECT_TRUE(in.config.IsShowViewTitle());
    EXPECT_EQ(in.config.GetLeftWidth(), 245);
    EXPECT_EQ(in.config.GetDravoPort(), "12030");
    EXPECT_EQ(in.config.GetPaluPort(), 8000);
    // No built-in push-to-talk server or call service: both features stay off until configured.
    EXPECT_EQ(in.config.GetDravoIP(), "");
    EXPECT_EQ(in.config.GetPaluIP(), "");
    EXPECT_EQ(in.config.GetIoNameShow(), 1);
    EXPECT_EQ(in.config.GetPluginCount(), 0);
    EXPECT_EQ(in.config.GetMapMarkerEnabled(), 1);
    EXPECT_EQ(in.config.GetUIStyle(), 1);
    in.config.SetDirPort(7000);
    EXPECT_TRUE(fs::exists(in.data / "config.ini"));
    EXPECT_EQ(in.config.GetDirPort(), 7000);
}

TEST(ConfigTest, SeedIsCopiedWhenConfigIsMissing) {
    Install in(nullptr, "[CONFIG]\nVIDEO_COLSE_UPDATE=1\nVIDEO_COLSE=120\nDirPort=7001\n");
    in.Init();
    EXPECT_EQ(in.config.GetDirPort(), 7001);
    // The whole seed becomes the new config.ini, so the flag is copied with it. Contrary to the
    // hand-over below, the flag in the seed stays at 1.
    EXPECT_EQ(in.FileInt(in.data / "config.ini", "CONFIG", "VIDEO_COLSE_UPDATE"), 1);  // no effect inside
    EXPECT_EQ(in.FileInt(in.app / "config.ini.bak", "CONFIG", "VIDEO_COLSE_UPDATE"), 1);
    EXPECT_EQ(in.config.GetVideoClose(), 0);  // held values come with the loaders
}

TEST(ConfigTest, SeedHandsOverVideoCloseOnce) {
    // Both files exist, so the seed is not copied as a whole. Its flag of 1 makes Init take over
    // just VIDEO_COLSE, replacing 5 with 120, and then set the flag in the seed to 0.
    Install in("[CONFIG]\nVIDEO_COLSE=5\n", "[CONFIG]\nVIDEO_COLSE_UPDATE=1\nVIDEO_COLSE=120\n");
    in.Init();
    EXPECT_EQ(in.config.GetVideoClose(), 120);
    EXPECT_EQ(in.FileInt(in.data / "config.ini", "CONFIG", "VIDEO_COLSE"), 120);
    EXPECT_EQ(in.FileInt(in.app / "config.ini.bak", "CONFIG", "VIDEO_COLSE_UPDATE"), 0);
    // The user's later value has to outlive a restart. With the flag still at 1 the second Init
    // would bring back 120.
    in.config.SetVideoClose(30);
    in.Init();  // the next start changes nothing
    EXPECT_EQ(in.FileInt(in.data / "config.ini", "CONFIG", "VIDEO_COLSE"), 30);
}

TEST(ConfigTest, LoadersClampHeldValues) {
    struct Case {
        const char* ini;
        int nPoll, nMin, nMax, nViewSize, nCntMode;
    };
    // Polling outside 20 to 300 falls back to 30 and not to the nearest bound, so 301 gives 30.
    // The delays are corrected one by one: a minimum of 20 becomes 2 beside a maximum of 3 that
    // stays, and a minimum of 19 stays while its maximum of 2 becomes 20. Text such as "abc"
    // counts as a bad value and gives 20, whereas a missing key gives 8.
    const Case cases[] = {
        {"[CONFIG]\nPOLLING=10\nDELAYMINSEC=1\nDELAYMAXSEC=25\n", 30, 2, 20, 0, 0},
        {"[CONFIG]\nPOLLING=300\nDELAYMINSEC=20\nDELAYMAXSEC=3\nVIEWSIZE=3\nCNTMODE=-1\n", 300, 2, 3, 0, 0},
        {"[CONFIG]\nPOLLING=301\nDELAYMINSEC=19\nDELAYMAXSEC=2\nVIEWSIZE=2\nCNTMODE=1\n", 30, 19, 20, 2, 1},
        {"[CONFIG]\nPOLLING=20\nDELAYMINSEC=2\nDELAYMAXSEC=abc\n", 20, 2, 20, 0, 0},
        {"", 30, 4, 8, 0, 0},
    };
    for (const Case& c : cases) {
        Install in(c.ini);
        in.Init();
        in.config.LoadViewSettings();
        in.config.LoadGeneral();
        EXPECT_EQ(in.config.GetPolling(), c.nPoll) << c.ini;
        EXPECT_EQ(in.config.GetDelayMinSec(), c.nMin) << c.ini;
        EXPECT_EQ(in.config.GetDelayMaxSec(), c.nMax) << c.ini;
        EXPECT_EQ(in.config.GetViewSize(), c.nViewSize) << c.ini;
        EXPECT_EQ(in.config.GetCntMode(), c.nCntMode) << c.ini;
    }
}

TEST(ConfigTest, GetterRulesAndWrittenForms) {
    // Present but unusable values: an empty WebGIS gives the default address, 2 counts neither as
    // a browser choice nor as "show the title", and the login name of 300 characters is cut to
    // 258.
    const std::string ini =
        "[CONFIG]\nWebGIS=\nBrowser=2\nIS_SHOW_VIWE_TITLE=2\nORV_LONGINNAME=" + std::string(300, 'n') +
        "\n[VIEW_WND]\nShowBestViewNum=6\n";
    Install in(ini.c_str());
    in.Init();
    EXPECT_EQ(in.config.GetWebGIS(), "127.0.0.1");
    EXPECT_EQ(in.config.GetBrowser(), 0);
    EXPECT_FALSE(in.config.IsShowViewTitle());
    EXPECT_EQ(in.config.GetLoginName().size(), 258);
    EXPECT_EQ(in.config.GetShowBestViewNum(), 6);
    {
        // While bit 19 is set the getter answers 8 whatever the file says. The stored 6 is not
        // changed by it.
        ScopedClientBits bits({1u << 19, 0});
        EXPECT_EQ(in.config.GetShowBestViewNum(), 8);
    }
    // 7 is not accepted as a view count, so the getter then gives 4.
    in.config.SetShowBestViewNum(7);
    EXPECT_EQ(in.config.GetShowBestViewNum(), 4);

    in.config.SetDragMainStream(1);
    EXPECT_EQ(in.FileInt(in.data / "config.ini", "CONFIG", "DRAGMAINSTREAM"), 1);
    // The setter writes this second key too: 0 means it is there, as an absent key would read
    // -999.
    EXPECT_EQ(in.FileInt(in.data / "config.ini", "CONFIG", "DBCLKMAINSTREAM"), 0);

    in.config.LoadViewSettings();
    // The layout's view mode is a value of its own. Setting it neither changes GetViewMode nor
    // writes a VIEWMODE key.
    in.config.SetLayoutViewMode(11);
    EXPECT_EQ(in.config.GetLayoutViewMode(), 11);
    EXPECT_EQ(in.config.GetViewMode(), 0);
    EXPECT_EQ(in.FileInt(in.data / "config.ini", "CONFIG", "VIEWMODE"), -999);

    // The first argument is stored as the tip and the second as the cover itself; different values
    // are used so that a mix-up would show.
    in.config.SetVideoCover(0, 1);
    EXPECT_EQ(in.FileInt(in.data / "config.ini", "CONFIG", "PREVIDEOCOVERTIP"), 0);
    EXPECT_EQ(in.FileInt(in.data / "config.ini", "CONFIG", "PREVIDEOCOVER"), 1);
    in.config.SetTtsText(3, QStringLiteral("请减速"));
    EXPECT_EQ(in.config.GetTtsText(3), QStringLiteral("请减速"));
    EXPECT_NE(ReadFile(in.data / "config.ini").find("tts3="), std::string::npos);

    // 3 is not a valid style and reads back as 1, while 2 is kept.
    in.config.SetUIStyle(3);
    EXPECT_EQ(in.config.GetUIStyle(), 1);
    in.config.SetUIStyle(2);
    EXPECT_EQ(in.config.GetUIStyle(), 2);
    EXPECT_TRUE(in.config.SetAlarmShield("1,2,3"));
    EXPECT_EQ(in.config.GetAlarmShield(), "1,2,3");
}

TEST(ConfigTest, EnsureFolderFallsBackInsideTheDataRoot) {
    // /dev/null is not a directory, so no folder can be created below it, whatever rights the test
    // runs with.
    Install in("[CONFIG]\nDOWNPATH=/dev/null/cannot/be\n");
    in.Init();
    const QString fallback = Q(in.data.string() + "/GPS_DOWNLOAD/DOWNLOAD_FILE/");
    EXPECT_EQ(in.config.GetDownloadPath(), fallback);
    EXPECT_TRUE(fs::is_directory(fallback.toStdString()));
    // The key holds text, which reads as the number 0. A removed key would give -999.
    EXPECT_EQ(in.FileInt(in.data / "config.ini", "CONFIG", "DOWNPATH"), 0);  // the key keeps its text
    EXPECT_NE(ReadFile(in.data / "config.ini").find("/dev/null/cannot/be"), std::string::npos);
    EXPECT_EQ(in.config.GetCapturePath(), Q(in.data.string() + "/GPS_DOWNLOAD/CAPTURE_IMAGE/"));
    // The path is given without a trailing slash and comes back with one, and the folder exists by
    // then.
    in.config.SetCapturePath(Q((in.dir / "shots").string()));
    EXPECT_EQ(in.config.GetCapturePath(), Q((in.dir / "shots").string() + "/"));
    EXPECT_TRUE(fs::is_directory(in.dir / "shots"));
}

TEST(ConfigTest, TalkBackPasswordLivesInTheSecretStore) {
    Install in("[DRAVOTALKBACK]\nMSID=7\nMSPsw=plain-secret\n");
    in.Init();  // moves the old plain value into the store once
    EXPECT_EQ(ReadFile(in.data / "config.ini").find("plain-secret"), std::string::npos);
    EXPECT_EQ(in.config.GetDravoMSPsw(), "plain-secret");
    EXPECT_EQ(in.config.GetDravoMSID(), "7");
    in.config.SetDravoMSPsw("new-secret");
    EXPECT_EQ(in.config.GetDravoMSPsw(), "new-secret");
    // The word searched for is part of both the old and the new password, so this one check covers
    // the two.
    EXPECT_EQ(ReadFile(in.data / "config.ini").find("secret"), std::string::npos);
    in.config.SetDravoMSPsw("");
    EXPECT_EQ(in.config.GetDravoMSPsw(), "");
}

TEST(ConfigTest, SmallListsBesideTheProgram) {
    Install in;
    // COUNT promises two entries but only MAP_0 exists, so the second comes back with value 0 and
    // an empty caption. The captions are numbered by language, which is why CUR_LANG=1 picks
    // Caption_1.
    WriteFile(in.app / "MapType.ini", "[CONFIG]\nCOUNT=2\n[MAP_0]\nVALUE=2\nCaption_1=卫星\nCaption_0=Sat\n");
    WriteFile(in.app / "plugin.ini", "[CONFIG]\nNumber=1\n[Plugin_0]\nFileName=rep.so\nCaption_1=报表\n");
    WriteFile(in.data / "Lang.ini", "[LANGUAGE]\nCUR_LANG=1\n");
    // The captions follow the global language manager, so it has to be pointed at this
    // installation before the lists are read.
    g_LangMgr.Init(Q(in.data.string()), Q(in.app.string() + "/"));
    in.Init();
    const QList<MapTypeEntry> types = in.config.LoadMapTypes();
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[0].nValue, 2);
    EXPECT_EQ(types[0].caption, QStringLiteral("卫星"));
    EXPECT_EQ(types[1].nValue, 0);
    EXPECT_EQ(types[1].caption, "");
    EXPECT_EQ(in.config.GetPluginCount(), 1);
    EXPECT_EQ(in.config.GetPluginFileName(0), "rep.so");
    EXPECT_EQ(in.config.GetPluginCaption(0), QStringLiteral("报表"));
    // A negative count gives an empty list. Removing the file is a different case: one entry is
    // still offered then.
    WriteFile(in.app / "MapType.ini", "[CONFIG]\nCOUNT=-3\n");
    EXPECT_TRUE(in.config.LoadMapTypes().isEmpty());
    fs::remove(in.app / "MapType.ini");
    EXPECT_EQ(in.config.LoadMapTypes().size(), 1);
}

TEST(ConfigTest, AnIgnoredSettingsFileIsWrittenToTheLog) {
    Install install("[CONFIG]\nDirPort=7000\n");
    const fs::path file = install.data / "config.ini";
    fs::resize_file(file, 32 * 1024 * 1024 + 1);  // sparse: over the size a settings file may have
    // The key stands at the very start of the file, so getting the default back shows that the
    // file was refused as a whole and not just cut.
    EXPECT_EQ(install.FileInt(file, "CONFIG", "DirPort"), -999);
    // The note goes to the shared log writer, not to one made by this test, so its current file is
    // the place to look.
    const QString log = CLogWriter::GetInstance()->GetCurrentFile();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_NE(ReadFile(log.toStdString()).find("settings file " + file.string() + " ignored"), std::string::npos);
}

// Tests put the settings back this way after giving them a folder of their own: nothing is read or written
// anywhere then, so a later test finds the defaults, not a file at the root of the file system.
TEST(ConfigTest, EmptyFoldersNameNoFiles) {
    // The value differs from the default, so the 0 read after the second Init shows that the old
    // file is no longer consulted.
    Install in("[CONFIG]\nDRAGMAINSTREAM=1\n");
    in.Init();
    ASSERT_EQ(in.config.GetDragMainStream(), 1);
    in.config.Init(QString(), QString());
    EXPECT_EQ(in.config.GetConfigPath().toStdString(), "");
    EXPECT_EQ(in.config.GetDragMainStream(), 0);
    in.config.SetDragMainStream(1);
    EXPECT_EQ(in.config.GetDragMainStream(), 0);
    // Compares the complete text, since the setter called without folders must not reach the file
    // used before.
    EXPECT_EQ(ReadFile(in.data / "config.ini"), "[CONFIG]\nDRAGMAINSTREAM=1\n");
}
