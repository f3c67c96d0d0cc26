#pragma once

// The offline files the server holds for the kind of one device (dialog 417), by period and version-number
// label; a double click on a row chooses that file (the dialog ends with IDOK), the upload button runs the
// upload form (CDlgOflFileAdd) and lists again after an upload. The file-information request's records arrive
// on its thread and are posted here under a request ticket; the request is stopped and closed before a new
// query and before the window goes.

#include <QDateTime>

#include <functional>
#include <string>

#include "controls/DlgPopupBase.h"
#include "playback/records/TaskRecords.h"
#include "playback/tasks/RequestTicket.h"

class CCxTextButton;
class CXListCtrl;
class QDateEdit;
class QLabel;
class QLineEdit;

class CDlgOflFile : public CDlgPopupBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 417;
    static constexpr int kIdLabel = 1000;
    static constexpr int kIdDelete = 1004;
    static constexpr int kIdUpload = 1014;
    static constexpr int kIdRefresh = 1089;
    static constexpr int kIdBegin = 1222;
    static constexpr int kIdEnd = 1223;
    static constexpr int kIdList = 1414;
    static constexpr int kIdHint = 1571;

    // The upload form's run for a device IDNO; true when a file was uploaded (default: CDlgOflFileAdd, modal).
    using UploadForm = std::function<bool(const std::string& devIdno)>;

    explicit CDlgOflFile(QWidget* parent = nullptr, const QDateTime& now = QDateTime::currentDateTime());
    ~CDlgOflFile() override;

    void SetDeviceId(const std::string& devIdno) { m_devIdno = devIdno.substr(0, 63); }
    void SetUploadForm(UploadForm form) { m_uploadForm = std::move(form); }
    const OflFileRecord& ChosenRecord() const { return m_chosen; }

    void Query();
    void OnUpload();
    // A double click on a row (-1: the empty area).
    void OnRowDoubleClicked(int row);

    bool IsBusy() const { return m_bBusy; }
    CXListCtrl* List() const { return m_pList; }
    QDateEdit* BeginEdit() const { return m_pBegin; }
    QDateEdit* EndEdit() const { return m_pEnd; }
    QLineEdit* LabelEdit() const { return m_pLabel; }
    const QDateTime& BeginTime() const { return m_begin; }
    const QDateTime& EndTime() const { return m_end; }

protected:
    bool OnInitDialog() override;

private:
    static void OnFileInfo(int nKind, const void* pRecord, void* pUser);
    void OnFileInfoMessage(WPARAM word, OflFileRecord* record);
    void AddFileRow(OflFileRecord* record);
    void ClearRows();
    void CloseRequest();
    void EnableControls(bool enable);
    void SetState(int textId);

    std::string m_devIdno;
    void* m_hRequest = nullptr;
    OflFileRecord m_chosen;
    QDateTime m_begin;
    QDateTime m_end;
    bool m_bBusy = false;
    QDateEdit* m_pBegin = nullptr;
    QDateEdit* m_pEnd = nullptr;
    QLineEdit* m_pLabel = nullptr;
    CCxTextButton* m_pRefresh = nullptr;
    CCxTextButton* m_pUpload = nullptr;
    CCxTextButton* m_pDelete = nullptr;
    CXListCtrl* m_pList = nullptr;
    QLabel* m_pHint = nullptr;
    UploadForm m_uploadForm;
    rectasks::CTicketBook m_tickets;
};
