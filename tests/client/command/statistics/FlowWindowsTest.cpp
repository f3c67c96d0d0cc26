// The flow windows and the service-state run against platsim: the settings dialog reads the demo record,
// refuses bad settings before sending, writes with the device's own bytes, reports a failed clear; the
// correction reaches the device; the statistics list has a row per online answering device, sorts by a heading
// clicked while the answers arrive once they are all in, and exports it;
// the service-state request answers 24007, says nothing once cancelled and 24006 when the server stays silent.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <vector>

#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "SimSession.h"
#include "TempDir.h"
#include "XlsxReadBack.h"
#include "command/statistics/DevServiceStateReq.h"
#include "command/statistics/Dlg3gFlowManualAdjust.h"
#include "command/statistics/DlgDev3gConfig.h"
#include "command/statistics/DlgDev3gFlowStatistic.h"
#include "command/statistics/NetFlowRecord.h"
#include "command/statistics/StatisticsWindows.h"
#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/DlgDoDevStatus.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "linkara/linkara_timing.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

using testsupport::SimSession;

class FlowWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([this](int, const QString& text) {
            tips.push_back(text);
            return 1;
        });
        ASSERT_TRUE(m_session.Start());
        fleettest::LoadFleet(m_session.Sim().Fleet());
        g_VehicleBaseMgr.GetVehicles(m_vehicles);
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno("D10001");
        ASSERT_TRUE(vehicle);
        m_device = vehicle->FindDeviceByIdno("D10001");
    }
    void TearDown() override {
        controls::SetMsgTipHook(nullptr);
        fleettest::ClearModel();
    }
    std::unique_ptr<CDlgDev3gConfig> OpenSettings() {
        auto dialog = std::make_unique<CDlgDev3gConfig>();
        dialog->SetDevice(m_device);
        dialog->SetToday(QDate(2026, 4, 10));
        dialog->Create();
        EXPECT_TRUE(SimSession::WaitFor([&] { return !dialog->IsBusy(); }));
        return dialog;
    }
    NetFlowRecord Stored() { return *NetFlowRecord::Parse(m_session.Sim().Flow().Stored("D10001")); }
    static QString Text(int id) { return CLanguage::Text(static_cast<uint32_t>(id)); }

    SimSession m_session;
    VehicleMap m_vehicles;
    DevicePtr m_device;
    std::vector<QString> tips;
};

TEST_F(FlowWindowsTest, SettingsShowTheReadRecordAndWriteBackTheDevicesBytes) {
    auto dialog = OpenSettings();
    const struct {
        int id;
        const char* text;
    } shown[] = {{CDlgDev3gConfig::kIdUsedToday, "12.50"},  {CDlgDev3gConfig::kIdUsedMonth, "100.25"},
                 {CDlgDev3gConfig::kIdRemaining, "923.75"}, {CDlgDev3gConfig::kIdMonthLimit, "1024"},
                 {CDlgDev3gConfig::kIdDayLimit, "50"},      {CDlgDev3gConfig::kIdDays, "6"},
                 {CDlgDev3gConfig::kIdSettlement, "15"}};
    for (const auto& s : shown) EXPECT_EQ(dialog->Edit(s.id)->text(), QString::fromUtf8(s.text)) << s.id;
    EXPECT_EQ(dialog->StatusText(), Text(68022));
    EXPECT_TRUE(dialog->OkButton()->isEnabled());

    // Monitoring on: a settlement day of 45 is refused before anything is sent.
    dialog->Edit(CDlgDev3gConfig::kIdSettlement)->setText(QStringLiteral("45"));
    dialog->OnOK();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], Text(68027));
    EXPECT_EQ(m_session.Sim().Commands().Count(6, 40), 0);

    // Monitoring off: the fields close, nothing is checked, 45 goes out as 1 with the bytes as read.
    const NetFlowRecord before = Stored();
    dialog->MonitorCombo()->setCurrentIndex(0);
    EXPECT_FALSE(dialog->Edit(CDlgDev3gConfig::kIdSettlement)->isEnabled());
    dialog->OnOK();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog->IsBusy(); }));
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_EQ(dialog->StatusText(), Text(68025));
    const NetFlowRecord after = Stored();
    EXPECT_EQ(after.monitorOn, 0);
    EXPECT_EQ(after.settlementDay, 1);
    EXPECT_EQ(after.opaqueA, before.opaqueA);
    EXPECT_EQ(after.opaqueB, before.opaqueB);

    // A new read shows what was written.
    dialog->ReadFlow();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog->IsBusy(); }));
    EXPECT_EQ(dialog->Edit(CDlgDev3gConfig::kIdSettlement)->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->MonitorCombo()->currentIndex(), 0);
}

