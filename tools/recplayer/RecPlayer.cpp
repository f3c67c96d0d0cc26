// The record player: plays one local record file (framix file playback) with play/pause, position and sound.
// The results pane of the record search starts it with the file's path as its argument.
//
//   recplayer [--lang en|zh] [file]
//   recplayer --probe <file>   opens the file offscreen, waits for its first picture (10 s at most) and prints
//                              "ok frames=<n> rgb=<r,g,b> seconds=<duration>" or "error ..." (tests)

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLocale>

#include <cstdio>

#include "foundation/Language.h"
#include "framix/framix.h"
#include "platform/ui/VideoSurface.h"
#include "platform/ui/Window.h"
#include "playback/player/RecPlayerWindow.h"

namespace {

int Probe(CRecPlayerWindow& window, const QString& file) {
    if (!window.Open(file)) {
        std::printf("error %s\n", qPrintable(window.StatusText()));
        return 1;
    }
    const auto* surface = platform::ui::CVideoSurface::Attach(window.VideoWidget());
    QElapsedTimer timer;
    timer.start();
    while (surface->LastPicture().isNull() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QImage picture = surface->LastPicture();
    if (picture.isNull()) {
        std::printf("error no picture\n");
        return 1;
    }
    const QColor c = picture.pixelColor(picture.width() / 4, picture.height() / 4);
    std::printf("ok frames=%d rgb=%d,%d,%d seconds=%d\n", surface->PresentedFrames(), c.red(), c.green(), c.blue(),
                window.DurationSeconds());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Windows receive posted messages and decoders draw on their video surfaces.
    platform::ui::InstallWindowLayer();
    QString language = QLocale::system().language() == QLocale::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
    QString file;
    bool probe = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lang") && i + 1 < args.size()) {
            language = args[++i];
        } else if (args[i] == QLatin1String("--probe")) {
            probe = true;
        } else {
            file = args[i];
        }
    }
    const QString name = language == QLatin1String("zh") ? QStringLiteral("chinese") : QStringLiteral("english");
    CLanguage::GetInstance()->SetLangFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + name);
    FRAMIX_Initialize(0);
    int result = 0;
    {
        CRecPlayerWindow window;
        window.show();
        if (probe) {
            result = Probe(window, file);
        } else {
            if (!file.isEmpty()) window.Open(file);
            result = app.exec();
        }
    }
    FRAMIX_UnInitialize(FRAMIX_GetDecHandle());
    return result;
}
