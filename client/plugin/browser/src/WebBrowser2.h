#pragma once

#include "BrowserBase.h"

namespace vessa {

// The web-browser control engine: a page view with the control's operations and switches. Of the switches only
// the drop target has an effect (no drops); an embedded view has no address bar, no offline cache mode, no
// script-error dialogs to silence and no theatre chrome, so the others are remembered only. UI thread only.
// (Its own namespace keeps it apart from the controls kit's class of the same name.)
class CWebBrowser2 : public CBrowserBase {
    Q_OBJECT
public:
    CWebBrowser2() = default;

    BOOL Create(const QString& url, DWORD style, const RECT& rect, QWidget* parent) override;
    void Navigate(const QString& url) override;
    int Close() override;
    int IsLoadComplete() override;
    int Refresh() override;
    int IsMapLoaded() override { return 1; }

    void Stop();
    // 4 once the page's load has ended.
    int GetReadyState() const;

    void PutAddressBar(bool value) { m_addressBar = value; }
    void PutOffline(bool value) { m_offline = value; }
    void PutRegisterAsBrowser(bool value) { m_registerAsBrowser = value; }
    void PutRegisterAsDropTarget(bool value);
    void PutSilent(bool value) { m_silent = value; }
    void PutTheaterMode(bool value) { m_theaterMode = value; }

    bool GetAddressBar() const { return m_addressBar; }
    bool GetOffline() const { return m_offline; }
    bool GetRegisterAsBrowser() const { return m_registerAsBrowser; }
    bool GetRegisterAsDropTarget() const { return m_registerAsDropTarget; }
    bool GetSilent() const { return m_silent; }
    bool GetTheaterMode() const { return m_theaterMode; }

protected:
    CWebView* m_view = nullptr;  // child; null before Create and after Close

private:
    bool m_addressBar = false;
    bool m_offline = false;
    bool m_registerAsBrowser = false;
    bool m_registerAsDropTarget = false;
    bool m_silent = false;
    bool m_theaterMode = false;
};

}  // namespace vessa
