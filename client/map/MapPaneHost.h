#pragma once

// What the map panes need from the rest of the program's windows, as one table the shell fills at start-up
// (client/shell/app/WireMap.cpp). An empty member does nothing and answers "no". UI thread only.

#include <functional>

#include "model/VMgrMyMapInfomation.h"

class CDlgAlarmPic;
class CDlgPaneMap;
class CMonitorList;
class QObject;

namespace model {
class VehiAlarmRecord;
}

struct MapPaneHost {
    // The main window's map pane, which the track replay waits for and draws its lines on; null without one.
    std::function<CDlgPaneMap*()> mainMapPane;
    // The real-time monitor list the main map follows, and the pane it goes with; nulls without one.
    struct FollowedList {
        CMonitorList* list = nullptr;
        QObject* owner = nullptr;
    };
    std::function<FollowedList()> monitorList;
    // The list of the user's map objects and lines takes a new object or line.
    std::function<void(const model::UserMapObject& object)> addUserObject;
    std::function<void(const model::UserMapLine& line)> addUserLine;
    // The alarm picture viewer of the main window (null without one), and the device picture of an alarm shown.
    std::function<CDlgAlarmPic*()> alarmPictures;
    std::function<void(const model::VehiAlarmRecord& alarm)> showDevicePicture;
    // The preview opens the channel's live video in the stream given.
    std::function<void(int vehicleId, int channel, int stream)> openPreviewChannel;
};

void SetMapPaneHost(MapPaneHost host);
const MapPaneHost& GetMapPaneHost();
