/*
 * Carries a settings page from construction without a parent, through Create, to Save. The derived
 * page fills its controls in OnInitDialog and stores them in OnSave; the host finds the page's end
 * through a window property.
 */
#include "common/SysPageBase.h"

#include <QDialog>
#include <QPainter>

#include "common/RestartAfterSave.h"
#include "common/SettingsForm.h"
#include "common/ShellHelpers.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"

CSysPageBase::CSysPageBase(int nDialogId, const char* templateName) : CShellPane(nDialogId, templateName, nullptr) {
    m_pSave = AddSettingButton(this, kIdSave, 39011, QPoint(0, 0));
    SetupSaveButton(m_pSave);
    connect(m_pSave, &QAbstractButton::clicked, this, [this] { Save(); });
}

CSysPageBase::~CSysPageBase() = default;

void CSysPageBase::Create(QWidget* parent) {
    if (m_bCreated) return;
    setParent(parent);
    m_bCreated = true;
    OnInitDialog();
    ApplySettingColors(this);
}

void CSysPageBase::Save() {
    // Lives until OnSave has returned, so calling OnSave directly would lose the delayed restart.
    CRestartAfterSave hold;
    OnSave();
}

QDialog* CSysPageBase::PopupHost() const {
    QWidget* host = window();
    // An unset property reads as false, so a page in the main window gets null here.
    return host->property(kPopupHostProperty).toBool() ? qobject_cast<QDialog*>(host) : nullptr;
}

void CSysPageBase::EndPopupHost() {
    if (QDialog* popup = PopupHost()) popup->done(IDOK);
}

void CSysPageBase::TellSavedAndEnd() {
    ShowMsgTipById(10010, MsgTipOk);
    if (!m_bEmbedded) EndPopupHost();
}

void CSysPageBase::PaintBackground(QPainter& painter) {
    FillWindowRect(&painter, this, RGB(255, 255, 255));
}

void CSysPageBase::PlaceSaveButton(QSize margins) {
    m_saveMargins = margins;
    // A 600x400 page with an 80x30 button and margins 30/50 puts it at (490, 320).
    m_pSave->move(width() - margins.width() - m_pSave->width(), height() - margins.height() - m_pSave->height());
}

void CSysPageBase::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    if (!m_saveMargins.isEmpty()) PlaceSaveButton(m_saveMargins);
}
