// The per-vehicle linkage dialog (189) and the linkage page of the settings (409) over the fleet model: what
// they show of the stored records, what they refuse, what they store, and (the page) the shield set it sends
// to platsim.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include "FleetTestSupport.h"
#include "LinkaraSession.h"
#include "ShellTestSupport.h"
#include "alarm/dispatch/AlarmSlots.h"
#include "alarm/link/DlgAlarmSetup.h"
#include "alarm/link/DlgLinkageAlarm.h"
#include "controls/ControlsEnv.h"
#include "controls/DGTreeCtrl.h"
#include "controls/MultiListCtrl.h"
#include "controls/XCombo.h"
#include "controls/XEdit.h"
#include "devtree/pickers/DlgDevList.h"
#include "model/ArmAction.h"
#include "model/MgrConfig.h"
#include "model/ModelRecords.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"

using namespace alarmlink;

namespace {

class LinkageWindowsTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        controls::SetMsgTipHook([this](int, const QString& text) {
            tips << text;
            return IDOK;
        });
        g_VMgrDeviceUserAlarmShield.Reset();
        g_MgrConfig.InitUser(QStringLiteral("demo"), QStringLiteral("127.0.0.1"));
        g_ArmAction.Reset();
        g_ArmAction.Load();
        // BUS-101 has two inputs.
        fleettest::LoadFleet(fleettest::SmallFleet(), 2, [](std::span<uint8_t> vehicle) {
            if (model::ReadText(vehicle, model::veh::kIdno, model::veh::kIdnoSize) != "BUS-101") return;
            vehicle[model::veh::kIoCount] = 2;
            model::WriteText(vehicle, model::veh::kIoNames1To8, model::veh::kNameTextSize, "Front door");
            model::WriteText(vehicle, model::veh::kIoNames1To8 + model::veh::kNameTextSize, model::veh::kNameTextSize,
                             "Rear door");
        });
        bus = g_VehicleBaseMgr.FindVehicleByIdno("BUS-101")->GetId();
        dvs = g_VehicleBaseMgr.FindVehicleByIdno("DVS-7")->GetId();
    }
    void TearDown() override {
        controls::SetMsgTipHook({});
        g_ArmAction.Reset();
        g_VMgrDeviceUserAlarmShield.Reset();
        FleetTest::TearDown();
    }

    model::AlarmActionItem Stored(int vehicleId, int type) const {
        model::AlarmAction record{};
        g_ArmAction.Get(vehicleId, record);
        return model::ReadAlarmActionItem(record, static_cast<size_t>(LinkageItemSlot(type)));
    }

    QStringList tips;
    int bus = 0;
    int dvs = 0;
    shelltest::ScopedFolders folders;
};

}  // namespace

TEST_F(LinkageWindowsTest, DialogShowsTheDefaultAndRefusesBadValues) {
    CDlgAlarmSetup dialog(nullptr);
    dialog.Create();
    EXPECT_FALSE(dialog.TypeCombo()->isEnabled());
    ASSERT_TRUE(dialog.SelectVehicle(bus));
    EXPECT_TRUE(dialog.TypeCombo()->isEnabled());
    EXPECT_EQ(dialog.CurrentType(), 2);
    EXPECT_EQ(dialog.PlayCountEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.RecordTimeEdit()->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog.EndTime()->time(), QTime(23, 59, 59));
    EXPECT_FALSE(dialog.IsModified());

    // Type 4 never lets the channel be chosen.
    ASSERT_TRUE(dialog.SelectType(4));
    dialog.PreviewCheck()->setChecked(true);
    EXPECT_FALSE(dialog.ChannelCombo()->isEnabled());
    ASSERT_TRUE(dialog.SelectType(3));
    dialog.PreviewCheck()->setChecked(true);
    EXPECT_TRUE(dialog.ChannelCombo()->isEnabled());

    // A count of 11 with the sound on keeps the old type.
    dialog.SoundCheck()->setChecked(true);
    dialog.PlayCountEdit()->setText(QStringLiteral("11"));
    EXPECT_FALSE(dialog.SelectType(10));
    EXPECT_EQ(dialog.CurrentType(), 3);
    EXPECT_EQ(tips, QStringList{shelltest::English(30021)});

    dialog.PlayCountEdit()->setText(QStringLiteral("2"));
    dialog.RecordCheck()->setChecked(true);
    dialog.RecordTimeEdit()->setText(QStringLiteral("29"));
    tips.clear();
    dialog.OnSave();
    EXPECT_EQ(tips, QStringList{QStringLiteral("Enter a record time from 30 to 1800 seconds.")});

    dialog.RecordTimeEdit()->setText(QStringLiteral("30"));
    dialog.StartTime()->setTime(QTime(8, 0));
    dialog.EndTime()->setTime(QTime(7, 59, 59));
    tips.clear();
    dialog.OnSave();
    EXPECT_EQ(tips, QStringList{shelltest::English(30026)});
    EXPECT_EQ(g_ArmAction.Records().count(bus), 0u);  // nothing stored so far
}

