#pragma once

// What the channel-group panes reach outside themselves: the preview pane's polling cells and grid, the
// device tree pane's channel opener, the privilege test and the message tips. The program's own are the
// default; tests install their own. An empty function does nothing and answers "no".

#include <QString>

#include <functional>
#include <vector>

#include "video/group/ChannelGroup.h"

struct GroupPaneServices {
    std::function<bool(const QString& group)> isGroupPolled;
    std::function<void(const QString& group)> stopGroupPolling;
    std::function<int(const QString& group)> openGroup;
    std::function<void(int nVehicleId, int nChannel, const QString& group)> addPollingEntry;
    std::function<void(int nVehicleId, int nChannel, const QString& group)> removePollingEntry;
    // The group's polling cells take its members in their new order.
    std::function<void(const QString& group)> reorderPollingGroup;
    std::function<void()> refreshPollingGroups;
    // Closes every cell of the active grid, then opens the members live in its shown cells, one each.
    std::function<void(const std::vector<GroupChannel>& members)> showInActiveGrid;
    // The device tree pane's opener of one channel (it handles a grid without a free cell).
    std::function<void(int nVehicleId, int nChannel)> openChannelVideo;
    // True when the user holds the privilege; otherwise it tells the user.
    std::function<bool(int nPrivilege)> checkPrivilege;
    std::function<void(const QString& text)> tip;
    // A yes/no question; true for yes.
    std::function<bool(const QString& text)> ask;
};

// The default: the privilege test and the tips, and the main window's preview pane and device tree pane from
// the shell's start-up (client/shell/app/WireVideo.cpp) on.
GroupPaneServices DefaultGroupPaneServices();
void SetDefaultGroupPaneServices(GroupPaneServices services);
// Installed for every group pane made afterwards; an empty table restores the default.
void SetGroupPaneServices(GroupPaneServices services);
const GroupPaneServices& GetGroupPaneServices();
// Shows the language text through the services' tip.
void GroupPaneTip(int textId);

// The name entry's rule: the typed name trimmed; 0 when it may be added, else the text id that refuses it
// (66000 blank, 66001 taken).
int CheckNewGroupName(const QString& typed, QString* trimmed);
