// The calibration page against platsim: the download (first record of an IDNO kept), a vehicle's table or the
// defaults, the statistics-time range, one write of every kept record, the copy to picked vehicles, and the
// write results.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStringList>

#include <thread>
#include <vector>

#include "FleetTestSupport.h"
#include "ShellTestSupport.h"
#include "SimSession.h"
#include "command/statistics/DlgDevConfig.h"
#include "command/statistics/DlgOilResistance.h"
#include "command/statistics/OilCalibMessages.h"
#include "command/statistics/OilCalibRecord.h"
#include "controls/ControlsEnv.h"
#include "controls/XListCtrl.h"
#include "foundation/VersionsMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

namespace {

using shelltest::English;
using testsupport::SimSession;

// Each test starts its own simulator session and loads that simulator's fleet into the client's
// model. Message tips go to a hook that stores their texts in m_tips, so a test can compare them
// without anyone answering a box.
class DlgOilResistanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips.push_back(text);
            return 1;
        });
        ASSERT_TRUE(m_session.Start());
        fleettest::LoadFleet(m_session.Sim().Fleet());
        for (const auto& v : m_session.Sim().Fleet().vehicles) m_ids.push_back(VehicleId(v.idno));
        // m_idnos[n] and m_ids[n] name the same vehicle for n from 0 to 2, which the tests rely on
        // when they seed by IDNO and select by id.
        m_idnos = {m_session.Sim().Fleet().vehicles[0].idno, m_session.Sim().Fleet().vehicles[1].idno,
                   m_session.Sim().Fleet().vehicles[2].idno};
    }
    void TearDown() override {
        // The hook captures the fixture, so it must go before the fixture does; a later tip would
        // otherwise write to a destroyed m_tips.
        controls::SetMsgTipHook(nullptr);
        fleettest::ClearModel();
    }
    static int VehicleId(const std::string& idno) {
        const auto v = g_VehicleBaseMgr.FindVehicleByIdno(idno);
        return v ? v->GetId() : -1;
    }
    // Puts one record into the simulator's store: four leading bytes that hold 1, lowest byte
    // first, then the record itself. The 20 and 3 are what the time and change edits must show
    // later. Call it before Open, which waits for the download.
    void Seed(const std::string& idno, const std::string& resistances, const std::string& volumes) {
        std::vector<uint8_t> body(4, 0);
        body[0] = 1;
        const auto record = platsim::COilCalibStore::MakeRecord(idno, 20, 3, resistances, volumes);
        body.insert(body.end(), record.begin(), record.end());
        m_session.Sim().OilCalibStore().Set(body);
    }
    // Opens the page and waits for its download.
    void Open(CDlgOilResistance& page) {
        page.resize(640, 460);
        page.Create(&m_host);
        // Text 60003 in the status line marks the finished download. A failed assertion leaves
        // only this helper, and the calling test runs on.
        ASSERT_TRUE(SimSession::WaitFor([&] { return page.StatusText() == English(60003); }));
    }
    std::vector<OilCalibRecord> Stored() {
        std::vector<OilCalibRecord> out;
        for (const auto& bytes : m_session.Sim().OilCalibStore().Records())
            out.push_back(*OilCalibRecord::Parse(bytes));
        return out;
    }

    SimSession m_session;
    QWidget m_host;
    std::vector<QString> m_tips;
    std::vector<int> m_ids;
    std::vector<std::string> m_idnos;
};

TEST_F(DlgOilResistanceTest, ShowsTheFirstDownloadedRecordOrTheDefaults) {
    Seed(m_idnos[0], "100,150,200", "10,25,45");
    m_session.Sim().OilCalibStore().SetDuplicateFirst(true);
    CDlgOilResistance page;
    Open(page);
    EXPECT_FALSE(page.ButtonsEnabled());

    page.SetVehicle(m_ids[0]);
    EXPECT_TRUE(page.ButtonsEnabled());
    ASSERT_EQ(page.List()->GetItemCount(), 3);
    // Resistances and volumes pair up by position, so the second entries, 150 and 25, share row 1.
    EXPECT_EQ(page.List()->GetItemText(1, 0), "150");
    EXPECT_EQ(page.List()->GetItemText(1, 1), "25");
    EXPECT_EQ(page.TimeEdit()->text(), "20");
    EXPECT_EQ(page.ChangeEdit()->text(), "3");

    // This vehicle has no record: the table empties and the edits go to 30 and 2, with nothing
    // left over from the vehicle shown before.
    page.SetVehicle(m_ids[1]);
    EXPECT_EQ(page.List()->GetItemCount(), 0);
    EXPECT_EQ(page.TimeEdit()->text(), "30");
    EXPECT_EQ(page.ChangeEdit()->text(), "2");

    // An id of -1 means that no vehicle is selected, so there is nothing the buttons could write.
    page.SetVehicle(-1);
    EXPECT_FALSE(page.ButtonsEnabled());
}

TEST_F(DlgOilResistanceTest, StatisticsTimeDecidesWhetherTheTableIsKept) {
    CDlgOilResistance page;
    Open(page);
    page.SetVehicle(m_ids[1]);
    // Both ends of the range from 10 to 60 are allowed, and the cases sit on each end and one step
    // outside it.
    const struct {
        const char* time;
        bool kept;
    } cases[] = {{"9", false}, {"61", false}, {"10", true}, {"60", true}};
    for (const auto& c : cases) {
        // Emptied for each case, so that the count below is this case's own: one tip for a
        // refusal, none when the table is kept.
        m_tips.clear();
        page.TimeEdit()->setText(c.time);
        EXPECT_EQ(page.CanLeaveTreeVehicle(m_ids[1]), c.kept) << c.time;
        EXPECT_EQ(m_tips.size(), c.kept ? 0u : 1u) << c.time;
        if (!c.kept) {
            EXPECT_EQ(m_tips.front(), English(27089));
        }
    }
}

