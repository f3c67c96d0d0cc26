#pragma once

// The offline task of one vehicle's main device (dialog 413): the server file the device is to fetch, its
// version and the time the task was set. Get file chooses a server file (CDlgOflFile), Set sends the task,
// Copy sends it to the main devices of vehicles chosen in the picker, Delete removes it, Update reads it again.
// The task request's reply and the commands' ends arrive on the library's threads and are posted here under a
// request ticket; the request and the command are stopped and released before the window goes.

#include <QDateTime>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/DlgPopupBase.h"
#include "playback/records/TaskRecords.h"
#include "playback/tasks/RequestTicket.h"

class CCxLongTextButton;
class CCxTextButton;
class QLineEdit;

class CDlgOflTask : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 413;
    static constexpr int kIdFileName = 1000;
    static constexpr int kIdVersionName = 1001;
    static constexpr int kIdVersionNumber = 1002;
    static constexpr int kIdTime = 1004;
    static constexpr int kIdCopy = 1014;
    static constexpr int kIdSet = 3;
    static constexpr int kIdDelete = 1089;
    static constexpr int kIdGetFile = 1090;
    static constexpr int kIdUpdate = 1543;
    static constexpr int kIdCancel = 1554;

    // The server file chosen for a device IDNO (default: CDlgOflFile, modal); none when cancelled.
    using FileChooser = std::function<std::optional<OflFileRecord>(const std::string& devIdno)>;
    // The vehicle ids chosen in the picker, in its order (default: CDlgDevList with check boxes, modal).
    using VehiclePicker = std::function<std::vector<int>()>;
    using Clock = std::function<QDateTime()>;

    explicit CDlgOflTask(QWidget* parent = nullptr);
    ~CDlgOflTask() override;

    void SetDeviceId(const std::string& vehicleIdno) { m_vehicleIdno = vehicleIdno.substr(0, 128); }
    void SetFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    void SetVehiclePicker(VehiclePicker picker) { m_picker = std::move(picker); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    void Query();
    void OnGetFile();
    void OnSet();
    void OnCopy();
    void OnDelete();

    // Busy from a query or command until its end message.
    bool IsBusy() const { return m_hRequest != nullptr || m_hCommand != nullptr; }
    const OflTaskRecord& Task() const { return m_task; }
    const OflFileRecord& File() const { return m_file; }
    bool TaskExists() const { return m_bTaskExists; }
    QString StateText() const { return m_stateText; }
    QLineEdit* Edit(int id) const;
    CCxTextButton* Button(int id) const;

protected:
    bool OnInitDialog() override;

private:
    enum class Command { kNone, kSet, kDelete };
    static void OnTaskRecord(int nKind, const void* pRecord, void* pUser);
    static void OnCommandState(int nKind, const void* pRecord, void* pUser);
    void OnTaskMessage(WPARAM word, OflTaskReply* reply);
    void OnCommandMessage(WPARAM word);
    void ShowTask();
    void EnableButtons(bool on);
    void SetState(int textId);
    void CloseRequest();
    void ReleaseCommand();
    // Set and copy need a chosen file (else tip 40125) and the task's device (else the vehicle-gone tip).
    bool HasFileAndDevice() const;

    QString m_vehicleName;
    QLineEdit* m_pFileName = nullptr;
    QLineEdit* m_pVersionName = nullptr;
    QLineEdit* m_pVersionNumber = nullptr;
    QLineEdit* m_pTime = nullptr;
    CCxLongTextButton* m_pCopy = nullptr;
    CCxTextButton* m_pSet = nullptr;
    CCxTextButton* m_pDelete = nullptr;
    CCxTextButton* m_pGetFile = nullptr;
    CCxTextButton* m_pUpdate = nullptr;
    CCxTextButton* m_pCancel = nullptr;
    void* m_hRequest = nullptr;
    void* m_hCommand = nullptr;
    bool m_bTaskLoaded = false;
    Command m_lastCommand = Command::kNone;
    SYSTEMTIME m_setTime{};
    bool m_bTaskExists = false;
    OflTaskRecord m_task;
    OflFileRecord m_file;
    std::vector<std::array<char, 32>> m_targets;
    std::string m_vehicleIdno;
    QString m_stateText;
    FileChooser m_fileChooser;
    VehiclePicker m_picker;
    Clock m_clock;
    rectasks::CTicketBook m_requestTickets;
    rectasks::CTicketBook m_commandTickets;
};
