// Device fences without widgets: the list's rows (which vehicle a fence belongs to, which cells show), the
// parameter form's checks and write-back, the device entries of the set request, the fence search's stays and
// area points, and platsim's fence store; then the list and the parameter dialog against platsim.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

#include <atomic>
#include <chrono>
#include <thread>

#include "FleetTestSupport.h"
#include "LinkaraSession.h"
#include "ModelTestSupport.h"
#include "PlatSim.h"
#include "ShellTestSupport.h"
#include "controls/CommCtrl.h"
#include "controls/ControlsEnv.h"
#include "controls/DlgMsgTip.h"
#include "controls/XListCtrl.h"
#include "linkara/linkara.h"
#include "map/fence/DlgDevFence.h"
#include "map/fence/DlgDevFenceInfo.h"
#include "map/fence/FenceForm.h"
#include "map/fence/FenceListRows.h"
#include "map/fence/FenceSearchRows.h"
#include "model/ModelText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "model/VMgrMyMapInfomation.h"
#include "netcommon/Wire.h"
#include "platform/CodePage.h"

using namespace fence;
using fleettest::FleetTest;
using shelltest::English;
namespace mo = model::mapobj;

namespace {

// Builds a fence record by hand with the fields the tests read. The alarm kinds default to 0,
// while both speeds, the delay of 120 and the whole day in seconds (0 to 86399) are filled in
// regardless, so a blank cell in a row comes from the row rules and not from a missing value.
FenceRecord MakeFence(int32_t id, const char* devIdno, int32_t area = 0, int32_t speed = 0, int32_t park = 0) {
    FenceRecord r;
    r.SetI32(field::kId, id);
    r.SetText(field::kDevIdno, field::kDevIdnoSize, devIdno);
    r.SetI32(field::kAreaAlarm, area);
    r.SetI32(field::kSpeedAlarm, speed);
    r.SetI32(field::kMaxSpeed, 90);
    r.SetI32(field::kMinSpeed, 20);
    r.SetI32(field::kParkAlarm, park);
    r.SetI32(field::kParkDelay, 120);
    r.SetI32(field::kArmBegin, 0);
    r.SetI32(field::kArmEnd, 86399);
    return r;
}

// Loads the small fleet before each test, so that device IDNOs such as D20001 and vehicle IDNOs
// such as BUS-101 and DVS-7 can be resolved.
class FenceTest : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        fleettest::LoadFleet(fleettest::SmallFleet(), 2);
    }
};

}  // namespace

// Of three fences, the first names a device and the third a vehicle (looked up after no device has that
// IDNO); the second's vehicle is unknown: rows "1" and "3", each keyed by its record.
TEST_F(FenceTest, RowsListKnownVehiclesByDeviceThenVehicleIdno) {
    // The three numbers after the IDNO are the area, speed and parking alarm kinds: record 0 has
    // 1, 0, 1 and record 2 has 2, 1, 0.
    const std::vector<FenceRecord> records = {MakeFence(11, "D20002", 1, 0, 1), MakeFence(12, "NOBODY"),
                                              MakeFence(13, "DVS-7", 2, 1, 0)};
    const std::vector<FenceRow> rows = BuildFenceRows(records);
    ASSERT_EQ(rows.size(), 2u);
    // nRecord is the index into the input, not the row's own position. The skipped record leaves a
    // gap, so the second row has index 2 and is numbered 2 + 1 = "3".
    EXPECT_EQ(rows[0].nRecord, 0);
    EXPECT_EQ(rows[1].nRecord, 2);
    EXPECT_EQ(rows[0].cells[0], "1");
    EXPECT_EQ(rows[1].cells[0], "3");
    EXPECT_EQ(rows[0].cells[1], "BUS-101");
    EXPECT_EQ(rows[1].cells[1], "DVS-7");
    // Speed kind 0: no speeds; parking set with no area alarm: the delay shows.
    EXPECT_EQ(rows[0].cells.mid(3, 7),
              QStringList({English(70203), English(70167), "", "", English(70203), "120", "00:00:00 - 23:59:59"}));
    // Speed set, parking not: speeds, no delay.
    EXPECT_EQ(rows[1].cells.mid(3, 6), QStringList({English(70204), English(70203), "90", "20", English(70167), ""}));
    // Kinds 0, 1 and 2 each have a text in the rows above; a kind beyond them gives an empty text.
    EXPECT_EQ(AlarmKindText(3), "");
}

