#pragma once

// The screenshot tour (tarnvik --tour <folder> --lang en|zh): against a running platform and a home whose
// login is remembered, it walks a table of windows, each opened the way the program opens it, waits, and
// saves it as "<folder>/<name>.png". The login window's entries run while it is up, then the tour logs in and
// walks the main window's entries, and closes the program. It fails (exit code 1, reasons on stderr) on a
// window that does not open, a grab of one colour, a language text that was missing, a skin picture that
// did not load or, in English, a Chinese caption (automation/TourTexts.h). A modal window that no entry
// answers (a tip an entry did not expect) fails the tour within kForeignModalBoundMs, named, and is closed,
// so the tour never waits on it. The tips an entry answers go into the report (stderr, "tour: ..."), and one that
// tells a window's failure on a logged-in client fails the tour. UI thread.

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

    // The longest an entry waits for the client's login to the platform (its link up).
    static constexpr int kLoginBoundMs = 60000;

    CTour(CTarnvikApp* app, const QString& folder);
    ~CTour() override;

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

    // Tests shorten the bound of the modal watch and of the wait for the login, and tell whether the client is
    // logged in (by default the platform library's login says).
    void SetForeignModalBound(int ms) { m_foreignModalBoundMs = ms; }
    void SetLoginBound(int ms) { m_loginBoundMs = ms; }
    void SetLoginProbe(std::function<bool()> probe) { m_loginProbe = std::move(probe); }

    bool Failed() const { return !m_failures.isEmpty(); }
    const QStringList& Failures() const { return m_failures; }
    // The lines of the tour's report besides its failures (each also on stderr, "tour: <line>").
    const QStringList& Report() const { return m_report; }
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
    // Message tips are modal: while an entry is up they are answered at once, each one's text in the report with
    // whether the client was logged in.
    static void AnswerTips();
    // The same for an entry whose window tells in a tip only that it failed: a tip while the client is logged in
    // fails the entry (the window failed for a reason of its own); one while the link is lost goes into the report.
    static void AnswerFailureTips();
    // Waits (at most the login bound) until the client is logged in to the platform; whether it is. An entry whose
    // window asks the platform waits so: a client whose link was lost logs in again within the relogin interval.
    static bool WaitForLogin();
    // A folder of this run's own for the files the entries make (two runs of the tour share no file); removed
    // when the program ends.
    static QString ScratchFolder();

private:
    void Walk(const std::vector<Entry>& entries);
    void Fail(const QString& reason);
    void Tell(const QString& line);
    bool IsLoggedIn() const;
    void OnTip(const QString& text, bool failureTip);
    void WatchModal();
    void CheckCaptions(const QString& name, QWidget* window);
    std::vector<Entry> LoginEntries();
    std::vector<Entry> MainEntries();
    void CheckMissing();

    CTarnvikApp* m_app;
    QString m_folder;
    QStringList m_failures;
    QStringList m_report;
    int m_loginBoundMs = kLoginBoundMs;
    std::function<bool()> m_loginProbe;
    bool m_bMainPhase = false;  // the main window came: the login's time limit no longer applies
    QStringList m_written;
    QString m_step = QStringLiteral("login");  // the entry being walked, for the failures of the modal watch
    QTimer m_modalWatch;
    int m_foreignModalBoundMs = kForeignModalBoundMs;
    QPointer<QWidget> m_modal;  // the modal window up since m_modalSince
    QElapsedTimer m_modalSince;
};

}  // namespace shell
