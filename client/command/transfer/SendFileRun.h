#pragma once

// A picture sent to the main devices of a list of vehicles, without widgets: the target rows, the picture
// check, one upload of the file to the server (CSvrUploadJob), then one delivery after another naming the
// server's copy (CDevUploadJob, file kind 1, no device file name). Rows whose vehicle is offline or has left
// the model are marked 10544 and skipped; rows marked "SUCCESS" are skipped until another file is chosen.
//
// Ready -> Start -> uploading -> (completed) delivering row after row -> ready (every row passed, or result 2).
// Start while uploading stops the upload (the next Start uploads again); Start while delivering asks and
// pauses (the next Start continues from the top without uploading).

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "command/messaging/TargetFill.h"
#include "command/transfer/DevUploadJob.h"
#include "command/transfer/SvrUploadJob.h"

class CSendFileRun {
public:
    static inline const QString kSuccess = QStringLiteral("SUCCESS");
    static constexpr int kFileKindPicture = 1;
    static constexpr int kMaxWidth = 352;
    static constexpr int kMaxHeight = 288;
    static constexpr int kTextReady = 40050;
    static constexpr int kTextStop = 39919;

    struct Row {
        int32_t vehicleId = 0;
        QString vehicleName;
        QString progress;  // "", "<n>%"
        QString status;
        QString done;  // kSuccess once the device has the file
    };
    // What the window does for the run.
    struct View {
        std::function<void(const QString& text)> tip;      // informing message tip
        std::function<bool(const QString& text)> confirm;  // OK/Cancel tip; true for OK
        std::function<void()> finished;                    // every row passed: bring the windows back
    };

    // 0 when the file is a readable picture of 1..352 x 1..288 pixels; else the text id to show (40060 not
    // a readable picture, 40061 empty or too large).
    static int CheckPicture(const QString& path);

    explicit CSendFileRun(View view);
    ~CSendFileRun();
    CSendFileRun(const CSendFileRun&) = delete;
    CSendFileRun& operator=(const CSendFileRun&) = delete;

    // kind 1 every vehicle of device types 1 and 3, online or offline; kind 2 the online ones of a group and
    // its sub-groups; kind 3 one vehicle by id. Unknown and already listed vehicles are not added. A fleet of them
    // is listed in slices of the event loop (CTargetFill), the window refreshed once a slice.
    void AddTargets(int kind, int value);
    // The targets given are still being listed.
    bool IsFilling() const { return m_fill.IsFilling(); }
    // The start/stop button: a start waits for the rows; a stop never waits.
    bool IsStartEnabled() const { return !IsFilling() || IsUploading() || IsDelivering(); }
    // The chosen file: every row counts as not delivered again.
    void ChooseFile(const QString& path);
    // Empties the path, the progress text and the list, for a fresh use of the window.
    void Reset();

    // The start/stop button with the file type's item data (-1: none chosen).
    void PressStart(int nFileKind);
    // Cancel: asks before stopping a running upload or delivery (40049); false when the operator keeps it
    // running. Otherwise stops what runs, clears the paused flags and returns true.
    bool Cancel();

    // ---- what the window shows
    const std::vector<Row>& Rows() const { return m_rows; }
    QString GetPath() const { return m_path; }
    QString GetProgressText() const { return m_progressText; }
    int GetButtonTextId() const { return m_nButtonTextId; }
    bool IsBrowseEnabled() const { return m_bBrowseEnabled; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    bool IsUploading() const { return m_upload.IsRunning(); }
    bool IsDelivering() const { return m_delivery.IsRunning(); }
    bool IsPaused() const { return m_bPaused; }
    // Called after every change of what the window shows.
    std::function<void()> OnChanged;

private:
    bool CheckFile(int nFileKind);
    void StartUpload();
    void OnUploadDone();
    void OnUploadFailed();
    void OnDeliveryProgress(int nPercent);
    void OnDeliveryDone();
    void OnDeliveryFailed();
    void NextRow(bool continued);
    Row* CurrentRow();
    void Changed();

    View m_view;
    std::vector<Row> m_rows;
    QString m_path;
    QString m_progressText;
    int m_nFileKind = kFileKindPicture;
    int m_nServerFileNumber = -1;
    QString m_serverFileName;
    bool m_bPaused = false;
    bool m_bUploadStopped = false;
    int m_nCurrentRow = -1;
    bool m_bStartingRow = false;  // a delivery is being started: a refusal is taken up by NextRow's loop
    bool m_bRowRefused = false;
    int m_nButtonTextId = kTextReady;
    bool m_bBrowseEnabled = true;
    CSvrUploadJob m_upload;
    CDevUploadJob m_delivery;
    CTargetFill m_fill;
};