// Limits a device reports beyond what the dialog takes (or not numbers at all) show as the nearest limit it
// takes, and that is what a write sends back, never a wrapped negative number.
TEST_F(FlowWindowsTest, LimitsOutOfRangeShowAndGoBackWithinTheRange) {
    const struct {
        float limit;
        const char* shown;
    } cases[] = {{3e9f, "1024000"},
                 {std::numeric_limits<float>::infinity(), "1024000"},
                 {-std::numeric_limits<float>::infinity(), "0"},
                 {std::numeric_limits<float>::quiet_NaN(), "0"},
                 {-5.0f, "0"},
                 {12.75f, "12"}};
    for (const auto& c : cases) {
        NetFlowRecord seeded = Stored();
        seeded.monthLimitMB = c.limit;
        seeded.dayLimitMB = c.limit;
        std::vector<uint8_t> body(32, 0);
        std::memcpy(body.data(), "D10001", 6);
        const auto bytes = seeded.Serialize();
        body.insert(body.end(), bytes.begin(), bytes.end());
        ASSERT_TRUE(m_session.Sim().Flow().Write(body));
        auto dialog = OpenSettings();
        EXPECT_EQ(dialog->Edit(CDlgDev3gConfig::kIdMonthLimit)->text(), QString::fromLatin1(c.shown)) << c.limit;
        EXPECT_EQ(dialog->Edit(CDlgDev3gConfig::kIdDayLimit)->text(), QString::fromLatin1(c.shown)) << c.limit;
        dialog->MonitorCombo()->setCurrentIndex(0);
        dialog->OnOK();
        ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog->IsBusy(); }));
        EXPECT_EQ(Stored().monthLimitMB, QString::fromLatin1(c.shown).toFloat()) << c.limit;
        EXPECT_EQ(Stored().dayLimitMB, QString::fromLatin1(c.shown).toFloat()) << c.limit;
    }
}

TEST_F(FlowWindowsTest, AFailedClearIsShownAndAFailedReadKeepsTheDialogClosed) {
    auto dialog = OpenSettings();
    m_session.Sim().Commands().Queue(6, 27, platsim::CCommandResponder::Answer::WithResult(5));
    dialog->OnClear();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog->IsBusy(); }));
    EXPECT_TRUE(dialog->StatusText().startsWith(Text(91600))) << dialog->StatusText().toStdString();
    EXPECT_TRUE(dialog->OkButton()->isEnabled()) << "enabled again";

    dialog->OnClear();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog->IsBusy(); }));
    EXPECT_EQ(Stored().usedMonthMB, 0.0f);

    m_session.Sim().Commands().Queue(6, 38, platsim::CCommandResponder::Answer::WithResult(5));
    dialog->ReadFlow();
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog->IsBusy(); }));
    EXPECT_TRUE(dialog->StatusText().startsWith(Text(68023)));
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
}

