// The alarm-video close setting: the range 5-1800 s (also with the automatic close off), the check box driving
// the edit, Cancel keeping the caller's values.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include <vector>

#include "ShellTestSupport.h"
#include "alarm/dialogs/DlgVideoCloseSet.h"
#include "controls/ControlsEnv.h"

namespace {

class DlgVideoCloseSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        // Collects the tips instead of showing them, so a refused value cannot stop the test at a
        // message box.
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return 1;
        });
    }
    // The hook captures this fixture and must not outlive it.
    void TearDown() override { controls::SetMsgTipHook({}); }
    std::vector<QString> m_tips;
};

}  // namespace

TEST_F(DlgVideoCloseSetTest, AcceptsFiveToEighteenHundredSecondsWhateverTheCheckBox) {
    struct Case {
        int autoClose;
        int seconds;
        bool accepted;
    };
    // Both limits are inclusive: 4 and 1801 are refused with the box on or off, 5 and 1800 are
    // accepted.
    const Case cases[] = {{1, 4, false}, {1, 1801, false}, {0, 4, false},   {0, 1801, false},
                          {1, 5, true},  {1, 1800, true},  {0, 1800, true}, {1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoClose << " " << c.seconds);
        m_tips.clear();
        CDlgVideoCloseSet dialog(nullptr);
        dialog.m_bAutoClose = c.autoClose;
        // Equal to none of the cases, so an accepted value can only have come from the edit.
        dialog.m_nCloseSeconds = 30;
        dialog.Create();
        dialog.SecondsEdit()->setText(QString::number(c.seconds));
        dialog.OnOK();
        // A refused value leaves QDialog's initial result of 0, so the dialog has not ended and
        // the user can correct the entry.
        EXPECT_EQ(dialog.result(), c.accepted ? IDOK : 0);
        ASSERT_EQ(m_tips.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_TRUE(m_tips[0].contains(QStringLiteral("5")) && m_tips[0].contains(QStringLiteral("1800")));
            EXPECT_NE(m_tips[0], shelltest::English(39030));  // the limits are filled in
        } else {
            EXPECT_EQ(dialog.m_nCloseSeconds, c.seconds);
            EXPECT_EQ(dialog.m_bAutoClose, c.autoClose);
        }
    }
}

TEST_F(DlgVideoCloseSetTest, TheCheckBoxDrivesTheEditAndCancelKeepsTheCallersValues) {
    CDlgVideoCloseSet dialog(nullptr);
    dialog.m_bAutoClose = 0;
    dialog.m_nCloseSeconds = 60;
    dialog.Create();
    EXPECT_FALSE(dialog.AutoCloseBox()->isChecked());
    EXPECT_FALSE(dialog.SecondsEdit()->isEnabled());
    EXPECT_EQ(dialog.SecondsEdit()->text(), QStringLiteral("60"));
    dialog.AutoCloseBox()->click();
    EXPECT_TRUE(dialog.AutoCloseBox()->isChecked());
    EXPECT_TRUE(dialog.SecondsEdit()->isEnabled());
    dialog.SecondsEdit()->setText(QStringLiteral("90"));
    // Called through QDialog, where reject() is public; being virtual, it still reaches an
    // override in the dialog.
    static_cast<QDialog&>(dialog).reject();  // the Cancel button
    EXPECT_EQ(dialog.result(), IDCANCEL);
    // The 90 typed above stays in the edit: the member is written on OK, not while typing.
    EXPECT_EQ(dialog.m_nCloseSeconds, 60);
}
