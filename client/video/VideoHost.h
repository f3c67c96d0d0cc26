#pragma once

// What the live-video cells, grids and panes need from the rest of the program's windows, as one table the
// shell fills at start-up (client/shell/app/WireVideo.cpp). An empty member does nothing and answers "no";
// a member that answers false found no main window, and the caller does the work for itself. UI thread only.

#include <functional>

class CDlgPaneView;
class QWidget;

struct VideoHost {
    // Asks to stop a running voice call; false when the user keeps it.
    std::function<bool()> confirmStopVoice;
    // The push-to-talk settings window, shown.
    std::function<void()> showTalkbackSetup;
    // Every preview grid takes the stored picture aspect / stream mode; false without a main window.
    std::function<bool()> applyAspect;
    std::function<bool()> applyStreamMode;
    // The colour pane's five values to the selected cell; true when a colour command went out.
    std::function<bool(const int* setting)> setColorOfSelectedCell;
    // The colour pane's window; null without one.
    std::function<QWidget*()> colorPaneWindow;
    // The camera pane shows the PTZ light and wiper state of the selected cell's channel.
    std::function<void(int light, int wiper)> ptzLightWiper;
    // The preview's cell titles on or off.
    std::function<void()> toggleCellTitles;
    // The record playback's cells follow the cell titles' setting.
    std::function<void()> relayoutPlayback;
    // The camera pane's holder shows the pane expanded; false when the pane has no holder that does.
    std::function<bool(QWidget* camPane)> expandCamPane;
    // A device snapshot of the channel.
    std::function<void(int vehicleId, int channel)> snapshot;
    // The polling settings of a window of the grid.
    std::function<void(CDlgPaneView* grid, int window)> pollingSettings;
    // The device tree focuses the vehicle and clears its alarm.
    std::function<void(int vehicleId)> clearVehicleAlarm;
    // Voice on the camera pane: start talk-back or listening (kind, channel), stop.
    std::function<void(int vehicleId, int kind, int channel)> startVoice;
    std::function<void(int vehicleId)> stopVoice;
    // The device tree redraws the vehicle's channel marks.
    std::function<void(int vehicleId, int keepOrder)> refreshTreeVehicle;
    // The event pane's window; null without one.
    std::function<QWidget*()> eventPaneWindow;
};

void SetVideoHost(VideoHost host);
const VideoHost& GetVideoHost();
