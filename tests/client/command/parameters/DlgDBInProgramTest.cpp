// The alarm-handling form's notice reaching the event pane of the real main window, with the login user.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include <memory>
#include <utility>
#include <vector>

#include "DlgDBTestSupport.h"
#include "MainWindowTestSupport.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "command/parameters/DlgDB.h"
#include "foundation/LayoutMgr.h"
#include "frame/KestovaDlg.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

using dlgdbtest::DlgDBTest;
using dlgdbtest::FormText;
using dlgdbtest::Log;

// Follows one notice the whole way: a click in the library's form, through the host dialog, to the
// event pane of a main window that has been through its login steps.
TEST_F(DlgDBTest, TheAlarmFormsNoticeReachesTheEventPaneWithTheKeyAndTheLoginUser) {
    shelltest::ScopedServices services;
    shelltest::ScopedFolders folders;
    shelltest::RecordingHost host;
    g_LayoutMgr.SetPage(3, 0);
    auto main = std::make_unique<CKestovaDlg>(&host);
    ASSERT_TRUE(main->OnInitDialog());
    main->SetLoginEvent(1);
    ASSERT_EQ(main->OnLoginAnswered(), 1);
    // The name has to be set before the dialog is created, because it is handed to the library
    // during Create, as the call log shows.
    main->SetUserName(QStringLiteral("ops"));
    CDlgPaneEvent* events = main->GetPaneEvent();
    ASSERT_NE(events, nullptr);
    std::vector<std::pair<int, QString>> notices;
    // The handler records the message in place of the pane. lParam carries the address of a UTF-16
    // text, and fromUtf16 copies it at once, so nothing depends on the sender's buffer later.
    platform::ui::MessageTargetOf(events)->SetHandler(0x3406, [&](WPARAM wParam, LPARAM lParam) {
        notices.emplace_back(static_cast<int>(wParam), QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)));
        return LRESULT(0);
    });

    CDlgDB dialog(CDlgDB::kAlarmKind);
    dialog.SetAlarmKey(QStringLiteral("ALM-7"));
    dialog.Create();
    EXPECT_NE(Log().find("msg 0x3405 1 ops\n"), std::string::npos) << Log();
    EXPECT_EQ(FormText(dialog, "rigmora808_user"), QStringLiteral("ops"));
    auto* handled = dialog.findChild<QPushButton*>(QStringLiteral("rigmora808_handle"));
    ASSERT_NE(handled, nullptr);
    handled->click();
    // No events are processed between the click and this check, so the notice must be delivered
    // during the click itself, once, with 0 and the alarm key.
    EXPECT_EQ(notices, (std::vector<std::pair<int, QString>>{{0, QStringLiteral("ALM-7")}}));
}

}  // namespace
