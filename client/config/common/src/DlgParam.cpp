/*
 * Puts the navigation column at a fixed width on the left and the page host in the rest, and opens
 * page 0.
 */
#include "config/DlgParam.h"

#include "config/DlgCtrlSetup.h"
#include "config/DlgMainSetup.h"

CDlgParam::CDlgParam(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CDlgParam"));
    m_navigation = new CDlgCtrlSetup(this);
    m_pageHost = new CDlgMainSetup(this);
    LayoutChildren();
    // Must follow the making of the page host, whose constructor registers the pointer that
    // SelectPage uses.
    m_navigation->SelectPage(0);
}

void CDlgParam::resizeEvent(QResizeEvent*) {
    LayoutChildren();
}

void CDlgParam::LayoutChildren() {
    if (m_pageHost == nullptr) return;
    const QRect client = rect();
    m_navigation->setGeometry(client.left(), client.top(), kNavigationWidth, client.height());
    m_pageHost->setGeometry(client.left() + kNavigationWidth, client.top(), client.width() - kNavigationWidth,
                            client.height());
}
