#pragma once

// A small progress dialog that runs one device operation and reports its end in a message tip. The
// caller sets the job and its arguments, runs DoModal (always IDCANCEL: the job ended or was stopped),
// then stops and frees the job itself.

#include <QDialog>

#include "platform/WinTypes.h"

class CCxTextButton;
class CDevOperationJob;
class QLabel;

// Posted by the job to the dialog: wParam 0 finished, other failed.
constexpr UINT WM_DODEVSTATUS_DONE = WM_USER + 10;

class CDlgDoDevStatus : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 380;
    static constexpr int kIdStatus = 1110;

    explicit CDlgDoDevStatus(QWidget* parent);
    ~CDlgDoDevStatus() override;

    // Not owned; set before the dialog runs.
    void SetDevJob(CDevOperationJob* job) { m_pJob = job; }
    void SetJob(int kind, int context);

    // Starts the job once (also at the first show).
    void Create();
    int DoModal();

    CCxTextButton* StopButton() const { return m_stop; }
    QLabel* StatusText() const { return m_status; }

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    LRESULT OnDone(WPARAM wParam, LPARAM lParam);

    CCxTextButton* m_stop = nullptr;
    QLabel* m_status = nullptr;
    CDevOperationJob* m_pJob = nullptr;
    int m_nKind = 0;
    int m_nContext = 0;
    bool m_created = false;
};
