/*
 * Wraps a Qt WebEngine view in a widget that is driven like a classic browser control, with
 * Create, Navigate and BOOL properties. The constructor builds the chain of view, page and request
 * guard that the other methods work on. Navigate turns its loosely typed arguments into one
 * request through MakeWebNavigation and hands it to the page. Property setters keep the caller's
 * value, and some also pass it to the page, the guard or the view, where it takes effect.
 * PrepareApplication has to run before the application object exists.
 */
#include "controls/WebBrowser2.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <unistd.h>

#include "platform/ui/DlgItem.h"
#include "foundation/LogWriter.h"

namespace controls {

// The page of the control: script dialogs are dropped while the control is silent.
class CWebPage : public QWebEnginePage {
public:
    explicit CWebPage(QObject* parent) : QWebEnginePage(parent) {}
    bool m_silent = false;

protected:
    void javaScriptAlert(const QUrl& origin, const QString& text) override {
        if (!m_silent) QWebEnginePage::javaScriptAlert(origin, text);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override {
        // While silent, the script gets the answer of a cancelled dialog, so it goes on without
        // waiting for a user.
        return m_silent ? false : QWebEnginePage::javaScriptConfirm(origin, text);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value, QString* result) override {
        return m_silent ? false : QWebEnginePage::javaScriptPrompt(origin, text, value, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {
        // Pages' console output is theirs, not the program's log.
    }
};

// Refuses every request that would go to the network while the control is offline.
class CWebOfflineGuard : public QWebEngineUrlRequestInterceptor {
public:
    explicit CWebOfflineGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}
    bool m_offline = false;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        // Asked for a page's subresources too, so a local page still opens offline, without its
        // remote images or scripts.
        if (m_offline && !IsLocalWebUrl(info.requestUrl())) info.block(true);
    }
};

// An address with no scheme counts as not local, so the guard blocks it offline.
bool IsLocalWebUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("file") || scheme == QLatin1String("data") || scheme == QLatin1String("qrc") ||
           scheme == QLatin1String("about") || scheme == QLatin1String("blob");
}

WebNavigation MakeWebNavigation(const QString& url, const QVariant* postData, const QVariant* headers) {
    WebNavigation n;
    const QString text = url.trimmed();
    // A path of an existing file (the release notes are local files) is a file address.
    n.url =
        QFileInfo::exists(text) ? QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath()) : QUrl::fromUserInput(text);
    if (postData != nullptr && postData->isValid() && !postData->isNull()) {
        // Bytes go out unchanged; any other type is sent as the UTF-8 form of its text.
        n.body = postData->typeId() == QMetaType::QByteArray ? postData->toByteArray() : postData->toString().toUtf8();
        // An empty body leaves the request a GET.
        n.post = !n.body.isEmpty();
    }
    if (headers != nullptr && headers->isValid()) {
        for (const QString& line : headers->toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const int colon = line.indexOf(u':');
            // Skips lines without a colon or starting with one. The first colon splits the line:
            // "X-Id: a:b" has it at 4 and gives "X-Id" and "a:b".
            if (colon <= 0) continue;
            n.headers.emplace_back(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toUtf8());
        }
    }
    return n;
}

}  // namespace controls

void CWebBrowser2::PrepareApplication() {
    // Qt honours this attribute only when it is set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A value already in the environment is kept.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

CWebBrowser2::CWebBrowser2(QWidget* parent) : QWidget(parent) {
    // Said once, with the first page, when the program's log exists: WebEngine refuses its sandbox to root.
    static const bool logged = [] {
        if (geteuid() != 0) return false;
        if (CLogWriter* log = CLogWriter::GetInstance())
            log->Print(2, "running as root, the web engine's sandbox is off");
        return true;
    }();
    (void)logged;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each object is the parent's child down the chain (widget, view, page, guard), so deleting
    // the widget frees them all.
    m_view = new QWebEngineView(this);
    m_page = new controls::CWebPage(m_view);
    m_offlineGuard = new controls::CWebOfflineGuard(m_page);
    // Installed before the page can load anything, so the first request already passes the guard.
    m_page->setUrlRequestInterceptor(m_offlineGuard);
    m_view->setPage(m_page);
    layout->addWidget(m_view);
}

CWebBrowser2::~CWebBrowser2() = default;

BOOL CWebBrowser2::Create(const QString&, const QString& windowName, DWORD, const RECT& rect, QWidget* parent, UINT id,
                          void*) {
    if (parent == nullptr) return FALSE;
    // setParent hides the widget, hence the show call at the end.
    setParent(parent);
    setWindowTitle(windowName);
    // The right and bottom edges are exclusive: left 10 and right 110 give a width of 100.
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    platform::ui::SetDlgCtrlID(this, static_cast<int>(id));
    show();
    return TRUE;
}

void CWebBrowser2::Navigate(const QString& url, const QVariant*, const QVariant*, const QVariant* postData,
                            const QVariant* headers) {
    const controls::WebNavigation n = controls::MakeWebNavigation(url, postData, headers);
    QWebEngineHttpRequest request(n.url, n.post ? QWebEngineHttpRequest::Post : QWebEngineHttpRequest::Get);
    if (n.post) request.setPostData(n.body);
    // A name given twice keeps its last value, as setHeader replaces the earlier one.
    for (const auto& [name, value] : n.headers) request.setHeader(name, value);
    m_page->load(request);
}

void CWebBrowser2::SetOffline(BOOL offline) {
    m_offline = offline;
    // Affects requests made from now on; a page already shown stays.
    m_offlineGuard->m_offline = offline != FALSE;
}

void CWebBrowser2::SetSilent(BOOL silent) {
    m_silent = silent;
    m_page->m_silent = silent != FALSE;
}

void CWebBrowser2::SetRegisterAsBrowser(BOOL value) {
    m_registerAsBrowser = value;
}

void CWebBrowser2::SetRegisterAsDropTarget(BOOL value) {
    m_registerAsDropTarget = value;
    // Set on the view because it covers the whole widget and so receives the drops.
    m_view->setAcceptDrops(value != FALSE);
}

void CWebBrowser2::SetTheaterMode(BOOL value) {
    m_theaterMode = value;
    // Lets pages ask for full screen; it does not switch the window itself.
    m_page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, value != FALSE);
}

void CWebBrowser2::SetAddressBar(BOOL value) {
    m_addressBar = value;
}
