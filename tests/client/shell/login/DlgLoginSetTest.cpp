/*
 * Checks how the server settings window handles ports: the parser turns anything outside 1 to
 * 65535 into 0, and confirming the window with such a text keeps it open, shows a tip and leaves
 * the stored port alone.
 */
#include "login/DlgLoginSet.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "LoginTestSupport.h"
#include "foundation/ConfigLumivoINI.h"
#include "platform/ui/DlgItem.h"

TEST(DlgLoginSet, PortsOutsideOneTo65535AreRefusedAndNothingIsWritten) {
    EXPECT_EQ(CDlgLoginSet::ParsePort("65535"), 65535);
    EXPECT_EQ(CDlgLoginSet::ParsePort("1"), 1);
    for (const char* bad : {"0", "65536", "", "abc", "99999999999999999999"})
        EXPECT_EQ(CDlgLoginSet::ParsePort(bad), 0) << bad;

    logintest::Recorder recorder;
    // A known starting value: both refused texts must leave 6605 in place, and 65535 then replaces
    // it.
    g_ConfigLumivoINI.SetDirPort(6605);
    for (const auto& [text, accepted] :
         std::vector<std::pair<QString, bool>>{{"0", false}, {"65536", false}, {"65535", true}}) {
        CDlgLoginSet dlg(nullptr);
        dlg.SetServer("10.0.0.1");
        dlg.show();
        static_cast<QLineEdit*>(platform::ui::GetDlgItem(&dlg, CDlgLoginSet::kIdPort))->setText(text);
        static_cast<QAbstractButton*>(platform::ui::GetDlgItem(&dlg, IDOK))->click();
        EXPECT_EQ(dlg.isVisible(), !accepted) << text.toStdString();
        EXPECT_EQ(g_ConfigLumivoINI.GetDirPort(), accepted ? 65535 : 6605) << text.toStdString();
        EXPECT_EQ(dlg.GetServer(), "10.0.0.1");
    }
    // One tip for each refused text and none for the accepted one.
    EXPECT_EQ(recorder.tips.size(), 2);
}
