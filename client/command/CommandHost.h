#pragma once

// What the device command windows need from the rest of the program, as one table the shell fills at start-up
// (client/shell/app/WireCommand.cpp). An empty member does nothing and answers "no". UI thread only.

#include <functional>

class IDevLoginKeeper;
class QWidget;

struct CommandHost {
    // The event pane's window, which takes the 808 alarm form's handled notice; null without one.
    std::function<QWidget*()> eventPaneWindow;
    // A pan-tilt-zoom command to the camera of the selected live-video cell; non-zero when it was queued.
    std::function<int(int command, int parameter, int speed)> ptzToSelectedCell;
    // The device tree pane's kept device login; null without a device tree pane.
    std::function<IDevLoginKeeper*()> devLoginKeeper;
};

void SetCommandHost(CommandHost host);
const CommandHost& GetCommandHost();