// ApplyForm either takes the whole form or refuses it. Each case puts one value on or just past a
// limit and expects the record to be written or left alone accordingly.
TEST_F(FenceTest, FormChecksEveryLimitBeforeWritingTheRecord) {
    struct Case {
        const char* max;
        const char* min;
        const char* delay;
        int begin;
        int end;
        bool accepted;
    };
    // The minimum speed may equal the maximum but not pass it: 0/0 is accepted, 0/1 and 100/101
    // are refused, so a maximum of 0 does not lift the check. The delay runs from 60 to 9999, both
    // included. The arming time may begin and end on the same second (3600, 3600) but not end
    // before it begins (3601, 3600).
    const Case cases[] = {
        {"0", "0", "60", 0, 86399, true},        {"100", "101", "60", 0, 86399, false},
        {"0", "1", "60", 0, 86399, false},       {"100", "10", "59", 0, 86399, false},
        {"100", "10", "10000", 0, 86399, false}, {"100", "10", "9999", 0, 86399, true},
        {"100", "10", "60", 3600, 3600, true},   {"100", "10", "60", 3601, 3600, false},
    };
    for (const Case& c : cases) {
        FenceForm form = FormFromRecord(FenceRecord{});
        // A form made from an empty record has no area chosen, which is a reason for refusal by
        // itself; setting this leaves only the limits of the case to decide.
        form.bAreaChosen = true;
        form.strMaxSpeed = c.max;
        form.strMinSpeed = c.min;
        form.strParkDelay = c.delay;
        form.nArmBegin = c.begin;
        form.nArmEnd = c.end;
        FenceRecord record = MakeFence(5, "D20001");
        // Compared after a refusal: a form that fails on its last value must not have written its
        // earlier ones into the record.
        const FenceRecord before = record;
        EXPECT_EQ(ApplyForm(form, record), c.accepted) << c.max << "/" << c.min << " " << c.delay << " " << c.begin;
        if (!c.accepted) {
            EXPECT_EQ(record, before);
        }
    }
    FenceForm noArea = FormFromRecord(FenceRecord{});
    FenceRecord record;
    EXPECT_FALSE(ApplyForm(noArea, record));
}

// A new fence is armed all day with a delay of 60; a stored 30 shows as 60; the pre-warning speed and the
// three prompts go back into the record (GBK, cut to 127 bytes at a character boundary), the bytes the
// client does not use stay as they came.
TEST_F(FenceTest, FormShowsDefaultsAndWritesPromptsBack) {
    const FenceForm fresh = FormFromRecord(FenceRecord{});
    EXPECT_EQ(fresh.nArmBegin, 0);
    EXPECT_EQ(fresh.nArmEnd, 86399);
    EXPECT_EQ(fresh.strParkDelay, "60");

    FenceRecord stored = MakeFence(7, "D20001");
    // 30 is below the 60 that ApplyForm demands, so the form raises it when it loads; shown as 30,
    // the form would be refused until the user changed the delay.
    stored.SetI32(field::kParkDelay, 30);
    stored.SetI32(field::kArmBegin, 3600);
    stored.SetU8(600, 0xAB);  // a byte the client does not use
    FenceForm form = FormFromRecord(stored);
    EXPECT_EQ(form.strParkDelay, "60");
    EXPECT_EQ(form.nArmBegin, 3600);

    form.bAreaChosen = true;
    form.nAreaId = 201;
    form.strPreWarnSpeed = "85";
    form.strOverSpeedPrompt = QString::fromUtf8("请减速");
    // 200 of these characters take 400 bytes in GBK. At two bytes each, 63 fill 126 of the 127
    // usable bytes, and the last byte stays unused because it would hold only half of the 64th.
    form.strPreWarnPrompt = QString(200, QChar(u'车'));
    form.strLowSpeedPrompt = "Too slow";
    ASSERT_TRUE(ApplyForm(form, stored));
    EXPECT_EQ(stored.PreWarnSpeed(), 85);
    EXPECT_EQ(stored.AreaId(), 201);
    // Text is compared with the converted bytes, which pins the stored encoding, while Prompt
    // below is compared with the text read back from those bytes.
    EXPECT_EQ(stored.Text(field::kOverSpeedPrompt, field::kPromptSize), platform::Utf8ToAnsi("请减速"));
    EXPECT_EQ(stored.Prompt(field::kPreWarnPrompt), QString(63, QChar(u'车')));  // 126 bytes and the NUL
    EXPECT_EQ(stored.U8(field::kPreWarnPrompt + 126), 0);
    EXPECT_EQ(stored.Prompt(field::kLowSpeedPrompt), "Too slow");
    // ApplyForm changes the record it is given in place, so a byte with no form field and the
    // fence's id both survive an edit.
    EXPECT_EQ(stored.U8(600), 0xAB);
    EXPECT_EQ(stored.Id(), 7);
}

