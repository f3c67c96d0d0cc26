/*
 * Keeps the template's id and name on the widget and turns a paint event into one call of the
 * derived pane's PaintBackground.
 */
#include "common/ShellPane.h"

#include <QPainter>

CShellPane::CShellPane(int nDialogId, const char* templateName, QWidget* parent)
    : QWidget(parent), m_nDialogId(nDialogId) {
    setObjectName(QString::fromLatin1(templateName));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

CShellPane::~CShellPane() = default;

void CShellPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
}
