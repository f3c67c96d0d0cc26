// The all-in-one settings dialog of the bit-12 build: the form without the map module, a plain save, the restart
// question, the lost-time field and the kept close times.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <utility>

#include "FormFit.h"
#include "SettingsTestSupport.h"
#include "controls/CxTextButton.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "platform/ui/DlgItem.h"
#include "settings/DlgSystem.h"
#include "settings/SettingsWindows.h"

using settingstest::Pump;
using shelltest::English;

namespace {

// Gives null when no child of type T carries the id. The tests dereference the result at once, so
// the id and the widget type asked for must both match the form.
template <typename T>
T* ChildWithId(QWidget* dialog, int id) {
    for (T* child : dialog->findChildren<T*>())
        if (platform::ui::GetDlgCtrlID(child) == id) return child;
    return nullptr;
}

class DlgSystemTest : public ::testing::Test, public settingstest::SettingsFixture {
protected:
    // The main window has to exist before a dialog saves: the speed unit test reads the new unit
    // back from a pane of that window.
    void SetUp() override { MakeMainWindow(); }
};

}  // namespace

TEST_F(DlgSystemTest, WithoutTheMapModuleTheMapGroupHidesAndTheDialogIs150Shorter) {
    CDlgSystem withMap(nullptr);
    withMap.Create();
    // The full form is measured first, so the shorter one is compared with a real height and not
    // with a number written down here.
    const int fullHeight = withMap.height();
    EXPECT_FALSE(ChildWithId<QGroupBox>(&withMap, 1038)->isHidden());

    // The privilege test is one static setting for the whole process. It refuses 613 just while
    // the second dialog is created and accepts everything again right after, so later tests start
    // with the map module.
    CLayoutMgr::SetPrivilegeTest([](int privilege) { return privilege != 613; });
    CDlgSystem dialog(nullptr);
    dialog.Create();
    CLayoutMgr::SetPrivilegeTest([](int) { return true; });
    EXPECT_TRUE(ChildWithId<QGroupBox>(&dialog, 1038)->isHidden());
    EXPECT_EQ(dialog.height(), fullHeight - CDlgSystem::kMapGroupHeight);
    const QRect video = ChildWithId<QGroupBox>(&dialog, 1043)->geometry();
    const QRect save = ChildWithId<CCxTextButton>(&dialog, 1051)->geometry();
    // QRect's right() and bottom() are the last pixels inside, hence the + 1. A video group with
    // right() 399 and bottom() 299 puts the button at (400 - 85, 300 + 5) = (315, 305).
    EXPECT_EQ(save.topLeft(), QPoint(video.right() + 1 - 85, video.bottom() + 1 + 5));
    EXPECT_LE(save.bottom(), dialog.height() - 10) << "Save stays above the bottom bar";
}

// The bit-12 build shows the button row and the all-online box too.
TEST_F(DlgSystemTest, EveryTextShowsWholeWithAndWithoutTheMapModule) {
    // Bit 12 is added to the bits in force and nSub is passed through, so the build under test
    // differs in that one bit.
    ScopedClientBits bits(ClientVersionBits{g_VersionsMgr.GetBits().nMain | (1u << 12), g_VersionsMgr.GetBits().nSub});
    for (const bool withMap : {true, false}) {
        CLayoutMgr::SetPrivilegeTest([withMap](int privilege) { return withMap || privilege != 613; });
        CDlgSystem dialog(nullptr);
        dialog.Create();
        CLayoutMgr::SetPrivilegeTest([](int) { return true; });
        dialog.show();
        EXPECT_EQ(shelltest::CutTexts(&dialog), std::vector<std::string>{}) << withMap;
    }
}

TEST_F(DlgSystemTest, SpeedUnitAloneIsStoredAndPassedOnWithoutRestart) {
    // 1234 is a close time the dialog's list does not offer; saving must not swap it for a listed
    // one.
    g_ConfigLumivoINI.SetVideoClose(1234);
    CDlgSystem dialog(nullptr);
    dialog.Create();
    ChildWithId<QComboBox>(&dialog, 1227)->setCurrentIndex(1);
    ChildWithId<QLineEdit>(&dialog, 1002)->setText(QString());
    dialog.Save();
    EXPECT_EQ(g_ConfigLumivoINI.GetSpeedUnit(), 1);
    EXPECT_EQ(main->GetPaneTrackNew()->GetDistanceUnit(), 1);
    EXPECT_TRUE(tips.empty());
    EXPECT_FALSE(RestartRequested());
    EXPECT_EQ(g_ConfigLumivoINI.GetDevLostTime(), 0) << "an empty lost time stores 0";
    EXPECT_EQ(g_ConfigLumivoINI.GetVideoClose(), 1234) << "an unlisted close time is kept";
    EXPECT_EQ(dialog.result(), IDOK);
}

TEST_F(DlgSystemTest, SkinChangeRestartsWhicheverWayTheTipCloses) {
    // The one-button tip returns IDOK also for Enter and Esc.
    CDlgSystem dialog(nullptr);
    dialog.Create();
    // Index 1 ends up as style 2 below: the stored style is not the list index itself.
    ChildWithId<QComboBox>(&dialog, 1040)->setCurrentIndex(1);
    dialog.Save();
    EXPECT_EQ(tips, std::vector<QString>{English(39013)});
    EXPECT_EQ(g_ConfigLumivoINI.GetUIStyle(), 2);
    EXPECT_TRUE(RestartRequested());
    // The restart request is set when Save returns, while the closing of the main window is
    // checked after the event loop has run.
    Pump();
    EXPECT_TRUE(mainClosed);
}

TEST_F(DlgSystemTest, RefusedTimesStoreNothing) {
    // Starts from a known unit that differs from the 2 chosen below, so a partial save would show.
    g_ConfigLumivoINI.SetSpeedUnit(0);
    CDlgSystem dialog(nullptr);
    dialog.Create();
    ChildWithId<QComboBox>(&dialog, 1227)->setCurrentIndex(2);
    ChildWithId<QLineEdit>(&dialog, 1003)->setText(QStringLiteral("9"));
    ChildWithId<QLineEdit>(&dialog, 1005)->setText(QStringLiteral("9"));
    dialog.Save();
    EXPECT_EQ(tips, std::vector<QString>{English(39023)});
    EXPECT_EQ(g_ConfigLumivoINI.GetSpeedUnit(), 0);
    EXPECT_NE(dialog.result(), IDOK);
}

TEST_F(DlgSystemTest, TheOpenersRunTheSettingsWindowsModally) {
    for (const auto& [open, name] :
         {std::pair{&OpenSystemSetWindow, "IDD_DLG_SYSTEM_SET"}, std::pair{&OpenSystemWindow, "IDD_DLG_SYSTEM"}}) {
        QString opened;
        // The timer is armed before open(), which blocks in the modal loop; the timer fires inside
        // that loop and ends the dialog.
        QTimer::singleShot(100, [&opened] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = modal->objectName();
                modal->done(IDCANCEL);
            }
        });
        open();
        // Keeps the event loop running past the 100 ms if the opener came back without a dialog,
        // so the timer fires while the string it refers to still exists.
        QTest::qWait(300);
        EXPECT_EQ(opened, QString::fromLatin1(name)) << name;
    }
}
