// The web-browser control in the gallery: the release notes the upgrade prompt shows, in each skin folder
// and language, saved as PNGs beside the other controls' pictures. A program of its own, because WebEngine
// needs its own application set-up.
//
//   gallery_web --out DIR
//
// Exits 1 if Qt reported a warning about the control (the build machine's lack of a GPU is not one).

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>

#include "controls/WebBrowser2.h"
#include "platform/Paths.h"
#include "platform/ui/Window.h"

namespace {

int g_warnings = 0;

void CountWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // The environment, not the control: no runtime folder, no graphics hardware for Chromium.
    if (text.contains(QLatin1String("XDG_RUNTIME_DIR")) || text.contains(QLatin1String("graphics backend")) ||
        text.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    ++g_warnings;
    std::fprintf(stderr, "gallery_web: %s\n", qPrintable(text));
}

QString NotesPage(bool chinese) {
    const char* page = chinese ? "<h2>版本 2.4 更新说明</h2><ul><li>地图新增卫星图层</li><li>回放支持按时间段下载</li>"
                                 "<li>报警列表可按时间排序</li></ul><p>建议所有用户升级。</p>"
                               : "<h2>What is new in 2.4</h2><ul><li>Satellite layer on the map</li>"
                                 "<li>Download part of a recording by time range</li>"
                                 "<li>Alarm lists sort by time</li></ul><p>We recommend the upgrade to every "
                                 "user.</p>";
    return QStringLiteral(
               "<html><head><meta charset='utf-8'><style>body{font-family:'Noto Sans CJK SC',sans-serif;"
               "font-size:13px;background:#f4f7fb;color:#222;margin:12px}h2{font-size:17px;color:#0f4c8b}"
               "</style></head><body>%1</body></html>")
        .arg(QString::fromUtf8(page));
}

// Loads the page and waits until it has been painted; the picture, null when it never was.
QPixmap Render(CWebBrowser2& browser, QWidget& host, const QString& file) {
    bool finished = false;
    auto done = QObject::connect(browser.View()->page(), &QWebEnginePage::loadFinished, [&](bool) { finished = true; });
    browser.Navigate(file);
    QDeadlineTimer deadline(20000);
    while (!finished && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QObject::disconnect(done);
    QPixmap picture;
    // The page is painted a moment after it has loaded: wait until the picture is not one colour.
    QDeadlineTimer painted(5000);
    while (!painted.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        picture = host.grab();
        const QImage image = picture.toImage();
        if (image.pixel(20, 20) != image.pixel(image.width() / 2, 30)) return picture;
    }
    return QPixmap();
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(CountWarnings);
    CWebBrowser2::PrepareApplication();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a display Chromium paints in software.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
    QApplication app(argc, argv);
    platform::ui::InstallWindowLayer();
    const QStringList args = QApplication::arguments();
    if (args.size() != 3 || args[1] != QLatin1String("--out")) {
        std::fprintf(stderr, "usage: gallery_web --out DIR\n");
        return 2;
    }
    const QString out = args[2];
    if (!QDir().mkpath(out)) return 1;
    const QString theme = QString::fromStdString(platform::ModuleFolder()) + "Theme";
    QStringList skins;
    for (const QString& folder : QDir(theme).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFile::exists(theme + "/" + folder + "/color_config.ini")) skins << folder;
    }
    QTemporaryDir pages;
    int written = 0;
    for (const auto& [code, chinese] : {std::pair<const char*, bool>{"en", false}, {"zh", true}}) {
        const QString file = pages.filePath(QStringLiteral("notes_%1.html").arg(QLatin1String(code)));
        QFile html(file);
        if (!html.open(QIODevice::WriteOnly)) return 1;
        html.write(NotesPage(chinese).toUtf8());
        html.close();
        QWidget host;
        host.resize(420, 260);
        CWebBrowser2 browser;
        browser.Create(QString(), QString(), 0, RECT{0, 0, 420, 260}, &host, 1);
        browser.SetSilent(TRUE);
        host.show();
        const QPixmap picture = Render(browser, host, file);
        if (picture.isNull()) {
            std::fprintf(stderr, "gallery_web: the %s page was never painted\n", code);
            return 1;
        }
        // The view wears no skin: the same picture stands for every skin folder.
        for (const QString& skin : skins) {
            const QString name =
                QStringLiteral("%1/%2_%3_webbrowser_release_notes.png").arg(out, skin, QLatin1String(code));
            if (!picture.save(name)) return 1;
            ++written;
        }
    }
    std::printf("gallery_web: %d pictures in %s, %d warnings\n", written, qPrintable(out), g_warnings);
    return g_warnings == 0 ? 0 : 1;
}
