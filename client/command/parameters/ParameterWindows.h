#pragma once

// The parameter windows and device setting prompts the device tree, the map and the event pane open through
// their host tables. Each window runs from the event loop, not inside the menu command that asked for it.

#include <QString>

// The parameter window of a device, with the encoding flag; false for an unknown device.
bool OpenParamConfig(int deviceId, int encodingFlag);
// The GPS interval prompt of a device (its IDNO): on OK the interval goes to the device, without waiting.
void OpenGpsIntervalSetup(const QString& deviceIdno);
// The time setup of a vehicle's main device (its IDNO).
void OpenDeviceTimeSetup(const QString& deviceIdno);
// The motion detection area of a vehicle's channel, over a fresh snapshot of the channel.
void OpenMotionDetectArea(int vehicleId, int channel);
// The JT/T 808 set-up window of a kind for a vehicle; kind 11 (alarm handling) takes the alarm's key.
void Open808Window(int kind, int vehicleId, const QString& alarmKey = QString());
