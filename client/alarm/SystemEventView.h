#pragma once

// The event pane's system-event list (control 1043): the event store's records, newest first, "Warning" lines
// in the warning colour; plus the texts of the two notices the pane turns into events itself (a text or
// command send's result, the main window's device snapshot). UI thread.

#include <QString>

#include "alarm/EventStore.h"

class CXListCtrl;

// What a text or command send posts to the event pane.
struct SendResultNotice {
    int nResult = 0;
    int nVehicleId = 0;
    int nKind = 0;  // 1..6: the command's kind
};

struct SystemEventText {
    QString text;
    int nFlag = 0;  // 1: a warning line
};

// "%s(%s)%s" of the vehicle's name, the send kind's text (kinds 1..6, else empty) and the result's text.
SystemEventText SendResultEventText(int result, int kind, const QString& vehicleName);
// "(%s,%s)%s" of the vehicle's and the channel's names and the snapshot state's text (1 failed, 3 finished,
// anything else requested).
SystemEventText SnapshotEventText(int state, const QString& vehicleName, const QString& channelName);
// "%04d-%02d-%02d %02d:%02d:%02d" of an event's time.
QString FormatEventTime(const SYSTEMTIME& time);

class CSystemEventView {
public:
    static constexpr int kCmdClear = 32873;

    CSystemEventView(CEventStore& store, CXListCtrl& view);
    ~CSystemEventView();
    CSystemEventView(const CSystemEventView&) = delete;
    CSystemEventView& operator=(const CSystemEventView&) = delete;

    // Headings (the text column widened to fill the list) and the records already stored.
    void Start();
    // Lines the store does not hold (report tasks): appended at the bottom, gone with the next clear.
    void AppendLine(const QString& time, const QString& text);

private:
    void Reload();
    void WriteLine(int index, const _tagEventInfo& event);

    CEventStore& m_store;
    CXListCtrl& m_view;
    size_t m_nShown = 0;  // records of the store on the list
};
