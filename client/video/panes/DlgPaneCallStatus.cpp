#include "video/panes/DlgPaneCallStatus.h"

#include <QLabel>

#include "controls/ControlsEnv.h"
#include "controls/ImgBase.h"
#include "platform/ui/DlgItem.h"

CDlgPaneCallStatus::CDlgPaneCallStatus(QWidget* parent)
    : CSkinPngDlg(kDialogId, parent), m_pSkin(CreateImageObject(1)) {
    setObjectName(QStringLiteral("IDD_DLG_PANE_CALL_STATUS"));
    // A tab of the camera pane: a child window, not a dialog window of its own.
    if (parent != nullptr) setWindowFlags(Qt::Widget);
    m_pSkin->Load(controls::SkinFile(QStringLiteral("pan_cam_bg.png")));
    SetSkinImage(m_pSkin.get());
    // The template's caption, never changed.
    m_pText = new QLabel(QStringLiteral("呼叫状态"), this);
    m_pText->setAttribute(Qt::WA_TranslucentBackground);
    platform::ui::SetDlgCtrlID(m_pText, kIdText);
}

CDlgPaneCallStatus::~CDlgPaneCallStatus() {
    SetSkinImage(nullptr);
}

void CDlgPaneCallStatus::resizeEvent(QResizeEvent* event) {
    CSkinPngDlg::resizeEvent(event);
    m_pText->setGeometry(10, 10, std::max(0, width() - 20), 20);
}
