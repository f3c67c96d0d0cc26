/*
 * Shows a small frameless dialog while a device job runs, with a status line and a stop button.
 * SetJob stores the job's arguments and must come before the first Create, which starts the job
 * with them. The job reports its end by a message that leads to OnDone, while the stop button goes
 * through reject, which stops the job first.
 */
#include "controls/DlgDoDevStatus.h"

#include <QLabel>

#include "controls/ControlsEnv.h"
#include "foundation/Language.h"
#include "controls/CxTextButton.h"
#include "controls/DevOperationJob.h"
#include "controls/DlgPopupBase.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {
constexpr int kTextProcessing = 93200;
}  // namespace

CDlgDoDevStatus::CDlgDoDevStatus(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    resize(controls::DluToPixels(QSize(261, 54)));
    m_stop = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_stop, IDCANCEL);
    m_stop->setGeometry(QRect(controls::DluToPixels(QPoint(198, 23)), controls::DluToPixels(QSize(43, 14))));
    m_status = new QLabel(controls::LangText(kTextProcessing), this);
    platform::ui::SetDlgCtrlID(m_status, kIdStatus);
    m_status->setGeometry(QRect(controls::DluToPixels(QPoint(12, 23)), controls::DluToPixels(QSize(181, 23))));
    connect(m_stop, &QAbstractButton::clicked, this, [this] { reject(); });
    platform::ui::MessageTargetOf(this)->SetHandler(WM_DODEVSTATUS_DONE,
                                                    [this](WPARAM w, LPARAM l) { return OnDone(w, l); });
}

CDlgDoDevStatus::~CDlgDoDevStatus() = default;

void CDlgDoDevStatus::SetJob(int kind, int context) {
    m_nKind = kind;
    m_nContext = context;
}

void CDlgDoDevStatus::Create() {
    // DoModal calls this, and showing the dialog calls it again through showEvent; the guard keeps
    // the job from being started twice.
    if (m_created) return;
    m_created = true;
    m_stop->SetImages();
    m_stop->SetButtonText(controls::LangText(26008));
    m_status->setText(controls::LangText(kTextProcessing));
    if (m_pJob != nullptr) {
        // The target is set before the start, so a job that ends at once can still report.
        m_pJob->SetNotify(platform::ui::HwndOf(this), WM_DODEVSTATUS_DONE);
        m_pJob->Start(m_nKind, m_nContext);
    }
}

int CDlgDoDevStatus::DoModal() {
    Create();
    return exec();
}

void CDlgDoDevStatus::showEvent(QShowEvent* event) {
    Create();
    QDialog::showEvent(event);
}

LRESULT CDlgDoDevStatus::OnDone(WPARAM wParam, LPARAM) {
    // wParam 0 selects text 24007 and any other value 24006. Both ways end in IDCANCEL, so the
    // modal result does not tell them apart.
    controls::ShowMsgTipById(0, wParam == 0 ? LangId(24007) : LangId(24006));
    done(IDCANCEL);
    return 0;
}

// The stop button and Esc.
void CDlgDoDevStatus::reject() {
    if (m_pJob != nullptr) m_pJob->Stop();
    done(IDCANCEL);
}
