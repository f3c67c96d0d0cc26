#pragma once

#include "BrowserBase.h"

namespace vessa {

// The engine of kind 1. The outside Chromium host is not built: the same page view stands in for it, with the
// host's calls as the view's operations (create and load, fit, close, load state). UI thread only.
class CWebKit : public CBrowserBase {
    Q_OBJECT
public:
    CWebKit() = default;

    BOOL Create(const QString& url, DWORD style, const RECT& rect, QWidget* parent) override;
    void Navigate(const QString& url) override;
    int Close() override;
    int IsLoadComplete() override;
    // Loads the page again (the outside host left this open).
    int Refresh() override;
    int IsMapLoaded() override;

private:
    CWebView* m_view = nullptr;  // child; null before Create and after Close
};

}  // namespace vessa
