#pragma once

// The device-snapshot job: asks the device of a vehicle's channel for a picture over a snapshot channel of
// streamora and writes the pieces into the output file (CDownObject). The channel's calls are a table that
// tests replace.

#include "video/snapshot/DownObject.h"

struct SnapshotCalls {
    int (*open)(STREAMORA_HANDLE*, const char*, int) = &STREAMORA_SNOpenSnapshot;
    int (*setMsgCB)(STREAMORA_HANDLE, void*, MediaMsgCallback) = &STREAMORA_SNSetSnapMsgCB;
    int (*setDataCB)(STREAMORA_HANDLE, void*, SnapDataCallback) = &STREAMORA_SNSetSnapDataCB;
    int (*start)(STREAMORA_HANDLE) = &STREAMORA_SNStartSnapshot;
    int (*stop)(STREAMORA_HANDLE) = &STREAMORA_SNStopSnapshot;
    int (*close)(STREAMORA_HANDLE) = &STREAMORA_SNCloseSnapshot;
};
void SetSnapshotCalls(const SnapshotCalls& calls);
const SnapshotCalls& GetSnapshotCalls();

class CDownSnapshot : public CDownObject {
public:
    ~CDownSnapshot() override;

    // 1 when the channel was opened. Without the vehicle or a device for the channel it returns 0 and reports
    // the failure (notification 1), so that the progress dialog and the main window end the request.
    int Start() override;
    int StopJob() override;
    // Language text 24002.
    QString GetTitle() const override;

    // Installs the main window's snapshot jobs, their viewer and the key-frame conversion (once, at start-up).
    static void InstallSnapshotJobs();
};
