// The web-browser plug-in through its VP_ exports, as the report pane calls them: the results of the ignored
// and null calls, the engine kind and address stored by VP_SetURL, platsim's report page loaded over a pane
// and fitted to it, and a download refused.

#include <QApplication>
#include <QDeadlineTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "QtApp.h"
#include "SimSession.h"
#include "controls/WebBrowser2.h"
#include "platform/DynLib.h"
#include "platform/Paths.h"
#include "platform/ui/Window.h"
#include "vessa/vessa_browser.h"

namespace {

// WebEngine's settings apply only before the application exists (no sandbox as root).
[[maybe_unused]] const bool g_prepared = testsupport::PrepareQtApplicationWith(&CWebBrowser2::PrepareApplication);

// Runs the event loop in slices of up to 20 ms until done() holds, because page loads and text
// callbacks arrive through that loop and a plain wait would block them. done() is asked before the
// deadline, so a condition that already holds returns true without processing events. After
// limitMs the result is false, which callers assert.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 30000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Get casts the looked-up symbol to F unchecked, so F has to be the export's exact signature; the
// VP macro takes care of that.
struct Plugin {
    HMODULE module = nullptr;
    template <typename F>
    F Get(const char* name) const {
        return reinterpret_cast<F>(GetProcAddress(module, name));
    }
};

// The library is loaded on the first call and stays loaded, so the tests of one process share one
// module and what VP_SetURL stored in it. A failed load is kept as well: module stays null, which
// the first test asserts.
const Plugin& Browser() {
    static const Plugin plugin = [] {
        Plugin p;
        const std::filesystem::path file = std::filesystem::path(platform::ModuleFolder()) / "vessa_browser.so";
        p.module = LoadLibrary(file.c_str());
        return p;
    }();
    return plugin;
}

// The name serves twice: decltype takes the function's type from the header without needing the
// symbol at link time, and #name gives the string to look up.
#define VP(name) Browser().Get<decltype(&name)>(#name)

// The engine window the plug-in put into host.
QWidget* EngineOf(QWidget& host) {
    // children() also holds objects that are no widgets, hence the cast. The first match wins, so
    // a host should hold one open engine at a time.
    for (QObject* child : host.children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->findChild<QWebEngineView*>()) return widget;
    }
    return nullptr;
}

// Relies on running first in the process, as the default engine shows only before any VP_SetURL.
// GoogleTest keeps the order of definition unless told to shuffle.
TEST(VessaBrowser, EngineKindAndAddressAreTheStoredOnes) {
    ASSERT_NE(Browser().module, nullptr) << platform::LastLibraryError();
    QWidget host;
    host.resize(320, 200);
    host.show();
    // Nothing stored yet: the Chromium-style engine with an empty address.
    VP_HANDLE handle = nullptr;
    ASSERT_EQ(VP(VP_OpenHandle)(platform::ui::HwndOf(&host), &handle), 0);
    ASSERT_NE(handle, nullptr);
    QWidget* engine = EngineOf(host);
    ASSERT_NE(engine, nullptr);
    // Comparing the meta-object's class name tells the engines apart without the plug-in's own
    // class declarations.
    EXPECT_STREQ(engine->metaObject()->className(), "vessa::CWebKit");
    EXPECT_EQ(engine->geometry(), QRect(0, 0, 320, 200));
    EXPECT_TRUE(engine->findChild<QWebEngineView*>()->page()->profile()->isOffTheRecord());
    EXPECT_EQ(VP(VP_CloseHandle)(handle), 0);

    // An empty address keeps the stored one, the kind is taken.
    EXPECT_EQ(VP(VP_SetURL)(u"", 0), 1);
    ASSERT_EQ(VP(VP_OpenHandle)(platform::ui::HwndOf(&host), &handle), 0);
    engine = EngineOf(host);
    ASSERT_NE(engine, nullptr);
    EXPECT_STREQ(engine->metaObject()->className(), "vessa::CMyWebBrowser");
    EXPECT_FALSE(engine->findChild<QWebEngineView*>()->acceptDrops());
    EXPECT_EQ(VP(VP_CloseHandle)(handle), 0);
}

