#include "WebKit.h"

#include <QVBoxLayout>

#include "WebView.h"

namespace vessa {

BOOL CWebKit::Create(const QString& url, DWORD, const RECT& rect, QWidget* parent) {
    if (parent == nullptr) return FALSE;
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new CWebView(this);
    layout->addWidget(m_view);
    m_parent = parent;
    show();
    Navigate(url);
    return TRUE;
}

void CWebKit::Navigate(const QString& url) {
    if (m_view) m_view->Navigate(url);
}

int CWebKit::Close() {
    if (m_view == nullptr) return 1;
    hide();
    delete m_view;
    m_view = nullptr;
    m_parent = nullptr;
    return 0;
}

int CWebKit::IsLoadComplete() {
    return m_view && m_view->ReadyState() == CWebView::kReadyComplete ? 0 : 1;
}

int CWebKit::Refresh() {
    if (m_view == nullptr) return 1;
    m_view->reload();
    return 0;
}

int CWebKit::IsMapLoaded() {
    return IsLoadComplete() == 0 ? 1 : 0;
}

}  // namespace vessa
