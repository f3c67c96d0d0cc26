// The JT/T 808 set-up host against the library stand-in and its forms: the calls of each kind in their order
// and what the form shows, the title, the snap back to the library's size in place, the library window's end.
// The alarm-handling form's notice to the event pane is tested in the main window (DlgDBInProgramTest).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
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

// Pins the exact order of calls for three kinds. The message calls that carry a kind's data stand
// before the create call, so the form has them when it is built.
TEST_F(DlgDBTest, EachKindHandsOverItsDataInOrderAndTheFormShowsIt) {
    const std::string id = std::to_string(m_vehicle->GetId());
    // The record starts out all zero, so the two texts copied in below are followed by zero bytes.
    std::array<uint8_t, CDlgDB::kPageBytes> page{};
    const std::string device = "DEV-9";
    const std::string text = "over speed";
    std::copy(device.begin(), device.end(), page.begin());
    // The value is read from offset 40 with its low byte first, so this one byte with zeros after
    // it makes 42, which the form must show in decimal.
    page[40] = 0x2A;  // 42, little-endian
    std::copy(text.begin(), text.end(), page.begin() + 44);

    struct Case {
        int kind;
        std::string calls;  // after "height <kind>\nwidth <kind>\n" and the language path
        int title;
    };
    // The alarm kind's 0x3405 line ends in an empty user name, since no main window with a login
    // stands behind the dialog here. Its title number 0 stands for an empty window title.
    const Case cases[] = {
        {5, "msg 0x3401 1 1\nmsg 0x3402 1 1\nmsg 0x3407 1 1\nmsg 0x3403 1 " + id + "\ncreate 5\nmove\n", 83008},
        {11, "msg 0x3404 1 ALM-7\nmsg 0x3405 1 \ncreate 11\nmove\n", 0},
        {32, "msg 0x3408 1 DEV-9\ncreate 32\nmove\n", 83040},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case compares the whole log, so the calls of the case before must be gone.
        RIGMORA808_ClearCallLog();
        {
            // The inner block ends the dialog's life before the log is looked at again, so that
            // the destroy call is in it.
            CDlgDB dialog(c.kind);
            dialog.SetVehicleId(m_vehicle->GetId());
            dialog.SetAlarmKey(QStringLiteral("ALM-7"));
            dialog.SetPageRecord(page);
            dialog.Create();
            const std::string k = std::to_string(c.kind);
            // The library is asked for its height and width first, then gets the language path,
            // and only then the data of the kind.
            EXPECT_EQ(Log(), "height " + k + "\nwidth " + k + "\n" + LangLine() + c.calls);
            EXPECT_EQ(dialog.windowTitle(), c.title != 0 ? CLanguage::Text(c.title) : QString());
            ASSERT_NE(dialog.LibraryWindow(), nullptr);
            EXPECT_EQ(dialog.size(), QSize(dialog.PreferredWidth(), dialog.PreferredHeight()));
            if (c.kind == 5) {
                EXPECT_EQ(FormText(dialog, "rigmora808_vehicle"), m_vehicle->GetDisplayName());
                EXPECT_EQ(FormText(dialog, "rigmora808_device"), QString::fromStdString(m_vehicle->GetMainDevIdno()));
                std::vector<model::UserMapObject> areas;
                g_VMgrMyMapInfomation.GetShapeObjects(areas);
                // The expected count is taken from the model and not written as a number, so the
                // check holds for whatever areas the model has at this point.
                EXPECT_EQ(FormText(dialog, "rigmora808_areas"), QString::number(areas.size()));
            } else if (c.kind == 11) {
                EXPECT_EQ(FormText(dialog, "rigmora808_alarm"), QStringLiteral("ALM-7"));
            } else {
                EXPECT_EQ(FormText(dialog, "rigmora808_page_device"), QStringLiteral("DEV-9"));
                EXPECT_EQ(FormText(dialog, "rigmora808_page_value"), QStringLiteral("42"));
                EXPECT_EQ(FormText(dialog, "rigmora808_page_text"), QStringLiteral("over speed"));
            }
        }
        // The library's window must be taken down together with the host, and nothing may be
        // called after that.
        EXPECT_TRUE(Log().ends_with("move\ndestroy\n")) << Log();
    }
}

