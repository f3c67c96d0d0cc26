#pragma once

// What the menu manager asks of the subsystems while it builds a menu, as one table the shell fills at start-up
// (client/shell/app/WireMenus.cpp). An empty member answers "no". UI thread only.

#include <QString>

#include <functional>

struct MenuHost {
    // Whether a talk-back with the device (IDNO) runs; whether listening to a vehicle's channel runs.
    std::function<bool(const QString& idno)> isTalkingWith;
    std::function<bool(int vehicleId, int channel)> isListeningTo;
};

void SetMenuHost(MenuHost host);
const MenuHost& GetMenuHost();
