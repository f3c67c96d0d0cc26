#pragma once

// Uploads a local file with a version name and number to the server's offline files (dialog 419), for the
// kind of one device: the description goes up with the file and linkara adds its size and MD5. The caption
// shows the upload's progress (at most every 1500 ms), failure or end; a finished upload ends the dialog with
// IDOK. The upload's messages arrive on its thread and are posted here under a request ticket; the upload is
// closed before a new one and before the window goes.

#include <functional>
#include <string>

#include "controls/DlgPopupBase.h"
#include "platform/WinTypes.h"
#include "playback/records/TaskRecords.h"
#include "playback/tasks/RequestTicket.h"

class CCxTextButton;
class CMyEditBrowseCtrl;
class QLineEdit;

class CDlgOflFileAdd : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 419;
    static constexpr int kIdVersionName = 1000;
    static constexpr int kIdVersionNumber = 1001;
    static constexpr int kIdPath = 1547;
    static constexpr int kIdUpload = 1199;
    static constexpr int kIdCancel = 1554;
    static constexpr DWORD kProgressEveryMs = 1500;
    static constexpr int kMsgFailed = 1;
    static constexpr int kMsgFinished = 2;
    static constexpr int kMsgProgress = 3;

    using TickSource = std::function<DWORD()>;

    // ticks: the clock of the progress limit (default GetTickCount); read once here.
    explicit CDlgOflFileAdd(QWidget* parent = nullptr, TickSource ticks = {});
    ~CDlgOflFileAdd() override;

    // The device whose kind the file is for; with the device in the registry the browse filter is its
    // upgrade files'.
    void SetDeviceId(const std::string& devIdno);
    void OnOK() override;
    // A file was chosen in the browse control: the version texts the file tells, when it tells them.
    void OnFileChosen();
    // An upload message (as posted: code and value), handled only while an upload is open.
    void OnUploadState(int code, int value);

    bool IsUploading() const { return m_hUpload != nullptr && m_bUploading; }
    // The description of the last upload started.
    const OflFileInfo& UploadInfo() const { return m_info; }
    QLineEdit* VersionNameEdit() const { return m_pVersionName; }
    QLineEdit* VersionNumberEdit() const { return m_pVersionNumber; }
    CMyEditBrowseCtrl* PathEdit() const { return m_pPath; }

protected:
    bool OnInitDialog() override;

private:
    static void OnUploadMessage(int nMsg, int nParam, void* pUser);
    void Upload();
    void CloseUpload();
    void EnableInputs(bool enable);
    void SetCaption(const QString& suffix);

    CMyEditBrowseCtrl* m_pPath = nullptr;
    QLineEdit* m_pVersionName = nullptr;
    QLineEdit* m_pVersionNumber = nullptr;
    CCxTextButton* m_pUpload = nullptr;
    CCxTextButton* m_pCancel = nullptr;
    std::string m_devIdno;
    void* m_hUpload = nullptr;
    bool m_bUploading = false;
    OflFileInfo m_info;
    TickSource m_ticks;
    DWORD m_lastProgressTick;
    rectasks::CTicketBook m_tickets;
};
