#include "WebView.h"

#include <unistd.h>

#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "foundation/LogWriter.h"

namespace vessa {

namespace {

// A page that opens no further windows (pop-ups and "open in new window" stay unanswered).
class CWebPage : public QWebEnginePage {
public:
    CWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
        connect(this, &QWebEnginePage::certificateError,
                [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    }

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {
        // The page's console output is the page's, not the program's log.
    }
};

}  // namespace

void PrepareEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    if (geteuid() != 0) return;
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (CLogWriter* log = CLogWriter::GetInstance())
        log->Print(2, "vessa_browser: running as root, the web engine's sandbox is off");
}

CWebView::CWebView(QWidget* parent) : QWebEngineView(parent) {
    // A profile without a storage name is off the record.
    m_profile = new QWebEngineProfile();
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    connect(m_profile, &QWebEngineProfile::downloadRequested,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
    m_page = new CWebPage(m_profile, nullptr);
    setPage(m_page);
    setAcceptDrops(false);
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { m_readyState = 3; });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) { m_readyState = kReadyComplete; });
}

CWebView::~CWebView() {
    // The page must go before its profile.
    delete m_page;
    delete m_profile;
}

void CWebView::Navigate(const QString& url) {
    m_page->load(url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl::fromUserInput(url));
}

}  // namespace vessa
