#pragma once

// What the device tree's pickers need from the rest of the program, as one table the shell fills at start-up
// (client/shell/app/WireDevTree.cpp). An empty member does nothing. UI thread only.

#include <functional>

struct DevTreeHost {
    // The search picker chose a vehicle: the device tree, the monitor list, the track replay, the record search
    // and the camera pane follow it.
    std::function<void(int vehicleId)> vehicleChosen;
    // The track replay's vehicle box chose a vehicle.
    std::function<void(int vehicleId)> trackVehicleChosen;
};

void SetDevTreeHost(DevTreeHost host);
const DevTreeHost& GetDevTreeHost();
