#pragma once

// The Wi-Fi area list sent to the devices of ticked vehicles, without widgets: the area rows (copies of the
// user's area records) and the vehicle rows, the list file, one upload (CSvrUploadJob), then one delivery per
// ticked vehicle at once (CDevUploadJob, file kind 104, stored as "wifi_areas.xml"), the progress arithmetic
// and the step indicator's state. The window shows it, runs the two timers and forwards the operator's actions.
//
// Idle -> Save -> uploading (step 1584) -> delivering (1585, progress ticks) -> finished (1586, idle) or idle
// again after an upload failure or a stop (1583). A run counts the rows whose delivery started; unticking one
// of them does not end the run early.

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "command/messaging/TargetFill.h"
#include "command/transfer/DevUploadJob.h"
#include "command/transfer/SvrUploadJob.h"
#include "model/VMgrMyMapInfomation.h"

class CWifiAreaRun {
public:
    static constexpr int kFileKind = 104;
    static inline const QString kDeviceFileName = QStringLiteral("wifi_areas.xml");
    // The step labels.
    static constexpr int kStepStart = 1583;
    static constexpr int kStepUpload = 1584;
    static constexpr int kStepDevice = 1585;
    static constexpr int kStepFinished = 1586;

    enum State { kWaiting = 1, kDelivering = 2, kDelivered = 3, kFailed = -1, kStopped = 4 };

    struct AreaRow {
        model::UserMapObject record{};
        QString name;
        QString text;  // the record's further text
        bool ticked = false;
    };
    // WifiAreaTarget: one vehicle row and its delivery.
    struct VehicleRow {
        int32_t vehicleId = 0;
        QString vehicleName;
        std::unique_ptr<CDevUploadJob> job;  // made when its delivery first starts
        bool started = false;                // its delivery started in this run
        int ended = 0;
        int percent = 0;
        int state = kWaiting;
        QString percentText;
        QString stateText;
        bool ticked = false;
    };
    struct View {
        std::function<void(const QString& text)> tip;      // informing message tip
        std::function<bool(const QString& text)> confirm;  // OK/Cancel tip; true for OK
    };

    explicit CWifiAreaRun(View view);
    ~CWifiAreaRun();
    CWifiAreaRun(const CWifiAreaRun&) = delete;
    CWifiAreaRun& operator=(const CWifiAreaRun&) = delete;

    // Area rows from the user's areas, vehicle rows from every vehicle of the fleet (IDNO order); all unticked. A
    // fleet's vehicle rows come in slices of the event loop (CTargetFill), the window refreshed once a slice; Save
    // and the vehicles' Invert wait for them.
    void Load();
    bool IsFilling() const { return m_fill.IsFilling(); }
    void SetAreaTicked(int row, bool ticked);
    void SetVehicleTicked(int row, bool ticked);
    void InvertAreas();
    void InvertVehicles();

    // Writes the list and starts the upload; a list that cannot be written whole gives tip 40223 and the run
    // stays idle.
    void Save();
    // Cancel: true when the window may close (nothing runs); otherwise the stop question was asked.
    bool Cancel();
    // The progress timer's tick (every 1500 ms while deliveries run).
    void ProgressTick();

    // ---- what the window shows
    const std::vector<AreaRow>& Areas() const { return m_areas; }
    const std::vector<VehicleRow>& Vehicles() const { return m_vehicles; }
    bool IsBusy() const { return m_bBusy; }
    bool IsRunning() const;
    int GetProgressMax() const { return m_nProgressMax; }
    int GetProgressPos() const { return m_nProgressPos; }
    int GetStep() const { return m_nStep; }
    bool IsBlinking() const { return m_bBlinking; }
    bool IsTicking() const { return m_bTicking; }
    void SetFilePath(const QString& path) { m_filePath = path; }
    QString GetFilePath() const { return m_filePath; }
    // Called after every change of what the window shows.
    std::function<void()> OnChanged;

private:
    void StopQuestion();
    void OnUploadDone();
    void MoveStep(int step, bool blink);
    void SetIdle();
    void Finish(bool failed);
    CDevUploadJob& JobOf(size_t index);
    void Changed();

    View m_view;
    std::vector<AreaRow> m_areas;
    std::vector<VehicleRow> m_vehicles;
    QTemporaryDir m_fileDir;
    QString m_filePath;
    int m_nServerFileNumber = 0;
    QString m_serverFileName;
    bool m_bUploaded = false;
    bool m_bBusy = false;
    bool m_bTicking = false;
    bool m_bBlinking = false;
    int m_nStep = 0;
    int m_nProgressMax = 100;
    int m_nProgressPos = 0;
    CSvrUploadJob m_upload;
    CTargetFill m_fill;
};
