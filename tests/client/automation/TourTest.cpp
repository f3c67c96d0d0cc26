// The tour's modal watch: a modal tip that nobody answers fails the tour, named, and is closed, so the tour
// goes on instead of waiting on it; an entry whose window tells of a failed request answers that tip itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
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

// The client is not logged in (as after a lost link): the parameter window's requests fail at once and it tells so
// in a tip. The entry answers it and waits for the plug-in's page, which the picture shows; the watch has nothing
// to end.
TEST(Tour, TheParameterWindowsEntryAnswersTheTipOfAFailedRequest) {
    shelltest::PrepareEnvironment();
    controls::SetMsgTipHook({});
    const DevicePtr device = shelltest::MakeDevice({.id = 16, .idno = "D16", .kind = 1, .subType = 16});
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    g_VehicleBaseMgr.Merge({{"VAN-16", shelltest::MakeVehicle(16, "VAN-16", 2, {device}, "Van 16")}}, {});
    g_VMgrDevice.Merge({{16, device}});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    shell::CTour tour(nullptr, folder.path());
    tour.SetForeignModalBound(300);

    std::vector<shell::CTour::Entry> entries = shell::ParamTourEntries(nullptr);
    const auto entry = std::find_if(entries.begin(), entries.end(), [](const shell::CTour::Entry& e) {
        return e.name == QLatin1String("param_online");
    });
    ASSERT_NE(entry, entries.end());
    QWidget* window = entry->open();
    ASSERT_NE(window, nullptr);
    const QWidget* frame = platform::ui::GetDlgItem(window, CDlgParamerConf::kIdFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
    shell::CTour::Wait(entry->waitMs);
    entry->close(window);

    EXPECT_TRUE(tour.Failures().isEmpty()) << tour.Failures().join(u'\n').toStdString();
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
}
