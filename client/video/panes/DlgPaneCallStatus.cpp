/*
 * Builds the call-status tab and keeps its state line current. The constructor binds the pane to
 * the program's call service; from then on each StateChanged signal makes RefreshState read the
 * service and the configuration again, and StateText picks the wording.
 */
#include "video/panes/DlgPaneCallStatus.h"

#include <QLabel>

#include "controls/ControlsEnv.h"
#include "controls/ImgBase.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"
#include "video/voice/CallServiceTalkback.h"

CDlgPaneCallStatus::CDlgPaneCallStatus(QWidget* parent)
    : CSkinPngDlg(kDialogId, parent), m_pSkin(CreateImageObject(1)) {
    setObjectName(QStringLiteral("IDD_DLG_PANE_CALL_STATUS"));
    // A tab of the camera pane: a child window, not a dialog window of its own.
    if (parent != nullptr) setWindowFlags(Qt::Widget);
    m_pSkin->Load(controls::SkinFile(QStringLiteral("pan_cam_bg.png")));
    SetSkinImage(m_pSkin.get());
    m_pText = new QLabel(CLanguage::Text(kCaptionText), this);
    m_pText->setAttribute(Qt::WA_TranslucentBackground);
    platform::ui::SetDlgCtrlID(m_pText, kIdText);
    m_pState = new QLabel(this);
    m_pState->setWordWrap(true);
    m_pState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pState->setAttribute(Qt::WA_TranslucentBackground);
    platform::ui::SetDlgCtrlID(m_pState, kIdState);
    SetCallService(&CCallServiceTalkback::Instance());
}

void CDlgPaneCallStatus::SetCallService(CCallServiceTalkback* pService) {
    // Drops the former service's signal first, so that after a switch only the new service
    // refreshes the line.
    disconnect(m_watch);
    m_pService = pService;
    m_watch = connect(pService, &CCallServiceTalkback::StateChanged, this, [this] { RefreshState(); });
    RefreshState();
}

QString CDlgPaneCallStatus::StateText(bool bConfigured, bool bBusy, const QString& device, UINT nLastTextId) {
    // The order of the tests decides: a call in progress hides the last outcome, and a last
    // outcome is shown even when nothing is configured any more.
    if (bBusy) return CLanguage::Text(10621).arg(device);
    if (nLastTextId != 0 && !device.isEmpty()) return device + QStringLiteral(": ") + CLanguage::Text(nLastTextId);
    if (!bConfigured) return CLanguage::Text(10619);
    return CLanguage::Text(10620);
}

void CDlgPaneCallStatus::RefreshState() {
    m_pState->setText(StateText(!g_ConfigLumivoINI.GetPaluIP().trimmed().isEmpty(), m_pService->IsBusy(),
                                m_pService->GetLastDevice(), m_pService->GetLastTextId()));
}

CDlgPaneCallStatus::~CDlgPaneCallStatus() {
    // m_pSkin is destroyed before the base class part, so the base is made to let go of the image
    // first.
    SetSkinImage(nullptr);
}

void CDlgPaneCallStatus::resizeEvent(QResizeEvent* event) {
    CSkinPngDlg::resizeEvent(event);
    m_pText->setGeometry(10, 10, std::max(0, width() - 20), 20);
    // 46 is the top offset of 36 plus a margin of 10 below; a pane lower than that gets height 0,
    // not a negative one.
    m_pState->setGeometry(10, 36, std::max(0, width() - 20), std::max(0, height() - 46));
}
