#pragma once

// The web-browser control: a window that shows web pages, with the few operations and property setters
// the program calls (navigation and six switches). It is a Qt WebEngine view; the switches map onto the
// view where there is an equivalent (below) and are remembered either way. UI thread only.
//
// A program that uses it calls CWebBrowser2::PrepareApplication() before it makes its QApplication.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <utility>
#include <vector>

#include "platform/WinTypes.h"

class QWebEngineView;

namespace controls {
class CWebPage;
class CWebOfflineGuard;
}  // namespace controls

class CWebBrowser2 : public QWidget {
    Q_OBJECT
public:
    explicit CWebBrowser2(QWidget* parent = nullptr);
    ~CWebBrowser2() override;

    // What WebEngine needs before the application object exists (shared GL contexts; no sandbox when the
    // program runs as root, where Chromium refuses it). Harmless to call more than once.
    static void PrepareApplication();

    // Makes the control a child of parent at rect with the control id; the class name and the creation
    // context are not used. TRUE on success (FALSE without a parent).
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, QWidget* parent,
                UINT id, void* context = nullptr);

    // Loads url (a web address, or a local file path). With post data the request is a POST carrying it;
    // headers are "Name: value" lines separated by CR LF. Flags and the target frame name are not used
    // (one view, no frames to pick). Any of the four may be null.
    void Navigate(const QString& url, const QVariant* flags = nullptr, const QVariant* targetFrameName = nullptr,
                  const QVariant* postData = nullptr, const QVariant* headers = nullptr);

    // Offline: only local pages (file, data, qrc, about) load; network requests are refused.
    void SetOffline(BOOL offline);
    // Silent: scripts show no dialogs (alerts vanish, confirmations and prompts answer no).
    void SetSilent(BOOL silent);
    // A single embedded view is never a target of other windows: remembered only.
    void SetRegisterAsBrowser(BOOL value);
    // Whether files and links may be dropped onto the page.
    void SetRegisterAsDropTarget(BOOL value);
    // Theater mode: pages may switch themselves to full screen.
    void SetTheaterMode(BOOL value);
    // An embedded view has no address bar of its own: remembered only.
    void SetAddressBar(BOOL value);

    BOOL GetOffline() const { return m_offline; }
    BOOL GetSilent() const { return m_silent; }
    BOOL GetRegisterAsBrowser() const { return m_registerAsBrowser; }
    BOOL GetRegisterAsDropTarget() const { return m_registerAsDropTarget; }
    BOOL GetTheaterMode() const { return m_theaterMode; }
    BOOL GetAddressBar() const { return m_addressBar; }

    QWebEngineView* View() const { return m_view; }

private:
    QWebEngineView* m_view = nullptr;
    controls::CWebPage* m_page = nullptr;
    controls::CWebOfflineGuard* m_offlineGuard = nullptr;
    BOOL m_offline = FALSE;
    BOOL m_silent = FALSE;
    BOOL m_registerAsBrowser = FALSE;
    BOOL m_registerAsDropTarget = TRUE;
    BOOL m_theaterMode = FALSE;
    BOOL m_addressBar = FALSE;
};

namespace controls {

// The request Navigate makes of its arguments: method, parsed headers, the address as typed or a file path.
struct WebNavigation {
    QUrl url;
    bool post = false;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
};
WebNavigation MakeWebNavigation(const QString& url, const QVariant* postData, const QVariant* headers);
// Whether a request for url may load while offline.
bool IsLocalWebUrl(const QUrl& url);

}  // namespace controls
