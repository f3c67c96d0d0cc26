/*
 * A frameless dialog that paints its own skin: a stretched background image, then the foreground,
 * then one more layer when IsClientBit18 says so. Without a valid image the background step draws
 * nothing and the other layers still run.
 */
#include "controls/SkinPngDlg.h"

#include <QKeyEvent>
#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/Drawing.h"
#include "controls/ImgBase.h"
#include "controls/MemDCEx.h"

CSkinPngDlg::CSkinPngDlg(int templateId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_templateId(templateId) {}

CSkinPngDlg::~CSkinPngDlg() = default;

void CSkinPngDlg::DrawSkinBackground(QPainter* dc) {
    if (m_pSkinImage == nullptr || !m_pSkinImage->IsValid()) return;
    m_pSkinImage->DrawStretch(dc, ToRECT(rect()), 0);
}

void CSkinPngDlg::paintEvent(QPaintEvent*) {
    QPainter screen(this);
    // Declared after screen, so it is destroyed first, while the painter it was given still
    // exists.
    CMemDCEx dc(&screen, rect());
    DrawSkinBackground(dc);
    DrawSkinForeground(dc);
    if (controls::IsClientBit18()) DrawSkinVariant(dc);
}

void CSkinPngDlg::keyPressEvent(QKeyEvent* event) {
    // QDialog would turn these into accept/reject; here they end with the focused control.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Accepting keeps the key from travelling on to the parent widget.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}
