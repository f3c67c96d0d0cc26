// Renders the main window's frame offscreen into PNGs: pages 0-3, full screen, a toast, the countdown tip
// and the about box, on a 1280 x 800 screen, in one language. Each picture is the screen as the user sees
// it (every visible window painted at its place). Fails when a picture is one colour.
//
//   framegrab --out <folder> --lang en|zh

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "app/WireSubsystems.h"
#include "controls/ControlsEnv.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "frame/ProcessDialogs.h"
#include "model/MgrConfig.h"
#include "platform/ui/Window.h"
#include "services/KestovaServices.h"
#include "tips/AboutDlg.h"
#include "tips/DlgCountdownTip.h"

namespace {

// The same size is used for the simulated screen, the picture and the main window. They must
// agree, or the window would be cut off or leave a black border.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

// Handling one event can post others, such as a layout request followed by a paint, so several
// passes are made. Their number is fixed so that a repeating timer cannot keep the loop going.
void Pump() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// The screen as the user sees it: the main window first, then the other visible windows above it.
QImage GrabScreen(QWidget* main) {
    QImage screen(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so areas no window covers need a defined colour.
    screen.fill(Qt::black);
    QPainter painter(&screen);
    painter.drawPixmap(main->geometry().topLeft(), main->grab());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The main window is already painted and would cover the others if it were painted again.
        if (window == main || !window->isVisible()) continue;
        painter.drawPixmap(window->geometry().topLeft(), window->grab());
    }
    return screen;
}

// Looks at every seventh pixel in both directions, 183 x 115 points on the full screen, and stops
// at the second colour. A picture that fails the test is not written.
bool Save(const QImage& image, const QString& path) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; y += 7) {
        for (int x = 0; x < image.width() && colours.size() < 2; x += 7) colours.insert(image.pixel(x, y));
    }
    if (colours.size() < 2) {
        std::fprintf(stderr, "framegrab: %s is one colour\n", qPrintable(path));
        return false;
    }
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "framegrab: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A platform configuration with one screen of the picture's size.
QString WriteScreenConfig(QTemporaryFile& file) {
    // The caller keeps the file object, since QTemporaryFile deletes the file when it is
    // destroyed. An empty path means it could not be opened.
    if (!file.open()) return {};
    file.write(QStringLiteral("{\"screens\":[{\"name\":\"grab\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                              "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                   .arg(kScreenWidth)
                   .arg(kScreenHeight)
                   .toUtf8());
    // The file stays open while Qt reads it by name, so the buffered text has to reach the disk
    // first.
    file.flush();
    return file.fileName();
}

}  // namespace

int main(int argc, char** argv) {
    QString out;
    QString lang = QStringLiteral("en");
    // Options are taken in pairs. A last option without a value is not looked at, so a lone --out
    // leaves the folder empty and ends in the usage text.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        if (option == QLatin1String("--out")) out = QString::fromLocal8Bit(argv[i + 1]);
        if (option == QLatin1String("--lang")) lang = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (out.isEmpty() || (lang != QLatin1String("en") && lang != QLatin1String("zh"))) {
        std::fprintf(stderr, "usage: framegrab --out <folder> --lang en|zh\n");
        return 2;
    }
    QTemporaryFile config;
    const QString configPath = WriteScreenConfig(config);
    // QApplication loads its platform plugin while it is constructed, so the variable must be set
    // before that.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configPath).toLocal8Bit());
    QApplication app(argc, argv);
    platform::ui::InstallWindowLayer();
    controls::InstallControls();

    const QString programDir = QCoreApplication::applicationDirPath() + u'/';
    CLanguage::GetInstance()->SetLangFile(programDir + QStringLiteral("Language/") +
                                          (lang == QLatin1String("zh") ? "chinese" : "english"));
    const QString skin = programDir + QStringLiteral("Theme/Default/");
    controls::SetSkinFolder(skin);
    g_UIManager.InitWithStyle(skin, 1);
    // All privilege questions are answered with yes, so no part of the layout is left out for lack
    // of rights.
    CLayoutMgr::SetPrivilegeTest([](int) { return true; });
    // Stands in for the user's data folder and is removed when main returns, so a run starts
    // without settings from an earlier one.
    QTemporaryDir data;
    g_MgrConfig.SetFolders(programDir, data.path());
    // No server behind the window: the library calls do nothing.
    KestovaServices services;
    services.logoutDirSvr = [] { return 0; };
    services.regLoginMsg = [](void*, LoginMsgCallback) { return 0; };
    services.mcRegMsgCB = [](void*, CmdResultCallback) { return 0; };
    services.mcReleaseMsg = [](CmdResultMsg*) { return 0; };
    SetKestovaServices(services);
    shell::SetCloseAllDialogsHook([] {});
    WireSubsystems();

    QDir().mkpath(out);
    const QString prefix = out + u'/' + lang + u'_';
    bool ok = true;
    {
        // The tip and the about box below are given this window as their parent. Being later
        // locals, they are destroyed before it.
        CKestovaDlg main;
        main.OnInitDialog();
        // Plays the steps of a successful login by hand, since the service stubs above never
        // report one.
        main.SetLoginEvent(1);
        main.OnLoginAnswered();
        main.setGeometry(0, 0, kScreenWidth, kScreenHeight);
        main.show();
        for (int page : {0, 1, 2, 3}) {
            main.GetTopTag()->SwitchPage(page, 0);
            Pump();
            // Save comes first in the expression, so the remaining pictures are still made after
            // one has failed, while ok stays false.
            ok = Save(GrabScreen(&main), prefix + QStringLiteral("page%1.png").arg(page)) && ok;
        }

        // Full screen on the video page: only the video is left.
        main.GetTopTag()->SwitchPage(2, 0);
        main.ToggleFullScreen();
        Pump();
        ok = Save(GrabScreen(&main), prefix + QStringLiteral("fullscreen.png")) && ok;
        // The call is a toggle, so it has to be paired to bring the normal frame back for the
        // pictures that follow.
        main.ToggleFullScreen();
        main.GetTopTag()->SwitchPage(3, 0);
        Pump();

        main.ShowPopupTip(CLanguage::Text(39782) + QStringLiteral(":Bus 12\r\n") + CLanguage::Text(64007) +
                              QStringLiteral(":30") + CLanguage::Text(39066),
                          CLanguage::Text(31066));
        Pump();
        ok = Save(GrabScreen(&main), prefix + QStringLiteral("toast.png")) && ok;

        CDlgCountdownTip tip(&main);
        tip.SetMode(3);
        tip.SetParam(7);
        tip.Create();
        tip.show();
        // Centres the tip: the window's centre is (639, 399), so a tip of 300 x 200 with its own
        // centre at (149, 99) moves to (490, 300).
        tip.move(main.geometry().center() - tip.rect().center());
        Pump();
        ok = Save(GrabScreen(&main), prefix + QStringLiteral("countdown_tip.png")) && ok;
        // GrabScreen paints all visible top-level windows, so the tip would otherwise show up in
        // the about picture.
        tip.hide();

        CAboutDlg about(&main);
        about.Create();
        about.show();
        about.move(main.geometry().center() - about.rect().center());
        Pump();
        ok = Save(GrabScreen(&main), prefix + QStringLiteral("about.png")) && ok;
        about.hide();
        main.close();
    }
    return ok ? 0 : 1;
}