TEST_F(FenceTest, DeviceEntriesAreBoundedCopiesOfTheMainDevices) {
    // 40 characters are cut to 32 and fill the entry to its end, leaving no room for a NUL. The
    // entry is therefore read by its size here, not as a C string.
    const FenceDeviceEntry full = MakeDeviceEntry(std::string(40, 'X'));
    EXPECT_EQ(std::string(full.data(), full.size()), std::string(32, 'X'));
    const int bus = g_VehicleBaseMgr.FindVehicleByIdno("BUS-101")->GetId();
    // An id with no vehicle still takes its slot, as a blank entry, so the entries stay in step
    // with the ids passed in.
    const std::vector<FenceDeviceEntry> entries = MainDeviceEntries({bus, 999});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[0].data(), "D20001");
    EXPECT_EQ(entries[1], FenceDeviceEntry{});
}

TEST_F(FenceTest, StaysShowLeaveCellsOnlyWithALeaveDate) {
    FenceStayRecord stay;
    // Offset 4 holds the time of entry and 8 the time of leaving; 12 and 16 hold the entry's
    // longitude and latitude in millionths of a degree, so 113950000 shows as 113.950000. The
    // leave position is never set, hence the zeros in the last cell.
    stay.SetU32(4, modeltest::Packed(2026, 5, 4, 8, 0, 0));
    stay.SetI32(12, 113950000);
    stay.SetI32(16, 22600000);
    stay.SetU32(8, modeltest::Packed(2026, 5, 4, 8, 25, 0));
    EXPECT_EQ(StayCells(stay, "Bus"), QStringList({"Bus", "2026-05-04 08:00:00", "113.950000,22.600000",
                                                   "2026-05-04 08:25:00", "0.000000,0.000000"}));
    // Zero, the year 2000, a month of 0 and a day of 0 each count as no leave date. The position
    // cell must go blank along with the time, or it would show 0.000000,0.000000 as a place.
    for (uint32_t leave :
         {0u, modeltest::Packed(2000, 5, 4), modeltest::Packed(2026, 0, 4), modeltest::Packed(2026, 5, 0)}) {
        stay.SetU32(8, leave);
        const QStringList cells = StayCells(stay, "Bus");
        EXPECT_TRUE(cells[3].isEmpty() && cells[4].isEmpty()) << leave;
    }
}

TEST_F(FenceTest, AreaPointsTakeATwoCornerRectangleAsFourCorners) {
    model::UserMapObject area{};
    model::WriteText(area, mo::kFirstPoints, mo::kPointsSize, "113.9,114.0");
    model::WriteText(area, mo::kSecondPoints, mo::kPointsSize, "22.6,22.5");
    // Points are (longitude, latitude) pairs. The given corners are (113.9, 22.6) and (114.0,
    // 22.5); the corner at index 1 joins the second longitude to the first latitude.
    const auto points = AreaPoints(area);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[1], std::make_pair(114.0, 22.6));
    EXPECT_EQ(points[2], std::make_pair(114.0, 22.5));
    model::WriteText(area, mo::kFirstPoints, mo::kPointsSize, "113.9");
    model::WriteText(area, mo::kSecondPoints, mo::kPointsSize, "22.6");
    EXPECT_TRUE(AreaPoints(area).empty());
    EXPECT_FALSE(MakeAreaTest(area).has_value());  // nothing is inside
}

