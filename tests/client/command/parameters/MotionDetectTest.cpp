// The motion-detection area against platsim: the controls open once the snapshot shows and the record was
// read, a saved block reaches the device's store and a reopening reads it back over a fresh snapshot.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>

#include <memory>

#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "SimSession.h"
#include "TempDir.h"
#include "command/parameters/DlgDevChnMotionDetectConfig.h"
#include "controls/ControlsEnv.h"
#include "controls/StPictureEx.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "video/snapshot/DownObject.h"

namespace {

using shelltest::English;
using testsupport::SimSession;

// A snapshot that is at once complete: a small picture written to its path.
class ReadySnapshot : public CDownObject {
public:
    int Start() override {
        QImage picture(176, 144, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        picture.save(GetOutputPath(), "JPG");
        PostMessage(m_hNotify, m_nMessage, kNotifyDone, 0);
        return 1;
    }
    void SetNotify(HWND window, UINT message) override {
        m_hNotify = window;
        m_nMessage = message;
    }

private:
    HWND m_hNotify = nullptr;
    UINT m_nMessage = 0;
};

class MotionDetectTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([](int, const QString&) { return 1; });
        ASSERT_TRUE(m_session.Start());
        fleettest::LoadFleet(m_session.Sim().Fleet());
        VehicleMap vehicles;
        g_VehicleBaseMgr.GetVehicles(vehicles);
        ASSERT_FALSE(vehicles.empty());
        m_vehicle = vehicles.begin()->second;
    }
    void TearDown() override {
        controls::SetMsgTipHook(nullptr);
        fleettest::ClearModel();
    }
    std::unique_ptr<CDlgDevChnMotionDetectConfig> Open(const QString& picture) {
        auto snapshot = std::make_unique<ReadySnapshot>();
        snapshot->SetOutputPath(picture);
        auto dialog = std::make_unique<CDlgDevChnMotionDetectConfig>();
        dialog->SetVehicleId(m_vehicle->GetId());
        dialog->SetChannel(1);
        dialog->SetSnapshot(std::move(snapshot));
        dialog->Create();
        EXPECT_FALSE(dialog->EditingEnabled()) << "loading";
        EXPECT_TRUE(SimSession::WaitFor([&] { return dialog->EditingEnabled(); }));
        return dialog;
    }

    SimSession m_session;
    std::shared_ptr<CVehicleBase> m_vehicle;
    testsupport::TempDir m_dir;
};

TEST_F(MotionDetectTest, SavedAreaIsStoredAndReadBack) {
    const QString picture = QString::fromStdString((m_dir / "snap.jpg").string());
    auto dialog = Open(picture);
    ASSERT_TRUE(dialog->IsLoaded());
    const MotionRecord first = dialog->Record();  // what the device had before
    CStPictureEx* grid = dialog->Picture();
    grid->m_bChosen = true;
    grid->m_nFirstRow = 2;
    grid->m_nLastRow = 4;
    grid->m_nFirstCol = 1;
    grid->m_nLastCol = 3;
    dialog->EnabledCombo()->setCurrentIndex(1);
    dialog->SensitivityCombo()->setCurrentIndex(2);
    dialog->OnSave();
    EXPECT_TRUE(dialog->IsSaving());
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog->IsSaving() && dialog->StatusText() == English(67015); }));
    const auto stored = m_session.Sim().Motion().Stored(m_vehicle->GetIdno(), 1);
    ASSERT_TRUE(stored);
    const auto record = MotionRecord::Parse(*stored);
    ASSERT_TRUE(record);
    const std::array<int32_t, 9> rows{first.rows[0], 0, 0x380, 0x380, 0x380, 0, 0, 0, first.rows[8]};
    EXPECT_EQ(record->rows, rows);
    EXPECT_EQ(record->enabled, 1);
    EXPECT_EQ(record->sensitivity, 2);
    dialog.reset();
    EXPECT_FALSE(QFile::exists(picture)) << "the snapshot goes with the window";

    auto again = Open(picture);
    EXPECT_EQ(again->Record().rows, rows);
    EXPECT_EQ(again->EnabledCombo()->currentIndex(), 1);
    EXPECT_EQ(again->SensitivityCombo()->currentIndex(), 2);

    // Clear zeroes all nine rows; pressing save while a save runs only gives the handle back.
    again->OnClear();
    EXPECT_EQ(again->Record().rows, (std::array<int32_t, 9>{}));
    again->OnSave();
    again->OnSave();
    EXPECT_FALSE(again->IsSaving());
    EXPECT_EQ(again->StatusText(), English(67011));
    EXPECT_TRUE(again->EditingEnabled());
}

// A channel never set holds a plausible area: a block of the inner cells (rows 1 to 7, columns 1 to 9: mask bits 1
// to 9), on or off and a sensitivity the lists offer, so the picture shows the snapshot around a green block.
TEST_F(MotionDetectTest, AChannelNeverSetShowsABlockOfTheInnerCells) {
    const QString picture = QString::fromStdString((m_dir / "snap.jpg").string());
    auto dialog = Open(picture);
    ASSERT_TRUE(dialog->IsLoaded());
    const MotionRecord record = dialog->Record();
    EXPECT_EQ(record.rows[0], 0);
    EXPECT_EQ(record.rows[8], 0);
    int shown = 0;
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(record.rows[static_cast<size_t>(row)] & ~0x3FE, 0) << row;
        if (record.rows[static_cast<size_t>(row)] != 0) ++shown;
    }
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 7);
    EXPECT_EQ(dialog->EnabledCombo()->currentIndex(), record.enabled);
    EXPECT_EQ(dialog->SensitivityCombo()->currentIndex(), record.sensitivity);
    EXPECT_GE(record.sensitivity, 0);
}

}  // namespace
