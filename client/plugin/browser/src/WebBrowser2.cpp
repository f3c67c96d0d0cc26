/*
 * Runs a page view behind the operations of a web-browser control. Create attaches the view, sets
 * the switches and then starts loading; the later operations test m_view, so before Create and
 * after Close they touch no page.
 */
#include "WebBrowser2.h"

#include "WebView.h"

namespace vessa {

BOOL CWebBrowser2::Create(const QString& url, DWORD, const RECT& rect, QWidget* parent) {
    if (parent == nullptr) return FALSE;
    // The view must exist before the switches are set, since PutRegisterAsDropTarget passes its
    // value on to it.
    m_view = AttachView(rect, parent);
    PutAddressBar(false);
    PutOffline(true);
    PutRegisterAsBrowser(false);
    PutRegisterAsDropTarget(false);
    PutSilent(true);
    PutTheaterMode(true);
    Navigate(url);
    return TRUE;
}

void CWebBrowser2::Navigate(const QString& url) {
    if (m_view) m_view->Navigate(url);
}

void CWebBrowser2::Stop() {
    if (m_view) m_view->stop();
}

int CWebBrowser2::GetReadyState() const {
    return m_view ? m_view->ReadyState() : 0;
}

void CWebBrowser2::PutRegisterAsDropTarget(bool value) {
    m_registerAsDropTarget = value;
    if (m_view) m_view->setAcceptDrops(value);
}

int CWebBrowser2::Close() {
    Stop();
    DetachView(m_view);
    return 0;
}

int CWebBrowser2::IsLoadComplete() {
    // IsMapLoaded is 1 in this class, so the ready state alone decides unless a derived class
    // overrides it.
    return GetReadyState() == CWebView::kReadyComplete && IsMapLoaded() ? 0 : 1;
}

int CWebBrowser2::Refresh() {
    if (m_view) m_view->reload();
    return 0;
}

}  // namespace vessa