// Each kind's form in either language: the kind's title as its heading, the kind's buttons, and its contents
// within the host's body, apart and uncut.
TEST_F(DlgDBTest, EachKindsFormHasItsHeadingAndButtonsAndFitsTheHost) {
    struct Case {
        int kind;
        int heading;  // the program's text of the kind's title
        std::vector<std::string> buttons;
    };
    // The alarm kind has a heading of its own although its window title is empty. Kind 3 expects
    // no button at all, so a stray one would fail the comparison too.
    const Case cases[] = {
        {5, 83008, {"rigmora808_delete"}},
        {3, 83005, {}},
        {11, 84134, {"rigmora808_handle"}},
        {32, 83040, {"rigmora808_close"}},
    };
    // The library reads the program's language folder; pointed at the sources' for the test, then back.
    const auto folderOf = [](QString file) {
        // Cuts the eight characters of the file name off the path, which leaves the folder with
        // its closing separator.
        file.chop(8);  // "Lang.ini"
        return file;
    };
    // The two folders and the language name are read before Init points the manager elsewhere.
    // They are what the end of the test puts back.
    const QString savedData = folderOf(g_LangMgr.GetUserCopyPath());
    const QString savedApp = folderOf(g_LangMgr.GetProgramCopyPath());
    const QString savedLanguage = g_LangMgr.GetLanguageName();
    QTemporaryDir userData;
    g_LangMgr.Init(userData.path(), QStringLiteral(ORVANE_SOURCE_DIR "/data"));
    for (const char* language : {"english", "chinese"}) {
        g_LangMgr.SetRunLanguageFile(QString::fromLatin1(language));
        // A second language object reads the sources' file directly, so the expected heading does
        // not come through the manager that the dialog uses.
        CLanguage program;
        program.SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/") + QString::fromLatin1(language));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(c.kind));
            CDlgDB dialog(c.kind);
            dialog.SetVehicleId(m_vehicle->GetId());
            // A long key is used on purpose here, as it puts more strain on the width of the form
            // than "ALM-7" would.
            dialog.SetAlarmKey(QStringLiteral("20240611-1530-D20021-0001"));
            dialog.Create();
            // The window is shown and its events processed before any geometry is read, so that
            // the layouts have given the widgets their final places.
            dialog.show();
            QCoreApplication::processEvents();
            auto* form = dialog.findChild<QWidget*>(QStringLiteral("rigmora808_form"));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(FormText(dialog, "rigmora808_kind"), program.GetString(c.heading));
            std::vector<std::string> buttons;
            for (const QPushButton* button : form->findChildren<QPushButton*>())
                buttons.push_back(button->objectName().toStdString());
            EXPECT_EQ(buttons, c.buttons);
            // The form must stay inside the host's body, which is the dialog without 1 pixel at
            // the left and right, 30 at the top and 10 at the bottom.
            EXPECT_TRUE(dialog.rect().adjusted(1, 30, -1, -10).contains(form->geometry()));
            // Only direct children are compared, because a widget's geometry is given in its
            // parent's coordinates. Deeper widgets would be measured against the wrong origin.
            const QList<QWidget*> parts = form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const QWidget* part = parts[i];
                const std::string name = part->objectName().toStdString();
                EXPECT_TRUE(form->rect().contains(part->geometry())) << name;
                // A part narrower or lower than its minimum size hint would have its text cut off.
                EXPECT_GE(part->width(), part->minimumSizeHint().width()) << name;
                EXPECT_GE(part->height(), part->minimumSizeHint().height()) << name;
                // Starting at i + 1 looks at each pair once and never compares a part with itself.
                for (qsizetype j = i + 1; j < parts.size(); ++j) {
                    EXPECT_FALSE(part->geometry().intersects(parts[j]->geometry()))
                        << name << " and " << parts[j]->objectName().toStdString();
                }
            }
        }
    }
    g_LangMgr.Init(savedData, savedApp);
    g_LangMgr.SetRunLanguageFile(savedLanguage);
}

