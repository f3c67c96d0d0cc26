/*
 * Runs the device-status and download dialogs against a fake job and checks the texts, tips and
 * results they end with. A dialog gives the job its window and message number, then starts it;
 * PostEnd posts that message back from another thread, and PumpUntil runs the event loop until the
 * dialog has dealt with it. TipRecorder answers the message tips, so no test waits for an
 * operator. Language source, tip hook and main window are global settings, so the tests that set
 * them also reset them.
 */
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "MessageLog.h"
#include "SkinTest.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/DevOperationJob.h"
#include "controls/DlgDoDevStatus.h"
#include "controls/DlgDownload.h"
#include "controls/DownJob.h"
#include "controls/FileDownJob.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

// A job whose end the test triggers: it posts from a worker thread, as a network library would.
struct FakeJob : CDevOperationJob, CDownJob, CFileDownJob {
    HWND window = nullptr;
    UINT message = 0;
    int starts = 0;
    int stops = 0;
    int startResult = 1;
    int kind = 0;
    int context = 0;
    // Kept only to compare the address with the one handed to the dialog; it is not read through.
    const void* record = nullptr;
    QString path;

    void SetNotify(HWND w, UINT m) override {
        window = w;
        message = m;
    }
    void Start(int k, int c) override {
        ++starts;
        kind = k;
        context = c;
    }
    // This form succeeds whatever startResult says; only the file download below can be made to
    // fail at its start.
    int Start() override {
        ++starts;
        return 1;
    }
    int Start(const void* r, const QString& p) override {
        ++starts;
        record = r;
        path = p;
        return startResult;
    }
    void Stop() override { ++stops; }
    // Needs SetNotify to have run, since it posts to the window stored there. The thread is
    // joined, so the message is already queued on return, but the dialog sees it only once the
    // test pumps events.
    void PostEnd(WPARAM w, LPARAM l) {
        std::thread([this, w, l] { PostMessage(window, message, w, l); }).join();
    }
};

// Records the message tips instead of showing them.
struct TipRecorder {
    std::vector<QString> texts;
    // The hook keeps a pointer to this object and answers IDOK at once. The destructor has to
    // remove it before the list of texts is gone.
    TipRecorder() {
        controls::SetBuiltinLanguage(0);
        controls::SetMsgTipHook([this](int, const QString& text) {
            texts.push_back(text);
            return IDOK;
        });
    }
    ~TipRecorder() { controls::SetMsgTipHook(nullptr); }
};

}  // namespace

// The status line holds only the language file's texts, from the moment the dialog is made: no text written into
// the program shows in another language.
TEST(ProgressDialogs, StatusTextsComeFromTheLanguageFile) {
    controls::SetLangSource([](int id) { return QStringLiteral("T%1").arg(id); });
    // The CJK blocks of Unicode begin at 0x2E80, while the made-up texts such as T24005 stay far
    // below, so a character from there on cannot have come from the language source.
    const auto han = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
    };
    CDlgDoDevStatus status(nullptr);
    CDlgDownload download(nullptr);
    for (const QLabel* label : {status.StatusText(), download.StatusText()})
        EXPECT_FALSE(han(label->text())) << label->text().toStdString();
    controls::SetLangSource(nullptr);
}

TEST(DlgDoDevStatus, JobEndShowsTheTextAndEndsWithCancel) {
    ScopedSkin skin;
    for (WPARAM outcome : {WPARAM{0}, WPARAM{5}}) {
        // Recorder and job are declared before the dialog and therefore outlive it, so the dialog
        // can still reach both while it is being destroyed.
        TipRecorder tips;
        FakeJob job;
        CDlgDoDevStatus dialog(nullptr);
        dialog.SetDevJob(&job);
        // Job and parameters must be set before show(), which starts the job with them.
        dialog.SetJob(3, 44);
        dialog.show();
        EXPECT_EQ(job.starts, 1);
        EXPECT_EQ(job.kind, 3);
        EXPECT_EQ(job.context, 44);
        EXPECT_EQ(job.message, WM_DODEVSTATUS_DONE);
        EXPECT_EQ(dialog.StopButton()->GetCaption(), controls::LangText(26008));
        job.PostEnd(outcome, 0);
        ASSERT_TRUE(PumpUntil([&] { return !dialog.isVisible(); }));
        // A finished job ends with IDCANCEL too; only the tip tells the outcomes apart, text 24007
        // for 0 and 24006 for 5.
        EXPECT_EQ(dialog.result(), IDCANCEL);
        ASSERT_EQ(tips.texts.size(), 1u);
        EXPECT_EQ(tips.texts[0], controls::LangText(outcome == 0 ? 24007 : 24006));
    }
}

TEST(DlgDoDevStatus, StopBeforeTheJobReportsStopsItWithoutATip) {
    ScopedSkin skin;
    TipRecorder tips;
    FakeJob job;
    CDlgDoDevStatus dialog(nullptr);
    dialog.SetDevJob(&job);
    dialog.show();
    // The click is handled directly, so the checks need no pumping. The fake posts nothing when
    // stopped, so the dialog has to close without waiting for a report.
    QTest::mouseClick(dialog.StopButton(), Qt::LeftButton);
    EXPECT_EQ(job.stops, 1);
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(tips.texts.empty());
}

