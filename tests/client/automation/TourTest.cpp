// The tour's modal watch: a modal tip that nobody answers fails the tour, named, and is closed, so the tour
// goes on instead of waiting on it; an entry whose window tells of a failed request answers that tip itself and
// reports it, and fails when the client was logged in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include "ShellTestSupport.h"
#include "automation/Tour.h"
#include "command/parameters/DlgParamerConf.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgMsgTip.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"

namespace shell {
// The tour's leg of the parameter windows (automation/TourParams.cpp).
std::vector<CTour::Entry> ParamTourEntries(CTarnvikApp* app);
}  // namespace shell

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

namespace {

// The demo's type-16 configuration device in the model, the tour's parameter leg, and its on-line entry.
class TourParamEntry : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook({});
        const DevicePtr device = shelltest::MakeDevice({.id = 16, .idno = "D16", .kind = 1, .subType = 16});
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
        g_VehicleBaseMgr.Merge({{"VAN-16", shelltest::MakeVehicle(16, "VAN-16", 2, {device}, "Van 16")}}, {});
        g_VMgrDevice.Merge({{16, device}});
        ASSERT_TRUE(folder.isValid());
        tour = std::make_unique<shell::CTour>(nullptr, folder.path());
        tour->SetForeignModalBound(300);
        entries = shell::ParamTourEntries(nullptr);
        const auto found = std::find_if(entries.begin(), entries.end(), [](const shell::CTour::Entry& e) {
            return e.name == QLatin1String("param_online");
        });
        ASSERT_NE(found, entries.end());
        entry = &*found;
    }
    void TearDown() override {
        tour.reset();
        controls::SetMsgTipHook({});
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
    }
    // Opens the entry's window as the tour does, and closes it; whether its plug-in's page was in it.
    bool Walk() {
        QWidget* window = entry->open();
        if (window == nullptr) return false;
        const QWidget* frame = platform::ui::GetDlgItem(window, CDlgParamerConf::kIdFrame);
        const bool page = frame != nullptr && !frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
        shell::CTour::Wait(entry->waitMs);
        entry->close(window);
        return page;
    }

    QTemporaryDir folder;
    std::unique_ptr<shell::CTour> tour;
    std::vector<shell::CTour::Entry> entries;
    const shell::CTour::Entry* entry = nullptr;
};

}  // namespace

// The client is not logged in (as after a lost link) and does not log in within the entry's wait: the parameter
// window's requests fail at once and it tells so in a tip. The entry answers it, the report tells it with the link
// lost, and the entry waits for the plug-in's page, which the picture shows; the watch has nothing to end.
TEST_F(TourParamEntry, AnswersAndReportsTheTipOfARequestThatFailedWithTheLinkLost) {
    tour->SetLoginBound(300);
    tour->SetLoginProbe([] { return false; });
    EXPECT_TRUE(Walk());
    EXPECT_TRUE(tour->Failures().isEmpty()) << tour->Failures().join(u'\n').toStdString();
    const QString report = tour->Report().join(u'\n');
    EXPECT_TRUE(report.contains(QStringLiteral("not logged in within 300 ms"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("answered a tip (not logged in): "))) << report.toStdString();
}

// The entry waits for the client's login; a tip of the window then is its own failure, which fails the tour.
TEST_F(TourParamEntry, WaitsForTheLoginAndFailsOnATipOfTheLoggedInClient) {
    bool loggedIn = false;
    QTimer::singleShot(300, [&] { loggedIn = true; });
    tour->SetLoginProbe([&] { return loggedIn; });
    Walk();
    EXPECT_TRUE(loggedIn);
    ASSERT_FALSE(tour->Failures().isEmpty()) << tour->Report().join(u'\n').toStdString();
    EXPECT_TRUE(tour->Failures().front().contains(QStringLiteral("the window failed on a logged-in client: ")))
        << tour->Failures().front().toStdString();
    EXPECT_TRUE(tour->Report().join(u'\n').contains(QStringLiteral("answered a tip (logged in): ")));
}
