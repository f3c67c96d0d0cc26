// An export as the program runs one, in a process of its own, for the export tests that change what the process's
// file calls answer (a preloaded file-system shim): the rows of FillRows (ExportTestRows.h) are exported into the path
// given, with the user's cache folder the environment names; what the operator is told is printed, and the process ends
// once the export has.

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "ExportTestRows.h"
#include "controls/ControlsEnv.h"
#include "services/ExportRun.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rows = std::atoi(argv[2]);
    controls::SetLangSource([](int id) { return QStringLiteral("T%1").arg(id); });
    controls::SetMsgTipHook([&app](int, const QString& text) {
        std::fputs(text.toUtf8().constData(), stdout);
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return 1;
    });
    QStandardItemModel model;
    FillRows(model, rows);
    CExportRun::Start(model, path, QStringLiteral("Track"), nullptr);
    QCoreApplication::exec();
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
