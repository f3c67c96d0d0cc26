/*
 * Gives setup pages their common base: hidden when made, with a white ground if the plug-in asks
 * for one.
 */
#include "config/DlgCfgBase.h"

#include <QPainter>

#include "config/PluginState.h"

CDlgCfgBase::CDlgCfgBase(QWidget* parent) : QWidget(parent) {
    hide();
}

// An empty text passes, as does one with only ASCII digits; a sign, space or point fails.
bool CDlgCfgBase::IsNumeric(const QString& text) {
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

void CDlgCfgBase::paintEvent(QPaintEvent*) {
    if (!config::Traits().whitePages) return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
