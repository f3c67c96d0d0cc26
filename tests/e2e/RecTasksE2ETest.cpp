// The download tasks and offline files end to end: the real platsim with its demo fleet and the real tarnvik
// logged in as demo. The device tree opens Bus 101's download tasks; a task added through the form is listed
// at the end of the page and found again by its label. The tree's offline task opens the task of Bus 101's
// device; a file uploaded through the file list's upload form is listed, chosen and set as the task.

#include <QFile>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

bool StartsWithOk(const QString& answer) {
    return answer.startsWith(QStringLiteral("ok"));
}

// Answers the message tip that is up with its first button.
void AnswerTip(Control& control) {
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_MSGTIP")));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1")), "ok");
}

}  // namespace

TEST(RecTasksE2E, ADownloadTaskIsAddedAndAnUploadedFileSetAsOfflineTask) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QStringList menu = control.AskUntilMatch(QStringLiteral("treemenu -1 Bus 101"), StartsWithOk).split(u' ');
    ASSERT_TRUE(menu.contains(QStringLiteral("33157")));
    ASSERT_TRUE(menu.contains(QStringLiteral("33119")));

    // Download tasks: the first page, then a task added through the form.
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 33157")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_TASK_QUERY")));
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_TASK_QUERY 1226")), "ok");
    const QString page = control.AskUntilMatch(QStringLiteral("rectasks rows"), [](const QString& a) {
        return a.startsWith(QStringLiteral("ok 1:")) && a.count(u'|') == 19;
    });
    ASSERT_EQ(page.count(u'|'), 19) << page.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_TASK_QUERY 1004")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_ADD_TASK")));
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_ADD_TASK 1000 E2E route")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_ADD_TASK 1199")), "ok");
    AnswerTip(control);
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("rectasks rows"), QStringLiteral("|21:E2E route:")));
    // Found again by its label: the server kept it.
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_TASK_QUERY 1000 E2E")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_TASK_QUERY 1226")), "ok");
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("rectasks rows"), QStringLiteral("ok 1:E2E route:")));
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_TASK_QUERY 2000")), "ok");

    // Offline task: a new file uploaded, listed, chosen and set.
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 33119")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_OFL_TASK")));
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("rectasks task"), QStringLiteral("number=3.2.0")));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_OFL_TASK 1090")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_OFL_FILE")));
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("rectasks files"), QStringLiteral("firmware_v3.1.bin")));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_OFL_FILE 1014")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_OFL_FILE_ADD")));
    const QString local = place.root + QStringLiteral("/e2e_fw_9.bin");
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(150000, 'e'));
    }
    ASSERT_EQ(control.Ask(QStringLiteral("rectasks localfile ") + local), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_OFL_FILE_ADD 1000 E2E firmware")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_OFL_FILE_ADD 1001 9.9.9")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_OFL_FILE_ADD 1199")), "ok");
    const QString files = control.AskUntilMatch(QStringLiteral("rectasks files"), [](const QString& a) {
        return a.contains(QStringLiteral("e2e_fw_9.bin:9.9.9"));
    });
    ASSERT_TRUE(files.contains(QStringLiteral("e2e_fw_9.bin:9.9.9"))) << files.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("rectasks choose ") +
                          QString::number(files.mid(3).split(u'|').indexOf(QStringLiteral("e2e_fw_9.bin:9.9.9")))),
              "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("rectasks task"), QStringLiteral("file=e2e_fw_9.bin")));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_OFL_TASK 3")), "ok");
    AnswerTip(control);
    const QString task = control.AskUntilMatch(QStringLiteral("rectasks task"), [](const QString& a) {
        return a.startsWith(QStringLiteral("ok file=e2e_fw_9.bin number=9.9.9 time=2"));
    });
    EXPECT_TRUE(task.startsWith(QStringLiteral("ok file=e2e_fw_9.bin number=9.9.9 time=2"))) << task.toStdString();
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("tips"), QStringLiteral("Sent")));
    // Read again from the server: the task names the uploaded file.
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_OFL_TASK 1543")), "ok");
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("rectasks task"), QStringLiteral("file=e2e_fw_9.bin")));
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_OFL_TASK 2000")), "ok");

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
}
