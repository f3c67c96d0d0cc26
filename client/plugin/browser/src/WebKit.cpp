/*
 * Shows a page through the shared view and derives its load state from it. Without a view, Close
 * and Refresh return 1, where CWebBrowser2 returns 0.
 */
#include "WebKit.h"

#include "WebView.h"

namespace vessa {

BOOL CWebKit::Create(const QString& url, DWORD, const RECT& rect, QWidget* parent) {
    if (parent == nullptr) return FALSE;
    m_view = AttachView(rect, parent);
    Navigate(url);
    return TRUE;
}

void CWebKit::Navigate(const QString& url) {
    if (m_view) m_view->Navigate(url);
}

int CWebKit::Close() {
    if (m_view == nullptr) return 1;
    DetachView(m_view);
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
    // Turns the result round, as 0 means loaded there. A failed load counts too, because the view
    // is also complete after one.
    return IsLoadComplete() == 0 ? 1 : 0;
}

}  // namespace vessa