TEST_F(DlgOilResistanceTest, OkWritesEveryKeptRecordAndCopyStoresForPickedVehicles) {
    CDlgOilResistance page;
    Open(page);
    page.SetVehicle(m_ids[1]);
    // The points go in out of order, each volume a tenth of its resistance. The stored record must
    // be sorted by resistance with the volumes moved along: 100,200,150 becomes 100,150,200 and
    // 10,15,20.
    for (const char* point : {"100", "200", "150"}) page.AddPoint(point, QString::number(atoi(point) / 10));
    page.TimeEdit()->setText("40");
    // The settings pane's pick keeps the shown table before it moves on.
    SendMessage(platform::ui::HwndOf(&page), WM_OILCAL_VEHICLE, 0, m_ids[0]);
    EXPECT_EQ(page.CurrentVehicle(), m_ids[0]);
    page.AddPoint("5", "1");
    // The picker supplies the target vehicle directly, so OnCopy needs no selection window.
    page.SetVehiclePicker([this] { return std::vector<int>{m_ids[2]}; });
    page.OnCopy();
    // The buttons are already off when OnCopy returns, while the write is still under way.
    EXPECT_FALSE(page.ButtonsEnabled());
    ASSERT_TRUE(SimSession::WaitFor([&] { return !page.IsWriting(); }));
    // The whole write reports once, not once for each of its records.
    EXPECT_EQ(m_tips, std::vector<QString>{English(39012)});

    const std::vector<OilCalibRecord> stored = Stored();
    // One copy writes three records: the table kept for the vehicle left earlier, the one now
    // shown, and the picked vehicle's copy.
    ASSERT_EQ(stored.size(), 3u);
    for (const OilCalibRecord& r : stored) {
        if (r.idno == m_idnos[1]) {
            EXPECT_EQ(r.resistances, "100,150,200");
            EXPECT_EQ(r.volumes, "10,15,20");
            EXPECT_EQ(r.statisticsSeconds, 40);
        } else {
            EXPECT_EQ(r.resistances, "5") << r.idno;  // the first vehicle and its copy
            // The test never sets the change value, so the default of 2 is what gets stored.
            EXPECT_EQ(r.volumeChange, 2);
        }
    }
}

TEST_F(DlgOilResistanceTest, WriteResultsInThePopup) {
    // The second pass sets bit 18 of the client bits. The bits are declared before the popup and
    // so outlive it, as locals are destroyed in reverse order.
    for (const bool skinVariant : {false, true}) {
        ScopedClientBits bits(ClientVersionBits{skinVariant ? 1u << 18 : 0u, 0u});
        CDlgDevConfig popup;
        popup.show();
        CDlgOilResistance* page = popup.Page();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(popup.windowTitle(), English(27086));
        ASSERT_TRUE(SimSession::WaitFor([&] { return page->StatusText() == English(60003); }));
        page->SetVehicle(m_ids[0]);
        m_tips.clear();
        // The result message is sent by hand, which exercises the failure path without making the
        // simulator refuse a write.
        SendMessage(platform::ui::HwndOf(page), WM_OILCAL_SET_RESULT, 2, 0);
        EXPECT_EQ(m_tips, std::vector<QString>{English(69515)});
        EXPECT_TRUE(page->ButtonsEnabled());  // OK may be pressed again
        EXPECT_TRUE(popup.isVisible());

        page->TimeEdit()->setText("30");
        page->OnOK();
        EXPECT_FALSE(page->ButtonsEnabled());
        ASSERT_TRUE(SimSession::WaitFor([&] { return !page->IsWriting(); }));
        // The failure's tip is still in the list, so only the last entry belongs to this write.
        EXPECT_EQ(m_tips.back(), English(39012));
        // The popup closes unless the skin variant keeps the page.
        fleettest::WaitFor([&] { return !popup.isVisible(); }, 300);
        // The wait above ignores its result on purpose: in the skin variant it is expected to run
        // out with the popup still open.
        EXPECT_EQ(popup.isVisible(), skinVariant) << skinVariant;
        // Success leaves the buttons off even where the page stays open, unlike the failure above,
        // which turned them on again.
        EXPECT_FALSE(page->ButtonsEnabled());
    }
}

// The request threads' callbacks never look the page's window up (through its children, which the UI thread
// changes meanwhile: the add dialog, a picked vehicle's table); the window layer says when that happens.
QStringList g_offThreadWarnings;

// Keeps only messages that mention HwndOf, so unrelated Qt output cannot fail the test.
void RecordWarning(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.contains(QStringLiteral("HwndOf"))) g_offThreadWarnings << text;
}

TEST(DlgOilResistanceThreads, CallbacksTakeNoWindowLookUpOffTheUIThread) {
    shelltest::PrepareEnvironment();
    CDlgOilResistance page;
    g_offThreadWarnings.clear();
    const QtMessageHandler saved = qInstallMessageHandler(&RecordWarning);
    std::thread library([&page] {
        // The page travels as the callbacks' user pointer, and the data pointer is null for each
        // kind.
        for (int kind : {0, 2, 3}) CDlgOilResistance::OnQueryData(kind, nullptr, &page);
        CDlgOilResistance::OnSetResult(2, nullptr, &page);
    });
    // Joining first keeps the handler installed for as long as the callbacks run, and lets the
    // unlocked list be read afterwards without a race.
    library.join();
    qInstallMessageHandler(saved);
    EXPECT_TRUE(g_offThreadWarnings.isEmpty()) << g_offThreadWarnings.join(u'\n').toStdString();
}

}  // namespace
