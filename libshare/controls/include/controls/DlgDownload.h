#pragma once

// A progress popup for one download, driven either way:
//  - job: the owner creates it hidden (Create) and posts WM_DLGDOWNLOAD_SETJOB with the job; when the job
//    ends the dialog stops it and posts WM_SNAPSHOT_DONE to the main window, which destroys the dialog and
//    then deletes the job. The dialog never closes itself in this form.
//  - file download: SetFileDownload, then DoModal: IDOK when the file arrived, IDCANCEL when it failed,
//    was stopped or could not start.
// Jobs report from their own threads by posting WM_DLGDOWNLOAD_JOBNOTIFY; all dialog work is on the UI
// thread.

#include "controls/DlgPopupBase.h"

class CCxTextButton;
class CDownJob;
class CFileDownJob;
class QLabel;

constexpr UINT WM_DLGDOWNLOAD_SETJOB = WM_USER + 1000;       // lParam: the CDownJob (not owned)
constexpr UINT WM_DLGDOWNLOAD_JOBNOTIFY = WM_USER + 0x1000;  // wParam 1 failed (lParam code), 3 finished
constexpr UINT WM_SNAPSHOT_DONE = WM_USER + 0x3E9;           // to the main window: wParam 1 failed, 3 finished

class CDlgDownload : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 177;
    static constexpr int kIdStatus = 1110;

    explicit CDlgDownload(QWidget* parent);
    // Stops the job and the file download, whichever are set: the owner destroys the dialog before it
    // deletes them.
    ~CDlgDownload() override;

    // Not owned; record is read when the download starts and must live until then.
    void SetFileDownload(CFileDownJob* download, const void* record, const QString& localPath);

    CCxTextButton* StopButton() const { return m_stop; }
    QLabel* StatusText() const { return m_status; }
    CDownJob* Job() const { return m_pJob; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;

private:
    LRESULT OnSetJob(WPARAM wParam, LPARAM lParam);
    LRESULT OnJobNotify(WPARAM wParam, LPARAM lParam);
    void StopAll();

    CCxTextButton* m_stop = nullptr;
    QLabel* m_status = nullptr;
    CDownJob* m_pJob = nullptr;
    CFileDownJob* m_pDownFile = nullptr;
    const void* m_pRecord = nullptr;
    QString m_localPath;
};
