// The screenshot tour's entries for the main window's frame: the upgrade prompt, the loading window, the pages,
// full screen, a toast, the countdown tips and the about box, on the logged-in window.

#include "automation/Tour.h"

#include <QWebEngineView>
#include <QWidget>

#include <memory>

#include "app/TarnvikApp.h"
#include "automation/TestControl.h"
#include "common/DlgLoading.h"
#include "controls/WebBrowser2.h"
#include "foundation/Language.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "login/DlgUgrade.h"
#include "tips/AboutDlg.h"
#include "tips/DlgCountdownTip.h"

namespace shell {

namespace {

std::vector<CTour::Entry> FrameTourEntries(CTarnvikApp* app) {
    std::vector<CTour::Entry> entries;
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
                           CTour::Wait(8000, [loaded] { return *loaded; });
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
        return CTour::Entry{name,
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
                           CTour::Wait(300);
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
    return entries;
}

const CTour::Registration kFrameTourEntries(100, &FrameTourEntries);

}  // namespace

}  // namespace shell
