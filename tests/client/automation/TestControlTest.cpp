// The test control: what may lie at its socket's path before it listens, its record of hand-overs, and how it
// names windows and controls.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <cstring>
#include <filesystem>
#include <memory>

#include "ShellTestSupport.h"
#include "TempDir.h"
#include "automation/TestControl.h"
#include "common/External.h"
#include "controls/ControlsEnv.h"
#include "platform/ui/DlgItem.h"

namespace {

// A socket file as a run that ended without closing its server leaves it.
bool MakeStaleSocket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

}  // namespace

TEST(TestControl, ListensOnlyWhereNothingButASocketLies) {
    shelltest::PrepareEnvironment();
    testsupport::TempDir dir;  // private (0700)
    testsupport::WriteFile(dir / "notes.txt", "keep me");
    std::filesystem::create_directories(dir / "folder");
    ASSERT_TRUE(MakeStaleSocket(dir / "stale.sock"));
    const struct {
        const char* name;
        bool listens;
    } cases[] = {{"notes.txt", false}, {"folder", false}, {"stale.sock", true}, {"fresh.sock", true}};
    for (const auto& c : cases) {
        qputenv("TARNVIK_TEST_CONTROL", QFile::encodeName(QString::fromStdString((dir / c.name).string())));
        shell::CTestControl* control = shell::CTestControl::StartFromEnvironment(nullptr);
        EXPECT_EQ(control != nullptr, c.listens) << c.name;
        delete control;
    }
    qunsetenv("TARNVIK_TEST_CONTROL");
    controls::SetMsgTipHook({});
    shell::SetExternalRecorder({});
    EXPECT_EQ(testsupport::ReadFile(dir / "notes.txt"), "keep me");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST(TestControl, AnswersTheSubsystemsVerbsThroughTheFilesThatAddThem) {
    shelltest::PrepareEnvironment();
    // The verbs the end-to-end tests and the scripts send, each added by its subsystem's file.
    EXPECT_EQ(shell::CTestControl::Verbs().join(u' '),
              "alarm fence firmware map mapdraw mapmenu model motion params picture preview ptz recplay recresults "
              "recsearch rectasks report sendfile statistics strip track tree treecommand treeitems treemenu treeroot "
              "treetick voice");
    testsupport::TempDir dir;
    qputenv("TARNVIK_TEST_CONTROL", QFile::encodeName(QString::fromStdString((dir / "control.sock").string())));
    std::unique_ptr<shell::CTestControl> control(shell::CTestControl::StartFromEnvironment(nullptr));
    qunsetenv("TARNVIK_TEST_CONTROL");
    ASSERT_NE(control, nullptr);
    // Without a main window each answers that its window is not there; the control's own verbs answer as before.
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {{"tree", "error no device tree"},
                 {"treeitems", "ok 0"},
                 {"map", "error no map"},
                 {"preview cell 0", "error no preview"},
                 {"fence rows", "error no fence list"},
                 {"urls", "ok "},
                 {"nosuchverb 1", "error unknown command nosuchverb"}};
    for (const auto& c : cases) EXPECT_EQ(control->Run(QString::fromLatin1(c.line)), c.answer) << c.line;
    control.reset();
    controls::SetMsgTipHook({});
    shell::SetExternalRecorder({});
}

// A pane's own control where its window holds another of the same id, and a control of a window that gives its
// controls no ids (the toolkit's file dialog), by its object name.
TEST(TestControl, ReachesAPanesOwnControlAndAControlByItsObjectName) {
    shelltest::PrepareEnvironment();
    testsupport::TempDir dir;
    qputenv("TARNVIK_TEST_CONTROL", QFile::encodeName(QString::fromStdString((dir / "control.sock").string())));
    std::unique_ptr<shell::CTestControl> control(shell::CTestControl::StartFromEnvironment(nullptr));
    qunsetenv("TARNVIK_TEST_CONTROL");
    ASSERT_NE(control, nullptr);
    QWidget window;
    window.setObjectName(QStringLiteral("IDD_TEST_MAIN"));
    QPushButton track(QStringLiteral("Track"), &window);
    platform::ui::SetDlgCtrlID(&track, 1014);
    QWidget pane(&window);
    pane.setObjectName(QStringLiteral("IDD_TEST_PANE"));
    QPushButton exportButton(QStringLiteral("Export"), &pane);
    platform::ui::SetDlgCtrlID(&exportButton, 1014);
    QLineEdit name(&window);
    name.setObjectName(QStringLiteral("fileNameEdit"));
    window.show();
    EXPECT_EQ(control->Run(QStringLiteral("widget IDD_TEST_MAIN 1014")), "ok visible=1 enabled=1 checked=0 text=Track");
    EXPECT_EQ(control->Run(QStringLiteral("widget IDD_TEST_PANE 1014")),
              "ok visible=1 enabled=1 checked=0 text=Export");
    EXPECT_EQ(control->Run(QStringLiteral("type IDD_TEST_MAIN fileNameEdit /tmp/a b.xlsx")), "ok");
    EXPECT_EQ(name.text(), "/tmp/a b.xlsx");
    EXPECT_EQ(control->Run(QStringLiteral("type IDD_TEST_MAIN noSuchEdit x")), "error no control noSuchEdit");
    control.reset();
    controls::SetMsgTipHook({});
    shell::SetExternalRecorder({});
}
