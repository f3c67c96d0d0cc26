#pragma once

#include "WebBrowser2.h"

namespace vessa {

// The engine of every kind but 1 (the web-browser control). The control container it needed elsewhere has no
// meaning here: it is the control as it is.
class CMyWebBrowser : public CWebBrowser2 {
    Q_OBJECT
public:
    CMyWebBrowser() = default;
};

}  // namespace vessa
