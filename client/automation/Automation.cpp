#include "automation/Automation.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include "app/TarnvikApp.h"
#include "automation/TestControl.h"
#include "automation/Tour.h"

namespace shell {

namespace {

// The threads of the process now: their names.
QStringList ThreadNames() {
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        names << (comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : task);
    }
    return names;
}

}  // namespace

std::unique_ptr<IAppAutomation> CAutomation::Make(CTarnvikApp& app) {
    std::unique_ptr<CAutomation> automation(new CAutomation(app));
    automation->m_testControl = CTestControl::StartFromEnvironment(&app);
    // Under test control the device tree's status batches come every second, not every five minutes, unless the
    // run chose its own interval.
    if (automation->m_testControl != nullptr && !qEnvironmentVariableIsSet("LINKARA_STATUS_POLL_MS"))
        qputenv("LINKARA_STATUS_POLL_MS", "1000");
    const QString tourFolder = app.GetOptions().tourFolder;
    if (!tourFolder.isEmpty()) automation->m_tour = std::make_unique<CTour>(&app, tourFolder);
    return automation;
}

CAutomation::CAutomation(CTarnvikApp& app) : m_app(app) {}

CAutomation::~CAutomation() = default;

void CAutomation::LoginWindowComing() {
    if (m_tour) QTimer::singleShot(100, m_tour.get(), [this] { m_tour->RunLoginPhase(); });
}

void CAutomation::MainWindowShown() {
    if (m_tour) QTimer::singleShot(0, m_tour.get(), [this] { m_tour->RunMainPhase(); });
}

int CAutomation::Finished(int code) {
    if (!m_tour) return code;
    std::fprintf(stderr, "tour: %d pictures in %s\n", static_cast<int>(m_tour->Written().size()),
                 qPrintable(QDir(m_app.GetOptions().tourFolder).absolutePath()));
    return m_tour->Failed() ? 1 : code;
}

void CAutomation::ApplicationEnding() {
    delete m_testControl;
    m_testControl = nullptr;
}

void CAutomation::ApplicationGone() {
    if (!qEnvironmentVariableIsSet("TARNVIK_TEST_CONTROL")) return;
    // A thread that has returned may still be leaving the process for a moment: count once they are gone.
    QStringList threads = ThreadNames();
    for (int i = 0; i < 50 && threads.size() > 1; ++i) {
        QThread::msleep(20);
        threads = ThreadNames();
    }
    std::fprintf(stderr, "tarnvik: threads at exit: %d (%s)\n", static_cast<int>(threads.size()),
                 qPrintable(threads.join(u',')));
}

}  // namespace shell
