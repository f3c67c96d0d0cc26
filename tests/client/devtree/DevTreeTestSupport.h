#pragma once

// A fleet in the model's global registries for the device tree's tests: groups, vehicles with their devices
// (server version 2), online values and status records, merged the way a download is.

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "TempDir.h"
#include "controls/CommCtrl.h"
#include "devtree/DevTreeServices.h"
#include "services/LocalRecord.h"

class CFleetDownload;
class CTreeCtrl;

namespace devtreetest {

struct Vehicle {
    int id = 1;
    std::string idno;
    std::string name;
    int group = 0;
    int devType = 1;
    int icon = 1;
    int channels = 0;
    std::vector<int> online = {0};  // one device per value, online flag each
};

struct Fleet {
    std::vector<std::tuple<int, int, std::string>> groups;  // id, parent, name
    std::vector<Vehicle> vehicles;
};

// The IDNO of device n (0-based) of a vehicle: "<vehicle IDNO>-D<n>".
std::string DeviceIdno(const Vehicle& vehicle, size_t n);
// The fleet as a device-list download has it; devices get ids vehicle id x 10 + n.
std::shared_ptr<CFleetDownload> DownloadOf(const Fleet& fleet);
// Replaces the registries' content with the fleet.
void LoadFleet(const Fleet& fleet);
// Gives the device a fresh status record (valid position, this time) so the vehicle shows "online" state 2.
void GiveStatus(const std::string& devIdno, uint32_t packedTime);

// The texts of parent's children, in order.
QStringList Children(const CTreeCtrl& tree, HTREEITEM parent);
HTREEITEM ChildByText(const CTreeCtrl& tree, HTREEITEM parent, const QString& text);

// The model fixture, a settings folder of its own, device tree services that record.
class DevTreeTest : public modeltest::ModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    testsupport::TempDir m_dir;
};

}  // namespace devtreetest