TEST(VessaBrowser, NullAndIgnoredCallsAnswerAsTheInterfaceSays) {
    VP_HANDLE handle = nullptr;
    QWidget host;
    // All calls run in the order listed while the array is initialised, before the first result is
    // compared; call names the failing row.
    const struct {
        const char* call;
        int result;
        int expected;
    } cases[] = {
        {"CloseHandle(0)", VP(VP_CloseHandle)(nullptr), 1},
        {"MoveWnd(0)", VP(VP_MoveWnd)(nullptr), 1},
        {"OpenHandle(0, &h)", VP(VP_OpenHandle)(nullptr, &handle), 1},
        {"OpenHandle(w, 0)", VP(VP_OpenHandle)(platform::ui::HwndOf(&host), nullptr), 1},
        {"SetDevList", VP(VP_SetDevList)(nullptr, &host, 3), 1},
        {"SetDevGroup", VP(VP_SetDevGroup)(nullptr, nullptr, 0), 1},
        {"SetDevState", VP(VP_SetDevState)(nullptr, nullptr, 0), 1},
        {"MSG", VP(VP_MSG)(0x1000001, 1, nullptr), 1},
        {"SetLangPath", VP(VP_SetLangPath)("plugin/vessa_browser/english"), 0},
        {"SetThemePath", VP(VP_SetThemePath)(nullptr), 0},
        {"SetCompetence", VP(VP_SetCompetence)(7), 0},
        {"Initialize", VP(VP_Initialize)(), 0},
        {"UnInitialize", VP(VP_UnInitialize)(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.call;
    // The refused VP_OpenHandle with a null window must not have written to the handle.
    EXPECT_EQ(handle, nullptr);
}

TEST(VessaBrowser, ShowsThePlatformReportOfTheSessionAndFollowsThePane) {
    testsupport::SimSession session;
    ASSERT_TRUE(session.Start());
    const std::string url = "http://127.0.0.1:" + std::to_string(session.Sim().Http().Port()) +
                            "/login.html?userSession=" + session.Sim().Directory().ClientSession();
    // Widening char by char is right only for ASCII text.
    const std::u16string wide(url.begin(), url.end());
    EXPECT_EQ(VP(VP_SetURL)(wide.c_str(), 0), 1);

    QWidget pane;
    pane.resize(400, 300);
    pane.show();
    VP_HANDLE handle = nullptr;
    ASSERT_EQ(VP(VP_OpenHandle)(platform::ui::HwndOf(&pane), &handle), 0);
    QWidget* engine = EngineOf(pane);
    ASSERT_NE(engine, nullptr);
    QWebEngineView* view = engine->findChild<QWebEngineView*>();
    bool finished = false;
    bool ok = false;
    // Connecting after VP_OpenHandle is early enough, since loadFinished comes from the event
    // loop, which first runs in PumpUntil below.
    QObject::connect(view->page(), &QWebEnginePage::loadFinished, [&](bool result) {
        finished = true;
        ok = result;
    });
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    EXPECT_TRUE(ok);
    QString text;
    bool read = false;
    // The text arrives asynchronously; the separate flag tells an empty page from an answer still
    // pending.
    view->page()->toPlainText([&](const QString& plain) {
        text = plain;
        read = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return read; }));
    EXPECT_TRUE(text.contains(QStringLiteral("Truck 01"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TRUCK-02"))) << text.toStdString();

    pane.resize(640, 480);
    // The call passes no size, so the new 640 x 480 has to come from the pane itself.
    EXPECT_EQ(VP(VP_MoveWnd)(handle), 0);
    EXPECT_EQ(engine->geometry(), QRect(0, 0, 640, 480));

    // A page that hands over a file: the download is refused before it starts.
    QWebEngineDownloadRequest::DownloadState state = QWebEngineDownloadRequest::DownloadRequested;
    bool offered = false;
    // Qt runs slots in the order they were connected, so this one sees the state left by handlers
    // the plug-in connected earlier.
    QObject::connect(view->page()->profile(), &QWebEngineProfile::downloadRequested,
                     [&](QWebEngineDownloadRequest* download) {
                         offered = true;
                         state = download->state();
                     });
    // A data address needs no server, and its binary type makes the engine offer a download
    // instead of showing a page.
    view->page()->load(QUrl(QStringLiteral("data:application/octet-stream;base64,AAECAw==")));
    ASSERT_TRUE(PumpUntil([&] { return offered; }));
    EXPECT_EQ(state, QWebEngineDownloadRequest::DownloadCancelled);
    EXPECT_EQ(VP(VP_CloseHandle)(handle), 0);
}

}  // namespace
