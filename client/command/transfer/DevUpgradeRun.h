#pragma once

// The upgrade by message, without widgets: an upgrade file or picture goes to the server's file area once
// (MD5 upload), then each listed vehicle's main device gets, one after another, a text command carrying the
// upgrade message (where to fetch the file). The run never blocks: each vehicle waits up to the wait limit
// (10 s) for its own command's result on a timer. Only result 0 of this vehicle's command marks "SUCCESS"
// (text 40056); a non-zero result or none in time gives 40057 and the result text. Offline vehicles and
// vehicles that left the model get 10544 and are skipped; finished ones are skipped by later sends.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "command/messaging/TargetFill.h"
#include "command/transfer/DevUpgradeMessage.h"
#include "command/transfer/TransferNotifier.h"
#include "linkara/linkara.h"

// The text-command requests the message goes with, and the result release; replaceable by tests.
struct TextCommandCalls {
    int (*sendText)(const char* pszDevIdno, const char* pszText, void* pUser,
                    CmdResultCallback pfn) = &LINKARA_MCSendText;
    int (*sendTextEx)(const char* pszDevIdno, const char* pszText, void* pUser,
                      CmdResultCallback pfn) = &LINKARA_MCSendTextEx;
    int (*sendTextMoreEx)(const char* pszDevIdno, const char* pszText, void* pUser,
                          CmdResultCallback pfn) = &LINKARA_MCSendTextMoreEx;
    int (*releaseMsg)(CmdResultMsg* pMsg) = &LINKARA_MCReleaseMsg;
};
void SetTextCommandCalls(const TextCommandCalls& calls);

class CDevUpgradeRun : public QObject {
    Q_OBJECT
public:
    static inline const QString kSuccess = QStringLiteral("SUCCESS");
    static constexpr int kWaitMs = 10000;

    struct Target {
        int32_t vehicleId = 0;
        QString name;
        QString status;
        QString done;  // kSuccess once the vehicle took the message
    };
    struct File {
        QString name;
        QString version;
        QString uploadStatus;
        QString path;
        bool uploaded = false;
    };
    struct View {
        std::function<void(const QString& text)> tip;
        std::function<void()> finished;  // every vehicle passed: bring the windows back from minimised
    };

    explicit CDevUpgradeRun(View view);
    ~CDevUpgradeRun() override;

    // Kind 1 every vehicle of device types 1 and 3, online or offline; kind 2 the online ones of a group and its
    // sub-groups; kind 3 one vehicle id (offline ones too). A fleet of them is listed in slices of the event loop
    // (CTargetFill), the window refreshed once a slice; Send waits for them.
    void AddTargets(int kind, int value);
    bool IsFilling() const { return m_fill.IsFilling(); }
    void DeleteTargets(std::vector<int> rows);
    void DeleteAllTargets();
    // Empties the window for a fresh use (shown again after it was hidden): no targets, path or upload status,
    // Send captioned 40050, Browse enabled; a running upload stops and a send still waiting is dropped. The
    // files already on the server stay listed.
    void Reset();

    // A chosen file: every target is to be sent again; a new path gets a file row; then the upload starts
    // unless that file is on the server already.
    void ChooseFile(const QString& path);
    void SelectFile(int row) { m_nSelectedFile = row; }
    // Send: starts the vehicle after vehicle run for the selected, uploaded file.
    void PressSend();
    // Close: asks to stop a running upload (40049); false when the operator keeps it.
    bool Close(const std::function<bool(const QString&)>& confirm);

    const std::vector<Target>& Targets() const { return m_targets; }
    const std::vector<File>& Files() const { return m_files; }
    QString GetPath() const { return m_path; }
    QString GetUploadStatus() const { return m_uploadStatus; }
    int GetSendTextId() const { return m_nSendTextId; }
    bool IsBrowseEnabled() const { return m_bBrowseEnabled; }
    bool IsSendEnabled() const { return m_bSendEnabled && !IsFilling(); }
    bool IsUploading() const { return m_hUpload != nullptr; }
    bool IsSending() const { return m_nSendSequence != 0; }
    int GetSelectedFile() const { return m_nSelectedFile; }
    int GetWaitMs() const { return m_wait.interval(); }
    // Ends the current wait as its timer does (tests: no waiting through the real limit).
    void ExpireWaitForTest() { OnWaitExpired(); }
    std::function<void()> OnChanged;
    // The library's result callback, for tests that answer as the command thread does.
    static void ResultCallbackForTest(CmdResultMsg* pMsg, void* pUser) { ResultCallback(pMsg, pUser); }

private slots:
    void OnResultPosted();

private:
    static void ResultCallback(CmdResultMsg* pMsg, void* pUser);
    void StartUpload();
    void StopUpload();
    void OnUploadNotice(int nCode, int nValue);
    void Next();
    void Finish(const QString& status, bool success);
    void OnWaitExpired();
    void Changed();

    View m_view;
    std::vector<Target> m_targets;
    std::vector<File> m_files;
    QString m_path;
    QString m_uploadStatus;
    void* m_hUpload = nullptr;
    int m_nCurrentTarget = -1;
    int m_nCurrentFile = -1;
    int m_nSelectedFile = -1;
    int m_nSendTextId = 40050;
    bool m_bBrowseEnabled = true;
    bool m_bSendEnabled = false;
    std::unique_ptr<CTransferNotifier> m_uploadNotifier;
    QTimer m_wait;
    // The send waiting for its result (0: none). Results arrive by sequence number, so one that comes late
    // finds another number (or none) and is dropped.
    uintptr_t m_nSendSequence = 0;
    // Written under the registry's lock by the command thread, read on the UI thread.
    std::optional<int> m_result;
    uintptr_t m_nResultSequence = 0;
    CTargetFill m_fill;
};
