// The JT/T 808 set-up host against the library stand-in and its forms: the calls of each kind in their order
// and what the form shows, the title, the snap back to the library's size in place, the library window's end.
// The alarm-handling form's notice to the event pane is tested in the main window (DlgDBInProgramTest).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "DlgDBTestSupport.h"
#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "command/parameters/DlgDB.h"
#include "foundation/LangMgr.h"
#include "foundation/LayoutMgr.h"
#include "foundation/Language.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/Window.h"
#include "rigmora_808/rigmora_808.h"

namespace {

using dlgdbtest::DlgDBTest;
using dlgdbtest::FormText;
using dlgdbtest::Log;

TEST_F(DlgDBTest, EachKindHandsOverItsDataInOrderAndTheFormShowsIt) {
    const std::string id = std::to_string(m_vehicle->GetId());
    std::array<uint8_t, CDlgDB::kPageBytes> page{};
    const std::string device = "DEV-9";
    const std::string text = "over speed";
    std::copy(device.begin(), device.end(), page.begin());
    page[40] = 0x2A;  // 42, little-endian
    std::copy(text.begin(), text.end(), page.begin() + 44);

    struct Case {
        int kind;
        std::string calls;  // after "height <kind>\nwidth <kind>\n" and the language path
        int title;
    };
    const Case cases[] = {
        {5, "msg 0x3401 1 1\nmsg 0x3402 1 1\nmsg 0x3407 1 1\nmsg 0x3403 1 " + id + "\ncreate 5\nmove\n", 83008},
        {11, "msg 0x3404 1 ALM-7\nmsg 0x3405 1 \ncreate 11\nmove\n", 0},
        {32, "msg 0x3408 1 DEV-9\ncreate 32\nmove\n", 83040},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RIGMORA808_ClearCallLog();
        {
            CDlgDB dialog(c.kind);
            dialog.SetVehicleId(m_vehicle->GetId());
            dialog.SetAlarmKey(QStringLiteral("ALM-7"));
            dialog.SetPageRecord(page);
            dialog.Create();
            const std::string k = std::to_string(c.kind);
            EXPECT_EQ(Log(), "height " + k + "\nwidth " + k + "\n" + LangLine() + c.calls);
            EXPECT_EQ(dialog.windowTitle(), c.title != 0 ? CLanguage::Text(c.title) : QString());
            ASSERT_NE(dialog.LibraryWindow(), nullptr);
            EXPECT_EQ(dialog.size(), QSize(dialog.PreferredWidth(), dialog.PreferredHeight()));
            if (c.kind == 5) {
                EXPECT_EQ(FormText(dialog, "rigmora808_vehicle"), m_vehicle->GetDisplayName());
                EXPECT_EQ(FormText(dialog, "rigmora808_device"), QString::fromStdString(m_vehicle->GetMainDevIdno()));
                std::vector<model::UserMapObject> areas;
                g_VMgrMyMapInfomation.GetShapeObjects(areas);
                EXPECT_EQ(FormText(dialog, "rigmora808_areas"), QString::number(areas.size()));
            } else if (c.kind == 11) {
                EXPECT_EQ(FormText(dialog, "rigmora808_alarm"), QStringLiteral("ALM-7"));
            } else {
                EXPECT_EQ(FormText(dialog, "rigmora808_page_device"), QStringLiteral("DEV-9"));
                EXPECT_EQ(FormText(dialog, "rigmora808_page_value"), QStringLiteral("42"));
                EXPECT_EQ(FormText(dialog, "rigmora808_page_text"), QStringLiteral("over speed"));
            }
        }
        EXPECT_TRUE(Log().ends_with("move\ndestroy\n")) << Log();
    }
}

TEST_F(DlgDBTest, AResizeSnapsBackToTheLibrarysSizeInPlace) {
    CDlgDB dialog(5);
    dialog.Create();
    dialog.move(120, 90);
    dialog.show();
    dialog.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.size(), QSize(dialog.PreferredWidth(), dialog.PreferredHeight()));
    EXPECT_EQ(dialog.pos(), QPoint(120, 90));
}

}  // namespace
