/*
 * Turns a Fleet description into the records a download carries and merges them into the global
 * vehicle and device registries, from which a test then fills its tree. LoadFleet has to come
 * before GiveStatus, which looks its device and vehicle up in those registries. The tree helpers
 * read a filled tree back through its child and sibling links, and the fixture resets the services
 * around each test.
 */
#include "DevTreeTestSupport.h"

#include "controls/TreeCtrl.h"
#include "foundation/ConfigLumivoINI.h"
#include "model/DevBase.h"
#include "model/FleetDownload.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace devtreetest {

std::string DeviceIdno(const Vehicle& vehicle, size_t n) {
    return vehicle.idno + "-D" + std::to_string(n);
}

std::shared_ptr<CFleetDownload> DownloadOf(const Fleet& fleet) {
    auto download = std::make_shared<CFleetDownload>();
    for (const auto& [id, parent, name] : fleet.groups)
        download->AddGroupRecord(modeltest::MakeGroup(id, parent, name).Span());
    for (const Vehicle& v : fleet.vehicles) {
        download->AddVehicleRecord(
            modeltest::MakeVehicle({v.id, v.idno, v.name, v.devType, v.group, v.channels, v.icon}).Span());
        std::string channels;
        // Builds the numbers 1 to v.channels with commas between them: 3 gives "1,2,3", 0 leaves
        // the string empty.
        for (int c = 1; c <= v.channels; ++c) channels += (c > 1 ? "," : "") + std::to_string(c);
        for (size_t n = 0; n < v.online.size(); ++n) {
            modeltest::DeviceSpec d;
            // Ids stay distinct for up to ten devices a vehicle: vehicle 12 has 120 to 129, and an
            // eleventh device would take 130, the first id of vehicle 13.
            d.id = v.id * 10 + static_cast<int>(n);
            d.vehicleIdno = v.idno;
            d.idno = DeviceIdno(v, n);
            d.devType = v.devType;
            // Only the first device is the main one and carries the vehicle's channels.
            d.channels = n == 0 ? channels : std::string();
            d.main = n == 0;
            d.online = v.online[n];
            download->AddDeviceRecord(modeltest::MakeDevice(d).Span());
        }
    }
    return download;
}

void LoadFleet(const Fleet& fleet) {
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    DownloadOf(fleet)->MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
}

void GiveStatus(const std::string& devIdno, uint32_t packedTime) {
    model::VehiStatusRecord status = modeltest::MakeStatus(devIdno, packedTime);
    // This is a copy, so the changed bit reaches the status only through SetGps below.
    model::GpsRecord gps = status.Gps();
    gps.status1 |= 1u << 8;  // the disk reports ready: no alarm text
    status.SetGps(gps);
    // Device and vehicle are looked up separately and each takes the status itself; an IDNO that
    // neither lookup finds changes nothing.
    if (const auto device = g_VMgrDevice.FindDeviceByIdno(devIdno)) device->UpdateStatus(status, false);
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(devIdno)) vehicle->UpdateStatus(status, false);
}

QStringList Children(const CTreeCtrl& tree, HTREEITEM parent) {
    QStringList texts;
    for (HTREEITEM h = tree.GetChildItem(parent); h != nullptr; h = tree.GetNextSiblingItem(h))
        texts << tree.GetItemText(h);
    return texts;
}

// Looks at direct children only; with equal texts the first one wins, and nullptr means no match.
HTREEITEM ChildByText(const CTreeCtrl& tree, HTREEITEM parent, const QString& text) {
    for (HTREEITEM h = tree.GetChildItem(parent); h != nullptr; h = tree.GetNextSiblingItem(h)) {
        if (tree.GetItemText(h) == text) return h;
    }
    return nullptr;
}

void DevTreeTest::SetUp() {
    modeltest::ModelTest::SetUp();
    const QString folder = QString::fromStdString(m_dir.Folder());
    g_ConfigLumivoINI.Init(folder, folder);
    SetLocalRecordServices({});
    SetDevTreeServices({});
}

void DevTreeTest::TearDown() {
    // Services a test has installed must not outlast it.
    SetLocalRecordServices({});
    SetDevTreeServices({});
    modeltest::ModelTest::TearDown();
}

}  // namespace devtreetest
