#include "automation/Tour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <set>

#include "app/TarnvikApp.h"
#include "automation/TestControl.h"
#include "automation/TourTexts.h"
#include "automation/TourDialogs.h"
#include "automation/TourPickers.h"
#include "automation/TourGrid.h"
#include "automation/TourGroups.h"
#include "automation/TourPictures.h"
#include "automation/TourRecording.h"
#include "automation/TourMenus.h"
#include "automation/TourMap.h"
#include "automation/TourMapObjects.h"
#include "automation/TourTrackInfo.h"
#include "automation/TourSettings.h"
#include "automation/TourFences.h"
#include "automation/TourState.h"
#include "automation/TourParams.h"
#include "automation/TourAlarmList.h"
#include "automation/TourLinkage.h"
#include "automation/TourMessaging.h"
#include "automation/TourRecTasks.h"
#include "automation/TourRecSearch.h"
#include "automation/TourRecSearchLooks.h"
#include "automation/TourRecResults.h"
#include "automation/TourSendFile.h"
#include "automation/TourReport.h"
#include "automation/TourTransfer.h"
#include "automation/TourTrack.h"
#include "automation/TourConfig.h"
#include "automation/TourCommands.h"
#include "automation/TourJt808.h"
#include "automation/TourDevSetup808.h"
#include "automation/TourFlow.h"
#include "automation/TourPtz.h"
#include "automation/TourRecPlayback.h"
#include "automation/TourVoice.h"
#include "common/DlgLoading.h"
#include "controls/ControlsEnv.h"
#include "controls/ImgBase.h"
#include "controls/WebBrowser2.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "tips/AboutDlg.h"
#include "tips/DlgCountdownTip.h"
#include "login/DlgLogin.h"
#include "login/DlgLoginSet.h"
#include "login/DlgUgrade.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

namespace shell {

namespace {

std::vector<CTour::Entry>& ExtraMainEntries() {
    static std::vector<CTour::Entry> entries;
    return entries;
}

void CloseLater(QWidget* window) {
    window->close();
    window->deleteLater();
}

// A login window of a customer build: the bits hold while it is open and painted.
CTour::Entry LoginVariantEntry(CTarnvikApp* app, const QString& name, ClientVersionBits bits) {
    auto scope = std::make_shared<std::unique_ptr<ScopedClientBits>>();
    CTour::Entry entry;
    entry.name = name;
    entry.open = [app, scope, bits]() -> QWidget* {
        *scope = std::make_unique<ScopedClientBits>(bits);
        auto* login = new CDlgLogin(app);
        login->setObjectName(QStringLiteral("IDD_DLG_LOGIN_TOUR"));
        login->show();
        return login;
    };
    entry.close = [scope](QWidget* window) {
        // Closed as the exit button does, so no login callback or loader outlives it.
        delete window;
        scope->reset();
    };
    return entry;
}

}  // namespace

CTour::CTour(CTarnvikApp* app, const QString& folder) : m_app(app), m_folder(folder) {
    QDir().mkpath(folder);
}

void CTour::AddMainEntry(Entry entry) {
    ExtraMainEntries().push_back(std::move(entry));
}

void CTour::CloseAndDelete(QWidget* window) {
    window->hide();
    delete window;
}

void CTour::HideAndDeleteLater(QWidget* window) {
    window->hide();
    window->deleteLater();
}

void CTour::AnswerTips() {
    controls::SetMsgTipHook([](int, const QString&) { return IDOK; });
}

bool CTour::Wait(int ms, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (done && done()) return true;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done && done();
}

bool CTour::IsOneColour(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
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
        QWidget* window = entry.open ? entry.open() : nullptr;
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
            if (IsOneColour(image)) Fail(entry.name + QStringLiteral(": the grab has one colour only"));
            if (!image.save(file, "PNG"))
                Fail(entry.name + QStringLiteral(": cannot write ") + file);
            else
                m_written << file;
        }
        if (entry.close)
            entry.close(window);
        else
            CloseLater(window);
        Wait(50);
    }
}

