#pragma once

// The fleet the messaging tests send to: "Truck 01" (devices D1 with feature bit 3 and D1B of kind 6), "Truck 02"
// (D2, bit 3), "Van 03" (D3 without bit 3), all in company 1, "Bus 04" (D4, bit 3) in its sub-company 2; server
// version 2, so a vehicle's display name is its IDNO. The fake library is installed for every test.

#include <gtest/gtest.h>

#include "FakeMessagingLibrary.h"
#include "FleetTestSupport.h"
#include "model/DevBase.h"
#include "model/LoginSvrInfo.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

class MessagingTest : public fleettest::FleetTest {
public:
    static constexpr uint32_t kBit3 = 1u << 3;

    static platsim::CFleet Fleet() {
        platsim::CFleet fleet;
        fleet.companies = {{1, "Demo Transport", 0}, {2, "City Buses", 1}};
        fleet.vehicles = {{"Truck 01", "Truck 01", 1, {{"D1", 1, {"CH1"}, 0, 0, kBit3}, {"D1B", 1, {"CH1"}, 6, 0, 0}}},
                          {"Truck 02", "Truck 02", 1, {{"D2", 1, {"CH1"}, 0, 0, kBit3}}},
                          {"Van 03", "Van 03", 1, {{"D3", 1, {"CH1"}}}},
                          {"Bus 04", "Bus 04", 2, {{"D4", 1, {"CH1"}, 0, 0, kBit3}}}};
        fleet.users = {{"demo", "demo", 0}};
        return fleet;
    }

protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(Fleet());
        SetTextMode(0, 0);
    }

public:
    static void SetTextMode(uint8_t textMode, uint8_t longText) {
        model::SvrAppInfo info = g_LoginSvrInfo.GetAppInfo();
        info.SetU8(model::app::kUtf8Flag, textMode);
        info.SetU8(model::app::kTextFlag2, longText);
        g_LoginSvrInfo.SetAppInfo(info);
    }
    static int32_t VehicleId(const char* idno) { return g_VehicleBaseMgr.FindVehicleByIdno(idno)->GetId(); }
    static int32_t DeviceId(const char* idno) { return g_VMgrDevice.FindDeviceByIdno(idno)->GetId(); }

protected:
    FakeMessagingLibrary lib;
};
