#pragma once

// The pool of system-event records that the main window and the panes hand to the event pane. A record
// taken with Get carries whatever its last user left in it: the taker sets every field. The event pane owns
// a record once it has it and gives it back with Put. Safe from any thread.

#include <QString>

#include "model/ObjPool.h"
#include "platform/WinTypes.h"

struct _tagEventInfo {
    SYSTEMTIME time{};  // local time of the event
    int nType = 0;      // one of the kEvent... values
    QString text;
    int nFlag = 0;  // 1 shows the row as a warning
};

// Event types.
constexpr int kEventDisconnected = 101;
constexpr int kEventConnected = 102;
constexpr int kEventDeviceListChanged = 103;
constexpr int kEventCommand = 104;  // command result or device notice
constexpr int kEventVehicle = 105;
constexpr int kEventSms = 106;

using CEventPool = CObjPool<_tagEventInfo>;

// Grows by one record and keeps at most 1024 free ones after a trim.
extern CEventPool g_EventPool;

// A record from the pool filled with the local time now and the given values.
_tagEventInfo* MakeSystemEvent(int nType, const QString& text, int nFlag);
