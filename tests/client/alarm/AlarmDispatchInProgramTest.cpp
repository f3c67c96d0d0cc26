// The main window as the alarm dispatch's host.

#include <gtest/gtest.h>

#include "DispatchRecords.h"
#include "FleetTestSupport.h"
#include "MainWindowTestSupport.h"
#include "alarm/dispatch/AlarmDispatch.h"
#include "devtree/status/VehicleRunning.h"
#include "frame/KestovaDlg.h"
#include "model/ArmAction.h"
#include "model/DevBase.h"
#include "model/VMgrDeviceUserAlarmShield.h"
#include "model/VMgrDevice.h"

namespace {

using dispatchtest::Alarm;
using dispatchtest::Copy;
using dispatchtest::kDevice;

// The linkage and shield tables are process-wide objects, so they are reset both before and after
// each test; otherwise settings would leak between tests.
class AlarmDispatchTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(fleettest::SmallFleet());
        g_ArmAction.Reset();
        g_VMgrDeviceUserAlarmShield.Reset();
    }
    void TearDown() override {
        g_ArmAction.Reset();
        g_VMgrDeviceUserAlarmShield.Reset();
        FleetTest::TearDown();
    }

    shelltest::ScopedServices m_services;
};

TEST_F(AlarmDispatchTest, TheMainWindowKeepsDevicesInState256OutOfTheRunningSubscription) {
    shelltest::RecordingHost shellHost;
    CKestovaDlg main(&shellHost);
    // The real main window is the host here, and it is declared first so that it outlives the
    // dispatch that refers to it.
    CAlarmDispatch dispatch(main);
    dispatch.SetLoggedIn(true);
    const auto device = g_VMgrDevice.FindDeviceByIdno(kDevice);
    ASSERT_TRUE(device);
    dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(17)));
    EXPECT_TRUE(g_VehicleRunning.HasDevice(device->GetId()));
    // 0x100 is the 256 of the test's name. The same alarm that added the device a moment ago must
    // now take it out again.
    device->SetStatePair(0x100, 0);
    dispatch.OnVehicleAlarm(ALARM_KIND_EVENT, Copy(Alarm(17)));
    EXPECT_FALSE(g_VehicleRunning.HasDevice(device->GetId()));
    // The subscription is global too, so it is emptied and closed for the tests that follow.
    g_VehicleRunning.DelAllDevices();
    g_VehicleRunning.Close();
}

}  // namespace