// platsim keeps one fence per device of a set request, lists them and deletes them by id; the stays follow
// its day plan for known vehicles only.
TEST(FenceStoreTest, SetListDeleteAndStays) {
    platsim::CFenceStore store;
    // A set request is one 604-byte fence, a 4-byte device count and 32 bytes per device: 604 + 4
    // + 64 = 672 here, with the devices at 608 and 640.
    std::vector<uint8_t> body(604 + 4 + 64, 0);
    netcommon::WriteU32(&body[48], 1);
    netcommon::WriteU32(&body[604], 2);
    std::memcpy(&body[608], "D1", 2);
    std::memcpy(&body[640], "D2", 2);
    ASSERT_TRUE(store.Set(body));
    // 650 bytes hold the first device whole but end inside the second (640 to 672). The request is
    // refused as a whole, and the two fences stored before it remain.
    EXPECT_FALSE(store.Set(std::span<const uint8_t>(body).first(650)));
    const auto fences = store.Fences();
    ASSERT_EQ(fences.size(), 2u);
    EXPECT_EQ(netcommon::ReadText(&fences[1][4], 40), "D2");
    const std::vector<uint8_t> reply = store.DownloadReply();
    EXPECT_EQ(reply.size(), 4 + 2 * 604u);
    // A delete request is a 4-byte count followed by the ids; the id is copied from the first four
    // bytes of a stored fence.
    std::vector<uint8_t> del(8, 0);
    netcommon::WriteU32(&del[0], 1);
    std::memcpy(&del[4], fences[0].data(), 4);
    EXPECT_EQ(store.Delete(del), 1);
    EXPECT_EQ(store.Fences().size(), 1u);

    platsim::CFleet fleet = fleettest::SmallFleet();
    std::vector<uint8_t> query(592 + 8, 0);
    netcommon::WriteU32(&query[0], 2);
    // The eight words follow the order of the Win32 SYSTEMTIME: year, month, day of week, day,
    // hour, minute, second, milliseconds. The third is the day of week, left 0, and the 4 after it
    // is the day.
    const uint16_t begin[8] = {2026, 5, 0, 4, 0, 0, 0, 0};
    const uint16_t end[8] = {2026, 5, 0, 4, 23, 59, 59, 0};
    std::memcpy(&query[4], begin, 16);
    std::memcpy(&query[20], end, 16);
    std::memcpy(&query[48], "113.95,114.0", 12);
    std::memcpy(&query[304], "22.6,22.5", 9);
    // The vehicle ids follow the 592 fixed bytes. Vehicle 99 is not in the fleet and adds nothing,
    // so both stays come from vehicle 1: one with a leave date, one still open.
    netcommon::WriteU32(&query[592], 1);
    netcommon::WriteU32(&query[596], 99);
    const auto stays = platsim::CFenceStore::Stays(fleet, query);
    ASSERT_EQ(stays.size(), 2u);
    EXPECT_EQ(netcommon::ReadU32(&stays[0][0]), 1u);
    EXPECT_TRUE(HasLeaveDate(netcommon::ReadU32(&stays[0][8])));
    EXPECT_FALSE(HasLeaveDate(netcommon::ReadU32(&stays[1][8])));
}

