#include "BrowserBase.h"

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

}  // namespace vessa
