// The report pane: the page address by server and build, the masked log line, the plug-in's calls in order
// with the device list (a fleet's made in slices), and the records and tasks a plug-in feeds back. A stand-in plug-in
// (tests/plugins/VpProbe.cpp) logs what it receives.

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "foundation/FileUtil.h"
#include "foundation/LangMgr.h"
#include "foundation/LogWriter.h"
#include "foundation/VersionsMgr.h"
#include "model/LoginSvrInfo.h"
#include "model/RecordStore.h"
#include "model/SvrVersion.h"
#include "model/VehicleBaseMgr.h"
#include "panes/DlgPaneReport.h"
#include "panes/ReportPage.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"
#include "plugins/PluginReportEntity.h"

namespace {

namespace fs = std::filesystem;
using shelltest::MakeDevice;
using shelltest::MakeVehicle;

// Long enough for the log test to tell the masked form, which keeps the first four characters,
// from the whole.
constexpr char kSession[] = "S3ss10nReportT0ken";

// Stands in for the session service. snprintf cuts the text to the given size with its closing
// zero included, and the 0 returned lets the pane go on with the session.
int FakeSession(char* session, int size) {
    std::snprintf(session, static_cast<size_t>(size), "%s", kSession);
    return 0;
}

// Each row gives the exact address. The WebGis build takes its own base address and kind 1, and a
// language set there changes nothing; otherwise the version picks between the two pages of the
// platform and kind stays 0. An empty language leaves the parameter out. The base address may end
// in a slash, as webUrl does, or not, as webGis does, and the result has a single one.
TEST(ReportPage, AddressByServerVersionAndWebGisBuild) {
    const struct {
        bool webGis;
        bool version2;
        const char* language;
        const char* url;
        int kind;
    } cases[] = {
        {false, true, "", "http://h:8080/zelvor/index.html?userSession=S", 0},
        {false, false, "", "http://h:8080/login.html?userSession=S", 0},
        {true, true, "", "http://gis:9/login.html?uesrSession=S", 1},
        // The platform's pages answer in the program's language; the session stays last.
        {false, true, "chinese", "http://h:8080/zelvor/index.html?lang=chinese&userSession=S", 0},
        {false, false, "english", "http://h:8080/login.html?lang=english&userSession=S", 0},
        {true, true, "chinese", "http://gis:9/login.html?uesrSession=S", 1},
    };
    for (const auto& c : cases) {
        report::AddressInput input;
        input.bWebGis = c.webGis;
        input.webGis = QStringLiteral("http://gis:9");
        input.webUrl = QStringLiteral("http://h:8080/");
        input.bVersion2 = c.version2;
        input.session = QStringLiteral("S");
        input.language = QString::fromUtf8(c.language);
        const report::Address address = report::MakeAddress(input);
        EXPECT_EQ(address.url, QString::fromUtf8(c.url));
        EXPECT_EQ(address.kind, c.kind);
    }
    // No length cap: a long session arrives whole.
    report::AddressInput input;
    input.session = QString(600, u'x');
    EXPECT_TRUE(report::MakeAddress(input).url.endsWith(input.session));
}

TEST(ReportPage, SessionMaskPathAndFileNames) {
    // The first four characters of the session stay and the rest becomes one ellipsis, so ABCDEFGH
    // turns into ABCD and U+2026. An empty session leaves the text unchanged.
    EXPECT_EQ(report::MaskSession(QStringLiteral("a?userSession=ABCDEFGH"), QStringLiteral("ABCDEFGH")),
              QStringLiteral("a?userSession=ABCD") + QChar(0x2026));
    EXPECT_EQ(report::MaskSession(QStringLiteral("a?userSession="), QString()), QStringLiteral("a?userSession="));
    EXPECT_EQ(report::MakeLangPath(QStringLiteral("/app/"), QStringLiteral("report"), QStringLiteral("chinese")),
              QStringLiteral("/app/plugin/report/chinese"));
    // A name is accepted with or without an extension. A folder part, a leading dot or an empty
    // name is refused, so a plug-in name cannot lead out of the program folder.
    const struct {
        const char* name;
        bool safe;
    } names[] = {{"vessa_browser.dll", true}, {"report", true},   {"../x.dll", false},
                 {"sub/x.dll", false},        {".hidden", false}, {"", false}};
    for (const auto& n : names) EXPECT_EQ(report::IsSafePluginFile(QString::fromUtf8(n.name)), n.safe) << n.name;
}

// Makes a temporary folder act as the program folder, with the probe library in it under the name
// of the report plug-in. Session service, login data, server version and vehicles are globals, so
// SetUp fills them and TearDown empties or resets them, apart from the login data.
class DlgPaneReportTest : public testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        const fs::path built = platform::ModuleFolder();
        // Copied as report.so, while the tests ask for report.dll: the page's file name is matched
        // to the library name of the platform.
        fs::copy_file(built / "testplugins" / "vp_probe_full.so", m_dir / "report.so");
        fs::copy_file(built / "testplugins" / "vp_probe_noinit.so", m_dir / "noinit.so");
        // Made here and not with the fixture, since the libraries are to be in the folder before
        // it becomes the program folder.
        m_appDir.emplace(m_dir.Folder());
        SetReportPaneServices({&FakeSession, nullptr});
        g_LoginSvrInfo.Set(QStringLiteral("127.0.0.1"), 6605, QString(), QStringLiteral("demo"), QString());
        // With version 1 the page is login.html, as the expected address in the first test shows.
        g_SvrVersion.Set(1);
        g_VehicleBaseMgr.Clear();
        // Empties the probe's log, so that a test reads the calls of its own pane.
        ProbeCall("VpProbe_Reset");
    }
    void TearDown() override {
        SetReportPaneServices({});
        g_VehicleBaseMgr.Clear();
        g_SvrVersion.Set(0);
        m_appDir.reset();
    }
    // Calls an extra export of the probe loaded from the program folder.
    const char* ProbeCall(const char* name) {
        // Loading a library that is already in the process gives the same copy, so the call
        // reaches the very log that the pane's plug-in writes to. FreeLibrary below gives back
        // just this extra reference and leaves the pane's own.
        HMODULE module = LoadLibrary((m_dir.Folder() + "report.so").c_str());
        const char* result = nullptr;
        // The log export returns text and the others return nothing, so each needs a cast to its
        // own signature. An export that is not found is not called, and the result stays null.
        if (std::string(name) == "VpProbe_Log") {
            auto call = reinterpret_cast<const char* (*)()>(GetProcAddress(module, name));
            result = call ? call() : nullptr;
        } else if (auto call = reinterpret_cast<void (*)()>(GetProcAddress(module, name))) {
            call();
        }
        FreeLibrary(module);
        return result;
    }
    // Turns a null log into an empty string, so that callers can compare and search without a
    // check.
    std::string ProbeLog() {
        const char* log = ProbeCall("VpProbe_Log");
        return log ? log : "";
    }

    testsupport::TempDir m_dir;
    // Declared after m_dir and therefore destroyed before it: the folder outlives its use as
    // program folder even if TearDown did not reset this.
    std::optional<shelltest::ScopedAppDir> m_appDir;
};

