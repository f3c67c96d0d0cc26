#pragma once

// The screenshot tour (tarnvik --tour <folder> --lang en|zh): against a running platform and a home whose
// login is remembered, it walks a table of windows, each opened the way the program opens it, waits, and
// saves it as "<folder>/<name>.png". The login window's entries run while it is up, then the tour logs in and
// walks the main window's entries, and closes the program. It fails (exit code 1, reasons on stderr) on a
// window that does not open, a grab of one colour, a language text that was missing, a skin picture that
// did not load or, in English, a Chinese caption (automation/TourTexts.h). A modal window that no entry
// answers (a tip an entry did not expect) fails the tour within kForeignModalBoundMs, named, and is closed,
// so the tour never waits on it. UI thread.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

class CTarnvikApp;
class QWidget;

namespace shell {

class CTour : public QObject {
    Q_OBJECT
public:
    // The entries that open a modal window answer or close it within seconds; one up longer is nobody's.
    static constexpr int kForeignModalBoundMs = 20000;

    struct Entry {
        QString name;
        // Opens the window (shown, not modal) and returns it; null when it did not open.
        std::function<QWidget*()> open;
        int waitMs = 150;
        // Closes what open made (default: close and delete the window later).
        std::function<void(QWidget*)> close;
    };

    CTour(CTarnvikApp* app, const QString& folder);

    // While the login window is up: its entries, then the login click.
    void RunLoginPhase();
    // Once the main window shows: its entries, then the program closes.
    void RunMainPhase();
    // The main window's share of the table is made of legs that the files of this library add at start-up, each
    // with a Registration at namespace scope: its place (legs are walked in rising order, so the pictures keep
    // theirs) and the entries it makes once the main window shows. A place taken twice ends the program.
    using Leg = std::vector<Entry> (*)(CTarnvikApp* app);
    struct Registration {
        Registration(int place, Leg leg);
    };
    static const std::map<int, Leg>& Legs();

    // Tests shorten the bound of the modal watch.
    void SetForeignModalBound(int ms) { m_foreignModalBoundMs = ms; }

    bool Failed() const { return !m_failures.isEmpty(); }
    const QStringList& Failures() const { return m_failures; }
    // The files written so far.
    const QStringList& Written() const { return m_written; }

    // Runs the event loop for ms milliseconds; true when done() held before the time ran out.
    static bool Wait(int ms, const std::function<bool()>& done = {});
    // A grab that is one colour only.
    static bool IsOneColour(const QImage& image);
    // Closes and deletes at once what an entry opened (for windows whose requests must not outlive it).
    static void CloseAndDelete(QWidget* window);
    // Hides what an entry opened and deletes it once the event loop runs again.
    static void HideAndDeleteLater(QWidget* window);
    // Message tips are modal: while an entry is up they are answered at once.
    static void AnswerTips();
    // A folder of this run's own for the files the entries make (two runs of the tour share no file); removed
    // when the program ends.
    static QString ScratchFolder();

private:
    void Walk(const std::vector<Entry>& entries);
    void Fail(const QString& reason);
    void WatchModal();
    void CheckCaptions(const QString& name, QWidget* window);
    std::vector<Entry> LoginEntries();
    std::vector<Entry> MainEntries();
    void CheckMissing();

    CTarnvikApp* m_app;
    QString m_folder;
    QStringList m_failures;
    bool m_bMainPhase = false;  // the main window came: the login's time limit no longer applies
    QStringList m_written;
    QString m_step = QStringLiteral("login");  // the entry being walked, for the failures of the modal watch
    QTimer m_modalWatch;
    int m_foreignModalBoundMs = kForeignModalBoundMs;
    QPointer<QWidget> m_modal;  // the modal window up since m_modalSince
    QElapsedTimer m_modalSince;
};

}  // namespace shell