// Save for several vehicles over a fleet whose picker fills in many slices: the operator ticks the root and
// presses OK while the vehicles still come in. OK waits, with the fill's progress shown, and then stores the
// record for the whole fleet, not for the vehicles in so far.
TEST_F(LinkageWindowsTest, SaveForSeveralVehiclesTakesTheWholeTickedFleet) {
    constexpr int kVehicles = 5000;
    fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 1));
    const fleettest::ShortSlices slices;
    CDlgAlarmSetup dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(fleettest::WaitFor([&] { return !dialog.IsFilling(); }, 60000));
    ASSERT_TRUE(dialog.SelectVehicle(fleettest::VehicleId("V100000")));
    auto* saveCopy = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(&dialog, CDlgAlarmSetup::kIdSaveCopy));
    ASSERT_NE(saveCopy, nullptr);
    ASSERT_TRUE(saveCopy->isEnabled());

    // The operator's hand in the picker: the root ticked and OK pressed as soon as it shows, then OK again once it
    // can be pressed.
    struct AtFirstPress {
        bool filling = false;
        bool okEnabled = true;
        bool progressShown = false;
        bool stillOpen = false;
    } first;
    bool pressed = false;
    QPointer<CDlgDevList> picker;
    QElapsedTimer clock;
    clock.start();
    QTimer hand;
    hand.setInterval(0);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (!picker) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* open = qobject_cast<CDlgDevList*>(window); open != nullptr && open->isVisible())
                    picker = open;
            if (!picker) return;
        }
        auto* ok = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(picker.data(), IDOK));
        if (ok == nullptr) return;
        if (!pressed) {
            pressed = true;
            CDGTreeCtrl* tree = picker->Tree();
            tree->SetCheckState(tree->GetRootItem(), 3 << 12, TVIS_STATEIMAGEMASK, TRUE);
            first.filling = picker->IsFilling();
            first.okEnabled = ok->isEnabled();
            const auto* bar = tree->findChild<QProgressBar*>();
            first.progressShown = bar != nullptr && bar->isVisible();
            QTest::mouseClick(ok, Qt::LeftButton);
            first.stillOpen = picker && picker->isVisible();
        } else if (!picker->IsFilling() && ok->isEnabled()) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (clock.elapsed() > 60000) {
            picker->done(IDCANCEL);
        }
    });
    hand.start();
    tips.clear();
    QTest::mouseClick(saveCopy, Qt::LeftButton);
    hand.stop();

    ASSERT_TRUE(pressed);
    ASSERT_TRUE(first.filling);  // else the fleet filled before the press and the test shows nothing
    EXPECT_FALSE(first.okEnabled);
    EXPECT_TRUE(first.progressShown);
    EXPECT_TRUE(first.stillOpen);
    EXPECT_EQ(tips, QStringList{shelltest::English(10010)});
    EXPECT_EQ(g_ArmAction.Records().size(), static_cast<size_t>(kVehicles));
}

TEST_F(LinkageWindowsTest, DialogSavesCopiesAndReportsAFailedWrite) {
    CDlgAlarmSetup dialog(nullptr);
    dialog.Create();
    // A loaded machine may take more than the first slice of the tree's fill even for a small fleet.
    ASSERT_TRUE(fleettest::WaitFor([&] { return !dialog.IsFilling(); }, 60000));
    ASSERT_TRUE(dialog.SelectVehicle(bus));
    ASSERT_TRUE(dialog.SelectType(15));
    dialog.SoundCheck()->setChecked(true);
    dialog.PlayCountEdit()->setText(QStringLiteral("5"));
    EXPECT_TRUE(dialog.IsModified());
    // The close-time dialog's values are stored with the item.
    dialog.SetCloseTimeEditor([](QWidget*, int& close, int& seconds) {
        close = 0;
        seconds = 90;
        return true;
    });
    dialog.OnCloseSet();
    dialog.OnSave();
    EXPECT_EQ(Stored(bus, 15).nCloseVideo, 0);
    EXPECT_EQ(Stored(bus, 15).nCloseSeconds, 90);
    EXPECT_EQ(tips, QStringList{shelltest::English(10010)});
    EXPECT_FALSE(dialog.IsModified());
    EXPECT_EQ(Stored(bus, 15).nPlayCount, 5);
    EXPECT_EQ(Stored(bus, 15).nSound, 1);
    EXPECT_TRUE(QFile::exists(g_MgrConfig.GetAlarmActionDir() + QStringLiteral("action")));

    // Save and copy stores for the ticked vehicles only.
    dialog.SetVehiclePicker([this](QWidget*) { return std::optional<std::vector<int>>(std::vector<int>{dvs}); });
    dialog.PlayCountEdit()->setText(QStringLiteral("6"));
    dialog.OnSaveCopy();
    EXPECT_EQ(Stored(dvs, 15).nPlayCount, 6);
    EXPECT_EQ(Stored(bus, 15).nPlayCount, 5);

    // The default travels to another vehicle and leaves the form modified.
    dialog.OnSetDefault();
    ASSERT_TRUE(dialog.SelectVehicle(dvs));
    model::AlarmAction def{};
    g_ArmAction.GetDefault(def);
    EXPECT_EQ(model::ReadAlarmActionItem(def, static_cast<size_t>(LinkageItemSlot(15))).nPlayCount, 6);

    // A write that fails says so instead of "saved".
    QFile::remove(g_MgrConfig.GetAlarmActionDir() + QStringLiteral("action"));
    QDir(g_MgrConfig.GetAlarmActionDir()).removeRecursively();
    tips.clear();
    dialog.OnSave();
    EXPECT_EQ(tips, QStringList{shelltest::English(30090)});
}

