/*
 * Drives CWebBrowser2 with real page loads from a temporary file, a data URL and a small HTTP
 * server on the loopback address. Loading is asynchronous, so a test calls Navigate and then
 * WaitLoad, which runs the Qt event loop until the page reports the end of the load. The server
 * lives in the same thread and answers from that same loop. The last test needs no browser and
 * checks how navigation arguments are turned into a request.
 */
#include "controls/WebBrowser2.h"

#include <QApplication>
#include <QFile>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <unistd.h>

#include "QtApp.h"
#include "foundation/LogWriter.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

namespace {

// The browser's settings apply only before the application exists.
[[maybe_unused]] const bool g_prepared = testsupport::PrepareQtApplicationWith(&CWebBrowser2::PrepareApplication);

// Runs the event loop in slices of at most 20 ms until the condition holds. The condition is
// tested before the deadline, so one that already holds gives true even when the time is used up.
// Sleeping instead would stall the page and the test's server, which both depend on this loop.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 30000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Waits for the page's next load to end; true when it succeeded.
bool WaitLoad(CWebBrowser2& browser, bool* ok) {
    // The result tells whether a load ended within the time limit; whether that load succeeded
    // goes to *ok. Callers start the navigation first, so no events may be processed between
    // Navigate and this call, or the signal could be missed.
    bool finished = false;
    auto c = QObject::connect(browser.View()->page(), &QWebEnginePage::loadFinished, [&](bool result) {
        finished = true;
        *ok = result;
    });
    const bool done = PumpUntil([&] { return finished; });
    // The lambda refers to locals of this function. Left connected, it would write to them on a
    // later load, after they are gone.
    QObject::disconnect(c);
    return done;
}

// A loopback server that records the first request it receives.
struct RecordingServer {
    QTcpServer server;
    QByteArray request;  // the posted request, on its own: the page may ask for more (an icon) on other connections
    // Counts accepted connections whatever they ask for, so 0 shows that nothing reached the
    // server.
    int connections = 0;
    RecordingServer() {
        // Port 0 lets the system pick a free port, which Url() reads back; a fixed one could be
        // taken already.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so all of them are fetched.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                ++connections;
                // A request can arrive in several pieces, so each connection collects its own
                // bytes. The lambda shares ownership, which keeps the buffer alive after this
                // function has returned.
                auto received = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, received] {
                    *received += s->readAll();
                    // A post is answered once both the blank line after the headers and the body
                    // are there. If only the headers have come, neither branch applies and the
                    // next piece is awaited.
                    if (received->contains("\r\n\r\n") && received->contains("hello=1")) {
                        request = *received;
                        s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<title>got</title>");
                        // The answer carries no Content-Length, so closing the connection is what
                        // marks its end. Qt sends the pending bytes before it closes.
                        s->disconnectFromHost();
                    } else if (received->contains("\r\n\r\n") && received->startsWith("GET")) {
                        s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<title>get</title>");
                        s->disconnectFromHost();
                    }
                });
            }
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/notes").arg(server.serverPort()); }
};

}  // namespace

