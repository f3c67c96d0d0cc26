/*
 * Supplies what both engines share: AttachView builds the window with its page view, FitToParent
 * follows the host's size, and DetachView undoes the attachment. The remaining methods are
 * defaults for an engine to override.
 */
#include "BrowserBase.h"

#include <QVBoxLayout>

#include "WebView.h"

namespace vessa {

BOOL CBrowserBase::Create(const QString&, DWORD, const RECT&, QWidget*) {
    return FALSE;
}

void CBrowserBase::Navigate(const QString&) {}

int CBrowserBase::Close() {
    return 1;
}

int CBrowserBase::FitToParent() {
    if (m_parent.isNull()) return 1;
    setGeometry(m_parent->rect());
    return 0;
}

int CBrowserBase::IsLoadComplete() {
    return 1;
}

int CBrowserBase::Refresh() {
    return 1;
}

int CBrowserBase::IsMapLoaded() {
    return 0;
}

CWebView* CBrowserBase::AttachView(const RECT& rect, QWidget* parent) {
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new CWebView(this);
    layout->addWidget(view);
    m_parent = parent;
    // Needed because setParent hides a widget, even one that was visible before.
    show();
    return view;
}

void CBrowserBase::DetachView(CWebView*& view) {
    hide();
    // The pointer comes by reference so that the engine's own member becomes null, which its later
    // calls test.
    delete view;
    view = nullptr;
    m_parent = nullptr;
}

}  // namespace vessa
