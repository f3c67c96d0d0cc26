// What the test control tells of the pop-up menus the program opens: the entry chosen in one, or the window that
// took it away before the click; and a click meant for a menu's entry reaches nothing once the menu is gone.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include "ShellTestSupport.h"
#include "TempDir.h"
#include "automation/OperatorInput.h"
#include "automation/TestControl.h"
#include "common/External.h"
#include "controls/ControlsEnv.h"

namespace {

class MenuLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        qputenv("TARNVIK_TEST_CONTROL", QFile::encodeName(QString::fromStdString((dir / "control.sock").string())));
        control.reset(shell::CTestControl::StartFromEnvironment(nullptr));
        qunsetenv("TARNVIK_TEST_CONTROL");
        ASSERT_NE(control, nullptr);
        window.setObjectName(QStringLiteral("IDD_TEST_MAIN"));
        window.setGeometry(100, 100, 400, 300);
        window.show();
        menu.setObjectName(QStringLiteral("testMenu"));
        menu.addAction(QStringLiteral("First"))->setData(101);
        menu.addAction(QStringLiteral("Second"))->setData(102);
    }
    void TearDown() override {
        control.reset();
        controls::SetMsgTipHook({});
        shell::SetExternalRecorder({});
    }
    // Where the entry of the command shows once the menu is open at the point.
    QString EntryPoint(int command) {
        const QAction* entry = shell::MenuEntry(&menu, command);
        const QPoint at = menu.mapToGlobal(menu.actionGeometry(const_cast<QAction*>(entry)).center());
        return QStringLiteral("%1 %2").arg(at.x()).arg(at.y());
    }

    testsupport::TempDir dir;
    std::unique_ptr<shell::CTestControl> control;
    QWidget window;
    QMenu menu;
};

TEST_F(MenuLogTest, TellsTheEntryChosen) {
    EXPECT_EQ(control->Run(QStringLiteral("menus")).toStdString(), "ok 0");
    QString whileOpen;
    QTimer::singleShot(0, &menu, [&] {
        whileOpen = control->Run(QStringLiteral("menus"));
        EXPECT_EQ(control->Run(QStringLiteral("mouse entry ") + EntryPoint(102)), "ok");
    });
    const QAction* chosen = menu.exec(window.mapToGlobal(QPoint(50, 50)));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->data().toInt(), 102);
    EXPECT_EQ(whileOpen, "ok 1 testMenu open");
    EXPECT_EQ(control->Run(QStringLiteral("menus")).toStdString(), "ok 1 testMenu chose 102");
}

// An entry whose action opens a window of its own (a modal dialog, as the top bar's About) is chosen from the
// moment it acts, while its window is up, though the window showed as the menu closed.
TEST_F(MenuLogTest, TellsTheChoiceOfAnEntryWhileTheWindowItOpenedIsUp) {
    QString whileUp;
    QObject::connect(shell::MenuEntry(&menu, 102), &QAction::triggered, &window, [&] {
        QDialog about(&window);
        about.setObjectName(QStringLiteral("IDD_ABOUT"));
        QTimer::singleShot(0, &about, [&] {
            whileUp = control->Run(QStringLiteral("menus"));
            about.reject();
        });
        about.exec();
    });
    QTimer::singleShot(0, &menu, [&] { control->Run(QStringLiteral("mouse entry ") + EntryPoint(102)); });
    menu.exec(window.mapToGlobal(QPoint(50, 50)));
    EXPECT_EQ(whileUp.toStdString(), "ok 1 testMenu chose 102");
}

// A window the program shows while a menu is open closes the menu: the log names it, and the click the operator
// meant for the entry reaches nothing, neither the menu that is gone nor the button under its place.
TEST_F(MenuLogTest, NamesTheWindowThatTookTheMenuAwayAndItsEntrysClickReachesNothing) {
    QPushButton under(&window);
    under.setGeometry(0, 0, 400, 300);
    under.show();
    bool clicked = false;
    QObject::connect(&under, &QPushButton::clicked, [&] { clicked = true; });
    QDialog shown(&window);
    shown.setObjectName(QStringLiteral("IDD_SHOWN_BY_ITSELF"));
    shown.setGeometry(600, 600, 100, 100);
    QString entry;
    QTimer::singleShot(0, &menu, [&] {
        entry = EntryPoint(101);
        shown.show();
    });
    EXPECT_EQ(menu.exec(window.mapToGlobal(QPoint(50, 50))), nullptr);
    EXPECT_EQ(control->Run(QStringLiteral("menus")).toStdString(), "ok 1 testMenu closed IDD_SHOWN_BY_ITSELF");
    EXPECT_EQ(control->Run(QStringLiteral("mouse entry ") + entry), "ok");
    // The posted click has had its turn once a later one ran.
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 10000));
    EXPECT_FALSE(clicked);
    EXPECT_EQ(control->Run(QStringLiteral("menus")).toStdString(), "ok 1 testMenu closed IDD_SHOWN_BY_ITSELF");
}

}  // namespace
