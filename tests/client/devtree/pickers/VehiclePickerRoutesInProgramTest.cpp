// The vehicle picker along the routes that open it in a logged-in main window, the application's key filter in
// place, over a fleet whose picker tree fills in many slices: Enter leaves it open while OK is off, and once the
// tree is whole Enter ends it with what the operator chose, which reaches the window that opened it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "AlarmTestSupport.h"
#include "FleetTestSupport.h"
#include "MainWindowTestSupport.h"
#include "MapCallsRecorder.h"
#include "ShellTestSupport.h"
#include "alarm/link/DlgAlarmSetup.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "app/TarnvikApp.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/MessagingWindows.h"
#include "common/ShellMessages.h"
#include "controls/ControlsEnv.h"
#include "controls/DGTreeCtrl.h"
#include "controls/XListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "devtree/pickers/DlgDevList.h"
#include "foundation/LayoutMgr.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "model/ArmAction.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"
#include "playback/ui/DlgRecSearch.h"
#include "playback/ui/DlgRecSearchCondition.h"

using fleettest::FleetTest;
using fleettest::WaitFor;

namespace {

constexpr int kVehicles = 1000;
constexpr UINT kTicked = 3 << 12;
constexpr int kMarkerDispatchPicked = 3;  // the alarm marker menu's entry

// An alarm of the fleet's first vehicle, with a place: the event pane lists it and the map marks it (type 35).
model::VehiAlarmRecord Alarm(const char* key) {
    return alarmtest::MakeAlarm(35, key, true, "D100000");
}

bool DispatchCarries(const char* key) {
    CDlgSendCMD& dispatch = messaging::DispatchWindow();
    return dispatch.Run().UsesGivenId() && dispatch.Run().GivenId() == key;
}

// What the picker showed and did at the operator's two presses of Enter.
struct Presses {
    bool seen = false;
    bool fillingAtFirst = false;
    bool okOnAtFirst = true;
    bool openAfterFirst = false;
    bool endedByEnter = false;
    std::vector<int> checked;
    int selected = 0;
};

// The operator's hand in the picker a route opens: in check mode it ticks the root at once; it presses Enter in the
// tree at once and again once OK is on, on the vehicle `caret` in single-choice mode.
class PickerHand {
public:
    PickerHand(Qt::Key key, Qt::KeyboardModifiers modifiers, int caret) {
        m_clock.start();
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, key, modifiers, caret] { Step(key, modifiers, caret); });
        m_timer.start();
    }
    const Presses& Result() const { return m_presses; }
    // The picker came, was pressed and is gone.
    bool Done() const { return m_presses.seen && !m_timer.isActive() && !m_picker; }

private:
    void Step(Qt::Key key, Qt::KeyboardModifiers modifiers, int caret) {
        if (!m_picker) {
            m_picker = qobject_cast<CDlgDevList*>(QApplication::activeModalWidget());
            if (!m_picker || m_presses.seen) return;
        }
        auto* ok = qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(m_picker.data(), IDOK));
        CDGTreeCtrl* tree = m_picker->Tree();
        if (!m_presses.seen) {
            m_presses.seen = true;
            if (m_picker->m_nCheckMode != 0)
                tree->SetCheckState(tree->GetRootItem(), kTicked, TVIS_STATEIMAGEMASK, TRUE);
            m_presses.fillingAtFirst = m_picker->IsFilling();
            m_presses.okOnAtFirst = ok->isEnabled();
            QTest::keyClick(tree, key, modifiers);
            m_presses.openAfterFirst = m_picker->isVisible() && m_picker->result() == 0;
        } else if (!m_picker->IsFilling() && ok->isEnabled()) {
            m_timer.stop();
            if (m_picker->m_nCheckMode == 0) tree->SelectItem(g_DevCtrlMgr.FindVehicleItem(tree, caret));
            QTest::keyClick(tree, key, modifiers);
            m_presses.endedByEnter = !m_picker->isVisible() && m_picker->result() == IDOK;
            m_presses.checked = m_picker->m_checkedVehicles;
            m_presses.selected = m_picker->m_nSelectedVehicle;
            // A picker Enter did not end goes as Cancel.
            if (!m_presses.endedByEnter) m_picker->done(IDCANCEL);
        } else if (m_clock.elapsed() > 60000) {
            m_timer.stop();
            m_picker->done(IDCANCEL);
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    QPointer<CDlgDevList> m_picker;
    Presses m_presses;
};

class VehiclePickerRoutesTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        controls::SetMsgTipHook([](int, const QString&) { return IDOK; });
        g_LayoutMgr.SetPage(1, 0);
        fleettest::LoadFleet(platsim::CFleet::Generated(kVehicles, 1), 1);
        m_main = std::make_unique<CKestovaDlg>(&m_host);
        ASSERT_TRUE(m_main->OnInitDialog());
        m_main->SetLoginEvent(1);
        ASSERT_EQ(m_main->OnLoginAnswered(), 1);
        ASSERT_TRUE(WaitFor([this] { return !m_main->GetPaneDev()->IsTreeLoading(); }, 120000));
        ASSERT_TRUE(m_main->GetPaneMap()->InitMap());
        m_markerMenu = m_map.clickMenu;
        m_markerMenuUser = m_map.clickMenuUser;
        SendMessage(platform::ui::HwndOf(m_main->GetPaneEvent()), WM_EVENTPANE_START, 0, 0);
        g_ArmAction.Reset();
    }
    void TearDown() override {
        messaging::DestroyMessagingWindows();
        m_main.reset();
        g_ArmAction.Reset();
        controls::SetMsgTipHook({});
        FleetTest::TearDown();
    }
    // The map's alarm marker that the alarm put on the main map.
    void* MarkAlarm(const model::VehiAlarmRecord& alarm) {
        const std::vector<intptr_t> before = m_main->GetPaneMap()->AlarmMarkers();
        m_main->GetPaneEvent()->AddEventRecord(alarm);
        for (intptr_t marker : m_main->GetPaneMap()->AlarmMarkers())
            if (std::find(before.begin(), before.end(), marker) == before.end()) return reinterpret_cast<void*>(marker);
        return nullptr;
    }

    CMapCallsRecorder m_map;
    mappane::MapClickMenuCB m_markerMenu = nullptr;
    void* m_markerMenuUser = nullptr;
    shelltest::ScopedServices m_services;
    shelltest::ScopedFolders m_folders;
    shelltest::RecordingHost m_host;
    std::unique_ptr<CKestovaDlg> m_main;
};

}  // namespace

TEST_F(VehiclePickerRoutesTest, EnterEndsThePickerWithTheChoiceOnlyOnceOkIsOn) {
    // The program's filter of every key: Esc and Return that reach a dialog unused go no further.
    CTarnvikApp app;
    qApp->installEventFilter(&app);
    const int first = fleettest::VehicleId("V100000");
    std::vector<int> fleet;
    for (const auto& vehicle : g_VehicleBaseMgr.CopyVehicleList()) fleet.push_back(vehicle->GetId());
    std::sort(fleet.begin(), fleet.end());
    struct Route {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool checkMode;
        std::function<void()> open;           // opens the picker, at once or by a message
        std::function<bool()> choiceArrived;  // in the window that opened it
    };
    std::unique_ptr<CDlgAlarmSetup> linkage;
    CDlgRecSearchCondition* conditions = m_main->GetRecSearch()->Conditions();
    const std::vector<Route> routes = {
        {"the picker on its own", Qt::Key_Return, Qt::NoModifier, true,
         [this] {
             CDlgDevList picker(m_main.get());
             picker.DoModal();
         },
         [] { return true; }},
        {"the event pane's dispatch at an alarm", Qt::Key_Enter, Qt::KeypadModifier, true,
         [this] {
             CDlgPaneEvent* pane = m_main->GetPaneEvent();
             pane->AddEventRecord(Alarm("K-PANE"));
             pane->AlarmListCtrl()->SetSelectionMark(0);  // the newest
             pane->OnAlarmDoubleClick();
         },
         [] { return DispatchCarries("K-PANE"); }},
        {"the map's alarm marker, picked vehicles", Qt::Key_Return, Qt::NoModifier, true,
         [this] {
             void* marker = MarkAlarm(Alarm("K-MAP"));
             ASSERT_NE(marker, nullptr);
             m_markerMenu(marker, kMarkerDispatchPicked, 0, m_markerMenuUser);
         },
         [] { return DispatchCarries("K-MAP"); }},
        {"the alarm linkage saved for several vehicles", Qt::Key_Return, Qt::NoModifier, true,
         [this, &linkage, first] {
             linkage = std::make_unique<CDlgAlarmSetup>(m_main.get());
             linkage->show();
             ASSERT_TRUE(WaitFor([&] { return !linkage->IsFilling(); }, 60000));
             ASSERT_TRUE(linkage->SelectVehicle(first));
             auto* saveCopy =
                 qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(linkage.get(), CDlgAlarmSetup::kIdSaveCopy));
             ASSERT_NE(saveCopy, nullptr);
             QTest::mouseClick(saveCopy, Qt::LeftButton);
         },
         [] { return g_ArmAction.Records().size() == static_cast<size_t>(kVehicles); }},
        {"the record search's vehicle", Qt::Key_Return, Qt::NoModifier, false,
         [conditions] { conditions->OnChooseVehicle(); },
         [conditions, first] {
             return conditions->VehicleEdit()->text() == g_VehicleBaseMgr.FindVehicleById(first)->GetDisplayName();
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const fleettest::ShortSlices slices;
        PickerHand hand(route.key, route.modifiers, first);
        route.open();
        EXPECT_TRUE(WaitFor([&hand] { return hand.Done(); }, 120000));
        const Presses& presses = hand.Result();
        ASSERT_TRUE(presses.seen);
        ASSERT_TRUE(presses.fillingAtFirst);  // else the tree filled before the first press and it shows nothing
        EXPECT_FALSE(presses.okOnAtFirst);
        EXPECT_TRUE(presses.openAfterFirst);
        EXPECT_TRUE(presses.endedByEnter);
        if (route.checkMode) {
            std::vector<int> checked = presses.checked;
            std::sort(checked.begin(), checked.end());
            EXPECT_EQ(checked, fleet);
        } else {
            EXPECT_EQ(presses.selected, first);
        }
        EXPECT_TRUE(WaitFor(route.choiceArrived, 10000));
    }
}
