/*
 * Shows the progress dialog for two kinds of download and closes or reports when they end. A file
 * download is given through SetFileDownload and starts in OnInitDialog, so it must be set before
 * the dialog is created. The other job arrives as a pointer in a message and starts at once. Both
 * report through the same notification, handled in OnJobNotify.
 */
#include "controls/DlgDownload.h"

#include <QLabel>
#include <QPointer>

#include "controls/ControlsEnv.h"
#include "foundation/Language.h"
#include "controls/CxTextButton.h"
#include "controls/DownJob.h"
#include "controls/FileDownJob.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

CDlgDownload::CDlgDownload(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    resize(controls::DluToPixels(QSize(261, 54)));
    m_stop = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_stop, IDCANCEL);
    m_stop->setGeometry(QRect(controls::DluToPixels(QPoint(198, 23)), controls::DluToPixels(QSize(43, 14))));
    // The status line says what happens once a job is given (OnInitDialog); no text before that.
    m_status = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_status, kIdStatus);
    m_status->setGeometry(QRect(controls::DluToPixels(QPoint(12, 23)), controls::DluToPixels(QSize(181, 23))));
    connect(m_stop, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    auto* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_DLGDOWNLOAD_SETJOB, [this](WPARAM w, LPARAM l) { return OnSetJob(w, l); });
    target->SetHandler(WM_DLGDOWNLOAD_JOBNOTIFY, [this](WPARAM w, LPARAM l) { return OnJobNotify(w, l); });
}

CDlgDownload::~CDlgDownload() {
    // The jobs notify this window, so they are stopped before it goes.
    StopAll();
}

// Stores the pointers without copying what they point to: the record must stay valid until
// OnInitDialog has passed it to Start, and the download object as long as the dialog may stop it.
void CDlgDownload::SetFileDownload(CFileDownJob* download, const void* record, const QString& localPath) {
    m_pDownFile = download;
    m_pRecord = record;
    m_localPath = localPath;
}

bool CDlgDownload::OnInitDialog() {
    if (m_pDownFile != nullptr) m_pDownFile->SetNotify(platform::ui::HwndOf(this), WM_DLGDOWNLOAD_JOBNOTIFY);
    m_status->setText(controls::LangText(24005));
    m_stop->SetImages();
    m_stop->SetButtonText(controls::LangText(26008));
    // Start returns 0 when the download could not begin. The done call below then comes before the
    // modal loop, and the base class's DoModal returns its result without entering exec.
    if (m_pDownFile != nullptr && m_pDownFile->Start(m_pRecord, m_localPath) == 0) {
        controls::ShowMsgTipById(0, LangId(24004));
        // Nothing was downloaded: the caller must not take the file as arrived.
        done(IDCANCEL);
    }
    return true;
}

LRESULT CDlgDownload::OnSetJob(WPARAM, LPARAM lParam) {
    m_pJob = reinterpret_cast<CDownJob*>(lParam);
    if (m_pJob != nullptr) {
        m_pJob->SetNotify(platform::ui::HwndOf(this), WM_DLGDOWNLOAD_JOBNOTIFY);
        m_pJob->Start();
    }
    return 0;
}

LRESULT CDlgDownload::OnJobNotify(WPARAM wParam, LPARAM lParam) {
    // Code 1 is a failure, with the result code in lParam, and 3 is completion; other codes are
    // ignored.
    if (wParam != 1 && wParam != 3) return 0;
    const bool finished = wParam == 3;
    if (!finished) {
        // The tip waits for the operator: the window may be closed meanwhile (its owner goes), and then has
        // stopped its jobs already.
        const QPointer<CDlgDownload> self(this);
        controls::ShowMsgTip(0, controls::FormatResultMessage(static_cast<int>(lParam)));
        if (!self) return 0;
    }
    // This job's outcome is posted to the main window as 3 or 1, and the branch does not close the
    // dialog. The file download below ends it instead, with IDOK or IDCANCEL as the caller's
    // answer.
    if (m_pJob != nullptr) {
        m_pJob->Stop();
        PostMessage(controls::MainWindow(), WM_SNAPSHOT_DONE, finished ? 3 : 1, 0);
    }
    if (m_pDownFile != nullptr) {
        m_pDownFile->Stop();
        done(finished ? IDOK : IDCANCEL);
    }
    return 0;
}

void CDlgDownload::StopAll() {
    if (m_pJob != nullptr) m_pJob->Stop();
    if (m_pDownFile != nullptr) m_pDownFile->Stop();
}

void CDlgDownload::OnCancel() {
    StopAll();
    done(IDCANCEL);
}