// Against platsim: a new fence goes out with the checked vehicles' main devices (604 + 4 + 32n bytes), is
// stored, and the fence list lists it; deleting it sends its id and refreshes the list.
TEST_F(FenceTest, NewFenceIsStoredByPlatsimAndListed) {
    QStringList tips;
    controls::SetMsgTipHook([&tips](int, const QString& text) {
        tips << text;
        return IDOK;
    });
    model::UserMapObject yard{};
    model::WriteI32(yard, mo::kId, 201);
    model::WriteI32(yard, mo::kType, 2);
    model::WriteText(yard, mo::kName, mo::kNameSize, "Depot yard");
    // The area has to be registered before the dialog is created, since the dialog's area list is
    // expected to start on it.
    g_VMgrMyMapInfomation.PutShapeObject(yard);

    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    {
        // The nested blocks set the order of teardown: each window goes before the session, and
        // the session before the server stops.
        CLinkaraSession session(sim);
        ASSERT_TRUE(session.LoggedIn());
        {
            const int bus = g_VehicleBaseMgr.FindVehicleByIdno("BUS-101")->GetId();
            const int dvs = g_VehicleBaseMgr.FindVehicleByIdno("DVS-7")->GetId();
            CDlgDevFenceInfo info(nullptr);
            info.SetVehiclePicker([&](QWidget*) { return std::optional<std::vector<int32_t>>({bus, dvs}); });
            info.Create();
            EXPECT_EQ(info.AreaCombo()->currentData().toInt(), 201);
            info.Edit(CDlgDevFenceInfo::kIdParkDelay)->setText("59");
            // accept is public and virtual in QDialog, so calling it through the base runs the
            // dialog's own version, as pressing OK would. The delay of 59 is one short of the
            // limit and brings only the refusal text.
            static_cast<QDialog&>(info).accept();
            EXPECT_EQ(tips, QStringList({English(10528)}));
            info.Edit(CDlgDevFenceInfo::kIdParkDelay)->setText("300");
            static_cast<QDialog&>(info).accept();
            ASSERT_TRUE(fleettest::WaitFor([&] { return tips.contains(English(39012)); }));
            EXPECT_EQ(info.result(), IDOK);
            const std::vector<uint8_t> sent = sim.UserData().LastBody(6, 62);
            ASSERT_EQ(sent.size(), 604u + 4 + 2 * 32);
            EXPECT_EQ(netcommon::ReadU32(&sent[604]), 2u);
            EXPECT_EQ(netcommon::ReadText(&sent[608], 32), "D20001");
            EXPECT_EQ(netcommon::ReadText(&sent[640], 32), "D30001");
            EXPECT_EQ(netcommon::ReadU32(&sent[68]), 300u);
        }
        ASSERT_EQ(sim.FenceStore().Fences().size(), 2u);
        {
            // An edit sends its own device only, without the picker.
            const auto stored = model::ParseRecord<FenceRecord>(sim.FenceStore().Fences()[1]);
            ASSERT_TRUE(stored);
            bool picked = false;
            CDlgDevFenceInfo info(nullptr);
            info.SetRecord(*stored);
            info.SetVehiclePicker([&](QWidget*) {
                picked = true;
                return std::optional<std::vector<int32_t>>();
            });
            info.Create();
            info.Edit(CDlgDevFenceInfo::kIdMaxSpeed)->setText("70");
            // Text 39012 from the first save is still in the list; without this the wait below
            // would succeed at once, before the server had answered the edit.
            tips.clear();
            static_cast<QDialog&>(info).accept();
            ASSERT_TRUE(fleettest::WaitFor([&] { return tips.contains(English(39012)); }));
            EXPECT_FALSE(picked);
            const std::vector<uint8_t> sent = sim.UserData().LastBody(6, 62);
            ASSERT_EQ(sent.size(), 604u + 4 + 32);
            EXPECT_EQ(netcommon::ReadText(&sent[608], 32), "D30001");
            // Still two fences: an edit replaces the stored one instead of adding another. Its
            // maximum speed, at offset 56, is now 70.
            ASSERT_EQ(sim.FenceStore().Fences().size(), 2u);
            EXPECT_EQ(netcommon::ReadU32(&sim.FenceStore().Fences()[1][56]), 70u);
        }
        {
            CDlgDevFence list(nullptr);
            list.Create();
            ASSERT_TRUE(fleettest::WaitFor([&] { return list.List()->GetItemCount() == 2; }));
            EXPECT_EQ(list.StatusText(), English(60003));
            EXPECT_EQ(list.List()->GetItemText(0, 2), "Depot yard");
            // Every heading fits its column, whatever the language's texts.
            const QHeaderView* header = list.List()->horizontalHeader();
            for (int c = 0; c < header->count(); ++c) {
                const QString heading = header->model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_GE(header->sectionSize(c), list.List()->fontMetrics().horizontalAdvance(heading))
                    << heading.toStdString();
            }
            QMenu menu;
            EXPECT_EQ(list.BuildContextMenu(&menu), 2);
            list.List()->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            EXPECT_EQ(list.BuildContextMenu(&menu), 4);
            // SelectedRecord gives an index into Records, not a row number. The id is read before
            // the delete because the refresh that follows replaces the records.
            const int32_t id = list.Records()[list.SelectedRecord()].Id();
            list.OnDelete();
            ASSERT_TRUE(fleettest::WaitFor([&] { return sim.FenceStore().Fences().size() == 1u; }));
            const std::vector<uint8_t> del = sim.UserData().LastBody(6, 66);
            ASSERT_EQ(del.size(), 8u);
            EXPECT_EQ(netcommon::ReadU32(&del[0]), 1u);
            EXPECT_EQ(static_cast<int32_t>(netcommon::ReadU32(&del[4])), id);
            // A second wait is needed because the server drops the fence before the client has its
            // answer and has refreshed the list.
            ASSERT_TRUE(fleettest::WaitFor([&] { return list.List()->GetItemCount() == 1; }));
            EXPECT_TRUE(list.List()->isEnabled());
        }
    }
    sim.Stop();
    // The area store is global, so the yard is removed to keep it out of later tests.
    g_VMgrMyMapInfomation.Clear();
    controls::SetMsgTipHook({});
}

