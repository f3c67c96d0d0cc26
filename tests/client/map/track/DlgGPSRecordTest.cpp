// The GPS record list: rows of the track folder, choosing and deleting.

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <vector>

#include "ShellTestSupport.h"
#include "TempDir.h"
#include "TrackPointTestSupport.h"
#include "controls/ControlsEnv.h"
#include "controls/XListCtrl.h"
#include "map/track/DlgGPSRecord.h"
#include "map/track/FileGPS.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"

namespace {

// Runs the dialog on a temporary track folder with one known vehicle, and collects message tips in
// m_tips instead of showing them.
class DlgGPSRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        VehicleMap vehicles;
        vehicles["V7"] = shelltest::MakeVehicle(7, "V7", 1, {shelltest::MakeDevice({.id = 70, .idno = "D70"})});
        g_VehicleBaseMgr.Merge(vehicles, {});
        // g_FileGPS is shared by the whole test program, so its folder is kept here and put back
        // in TearDown.
        m_saved = g_FileGPS.GetFolder();
        g_FileGPS.SetFolder(QString::fromStdString(m_dir.Folder()));
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return IDOK;
        });
    }
    // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override {
        controls::SetMsgTipHook({});
        g_FileGPS.SetFolder(m_saved);
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
    }
    // Writes a one-point track for vehicle 7, the one registered in SetUp. A failed ASSERT leaves
    // only this helper, and the calling test runs on.
    void Save(const QString& name) {
        _VehicleTrack_S point = tracktest::MakePoint(22.5, 113.9, 0, 1);
        ASSERT_TRUE(g_FileGPS.SaveTrack(7, "V7", name, {&point}));
    }

    testsupport::TempDir m_dir;
    QString m_saved;
    std::vector<QString> m_tips;
};

TEST_F(DlgGPSRecordTest, DeletingTheOnlyRowLeavesTheDialogOpenAndEmpty) {
    Save("only.gps");
    CDlgGPSRecord dialog;
    dialog.Create();
    dialog.show();
    ASSERT_EQ(dialog.List()->GetItemCount(), 1);
    EXPECT_EQ(dialog.GetRowFileName(0), "only.gps");
    dialog.OnDelete();  // nothing selected: nothing happens
    EXPECT_EQ(dialog.List()->GetItemCount(), 1);
    dialog.List()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    dialog.OnDelete();
    EXPECT_EQ(dialog.List()->GetItemCount(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString((m_dir / "only.gps").string())));
    EXPECT_TRUE(dialog.isVisible());
    // A successful deletion is silent; only a failure gives a tip.
    EXPECT_TRUE(m_tips.empty());
}

TEST_F(DlgGPSRecordTest, AFileThatCannotBeDeletedKeepsItsRowAndSaysWhy) {
    Save("gone.gps");
    CDlgGPSRecord dialog;
    dialog.Create();
    // The row was listed while the file existed. The folder that replaces it is not empty, so
    // deleting the name as a file fails, which differs from the file merely being absent.
    ASSERT_TRUE(QFile::remove(QString::fromStdString((m_dir / "gone.gps").string())));
    QDir(QString::fromStdString(m_dir.Folder())).mkpath("gone.gps/x");  // a folder now holds the name
    dialog.List()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    dialog.OnDelete();
    EXPECT_EQ(dialog.List()->GetItemCount(), 1);
    // One tip per failed deletion; its wording is left open, but it must not be empty.
    ASSERT_EQ(m_tips.size(), 1u);
    EXPECT_FALSE(m_tips[0].isEmpty());
}

TEST_F(DlgGPSRecordTest, DoubleClickBelowTheRowsChoosesNothing) {
    Save("a.gps");
    Save("b.gps");
    CDlgGPSRecord dialog;
    dialog.Create();
    dialog.show();
    // With two rows the valid indexes are 0 and 1: -1 stands for no row, and 2 is the first index
    // past the end.
    dialog.OnListDblClk(-1);
    dialog.OnListDblClk(2);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.m_strFileName.isEmpty());
    dialog.OnListDblClk(1);
    EXPECT_EQ(dialog.m_strFileName, "b.gps");
    EXPECT_EQ(dialog.result(), IDOK);
}

// Enter, from the list or the keypad, takes the chosen file as OK does; with no row chosen the list stays open.
TEST_F(DlgGPSRecordTest, EnterTakesTheChosenFileAsOkDoes) {
    Save("a.gps");
    Save("b.gps");
    CDlgGPSRecord dialog;
    dialog.Create();
    dialog.show();
    // Nothing is selected yet, so Enter must neither close the dialog nor fall back to the first
    // row.
    QTest::keyClick(dialog.List(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.m_strFileName.isEmpty());
    // The second row is selected so that taking the first by default would be noticed.
    dialog.List()->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Qt gives the keypad's Enter a key code of its own, apart from Key_Return, so both need
    // handling.
    QTest::keyClick(dialog.List(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog.m_strFileName, "b.gps");
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
