/*
 * Builds a small modal form that turns typed text into a new channel group. The constructor
 * creates the controls and wires the buttons, OnInitDialog fills in the translated texts, and
 * OnSizePopup places everything. OnOK checks the text, adds the group to the global manager and
 * keeps the accepted name, which the caller reads through GetName once the dialog has ended with
 * IDOK.
 */
#include "video/group/DlgPaneChannelAdd.h"

#include <QLabel>
#include <QLineEdit>

#include "controls/CxTextButton.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"
#include "video/group/GroupPaneServices.h"
#include "video/group/MgrChannelGroup.h"

CDlgPaneChannelAdd::CDlgPaneChannelAdd(QWidget* parent) : CDlgPopupBase(kDialogId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_PANE_CHANNEL_ADD"));
    resize(300, 150);
    m_pLabel = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pLabel, 1270);
    m_pName = new QLineEdit(this);
    m_pName->setMaxLength(kMaxNameChars);
    platform::ui::SetDlgCtrlID(m_pName, kIdName);
    m_pOk = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pOk, kIdOk);
    m_pCancel = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pCancel, kIdCancel);
    // The skin's default buttons; sized by OnSizePopup.
    m_pOk->SetImages();
    m_pCancel->SetImages();
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
}

CDlgPaneChannelAdd::~CDlgPaneChannelAdd() = default;

bool CDlgPaneChannelAdd::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(66002));
    m_pLabel->setText(CLanguage::Text(66003));
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    m_pName->setFocus();
    return true;
}

void CDlgPaneChannelAdd::OnOK() {
    QString name;
    // The refusal code is itself the id of the text shown as a tip; 0 means accepted. From here on
    // the name written out by the check is used, not the raw text of the field.
    if (const int refusal = CheckNewGroupName(m_pName->text(), &name); refusal != 0) {
        GroupPaneTip(refusal);
        return;
    }
    g_MgrChannelGroup.AddGroup(name);
    m_name = name;
    done(IDOK);
}

void CDlgPaneChannelAdd::OnSizePopup(int width, int height) {
    m_pLabel->setGeometry(20, 45, width - 40, 20);
    m_pName->setGeometry(20, 68, width - 40, 24);
    // Both buttons are placed from the bottom right corner: at width 300 OK spans 117 to 189 and
    // Cancel 195 to 267.
    m_pOk->setGeometry(width - 33 - 150, height - 10 - 34, 72, 24);
    m_pCancel->setGeometry(width - 33 - 72, height - 10 - 34, 72, 24);
}
