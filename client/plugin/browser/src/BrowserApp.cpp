/*
 * Holds one address and engine kind for the process; the address text is copied, so the caller's
 * buffer may go after SetURL.
 */
#include "BrowserApp.h"

namespace vessa {

CVessa_browserApp& CVessa_browserApp::Instance() {
    static CVessa_browserApp app;
    return app;
}

void CVessa_browserApp::SetURL(const char16_t* url, int kind) {
    if (url != nullptr && url[0] != u'\0') m_url = QString::fromUtf16(url);
    m_kind = kind;
}

}  // namespace vessa
