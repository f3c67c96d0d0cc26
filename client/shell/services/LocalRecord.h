#pragma once

// The one key of a local recording of live video (vehicle id, channel, stream) and what the program asks of
// the local recorder, as one installable table. The tree's channel images and hover tip, the tree menu's
// record entries, the main window's linkage recordings and the recording errors all name a recording by
// the key MakeLocalRecordKey gives, so a recording started from one of them is the one the others see.
// The live-video module installs the recorder; until then every answer is "none".

#include <QString>

#include <compare>
#include <functional>

struct LocalRecordKey {
    int vehicleId = 0;
    int channel = 0;  // 0-based
    int stream = 0;   // the drag-stream setting's value

    auto operator<=>(const LocalRecordKey&) const = default;
    // "vehicle-channel-stream", the name of the recording's timer.
    QString TimerName() const { return QStringLiteral("%1-%2-%3").arg(vehicleId).arg(channel).arg(stream); }
};

// The key of a channel's local recording: the stream is the [CONFIG] DRAGMAINSTREAM setting's.
LocalRecordKey MakeLocalRecordKey(int vehicleId, int channel);

// What the recorder holds for a key: nothing, an entry whose recording has not started (or failed to), or a
// running recording.
enum class LocalRecordState { None, Waiting, Recording };

// At most this many local recordings run at once.
constexpr int kMaxLocalRecordings = 64;

struct LocalRecordServices {
    std::function<LocalRecordState(const LocalRecordKey&)> state;
    std::function<void(const LocalRecordKey&)> start;
    // The main window's timed (linkage) recordings, which the recorder files as alarm recordings; unset: start.
    std::function<void(const LocalRecordKey&)> startTimed;
    std::function<void(const LocalRecordKey&)> stop;
    // Local recordings running now.
    std::function<int()> count;
    // The file a running recording writes; empty when none.
    std::function<QString(const LocalRecordKey&)> fileName;
};

void SetLocalRecordServices(LocalRecordServices services);
const LocalRecordServices& GetLocalRecordServices();
// Convenience over the table: false / None / 0 / empty when the answer is not installed.
LocalRecordState LocalRecordStateOf(const LocalRecordKey& key);
bool IsLocalRecording(const LocalRecordKey& key);
int LocalRecordCount();
