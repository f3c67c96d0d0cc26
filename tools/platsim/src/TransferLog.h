#pragma once

// What the data server saw of file transfers to devices, for the control input and tests: the uploads it
// answered, every delivery of a stored file to a device (transfer kind 5) and every firmware upgrade of a device
// (kind 2) in arrival order.

#include <string>
#include <vector>

#include "DataServer.h"

namespace platsim {

struct DeviceDelivery {
    std::string devIdno;     // the device named by the request
    int value = 0;           // the file kind the client gave (1 picture, 104 Wi-Fi area list, ...)
    std::string deviceFile;  // the name the device stores it under ("" when none)
    std::string storedName;  // the server's copy it names
};

// Uploads answered with a result frame (kinds 1, 3, 6, 7).
int CountUploads(const std::vector<CDataServer::Connection>& connections);
std::vector<DeviceDelivery> Deliveries(const std::vector<CDataServer::Connection>& connections);
// The devices told to upgrade (transfer kind 2) that got their result, in arrival order.
std::vector<std::string> Upgrades(const std::vector<CDataServer::Connection>& connections);
// "ok uploads=<n> deliveries=<device>:<value>:<device file>,... upgrades=<device>,..."
std::string DescribeTransfers(const std::vector<CDataServer::Connection>& connections);

}  // namespace platsim
