/*
 * Walks a table of windows one after another, saves a picture of each and collects the reasons for
 * failure. RunLoginPhase comes first and ends with the login click; RunMainPhase follows once the
 * main window shows, walks the registered legs and closes the program. Waiting runs nested event
 * loops, so painting, timers and the modal watch go on while a phase is still on the stack. The
 * static tip hooks reach the tour through g_tour, and m_step names the entry in what they and the
 * watch report. A failed entry does not stop the walk.
 */
#include "automation/Tour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "app/TarnvikApp.h"
#include "automation/TestControl.h"
#include "automation/TourTexts.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgMsgTip.h"
#include "controls/ImgBase.h"
#include "devtree/panes/DlgPaneDev.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "linkara/linkara.h"
#include "frame/KestovaDlg.h"
#include "login/DlgLogin.h"
#include "login/DlgLoginSet.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

namespace shell {

namespace {

// The program's one tour, for the tips its entries answer.
CTour* g_tour = nullptr;

// A function-local static, because the registrations run during static initialisation of other
// files, in no fixed order between them; the map is built by whichever comes first.
std::map<int, CTour::Leg>& LegsByPlace() {
    static std::map<int, CTour::Leg> legs;
    return legs;
}

// Walk's default for an entry without a close of its own. When this is called from an event loop,
// the deletion waits until control returns to that loop; the nested loops of Wait do not carry it
// out, so the closed window may exist for the rest of the walk.
void CloseLater(QWidget* window) {
    window->close();
    window->deleteLater();
}

// A login window of a customer build: the bits hold while it is open and painted.
CTour::Entry LoginVariantEntry(CTarnvikApp* app, const QString& name, ClientVersionBits bits) {
    // The open and close functions share this holder. It is a shared_ptr around the unique_ptr
    // because std::function needs copyable captures, and the scope does not exist until open runs.
    auto scope = std::make_shared<std::unique_ptr<ScopedClientBits>>();
    CTour::Entry entry;
    entry.name = name;
    entry.open = [app, scope, bits]() -> QWidget* {
        *scope = std::make_unique<ScopedClientBits>(bits);
        auto* login = new CDlgLogin(app);
        // A name of its own keeps this window apart from the real login window, which
        // RunLoginPhase looks up as IDD_DLG_LOGIN to click its button.
        login->setObjectName(QStringLiteral("IDD_DLG_LOGIN_TOUR"));
        login->show();
        return login;
    };
    entry.close = [scope](QWidget* window) {
        // Closed as the exit button does, so no login callback or loader outlives it.
        delete window;
        // Only after the delete, so that the window's destructor still runs under the bits it was
        // built with.
        scope->reset();
    };
    return entry;
}

// What names a modal window in a failure: its class, object name, title and message.
QString DescribeWindow(QWidget* window) {
    QStringList parts{QString::fromLatin1(window->metaObject()->className())};
    if (!window->objectName().isEmpty()) parts << window->objectName();
    if (!window->windowTitle().isEmpty()) parts << u'"' + window->windowTitle() + u'"';
    QString message;
    // A message tip gives its own text; for another window the texts of its non-empty labels are
    // joined instead. The result is cut to 200 characters further down, so a failure stays
    // readable.
    if (auto* tip = qobject_cast<CDlgMsgTip*>(window)) {
        message = tip->Message();
    } else {
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
        message = texts.join(u' ');
    }
    if (!message.isEmpty()) parts << QStringLiteral("saying \"%1\"").arg(message.left(200));
    return parts.join(u' ');
}

}  // namespace

CTour::CTour(CTarnvikApp* app, const QString& folder) : m_app(app), m_folder(folder) {
    // The newest tour takes the tips. The destructor clears the pointer only if it still points to
    // itself, so an older tour that goes later does not cut off its successor.
    g_tour = this;
    QDir().mkpath(folder);
    // A timer keeps firing inside the modal window's own event loop, which is what lets the watch end it.
    connect(&m_modalWatch, &QTimer::timeout, this, &CTour::WatchModal);
    m_modalWatch.start(250);
}

CTour::~CTour() {
    if (g_tour == this) g_tour = nullptr;
}

void CTour::WatchModal() {
    QWidget* modal = QApplication::activeModalWidget();
    // A change of modal window, also to none, only restarts the clock. With a tick every 250 ms
    // and a bound of 20000 ms, a window is closed at the first tick at least 20000 ms after the
    // one that noticed it. m_modal is a QPointer, so a deleted window reads as null and is not
    // mistaken for a new one at the same address.
    if (modal != m_modal) {
        m_modal = modal;
        m_modalSince.start();
        return;
    }
    if (modal == nullptr || m_modalSince.elapsed() < m_foreignModalBoundMs) return;
    // Reported before the closing, while the window can still be described.
    Fail(QStringLiteral("%1: a modal window nobody answers was up for %2 ms, closed: %3")
             .arg(m_step)
             .arg(m_modalSince.elapsed())
             .arg(DescribeWindow(modal)));
    // Forgotten before it is closed: if the window stays up all the same, the next tick takes it
    // for a new one and the bound starts again.
    m_modal = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

CTour::Registration::Registration(int place, Leg leg) {
    // Two legs at one place would be walked in the order the program happened to be linked.
    if (!LegsByPlace().emplace(place, leg).second) {
        std::fprintf(stderr, "tour: two legs of the tour at place %d\n", place);
        std::abort();
    }
}

const std::map<int, CTour::Leg>& CTour::Legs() {
    return LegsByPlace();
}

// For a close function: Walk does not touch the window pointer after calling it, so deleting at
// once is allowed there.
void CTour::CloseAndDelete(QWidget* window) {
    window->hide();
    delete window;
}

void CTour::HideAndDeleteLater(QWidget* window) {
    window->hide();
    window->deleteLater();
}

QString CTour::ScratchFolder() {
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tarnvik-tour-XXXXXX"));
    return folder.path();
}

void CTour::AnswerTips() {
    // The hook captures nothing and reads g_tour at each tip, so it may stay set after the tour is
    // gone; a tip is then still answered with IDOK but not reported.
    controls::SetMsgTipHook([](int, const QString& text) {
        if (g_tour != nullptr) g_tour->OnTip(text, false);
        return IDOK;
    });
}

void CTour::AnswerFailureTips() {
    controls::SetMsgTipHook([](int, const QString& text) {
        if (g_tour != nullptr) g_tour->OnTip(text, true);
        return IDOK;
    });
}

bool CTour::WaitForLogin() {
    if (g_tour == nullptr) return false;
    // The probe is asked about every 20 ms and once more at the end. Running out of time is only
    // reported, not counted as a failure; the caller decides from the false.
    if (Wait(g_tour->m_loginBoundMs, [] { return g_tour->IsLoggedIn(); })) return true;
    g_tour->Tell(g_tour->m_step +
                 QStringLiteral(": the client was not logged in within %1 ms").arg(g_tour->m_loginBoundMs));
    return false;
}

bool CTour::IsLoggedIn() const {
    // A probe that was set replaces the library's answer altogether. Otherwise only the return
    // code counts, 0 meaning logged in; the address, port and session are thrown away.
    if (m_loginProbe) return m_loginProbe();
    char address[80] = {};
    char session[64] = {};
    unsigned short port = 0;
    return LINKARA_GetDirSvr(address, sizeof address, &port, session, sizeof session) == 0;
}

void CTour::OnTip(const QString& text, bool failureTip) {
    // Read once, so that the report line and the decision to fail cannot disagree if the link
    // changes in between.
    const bool loggedIn = IsLoggedIn();
    Tell(QStringLiteral("%1: answered a tip (%2): %3")
             .arg(m_step, loggedIn ? QStringLiteral("logged in") : QStringLiteral("not logged in"), text));
    if (failureTip && loggedIn)
        Fail(QStringLiteral("%1: the window failed on a logged-in client: %2").arg(m_step, text));
}

void CTour::Tell(const QString& line) {
    m_report << line;
    std::fprintf(stderr, "tour: %s\n", qPrintable(line));
}

bool CTour::Wait(int ms, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    // Each turn runs the event loop for about 20 ms and then asks done again. A handler that opens
    // a modal window inside a turn holds the loop, so the wait can last longer than ms.
    while (clock.elapsed() < ms) {
        if (done && done()) return true;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A last look after the time is up, so even a wait of 0 ms tests the condition once. Without a
    // condition the result is false, which means nothing to callers that only want the pause.
    return done && done();
}

bool CTour::IsOneColour(const QImage& image) {
    // In RGB32 each pixel is one QRgb with a fixed alpha, which lets the rows below be read as
    // QRgb arrays and compared whole.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // A grab with no pixels counts as one colour, and pixel(0, 0) must not be asked of it.
    if (rgb.isNull()) return true;
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (row[x] != first) return false;
    }
    return true;
}

void CTour::CheckCaptions(const QString& name, QWidget* window) {
    if (m_app->LanguageFolder() != QLatin1String("english")) return;
    for (const QString& line : ChineseCaptions(window))
        Fail(name + QStringLiteral(": a Chinese caption in the English program: ") + line);
}

void CTour::Fail(const QString& reason) {
    m_failures << reason;
    std::fprintf(stderr, "tour: %s\n", qPrintable(reason));
}

void CTour::Walk(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        m_step = entry.name;
        QWidget* window = entry.open ? entry.open() : nullptr;
        // After a null the entry's close is not called, so an open function that gives up must
        // clean up whatever it has made by then.
        if (window == nullptr) {
            Fail(entry.name + QStringLiteral(": the window did not open"));
            continue;
        }
        Wait(entry.waitMs);
        if (!window->isVisible()) {
            Fail(entry.name + QStringLiteral(": the window is not visible"));
        } else {
            CheckCaptions(entry.name, window);
            const QImage image = window->grab().toImage();
            const QString file = m_folder + u'/' + entry.name + QStringLiteral(".png");
            // A one-colour picture fails the entry but is still written, so it can be looked at.
            if (IsOneColour(image)) Fail(entry.name + QStringLiteral(": the grab has one colour only"));
            if (!image.save(file, "PNG"))
                Fail(entry.name + QStringLiteral(": cannot write ") + file);
            else
                m_written << file;
        }
        // Also reached when the window was not visible, so that it does not stay behind under the
        // next entry.
        if (entry.close)
            entry.close(window);
        else
            CloseLater(window);
        Wait(50);
    }
}

std::vector<CTour::Entry> CTour::LoginEntries() {
    std::vector<Entry> entries;
    // The real login window is only grabbed. Its close does nothing on purpose: with an empty one,
    // Walk would close and delete the window whose button is clicked after the walk.
    entries.push_back({QStringLiteral("login_default"),
                       [] { return CTestControl::FindWindow(QStringLiteral("IDD_DLG_LOGIN")); }, 400, [](QWidget*) {}});
    entries.push_back(LoginVariantEntry(m_app, QStringLiteral("login_variant_a"), {1u << 3, 0}));
    entries.push_back(LoginVariantEntry(m_app, QStringLiteral("login_variant_b"), {1u << 5, 0}));
    entries.push_back(LoginVariantEntry(m_app, QStringLiteral("login_variant_c"), {1u << 12, 0}));
    entries.push_back(LoginVariantEntry(m_app, QStringLiteral("login_variant_d"), {1u << 18, 1}));
    entries.push_back(LoginVariantEntry(m_app, QStringLiteral("login_variant_e"), {1u << 18, 0}));
    entries.push_back({QStringLiteral("login_settings"),
                       [] {
                           auto* settings = new CDlgLoginSet(nullptr);
                           settings->SetServer(QStringLiteral("127.0.0.1"));
                           settings->show();
                           return static_cast<QWidget*>(settings);
                       },
                       150,
                       {}});
    return entries;
}

std::vector<CTour::Entry> CTour::MainEntries() {
    std::vector<Entry> entries;
    for (const auto& [place, leg] : Legs()) {
        // All legs are asked before the first entry is walked, so a leg sees the program as it is
        // then; what depends on a later state belongs in the entry's open function.
        for (Entry& entry : leg(m_app)) entries.push_back(std::move(entry));
    }
    return entries;
}

void CTour::CheckMissing() {
    const std::set<uint32_t> texts = CLanguage::GetInstance()->MissingIds();
    for (uint32_t id : texts) Fail(QStringLiteral("language text %1 is missing").arg(id));
    for (const QString& file : controls::MissingImageFiles()) Fail(QStringLiteral("picture missing: ") + file);
}

void CTour::RunLoginPhase() {
    if (!Wait(10000, [] { return CTestControl::FindWindow(QStringLiteral("IDD_DLG_LOGIN")) != nullptr; })) {
        Fail(QStringLiteral("login: the login window did not open"));
        QApplication::closeAllWindows();
        return;
    }
    Walk(LoginEntries());
    m_step = QStringLiteral("login");
    QWidget* login = CTestControl::FindWindow(QStringLiteral("IDD_DLG_LOGIN"));
    // Null when the window, the control or its button type is missing; one check covers the three.
    // The window is looked up again because the walk ran the event loop.
    auto* button = login != nullptr ? qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(login, 1)) : nullptr;
    if (button == nullptr) {
        Fail(QStringLiteral("login: no login button"));
        QApplication::closeAllWindows();
        return;
    }
    button->click();
    // The login and loading take a few seconds against the local platform; past the limit the tour gives up.
    QTimer::singleShot(60000, this, [this] {
        // Checked when the time is up: nothing happens if the main phase has begun or the main
        // window is visible.
        if (m_bMainPhase) return;
        if (m_app->MainWnd() == nullptr || !m_app->MainWnd()->isVisible()) {
            Fail(QStringLiteral("login: the main window did not open within 60 s"));
            QApplication::closeAllWindows();
        }
    });
}

