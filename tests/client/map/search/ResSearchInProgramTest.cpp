// The resource search panel's dispatch reaching the program's dispatch window.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStringList>

#include "ResSearchTestSupport.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/MessagingWindows.h"

using ressearchtest::ResSearchTest;

// Every militia row goes to the dispatch window whatever its check, with the point in millionths; an open
// dispatch window is left alone.
TEST_F(ResSearchTest, DispatchHandsEveryMilitiaRowToTheDispatchWindow) {
    m_panel.SetPosition("114.0", "22.5");
    m_panel.Edit(CDlgResSearch::kIdRadius)->setText("100000");
    m_panel.Search();
    ASSERT_EQ(m_panel.MilitiaList()->GetItemCount(), 2);
    m_panel.MilitiaList()->SetCheck(0, FALSE);
    m_panel.OnSendDispatch();
    CDlgSendCMD& window = messaging::DispatchWindow();
    EXPECT_TRUE(window.isVisible());
    QStringList names;
    for (const CDispatchRun::Row& row : window.Run().Rows()) names << row.name;
    EXPECT_EQ(names, QStringList({"GPS-1", "GPS-2"}));
    EXPECT_EQ(window.Run().Longitude(), 114000000);
    EXPECT_EQ(window.Run().Latitude(), 22500000);

    window.Run().SetTargets({});
    m_panel.OnSendDispatch();
    EXPECT_TRUE(window.Run().Rows().empty());
    messaging::DestroyMessagingWindows();
}