// A delete that the server refuses on every try, or whose connection closes without an answer (the library's
// time-out ends the same way, tested with the library): text 69515, the fence and its row stay, and the list
// takes input again.
TEST_F(FenceTest, RefusedOrUnansweredDeleteKeepsTheFence) {
    QStringList tips;
    controls::SetMsgTipHook([&tips](int, const QString& text) {
        tips << text;
        return IDOK;
    });
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    // Stored directly, without a request, so the list has one row to delete: 604 + 4 + 32 bytes
    // for a single device.
    std::vector<uint8_t> set(platsim::CFenceStore::kFenceSize + 4 + 32, 0);
    netcommon::WriteU32(&set[604], 1);
    netcommon::WriteText(&set[608], 32, "D20001", 31);
    ASSERT_TRUE(sim.FenceStore().Set(set));
    {
        CLinkaraSession session(sim);
        ASSERT_TRUE(session.LoggedIn());
        CDlgDevFence list(nullptr);
        list.Create();
        ASSERT_TRUE(fleettest::WaitFor([&] { return list.List()->GetItemCount() == 1; }));
        // Both passes use the same window and fence, so the second also shows that a failed delete
        // leaves the list usable. Each failure is set up for two requests; with only one, the
        // library's second try would delete the fence.
        for (const bool refused : {true, false}) {
            SCOPED_TRACE(refused ? "refused" : "unanswered");
            // The library asks twice before it reports a failure.
            if (refused)
                sim.UserData().ForceResult(6, 66, 1, 2);
            else
                sim.UserData().DropRequests(6, 66, 2);
            tips.clear();
            list.List()->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            list.OnDelete();
            // Checked before anything waits: the list is disabled as soon as the delete is sent
            // and stays so until the outcome arrives.
            EXPECT_FALSE(list.List()->isEnabled());
            ASSERT_TRUE(fleettest::WaitFor([&] { return tips.contains(English(69515)); }));
            // Exactly one text is expected, although the library tried twice.
            EXPECT_EQ(tips, QStringList({English(69515)}));
            EXPECT_EQ(list.List()->GetItemCount(), 1);
            EXPECT_TRUE(list.List()->isEnabled());
            EXPECT_EQ(sim.FenceStore().Fences().size(), 1u);
        }
    }
    sim.Stop();
    controls::SetMsgTipHook({});
}