TEST_F(FlowWindowsTest, ACorrectionSendsTheIntegerPartAndShowsTheNewRemaining) {
    {
        CDlg3gFlowManualAdjust adjust;
        adjust.SetDevice(m_device);
        adjust.Create();
        adjust.ValueEdit()->setText(QStringLiteral("1.2.3"));
        adjust.OnOK();
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips[0], Text(68035).replace(QStringLiteral("%d to %d"), QStringLiteral("0 to 10240")));
        EXPECT_FALSE(adjust.IsWaiting());
    }
    tips.clear();
    auto dialog = OpenSettings();
    dialog->SetCorrectionRunner([&](const DevicePtr& device) {
        CDlg3gFlowManualAdjust adjust;
        adjust.SetDevice(device);
        adjust.Create();
        adjust.ValueEdit()->setText(QStringLiteral("12.5"));
        adjust.OnOK();
        EXPECT_TRUE(SimSession::WaitFor([&] { return !adjust.IsWaiting() && !tips.empty(); }));
        return adjust.IsSucceeded() ? adjust.Value() : QString();
    });
    dialog->OnCorrect();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], Text(68031));
    EXPECT_EQ(Stored().usedMonthMB, 12.0f);
    EXPECT_EQ(dialog->Edit(CDlgDev3gConfig::kIdUsedMonth)->text(), QStringLiteral("12.5"));
    EXPECT_EQ(dialog->Edit(CDlgDev3gConfig::kIdRemaining)->text(), QStringLiteral("1011.50"));

    CDlg3gFlowManualAdjust adjust;
    adjust.SetDevice(m_device);
    adjust.Create();
    // A second OK while waiting stops waiting.
    m_session.Sim().Commands().Queue(2, 29, platsim::CCommandResponder::Answer::Dropped());
    adjust.ValueEdit()->setText(QStringLiteral("7"));
    adjust.OnOK();
    EXPECT_TRUE(adjust.IsWaiting());
    EXPECT_FALSE(adjust.ValueEdit()->isEnabled());
    adjust.OnOK();
    EXPECT_FALSE(adjust.IsWaiting());
    EXPECT_TRUE(adjust.ValueEdit()->isEnabled());
}

TEST_F(FlowWindowsTest, StatisticsListRowsForOnlineAnsweringDevicesAndExportsThem) {
    // One device offline in the client's view: no row for it.
    g_VehicleBaseMgr.FindVehicleByDevIdno("D10002")->FindDeviceByIdno("D10002")->SetOnline(0);
    CDlgDev3gFlowStatistic dialog;
    dialog.SetVehicles(m_vehicles);
    dialog.Create();
    EXPECT_EQ(dialog.ReaderCount(), 3u);
    ASSERT_TRUE(SimSession::WaitFor([&] { return m_session.Sim().Commands().Count(6, 38) == 3; }));
    ASSERT_TRUE(SimSession::WaitFor([&] { return dialog.List()->GetItemCount() == 2; }));
    QStringList names;
    for (int r = 0; r < 2; ++r) names << dialog.List()->GetItemText(r, 0);
    names.sort();
    EXPECT_EQ(names, QStringList({"BUS-101", "TRUCK-01"}));

    testsupport::TempDir dir;
    const QString path = QString::fromStdString((dir / "flow.xlsx").string());
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest&) { return path; });
    dialog.OnExport();
    ASSERT_TRUE(testsupport::WaitForExports());
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
    ASSERT_TRUE(sheet.bRead);
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0].size(), 5);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(sheet.rows[r + 1][c], dialog.List()->GetItemText(r, c));
    // A spreadsheet library of its own reads the same.
    const testsupport::XlsxSheet other = testsupport::ReadXlsxWithOpenpyxl(path);
    ASSERT_TRUE(other.bRead) << "python3-openpyxl is in scripts/packages.txt";
    EXPECT_EQ(other.rows, sheet.rows);
    EXPECT_EQ(other.sheetName, sheet.sheetName);
}

// Clicks on a heading while answers are still awaited are kept and move nothing: once the last answer is in, the
// rows come sorted by that heading, under its arrow (the demo devices' usage grows in the order they are asked, so
// rows appended as they answer would sit under a largest-first arrow smallest first). A click then sorts at once.
TEST_F(FlowWindowsTest, AHeadingClickedWhileAnswersArriveSortsTheRowsOnceAllAreIn) {
    CDlgDev3gFlowStatistic dialog;
    dialog.SetVehicles(m_vehicles);
    dialog.Create();
    CXListCtrl* list = dialog.List();
    const auto clickHeading = [list](int column) { emit list->horizontalHeader()->sectionClicked(column); };
    const auto usedToday = [list] {
        std::vector<double> figures;
        for (int row = 0; row < list->GetItemCount(); ++row) figures.push_back(list->GetItemText(row, 1).toDouble());
        return figures;
    };
    // Today's usage, largest first: the first click sorts it smallest first.
    clickHeading(1);
    clickHeading(1);
    ASSERT_TRUE(dialog.IsFilling());
    EXPECT_EQ(list->m_nSortColumn, 0);
    ASSERT_TRUE(SimSession::WaitFor([&] { return !dialog.IsFilling(); }));
    ASSERT_GE(list->GetItemCount(), 2);
    EXPECT_EQ(list->m_nSortColumn, 1);
    EXPECT_FALSE(list->m_bSortAscending);
    std::vector<double> figures = usedToday();
    EXPECT_TRUE(std::is_sorted(figures.rbegin(), figures.rend()));
    EXPECT_NE(figures.front(), figures.back());
    clickHeading(1);
    EXPECT_TRUE(list->m_bSortAscending);
    figures = usedToday();
    EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end()));
}