void CTour::RunMainPhase() {
    m_bMainPhase = true;
    m_step = QStringLiteral("main_window");
    Wait(300);
    CKestovaDlg* main = m_app->MainWnd();
    if (main != nullptr) {
        // The map window comes up a moment after the main window, the device tree's vehicles come in slices; the
        // picture shows both when they are there.
        Wait(5000, [main] { return main->IsMapLoaded(); });
        // Both waits are upper limits without a failure of their own; when one runs out, the
        // picture is taken of what is there.
        if (const CDlgPaneDev* tree = main->GetPaneDev()) Wait(60000, [tree] { return !tree->IsTreeLoading(); });
        CheckCaptions(QStringLiteral("main_window"), main);
        const QImage image = main->grab().toImage();
        const QString file = m_folder + QStringLiteral("/main_window.png");
        if (IsOneColour(image)) Fail(QStringLiteral("main_window: the grab has one colour only"));
        if (image.save(file, "PNG")) m_written << file;
    }
    Walk(MainEntries());
    // After the walk, so that texts and pictures found missing while its windows were open are
    // counted.
    CheckMissing();
    // Posted rather than closed directly, so this method returns before the main window handles
    // it.
    if (main != nullptr) PostMessage(platform::ui::HwndOf(main), WM_CLOSE, 0, 0);
}

}  // namespace shell
