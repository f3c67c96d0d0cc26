#pragma once

// The resource search panel's fixture: the small fleet with three GPS-protocol terminals placed around a point
// and three map points with extinguishers.

#include <gtest/gtest.h>

#include <QStringList>

#include "FleetTestSupport.h"
#include "ModelTestSupport.h"
#include "controls/XListCtrl.h"
#include "map/search/DlgResSearch.h"
#include "model/DevBase.h"
#include "model/VMgrDevice.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace ressearchtest {

namespace mo = model::mapobj;

inline model::UserMapObject Point(int32_t id, const char* name, const char* lon, const char* lat,
                                  uint16_t extinguishers) {
    model::UserMapObject o{};
    model::WriteI32(o, mo::kId, id);
    model::WriteI32(o, mo::kType, 1);
    model::WriteText(o, mo::kName, mo::kNameSize, name);
    model::WriteText(o, mo::kFirstPoints, mo::kPointsSize, lon);
    model::WriteText(o, mo::kSecondPoints, mo::kPointsSize, lat);
    model::WriteI16(o, mo::kNumber, static_cast<int16_t>(extinguishers));
    return o;
}

class ResSearchTest : public fleettest::FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        platsim::CFleet fleet = fleettest::SmallFleet();
        // GPS-protocol terminals (type 2, kind 2): near the point and on line, far away, near but off line.
        fleet.vehicles.push_back({"GPS-1", "Patrol 1", 1, {{"G1", 2, {}, 2}}});
        fleet.vehicles.push_back({"GPS-2", "Patrol 2", 1, {{"G2", 2, {}, 2}}});
        fleet.vehicles.push_back({"GPS-3", "Patrol 3", 1, {{"G3", 2, {}, 2}}});
        fleettest::LoadFleet(fleet, 2);
        Place("GPS-1", "G1", 114000000, 22500000, true);
        Place("GPS-2", "G2", 114500000, 22500000, true);
        Place("GPS-3", "G3", 114000500, 22500000, false);
        Place("BUS-101", "D20001", 114000000, 22500000, true);  // a video terminal: never militia
        g_VMgrMyMapInfomation.PutTypeOneObject(Point(1, "A", "114.001", "22.5", 5));
        g_VMgrMyMapInfomation.PutTypeOneObject(Point(2, "B", "114.002,114.9", "22.5,22.9", 7));
        g_VMgrMyMapInfomation.PutTypeOneObject(Point(3, "Far", "114.3", "22.5", 9));
    }
    void TearDown() override {
        g_VMgrMyMapInfomation.Clear();
        FleetTest::TearDown();
    }
    static void Place(const char* vehicle, const char* device, int32_t lon, int32_t lat, bool online) {
        // As the status updates reach the model: the registry's device, and the vehicle with its own device.
        const auto status = modeltest::MakeStatus(device, modeltest::Packed(2026, 5, 4, 8), lon, lat);
        g_VMgrDevice.FindDeviceByIdno(device)->UpdateStatus(status, false);
        g_VehicleBaseMgr.FindVehicleByIdno(vehicle)->UpdateStatus(status, false);
        g_VehicleBaseMgr.FindVehicleByIdno(vehicle)->SetOnline(online ? 1 : 0);
    }
    static QStringList Column(CXListCtrl* list, int column) {
        QStringList texts;
        for (int row = 0; row < list->GetItemCount(); ++row) texts << list->GetItemText(row, column);
        return texts;
    }
    CDlgResSearch m_panel{nullptr};
};

}  // namespace ressearchtest