// An "action" file that the login's Load could not take whole (here cut inside a record) is not saved over from
// what was read: the dialog's Save says the settings could not be written, not "saved", and the file stays.
TEST_F(LinkageWindowsTest, DialogSaveOverACutFileIsRefusedAndSaid) {
    const QString path = g_MgrConfig.GetAlarmActionDir() + QStringLiteral("action");
    model::AlarmAction other{};
    model::WriteI32(other, model::arm::kVehicleId, dvs);
    QByteArray bytes(reinterpret_cast<const char*>(other.data()), static_cast<qsizetype>(other.size()));
    bytes += QByteArray(100, 'x');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    g_ArmAction.Reset();
    g_ArmAction.Load();

    CDlgAlarmSetup dialog(nullptr);
    dialog.Create();
    ASSERT_TRUE(dialog.SelectVehicle(bus));
    ASSERT_TRUE(dialog.SelectType(15));
    dialog.SoundCheck()->setChecked(true);
    dialog.PlayCountEdit()->setText(QStringLiteral("5"));
    auto* save = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(&dialog, CDlgAlarmSetup::kIdSave));
    ASSERT_NE(save, nullptr);
    save->click();
    EXPECT_EQ(tips, QStringList{shelltest::English(30090)});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_EQ(Stored(bus, 15).nPlayCount, 5) << "kept in memory for this session";
}

TEST_F(LinkageWindowsTest, PageListsInputsLastAndKeepsWhatItDoesNotShow) {
    model::AlarmAction record{};
    g_ArmAction.GetDefault(record);
    auto item = model::ReadAlarmActionItem(record, static_cast<size_t>(LinkageItemSlot(15)));
    item.nPlayCount = 7;
    model::WriteAlarmActionItem(record, static_cast<size_t>(LinkageItemSlot(15)), item);
    item = model::ReadAlarmActionItem(record, static_cast<size_t>(LinkageItemSlot(4)));
    item.nPlayCount = 12;
    model::WriteAlarmActionItem(record, static_cast<size_t>(LinkageItemSlot(4)), item);
    item = model::ReadAlarmActionItem(record, static_cast<size_t>(LinkageItemSlot(2)));
    item.nChannelMask = 1u << 4;  // channel 5, chosen in the dialog
    model::WriteAlarmActionItem(record, static_cast<size_t>(LinkageItemSlot(2)), item);
    int32_t id = bus;
    ASSERT_TRUE(g_ArmAction.SetMany(&id, 1, record));

    QWidget parent;
    CDlgLinkageAlarm page;
    page.Create(&parent);
    page.ShowVehicle(bus);
    CMultiListCtrl* table = page.Table();
    const int rows = table->GetItemCount();
    ASSERT_GE(rows, 4);
    EXPECT_EQ(table->GetItemData(0), 28u);
    EXPECT_EQ(table->GetItemData(rows - 2), 20u);
    EXPECT_EQ(table->GetItemData(rows - 1), 19u);
    EXPECT_EQ(table->GetItemText(rows - 1, kColName), QStringLiteral("Front door"));
    EXPECT_EQ(table->GetItemText(page.RowOfType(15), kColPlayCount), QStringLiteral("7"));
    EXPECT_EQ(table->GetItemText(page.RowOfType(4), kColPlayCount), QStringLiteral("3"));

    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    CLinkaraSession session(sim);
    ASSERT_TRUE(session.LoggedIn());
    // Type 99 is shielded but this vehicle's table has no row for it.
    g_VMgrDeviceUserAlarmShield.SetOperatorShield({99});
    table->SetCheckbox(page.RowOfType(3), kColEnabled, 0);
    table->SetCheckbox(page.RowOfType(2), kColChannel1 + 1, 1);
    page.OnSaveVehicle();
    EXPECT_TRUE(page.IsShieldPending());
    // A second save before the answer: its set goes out after it.
    table->SetCheckbox(page.RowOfType(10), kColEnabled, 0);
    page.OnSaveVehicle();
    ASSERT_TRUE(fleettest::WaitFor([&] { return sim.Commands().Count(6, 1) == 2 && !page.IsShieldPending(); }));
    EXPECT_EQ(g_VMgrDeviceUserAlarmShield.OperatorShield(), (std::set<int>{10, 3, 99}));
    EXPECT_EQ(tips, (QStringList{shelltest::English(10010), shelltest::English(10010)}));
    EXPECT_EQ(Stored(bus, 2).nChannelMask, (1u << 4) | (1u << 1));
    EXPECT_EQ(table->GetCheckbox(page.RowOfType(3), kColEnabled), 0);
}
