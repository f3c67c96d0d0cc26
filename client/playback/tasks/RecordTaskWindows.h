#pragma once

// The record task windows the device tree's menu opens, each run modally from the event loop right after the
// call (not inside the menu command that asked for it). UI thread only.

#include <string>

// The task query of a vehicle.
void OpenTaskQuery(int vehicleId);
// The offline task of a device (its IDNO); none without one.
void OpenOfflineTask(const std::string& idno);