TEST_F(DlgDBTest, TheDeleteFormListsTheAreasAndLetsGoOfTheDeletedOne) {
    // Puts two areas into the model before the dialog is created, as the list is filled from
    // there. The id is an int32_t, so memcpy writes exactly its four bytes into the record.
    for (const auto& [id, name] : {std::pair<int32_t, std::string>{201, "Depot yard"}, {202, "Old town"}}) {
        model::UserMapObject area{};
        std::memcpy(area.data() + model::mapobj::kId, &id, sizeof id);
        area[model::mapobj::kType] = 2;
        std::copy(name.begin(), name.end(), area.begin() + model::mapobj::kName);
        g_VMgrMyMapInfomation.PutShapeObject(area);
    }
    CDlgDB dialog(5);
    dialog.SetVehicleId(m_vehicle->GetId());
    dialog.Create();
    // The model is emptied while the dialog is open. The two rows must still be there, so the form
    // works on what it was given at creation.
    g_VMgrMyMapInfomation.Clear();
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("rigmora808_objects"));
    auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("rigmora808_delete"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(remove, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Depot yard"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Old town"));
    EXPECT_FALSE(remove->isEnabled());  // nothing chosen yet
    // Choosing a row is what enables the delete button, and a disabled button would ignore the
    // click below.
    list->setCurrentRow(0);
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    ASSERT_EQ(list->count(), 1);
    // The row that is left is checked by the area id kept as its user data: 201 was deleted, so
    // 202 must remain.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 202);
}

// A deletion goes through the host to the library, for the vehicle's terminal: the area stays gone when the
// vehicle's form opens again, and another vehicle's terminal still holds it.
TEST_F(DlgDBTest, ADeletedAreaIsSentForTheVehicleAndStaysGoneWhenItsFormOpensAgain) {
    for (const auto& [id, name] : {std::pair<int32_t, std::string>{301, "North gate"}, {302, "South gate"}}) {
        model::UserMapObject area{};
        std::memcpy(area.data() + model::mapobj::kId, &id, sizeof id);
        area[model::mapobj::kType] = 3;
        std::copy(name.begin(), name.end(), area.begin() + model::mapobj::kName);
        g_VMgrMyMapInfomation.PutShapeObject(area);
    }
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    ASSERT_GE(vehicles.size(), 2u);
    // The second vehicle of the map serves as the one whose terminal must not be touched. The
    // check below makes sure it really differs from the fixture's.
    const int other = std::next(vehicles.begin())->second->GetId();
    ASSERT_NE(other, m_vehicle->GetId());
    // Opens a fresh form of kind 6 for the vehicle and returns the area ids in row order. Without
    // a list in the form the result is empty, which fails the comparisons below.
    const auto listed = [](int vehicleId) {
        CDlgDB dialog(6);
        dialog.SetVehicleId(vehicleId);
        dialog.Create();
        std::vector<int> ids;
        if (const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("rigmora808_objects")))
            for (int row = 0; row < list->count(); ++row) ids.push_back(list->item(row)->data(Qt::UserRole).toInt());
        return ids;
    };
    {
        CDlgDB dialog(6);
        dialog.SetVehicleId(m_vehicle->GetId());
        dialog.Create();
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("rigmora808_objects"));
        auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("rigmora808_delete"));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(remove, nullptr);
        list->setCurrentRow(0);
        // Cleared right before the click, so the log holds nothing but the deletion.
        RIGMORA808_ClearCallLog();
        remove->click();
        // The message carries the vehicle's id, the kind 6 and the id of the area in the first
        // row, 301.
        EXPECT_EQ(Log(), "msg 0x3409 1 " + std::to_string(m_vehicle->GetId()) + " 6 301\n");
        EXPECT_EQ(list->count(), 1);
    }
    // The form for the first vehicle was destroyed at the end of the block, so this list comes
    // from a new one and not from rows left over.
    EXPECT_EQ(listed(m_vehicle->GetId()), std::vector<int>{302});
    EXPECT_EQ(listed(other), (std::vector<int>{301, 302}));
    g_VMgrMyMapInfomation.Clear();
}

// The button belongs to the library's form, yet the window that must disappear is the host around
// it.
TEST_F(DlgDBTest, ThePageFormsCloseButtonClosesTheHost) {
    CDlgDB dialog(32);
    dialog.Create();
    dialog.show();
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("rigmora808_close"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DlgDBTest, AResizeSnapsBackToTheLibrarysSizeInPlace) {
    CDlgDB dialog(5);
    dialog.Create();
    // The position is set before the resize so that the last check can tell whether snapping back
    // moved the window.
    dialog.move(120, 90);
    dialog.show();
    dialog.resize(300, 200);
    // The size is looked at after the pending events have run, which leaves the host free to
    // restore it from the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.size(), QSize(dialog.PreferredWidth(), dialog.PreferredHeight()));
    EXPECT_EQ(dialog.pos(), QPoint(120, 90));
}

}  // namespace
