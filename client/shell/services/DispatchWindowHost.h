#pragma once

// The dispatch window of the messaging windows as the map and the alarm pane reach it: one table the shell fills
// at start-up (client/shell/app/WireCommand.cpp). An empty member does nothing and answers "no". UI thread only.

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct DispatchWindowHost {
    // Whether the window is shown.
    std::function<bool()> isVisible;
    // The id its commands carry (useGivenId false: each command makes its own).
    std::function<void(const QString& id, bool useGivenId)> setCommandId;
    // Its position in millionths.
    std::function<void(int32_t longitude, int32_t latitude)> setPosition;
    // Its targets (vehicle id, name), shown with them.
    std::function<void(const std::vector<std::pair<int32_t, QString>>& targets)> showWithTargets;
};

void SetDispatchWindowHost(DispatchWindowHost host);
const DispatchWindowHost& GetDispatchWindowHost();