TEST_F(DlgPaneReportTest, LoadsThePluginAndCallsItInOrderWithTheFleet) {
    // V2 is entered first and V1 has an offline device, yet the plug-in is to get both, with V1
    // first.
    VehicleMap vehicles{
        {"V2", MakeVehicle(2, "V2", 1, {MakeDevice({.id = 20, .idno = "D20"})}, "Truck 2")},
        {"V1", MakeVehicle(1, "V1", 1, {MakeDevice({.id = 10, .idno = "D10", .online = false})}, "Truck 1")},
    };
    g_VehicleBaseMgr.Merge(vehicles, {});
    QWidget host;
    host.resize(600, 400);
    host.show();  // a hidden pane gets its resize events only when shown
    // The program run as "--lang zh": the plug-in and the platform's page both get the Chinese language.
    const QString savedLanguage = g_LangMgr.GetLanguageName();
    // Set before ShowPage, because both the language path and the page address are made from it.
    g_LangMgr.SetRunLanguageFile(QStringLiteral("chinese"));
    // The host owns the pane as its Qt parent and deletes it, so the test does not.
    auto* pane = new CDlgPaneReport(&host);
    pane->resize(400, 300);
    pane->show();
    pane->ShowPage(QStringLiteral("report.dll"));
    // Put back before the first ASSERT, which would leave the test on failure and let Chinese leak
    // into later tests.
    g_LangMgr.SetRunLanguageFile(savedLanguage);
    ASSERT_NE(pane->Plugin(), nullptr);
    EXPECT_EQ(pane->Plugin()->GetName(), QStringLiteral("report"));
    EXPECT_NE(pane->Handle(), nullptr);
    const QString url = QStringLiteral("http://127.0.0.1:0/login.html?lang=chinese&userSession=") + kSession;
    // The whole log is compared, so an extra, missing or misplaced call fails. Path and address
    // come before the window is opened, and the device list comes last. The list is there without
    // running the event loop, as two vehicles are soon done.
    const std::string expected = "Initialize\nSetLangPath " + m_dir.Folder() + "plugin/report/chinese\nSetURL " +
                                 url.toStdString() + " 0\nOpenHandle\nMoveWnd\nSetDevList 2 V1 V2\n";
    EXPECT_EQ(ProbeLog(), expected);

    // Drops the calls of the opening, so that the log below holds what the resize alone causes:
    // one MoveWnd, with no new address and no new list.
    ProbeCall("VpProbe_Reset");
    pane->resize(500, 320);
    EXPECT_EQ(ProbeLog(), "MoveWnd\n");
    EXPECT_EQ(platform::ui::GetDlgItem(pane, CDlgPaneReport::kIdPlaceholder)->geometry(), QRect(0, 0, 500, 320));

    CLogWriter* log = CLogWriter::GetInstance();
    QFile file(log->GetCurrentFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The plug-in got the full session in SetURL above, while the log file holds the address with
    // the first four characters, S3ss. The second check rules out the full session anywhere in the
    // file.
    EXPECT_TRUE(text.contains("mrg-url=http://127.0.0.1:0/login.html?lang=chinese&userSession=S3ss"));
    EXPECT_FALSE(text.contains(kSession));
}

TEST_F(DlgPaneReportTest, NoFleetNoUsablePluginAndUnsafeNames) {
    QWidget host;
    auto* empty = new CDlgPaneReport(&host);
    empty->ShowPage(QStringLiteral("report.dll"));
    // An empty fleet still leads to a call, with count 0 and a null list, so the plug-in is told
    // that there are no devices.
    EXPECT_NE(ProbeLog().find("SetDevList 0 null\n"), std::string::npos) << ProbeLog();

    // Three ways to end without a plug-in: a library that is in the folder but cannot be used, a
    // file that does not exist, and a name with a folder part. In each case both the plug-in and
    // the window handle stay null.
    for (const char* file : {"noinit.dll", "absent.dll", "../report.dll"}) {
        auto* pane = new CDlgPaneReport(&host);
        pane->ShowPage(QString::fromUtf8(file));
        EXPECT_EQ(pane->Plugin(), nullptr) << file;
        EXPECT_EQ(pane->Handle(), nullptr) << file;
    }
}

// Sends the pane the messages a plug-in would send. For a record, wParam 1 stores the one whose
// bytes lParam points to, and wParam 0 removes the one whose id is lParam.
TEST_F(DlgPaneReportTest, RecordsFromThePluginReplaceAndRemove) {
    QWidget host;
    auto* pane = new CDlgPaneReport(&host);
    const HWND window = platform::ui::HwndOf(pane);
    model::VariantRecord record;
    record.SetI32(model::VariantRecord::kId, 501);
    record.SetText(model::VariantRecord::kName, 32, "line A");
    // SendMessage returns after the message is handled, so the local buffer lives long enough and
    // the store can be checked on the next line.
    SendMessage(window, CDlgPaneReport::WM_REPORT_RECORD, 1, reinterpret_cast<LPARAM>(record.bytes.data()));
    ASSERT_NE(g_RecordStore.FindById(501), nullptr);
    // The id stays 501, so the second message replaces the first record: line B is found by id,
    // and line A is no longer found by name.
    record.SetText(model::VariantRecord::kName, 32, "line B");
    SendMessage(window, CDlgPaneReport::WM_REPORT_RECORD, 1, reinterpret_cast<LPARAM>(record.bytes.data()));
    EXPECT_EQ(g_RecordStore.FindById(501)->Name(), "line B");
    EXPECT_EQ(g_RecordStore.FindByName("line A"), nullptr);
    SendMessage(window, CDlgPaneReport::WM_REPORT_RECORD, 0, 501);
    EXPECT_EQ(g_RecordStore.FindById(501), nullptr);
    EXPECT_EQ(SendMessage(window, CDlgPaneReport::WM_REPORT_TASK, 77, -2), 0);  // unknown task: nothing breaks
}

// A fleet's device list is made a slice at a time (many here) from the vehicles there were when the page opened,
// though they leave the model meanwhile, and reaches the plug-in once, whole, in IDNO order.
TEST_F(DlgPaneReportTest, AFleetsDeviceListReachesThePluginWholeAndOnce) {
    constexpr int kVehicles = 1000;
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 2));
    // Must live until the list is complete, as it shortens the slices for as long as it exists.
    const fleettest::ShortSlices shortSlices;
    QWidget host;
    auto* pane = new CDlgPaneReport(&host);
    pane->ShowPage(QStringLiteral("report.dll"));
    // Empties the model right after the page opens. A list still read from the model after this
    // point would come out short.
    fleettest::ClearModel();
    ASSERT_TRUE(fleettest::WaitFor([this] { return ProbeLog().find("SetDevList") != std::string::npos; }));
    std::string expected = "SetDevList " + std::to_string(kVehicles);
    // The names run from V100000 to V100999. They have the same number of digits, so their text
    // order is also their number order.
    for (int v = 0; v < kVehicles; ++v) expected += " V" + std::to_string(100000 + v);
    const std::string log = ProbeLog();
    const size_t at = log.find("SetDevList");
    // Compares everything from the first SetDevList to the end of the log, so a second call or a
    // list sent in parts would fail too.
    EXPECT_EQ(log.substr(at), expected + "\n");
}

}  // namespace
