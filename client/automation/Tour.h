#pragma once

// The screenshot tour (tarnvik --tour <folder> --lang en|zh): against a running platform and a home whose
// login is remembered, it walks a table of windows, each opened the way the program opens it, waits, and
// saves it as "<folder>/<name>.png". The login window's entries run while it is up, then the tour logs in and
// walks the main window's entries, and closes the program. It fails (exit code 1, reasons on stderr) on a
// window that does not open, a grab of one colour, a language text that was missing, a skin picture that
// did not load or, in English, a Chinese caption (automation/TourTexts.h). UI thread.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class CTarnvikApp;
class QWidget;

namespace shell {

class CTour : public QObject {
    Q_OBJECT
public:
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

private:
    void Walk(const std::vector<Entry>& entries);
    void Fail(const QString& reason);
    void CheckCaptions(const QString& name, QWidget* window);
    std::vector<Entry> LoginEntries();
    std::vector<Entry> MainEntries();
    void CheckMissing();

    CTarnvikApp* m_app;
    QString m_folder;
    QStringList m_failures;
    bool m_bMainPhase = false;  // the main window came: the login's time limit no longer applies
    QStringList m_written;
};

}  // namespace shell