TEST_F(FlowWindowsTest, AListOfOnlyADvsAsksNothingAndStaysEmpty) {
    platsim::CFleet fleet;
    fleet.companies = {{1, "Demo Transport", 0}};
    fleet.vehicles = {{"DVS-1", "DVS 1", 1, {{"V30001", 3, {"CH1"}}}}};
    fleettest::LoadFleet(fleet);
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    ASSERT_EQ(vehicles.size(), 1u);
    ASSERT_TRUE(vehicles.begin()->second->FindDeviceNotOfKind6()->IsDvs());
    CDlgDev3gFlowStatistic dialog;
    dialog.SetVehicles(vehicles);
    dialog.Create();
    EXPECT_EQ(dialog.ReaderCount(), 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.List()->GetItemCount(), 0);
    EXPECT_EQ(m_session.Sim().Commands().Count(6, 38), 0);
}

TEST_F(FlowWindowsTest, ServiceStateRequestBodyAndOutcomes) {
    const auto body = CDevServiceStateReq::Body(0, 12);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.data())), "@#,1,0,12");
    EXPECT_TRUE(std::all_of(body.begin() + 9, body.end(), [](uint8_t b) { return b == 0; }));

    CDevServiceStateReq request;
    {
        CDlgDoDevStatus dialog(nullptr);
        dialog.SetDevJob(&request);
        dialog.SetJob(0, 12);
        dialog.Create();
        ASSERT_TRUE(SimSession::WaitFor([&] { return !tips.empty(); }));
        EXPECT_EQ(tips[0], Text(24007));
        const auto sent = m_session.Sim().UserData().LastBody(6, 68);
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), body.begin(), body.end()));
    }

    // A silent server, cancelled: the request is closed and nothing more is reported.
    m_session.Sim().UserData().SetSilent(6, 68, true);
    tips.clear();
    {
        CDlgDoDevStatus dialog(nullptr);
        dialog.SetDevJob(&request);
        dialog.SetJob(1, 12);
        dialog.Create();
        dialog.StopButton()->click();
        EXPECT_EQ(request.StopRequest(), 0) << "already closed";
    }
    EXPECT_TRUE(tips.empty());

    // A silent server, waited for: the library's own time-out (shortened here) ends the run with 24006.
    netcommon::NetTiming timing;
    timing.oneShotTcpReadMs = 150;
    OrvaneLinkaraSetTiming(&timing);
    {
        CDlgDoDevStatus dialog(nullptr);
        dialog.SetDevJob(&request);
        dialog.SetJob(0, 12);
        dialog.Create();
        const bool answered = SimSession::WaitFor([&] { return !tips.empty(); });
        OrvaneLinkaraSetTiming(nullptr);
        ASSERT_TRUE(answered);
        EXPECT_EQ(tips, std::vector<QString>{Text(24006)});
    }
}

}  // namespace

namespace {

TEST_F(FlowWindowsTest, TreeNodesGiveTheirVehiclesAndAnEmptyNodeSays68030) {
    const struct {
        int vehicleId;
        int groupId;
        std::vector<std::string> idnos;
    } cases[] = {
        {g_VehicleBaseMgr.FindVehicleByIdno("BUS-101")->GetId(), 1, {"BUS-101"}},
        {-1, 1, {"BUS-101", "TRUCK-01", "TRUCK-02"}},  // company 2 is part of company 1
        {-1, 2, {"BUS-101"}},
        {-1, -1, {"BUS-101", "TRUCK-01", "TRUCK-02"}},
        {-1, 99, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> idnos;
        for (const auto& [idno, vehicle] : VehiclesOfNode(c.vehicleId, c.groupId)) idnos.push_back(idno);
        EXPECT_EQ(idnos, c.idnos) << c.vehicleId << "/" << c.groupId;
    }
    OpenFlowStatistics(-1, 99);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], Text(68030));
    EXPECT_EQ(m_session.Sim().Commands().Count(6, 38), 0);
}

}  // namespace
