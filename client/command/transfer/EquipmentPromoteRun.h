#pragma once

// The firmware upgrade of a list of devices with one file, without widgets: the target rows, the choice of
// the file (judged by the device of the first row), one upload of the file to the server, then one device
// upgrade after another naming the server's copy. The library's notices arrive on the owner's thread through
// two notifiers; each acts only while its transfer is open.
//
// Idle -> Upgrade -> uploading -> (completed) upgrading row after row -> idle (every row passed, or result 2).
// Upgrade while uploading stops the upload (the next Upgrade uploads again); Upgrade while upgrading asks and
// pauses (the next Upgrade resumes from the first row without uploading, skipping finished rows).
// Rows whose device is offline or has left the model are marked 10544 and skipped.

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "command/messaging/TargetFill.h"
#include "command/transfer/TransferNotifier.h"
#include "linkara/linkara.h"

class CEquipmentPromoteRun {
public:
    static inline const QString kSuccess = QStringLiteral("SUCCESS");

    struct Row {
        int32_t devId = 0;
        QString vehicleName;
        QString progress;  // "", "<n>%"
        QString status;
        QString done;  // kSuccess once the device finished
    };
    // What the window does for the run.
    struct View {
        std::function<void(const QString& text)> tip;                          // informing message tip
        std::function<bool(const QString& text)> confirm;                      // OK/Cancel tip; true for OK
        std::function<void(const QString& text, const QString& caption)> box;  // message box
        std::function<void()> finished;  // every row passed: bring the windows back from minimised
    };

    explicit CEquipmentPromoteRun(View view);
    ~CEquipmentPromoteRun();
    CEquipmentPromoteRun(const CEquipmentPromoteRun&) = delete;
    CEquipmentPromoteRun& operator=(const CEquipmentPromoteRun&) = delete;

    // ---- targets: kind 1 every device of types 1 and 3, kind 2 the online vehicles of types 1 and 3 of a
    // group and its sub-groups, kind 3 one vehicle id (its first device not of kind 6 for kinds 2 and 3). While
    // a file is chosen (when the targets are given) only devices of the file's device type are added. Offline,
    // GPS-protocol and already listed devices are not. A fleet of them is listed in slices of the event loop
    // (CTargetFill), the window refreshed once a slice; Upgrade waits for them.
    void AddTargets(int kind, int value);
    bool IsFilling() const { return m_fill.IsFilling(); }
    // The Upgrade/Stop button: a start waits for the rows; a stop never waits.
    bool IsUpgradeEnabled() const { return !IsFilling() || IsUploading() || IsUpgrading(); }
    // At once, whatever is being listed.
    bool AddDevice(int32_t devId);
    // The devices not refused, in their order; how many became rows.
    int AddDevices(const std::vector<int32_t>& devIds);
    // The device tree's one vehicle for a window shown with a file chosen: a vehicle of another device type
    // than the file's is refused by a message box (39915) instead of being left out unsaid. True when refused.
    bool RefuseOtherDevType(int vehicleId);
    // Empties the window for a fresh use (shown again after it was hidden): no rows, file, descriptions or
    // upload status, file device type -1, button 39908, Browse enabled, nothing stopped or paused.
    void Reset();
    void DeleteRows(std::vector<int> rows);
    void DeleteAllRows();

    // ---- the file
    // The dialog filter for Browse (label|pattern pairs), judged by the first row's device; none, after tip
    // 39917, when the list is empty or that device has left the model.
    std::optional<QString> BeginBrowse();
    // The chosen path (after BeginBrowse): reads it, fills the description lines, compares with the
    // previous file. An accepted file's device type is that of the first row's device, in every file family.
    // False when the file or the device type was refused (reported by a message box).
    bool ChooseFile(const QString& path);

    // ---- the run
    void PressUpgrade();
    // Close: asks to stop a running upload (39922) or device upgrade (39918); false when the operator keeps
    // it running. Otherwise stops what runs, clears the paused flags and returns true.
    bool Close();

    // ---- what the window shows
    const std::vector<Row>& Rows() const { return m_rows; }
    QString GetPath() const { return m_path; }
    QString GetDescription1() const { return m_description1; }
    QString GetDescription2() const { return m_description2; }
    QString GetUploadStatus() const { return m_uploadStatus; }
    int GetButtonTextId() const { return m_nButtonTextId; }
    bool IsBrowseEnabled() const { return m_bBrowseEnabled; }
    int GetFileDevType() const { return m_nFileDevType; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    bool IsUploading() const { return m_hUpload != nullptr; }
    bool IsUpgrading() const { return m_hUpgrade != nullptr; }
    bool IsPaused() const { return m_bPaused; }
    // Called after every change of what the window shows.
    std::function<void()> OnChanged;

private:
    // A row for the device unless it is refused (see AddTargets) or listed (m_listed); true when it came.
    bool TakeDevice(int32_t devId, int fileDevType, const QString& waiting);
    void StartUpload();
    void StopUpload();
    void StopUpgrade();
    void OnUploadNotice(int nCode, int nValue);
    void OnUpgradeNotice(int nCode, int nValue);
    void NextDevice(bool resuming);
    // Opens and starts the current row's upgrade; false (the row marked failed) when the library refuses it.
    bool StartRow();
    bool FirstRowIsBinFamily() const;
    void Changed();

    View m_view;
    std::vector<Row> m_rows;
    std::unordered_set<int32_t> m_listed;  // the devices of the rows, as the listing under way knows them
    QString m_path;
    QString m_description1;
    QString m_description2;
    QString m_uploadStatus;
    int m_nFileDevType = -1;
    QString m_version;
    QString m_typeName;
    QString m_previousVersion;
    QString m_previousTypeName;
    void* m_hUpload = nullptr;
    void* m_hUpgrade = nullptr;
    UpgradeFileInfo m_info{};
    int m_nServerFileNumber = -1;
    QString m_serverFileName;
    bool m_bPaused = false;
    bool m_bUploadStopped = false;
    int m_nCurrentRow = -1;
    int m_nButtonTextId = 39908;
    bool m_bBrowseEnabled = true;
    std::unique_ptr<CTransferNotifier> m_uploadNotifier;
    std::unique_ptr<CTransferNotifier> m_upgradeNotifier;
    CTargetFill m_fill;
};