TEST(DlgDownload, FileDownloadThatCannotStartEndsWithCancel) {
    ScopedSkin skin;
    TipRecorder tips;
    FakeJob download;
    // A start that returns 0 never posts an end message, so the dialog has to end on the return
    // value alone.
    download.startResult = 0;
    const int record = 7;
    CDlgDownload dialog(nullptr);
    dialog.SetFileDownload(&download, &record, QStringLiteral("/tmp/alarm.jpg"));
    // Ends while it is being made: DoModal returns at once, without a loop to hang in.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(download.record, &record);
    EXPECT_EQ(download.path, QStringLiteral("/tmp/alarm.jpg"));
    ASSERT_EQ(tips.texts.size(), 1u);
    EXPECT_EQ(tips.texts[0], controls::LangText(24004));
}

TEST(DlgDownload, FileDownloadEndsWithOkWhenFinishedAndCancelWhenFailed) {
    ScopedSkin skin;
    struct Case {
        WPARAM outcome;
        int expected;
        size_t tips;
    };
    // Outcome 3 means finished and 1 failed. Both carry 110 as the second value, but only the
    // failure shows it, appended to text 10525.
    for (const Case& c : {Case{3, IDOK, 0}, Case{1, IDCANCEL, 1}}) {
        TipRecorder tips;
        FakeJob download;
        CDlgDownload dialog(nullptr);
        dialog.SetFileDownload(&download, nullptr, QStringLiteral("/tmp/x.jpg"));
        dialog.show();
        EXPECT_EQ(download.message, WM_DLGDOWNLOAD_JOBNOTIFY);
        EXPECT_EQ(dialog.StatusText()->text(), controls::LangText(24005));
        download.PostEnd(c.outcome, 110);
        ASSERT_TRUE(PumpUntil([&] { return !dialog.isVisible(); }));
        EXPECT_EQ(dialog.result(), c.expected);
        // The job is stopped after a good end as well, not only after a failure.
        EXPECT_GE(download.stops, 1);
        EXPECT_EQ(tips.texts.size(), c.tips);
        if (c.tips == 1) {
            EXPECT_EQ(tips.texts[0], controls::LangText(10525) + QStringLiteral("110")) << "without the model's words";
        }
    }
}

TEST(DlgDownload, HiddenSnapshotJobReportsToTheMainWindowAndStays) {
    ScopedSkin skin;
    TipRecorder tips;
    QWidget mainWindow;
    std::vector<WPARAM> done;
    platform::ui::MessageTargetOf(&mainWindow)->SetHandler(WM_SNAPSHOT_DONE, [&](WPARAM w, LPARAM) -> LRESULT {
        done.push_back(w);
        return 0;
    });
    // Must be set before the job ends, because the dialog passes the outcome on to this window as
    // WM_SNAPSHOT_DONE.
    controls::SetMainWindow(platform::ui::HwndOf(&mainWindow));

    FakeJob job;
    CDlgDownload dialog(nullptr);
    dialog.Create();
    HWND hwnd = platform::ui::HwndOf(&dialog);
    // A SETJOB without a job starts nothing.
    ASSERT_TRUE(PostMessage(hwnd, WM_DLGDOWNLOAD_SETJOB, 0, 0));
    // FakeJob has three bases, and an integer keeps no type, so the pointer has to be turned into
    // the CDownJob part before it becomes an LPARAM. Posted messages arrive in order, so a count
    // of 1 after this one also shows that the empty SETJOB started nothing.
    ASSERT_TRUE(PostMessage(hwnd, WM_DLGDOWNLOAD_SETJOB, 0, reinterpret_cast<LPARAM>(static_cast<CDownJob*>(&job))));
    ASSERT_TRUE(PumpUntil([&] { return job.starts == 1; }));
    EXPECT_EQ(job.window, hwnd);
    job.PostEnd(1, 107);
    ASSERT_TRUE(PumpUntil([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<WPARAM>{1});
    EXPECT_EQ(job.stops, 1);
    EXPECT_EQ(tips.texts.size(), 1u);
    EXPECT_EQ(dialog.result(), 0);  // never closes itself in this form

    // A second end report to the same dialog shows that it still listens and passes outcomes on
    // after a failure.
    job.PostEnd(3, 0);
    ASSERT_TRUE(PumpUntil([&] { return done.size() == 2; }));
    EXPECT_EQ(done[1], 3u);
    // The main window is a local of this test, so its handle must not stay behind in the global
    // setting.
    controls::SetMainWindow(nullptr);
}

TEST(DlgDownload, AWindowClosedWhileItsFailureTipIsUpGoesQuietly) {
    ScopedSkin skin;
    TipRecorder tips;
    FakeJob job;
    // Created with new because the tip hook below deletes it; a local would be destroyed a second
    // time at the end of the test.
    auto* dialog = new CDlgDownload(nullptr);
    dialog->Create();
    ASSERT_TRUE(PostMessage(platform::ui::HwndOf(dialog), WM_DLGDOWNLOAD_SETJOB, 0,
                            reinterpret_cast<LPARAM>(static_cast<CDownJob*>(&job))));
    ASSERT_TRUE(PumpUntil([&] { return job.starts == 1; }));
    // The main window closes (and deletes its windows) while the operator still has the tip in front of him.
    controls::SetMsgTipHook([&](int, const QString&) {
        // This runs inside the dialog's own handling of the end message. When the tip returns, the
        // dialog is gone, and that handler must not touch its members any more.
        delete dialog;
        return IDOK;
    });
    job.PostEnd(1, 107);
    ASSERT_TRUE(PumpUntil([&] { return job.stops >= 1; }));
    // Gives whatever is still queued for the deleted window a chance to arrive while the test is
    // watching.
    QCoreApplication::processEvents();
    controls::SetMsgTipHook({});
}
