// The tour's modal watch: a modal tip that nobody answers fails the tour, named, and is closed, so the tour
// goes on instead of waiting on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ShellTestSupport.h"
#include "automation/Tour.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgMsgTip.h"

TEST(Tour, AModalTipNobodyAnswersFailsTheTourByNameAndIsClosed) {
    shelltest::PrepareEnvironment();
    controls::SetMsgTipHook({});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    shell::CTour tour(nullptr, folder.path());
    tour.SetForeignModalBound(300);

    // Runs the tip's own event loop until the watch ends it.
    controls::ShowMsgTip(MsgTipOk, QStringLiteral("The picture is not a valid picture."));

    ASSERT_EQ(tour.Failures().size(), 1);
    const QString failure = tour.Failures().front();
    EXPECT_TRUE(failure.contains(QStringLiteral("CDlgMsgTip"))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("The picture is not a valid picture."))) << failure.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