// As root the web engine runs without its sandbox; the program's log says so once a browser was made.
TEST(WebBrowser2, RootIsToldInTheLogThatTheSandboxIsOff) {
    if (geteuid() != 0) GTEST_SKIP() << "only root runs without the sandbox";
    CWebBrowser2 browser;
    CLogWriter* log = CLogWriter::GetInstance();
    ASSERT_NE(log, nullptr);
    // The file is read through a handle of its own, so the line is found only if the log has
    // already written it out.
    QFile file(log->GetCurrentFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log->GetCurrentFile().toStdString();
    EXPECT_TRUE(file.readAll().contains("the web engine's sandbox is off"));
}

TEST(WebBrowser2, CreateNavigatesToALocalFileAndKeepsTheSwitches) {
    QWidget parent;
    CWebBrowser2 browser;
    // Without a parent window Create fails, and the same object can still be created properly
    // afterwards.
    EXPECT_FALSE(browser.Create(QString(), QString(), 0, RECT{0, 0, 10, 10}, nullptr, 1));
    ASSERT_TRUE(browser.Create(QString(), QStringLiteral("notes"), 0, RECT{10, 20, 410, 320}, &parent, 1234));
    // RECT holds edges while QRect takes a size: 410 - 10 = 400 wide and 320 - 20 = 300 high.
    EXPECT_EQ(browser.geometry(), QRect(10, 20, 400, 300));
    EXPECT_EQ(platform::ui::GetDlgCtrlID(&browser), 1234);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.html"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<html><head><title>Release notes</title></head><body>1.2</body></html>");
    // Closed before navigating, so that the buffered text is on disk when the page is read.
    out.close();
    // A plain path without a scheme must be accepted. The title checked below shows that this very
    // page was loaded.
    browser.Navigate(file);
    bool ok = false;
    ASSERT_TRUE(WaitLoad(browser, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(browser.View()->title(), QStringLiteral("Release notes"));

    browser.SetRegisterAsDropTarget(FALSE);
    EXPECT_FALSE(browser.View()->acceptDrops());
    browser.SetTheaterMode(TRUE);
    browser.SetAddressBar(TRUE);
    browser.SetRegisterAsBrowser(TRUE);
    EXPECT_TRUE(browser.GetTheaterMode() && browser.GetAddressBar() && browser.GetRegisterAsBrowser());
}

TEST(WebBrowser2, OfflineRefusesTheNetworkAndPostCarriesBodyAndHeaders) {
    QWidget parent;
    CWebBrowser2 browser;
    ASSERT_TRUE(browser.Create(QString(), QString(), 0, RECT{0, 0, 300, 200}, &parent, 1));
    RecordingServer server;
    browser.SetOffline(TRUE);
    browser.Navigate(server.Url());
    // Starts as true so that the false expected below must come from the load itself. A refused
    // load still has to report its end, or WaitLoad would run into its limit.
    bool ok = true;
    ASSERT_TRUE(WaitLoad(browser, &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(server.connections, 0);

    browser.SetOffline(FALSE);
    const QVariant body(QByteArray("hello=1"));
    const QVariant headers(QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\nX-Client: tarnvik\r\n"));
    browser.Navigate(server.Url(), nullptr, nullptr, &body, &headers);
    ASSERT_TRUE(WaitLoad(browser, &ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(server.request.startsWith("POST /notes")) << server.request.constData();
    EXPECT_TRUE(server.request.contains("X-Client: tarnvik"));
    // The body comes last in the request and must arrive with nothing added to it.
    EXPECT_TRUE(server.request.endsWith("hello=1"));
}

// In silent mode alert must not hold up the script and confirm must answer false, so the page sets
// its title to "no". A dialog left open would keep the script from getting that far.
TEST(WebBrowser2, SilentPagesGetNoScriptDialogs) {
    QWidget parent;
    CWebBrowser2 browser;
    ASSERT_TRUE(browser.Create(QString(), QString(), 0, RECT{0, 0, 300, 200}, &parent, 1));
    browser.SetSilent(TRUE);
    browser.Navigate(
        QStringLiteral("data:text/html,<script>alert('x');document.title=confirm('go?')?'yes':'no';</script>"));
    bool ok = false;
    ASSERT_TRUE(WaitLoad(browser, &ok));
    // The title may reach the view after the load has ended, so it is waited for rather than read
    // once.
    ASSERT_TRUE(PumpUntil([&] { return browser.View()->title() == QLatin1String("no"); }));
}

TEST(WebBrowser2, NavigationArguments) {
    // The surrounding blanks are dropped, and an address without a scheme gets http.
    const auto n = controls::MakeWebNavigation(QStringLiteral(" example.net/notes "), nullptr, nullptr);
    EXPECT_EQ(n.url, QUrl(QStringLiteral("http://example.net/notes")));
    EXPECT_FALSE(n.post);
    const QVariant empty(QByteArray{});
    // Three header lines: one with an empty name, one without a colon and one well formed. The
    // malformed ones are skipped without losing the good one, so a single header, A, is left.
    const QVariant bad(QStringLiteral(": no name\r\nNoColon\r\nA: b"));
    const auto e = controls::MakeWebNavigation(QStringLiteral("http://h/"), &empty, &bad);
    EXPECT_FALSE(e.post);  // an empty body stays a GET
    ASSERT_EQ(e.headers.size(), 1u);
    EXPECT_EQ(e.headers[0].first, QByteArray("A"));
    EXPECT_TRUE(controls::IsLocalWebUrl(QUrl(QStringLiteral("file:///tmp/a.html"))));
    EXPECT_FALSE(controls::IsLocalWebUrl(QUrl(QStringLiteral("https://example.net/"))));
}
