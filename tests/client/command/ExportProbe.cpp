// An export as the program runs one, in a process of its own, for the export tests that change what the process's
// file calls answer (a preloaded file-system shim): the rows "r0" up to "r<rows - 1>" of a five-column list are
// exported into the path given, with the user's cache folder the environment names; what the operator is told is
// printed, and the process ends once the export has.

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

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
    model.setColumnCount(5);
    model.setHorizontalHeaderLabels({"No.", "Time", "Address", "Relation", "Status"});
    for (int r = 0; r < rows; ++r) {
        model.appendRow({new QStandardItem(QStringLiteral("r%1").arg(r)), new QStandardItem(QStringLiteral("t")),
                         new QStandardItem(QStringLiteral("a")), new QStandardItem(QString::number(r)),
                         new QStandardItem(QStringLiteral("Normal"))});
    }
    CExportRun::Start(model, path, QStringLiteral("Track"), nullptr);
    QCoreApplication::exec();
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