std::vector<CTour::Entry> CTour::LoginEntries() {
    std::vector<Entry> entries;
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
    CTarnvikApp* app = m_app;
    entries.push_back({QStringLiteral("upgrade_prompt"),
                       [app]() -> QWidget* {
                           auto* prompt = new CDlgUgrade(nullptr);
                           prompt->SetPageAddress(app->BuildAppInfoUrl());
                           prompt->show();
                           // The notes come from the platform's web server: wait for the page.
                           // Shared: the page may finish loading after the wait gave up.
                           auto loaded = std::make_shared<bool>(false);
                           if (prompt->Browser() != nullptr)
                               QObject::connect(prompt->Browser()->View(), &QWebEngineView::loadFinished, prompt,
                                                [loaded](bool) { *loaded = true; });
                           Wait(8000, [loaded] { return *loaded; });
                           return prompt;
                       },
                       150,
                       {}});
    entries.push_back({QStringLiteral("loading_window"),
                       [app]() -> QWidget* {
                           QWidget* main = app->MainWnd();
                           if (main == nullptr) return nullptr;
                           auto* loading = new CDlgLoading(main);
                           loading->ShowLoading(main);
                           return main;  // the loading window shows over the main window
                       },
                       150,
                       [](QWidget* main) {
                           // Only the entry's own: the panes' loading windows stay theirs.
                           for (auto* loading : main->findChildren<CDlgLoading*>(Qt::FindDirectChildrenOnly)) {
                               loading->PostClose();
                               loading->deleteLater();
                           }
                       }});
    // The frame: pages, full screen, a toast, the countdown tips and the about box, on the logged-in window.
    const auto page = [app](const QString& name, int page, bool fullScreen) {
        return Entry{name,
                     [app, page, fullScreen]() -> QWidget* {
                         CKestovaDlg* main = app->MainWnd();
                         if (main == nullptr || main->GetTopTag() == nullptr) return nullptr;
                         main->GetTopTag()->SwitchPage(page, 0);
                         if (fullScreen) main->ToggleFullScreen();
                         return main;
                     },
                     150,
                     [fullScreen](QWidget* main) {
                         if (fullScreen) static_cast<CKestovaDlg*>(main)->ToggleFullScreen();
                     }};
    };
    for (int n : {0, 1, 2, 3}) entries.push_back(page(QStringLiteral("page%1").arg(n), n, false));
    entries.push_back(page(QStringLiteral("full_screen"), 0, true));
    entries.push_back({QStringLiteral("toast"),
                       [app]() -> QWidget* {
                           if (app->MainWnd() == nullptr) return nullptr;
                           app->MainWnd()->ShowPopupTip(CLanguage::Text(39782) + QStringLiteral(": 12\r\n") +
                                                            CLanguage::Text(64007) + QStringLiteral(": 30"),
                                                        CLanguage::Text(31066));
                           Wait(300);
                           return CTestControl::FindWindow(QStringLiteral("PopupTip"));
                       },
                       300, [](QWidget*) {}});
    for (int mode : {2, 3, 4}) {
        entries.push_back({QStringLiteral("countdown_tip_mode%1").arg(mode),
                           [app, mode]() -> QWidget* {
                               auto* tip = new CDlgCountdownTip(app->MainWnd());
                               tip->SetMode(mode);
                               tip->SetParam(mode == 3 ? 7 : 0);
                               tip->SetText1(QStringLiteral("Bus 12"));
                               tip->SetText2(QStringLiteral("2026-12-13 08:30:00"));
                               tip->Create();
                               tip->show();
                               return tip;
                           },
                           150,
                           // Deleted at once: the tour runs inside nested event loops, where a deferred delete
                           // waits until the tour ends and the countdown would run out and end the session.
                           [](QWidget* tip) { delete tip; }});
    }
    entries.push_back({QStringLiteral("about_box"),
                       [app]() -> QWidget* {
                           auto* about = new CAboutDlg(app->MainWnd());
                           about->Create();
                           about->show();
                           return about;
                       },
                       150,
                       [](QWidget* about) {
                           about->hide();
                           about->deleteLater();
                       }});
    for (const Entry& dialog : DialogTourEntries(app)) entries.push_back(dialog);
    for (const Entry& object : MapObjectTourEntries(app)) entries.push_back(object);
    for (const Entry& map : MapTourEntries(app)) entries.push_back(map);
    for (const Entry& track : TrackTourEntries(app)) entries.push_back(track);
    for (const Entry& picker : PickerTourEntries(app)) entries.push_back(picker);
    for (const Entry& menu : MenuTourEntries(app)) entries.push_back(menu);
    for (const Entry& recording : RecordingTourEntries(app)) entries.push_back(recording);
    for (const Entry& grid : GridTourEntries(app)) entries.push_back(grid);
    for (const Entry& group : GroupTourEntries(app)) entries.push_back(group);
    for (const Entry& picture : PictureTourEntries(app)) entries.push_back(picture);
    for (const Entry& param : ParamTourEntries(app)) entries.push_back(param);
    for (const Entry& settings : SettingsTourEntries(app)) entries.push_back(settings);
    for (const Entry& chart : TrackInfoTourEntries(app)) entries.push_back(chart);
    for (const Entry& fence : FenceTourEntries(app)) entries.push_back(fence);
    for (const Entry& voice : VoiceTourEntries(app)) entries.push_back(voice);
    for (const Entry& config : ConfigTourEntries(app)) entries.push_back(config);
    for (const Entry& jt808 : Jt808TourEntries(app)) entries.push_back(jt808);
    for (const Entry& host : DevSetup808TourEntries(app)) entries.push_back(host);
    for (const Entry& alarm : AlarmListTourEntries(app)) entries.push_back(alarm);
    for (const Entry& linkage : LinkageTourEntries(app)) entries.push_back(linkage);
    for (const Entry& transfer : TransferTourEntries(app)) entries.push_back(transfer);
    for (const Entry& messaging : MessagingTourEntries(app)) entries.push_back(messaging);
    for (const Entry& state : StateTourEntries(app)) entries.push_back(state);
    for (const Entry& sending : SendFileTourEntries(app)) entries.push_back(sending);
    for (const Entry& task : RecTasksTourEntries(app)) entries.push_back(task);
    for (const Entry& search : RecSearchTourEntries(app)) entries.push_back(search);
    for (const Entry& look : RecSearchLooksTourEntries(app)) entries.push_back(look);
    for (const Entry& results : RecResultsTourEntries(app)) entries.push_back(results);
    for (const Entry& flow : FlowTourEntries(app)) entries.push_back(flow);
    for (const Entry& ptz : PtzTourEntries(app)) entries.push_back(ptz);
    for (const Entry& playback : RecPlaybackTourEntries(app)) entries.push_back(playback);
    for (const Entry& command : CommandsTourEntries(app)) entries.push_back(command);
    for (const Entry& report : ReportTourEntries(app)) entries.push_back(report);
    for (const Entry& extra : ExtraMainEntries()) entries.push_back(extra);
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
    QWidget* login = CTestControl::FindWindow(QStringLiteral("IDD_DLG_LOGIN"));
    auto* button = login != nullptr ? qobject_cast<QAbstractButton*>(platform::ui::GetDlgItem(login, 1)) : nullptr;
    if (button == nullptr) {
        Fail(QStringLiteral("login: no login button"));
        QApplication::closeAllWindows();
        return;
    }
    button->click();
    // The login and loading take a few seconds against the local platform; past the limit the tour gives up.
    QTimer::singleShot(60000, this, [this] {
        if (m_bMainPhase) return;
        if (m_app->MainWnd() == nullptr || !m_app->MainWnd()->isVisible()) {
            Fail(QStringLiteral("login: the main window did not open within 60 s"));
            QApplication::closeAllWindows();
        }
    });
}

void CTour::RunMainPhase() {
    m_bMainPhase = true;
    Wait(300);
    QWidget* main = m_app->MainWnd();
    if (main != nullptr) {
        CheckCaptions(QStringLiteral("main_window"), main);
        const QImage image = main->grab().toImage();
        const QString file = m_folder + QStringLiteral("/main_window.png");
        if (IsOneColour(image)) Fail(QStringLiteral("main_window: the grab has one colour only"));
        if (image.save(file, "PNG")) m_written << file;
    }
    Walk(MainEntries());
    CheckMissing();
    if (main != nullptr) PostMessage(platform::ui::HwndOf(main), WM_CLOSE, 0, 0);
}

}  // namespace shell
