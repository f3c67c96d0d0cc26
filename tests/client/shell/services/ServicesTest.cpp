// The shell's process-wide helpers: server flags, window positions, the event pool, the drag payloads and
// formats, the variant gates and the status strip's texts and refresh rule.

#include <gtest/gtest.h>

#include <QWidget>

#include <fstream>

#include <cstring>
#include <set>

#include "PlatSim.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "services/EventPool.h"
#include "foundation/PluginHttpEntity.h"
#include "foundation/VersionsMgr.h"
#include "frame/KestovaDlg.h"
#include "frame/StatusStripText.h"
#include "model/DevGroup.h"
#include "model/LineStore.h"
#include "model/QueryRecordStore.h"
#include "model/RecordStore.h"
#include "model/VMgrDevice.h"
#include "platform/CodePage.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/RegisteredNames.h"
#include "services/DragPayloads.h"
#include "services/SvrConfig.h"
#include "services/VersionForKEMB.h"
#include "services/VersionForUndefine.h"
#include "services/WinPosStore.h"

namespace {

// Checks the small helpers that the shell shares across its windows, mostly by feeding them values
// and comparing exact results: flag words, rectangles from an INI file, pooled event records, byte
// layouts of drag payloads and status texts. The variant tests switch hooks on through client
// bits, put records and tasks into the process-wide stores and follow the line groups built from
// them. Those stores outlive a test, so the tests that fill them clear them at the end. The last
// test runs against a local simulated platform.
TEST(SvrConfig, EveryFeatureUntilTheWordArrivesThenTheWord) {
    CSvrConfig config;
    EXPECT_EQ(config.GetFlags(), -1);
    for (int bit = 0; bit < 32; ++bit) EXPECT_EQ(config.TestBit(bit), 1) << bit;
    EXPECT_EQ(config.IsMapObjectsEnabled(), 1);
    {
        ScopedClientBits bits({1u << 17, 0});
        EXPECT_EQ(config.IsMapObjectsEnabled(), 0);  // the build's bit 17 wins over the server
    }
    config.Set(0u);
    EXPECT_EQ(config.IsMapObjectsEnabled(), 0);  // the login dialog then skips the map-table download
    EXPECT_EQ(config.IsDeviceMaintenanceEnabled(), 0);
    EXPECT_EQ(config.IsDownloadServerEnabled(), 0);
    EXPECT_EQ(config.IsFlowStatisticsEnabled(), 0);
    const int32_t word = 0b1010;
    config.Set(&word);
    EXPECT_EQ(config.IsDeviceMaintenanceEnabled(), 1);
    EXPECT_EQ(config.IsFlowStatisticsEnabled(), 1);
    EXPECT_EQ(config.TestBit(32), 0);
    config.Set(static_cast<const int32_t*>(nullptr));
    EXPECT_EQ(config.GetFlags(), 0b1010);
}

TEST(WinPosStore, RectanglesAlignmentAndControlsWithoutKeys) {
    testsupport::TempDir dir;
    const std::string file = (dir / "WinPos.ini").string();
    CWinPosStore store;
    // The path is set before the file exists, so the first checks see the defaults for a missing
    // file and a rectangle of zeros.
    store.SetFileForTesting(QString::fromStdString(file));
    EXPECT_EQ(store.GetTopDirection(), 1);  // missing file: the defaults
    EXPECT_EQ(store.GetTopApartFrame(), 0);
    EXPECT_EQ(store.LoadWindowRect("IDD_DLG_VOIP", "1001").right, 0);

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. The later checks find the new values through the same store, so the earlier
    // defaults were not kept.
    std::ofstream(file) << "[IDD_DLG_VOIP]\n1001=10,20,110,40\n1002=10,20\n1003=5,6,7,8,9\n1004=a,3\n"
                        << "[IDD_DLG_TOP_TAG]\nTOP_DIRECTION=2\nTOP_APART_FRAME=12\n";
    struct Case {
        const char* key;
        RECT rect;
    } cases[] = {{"1001", {10, 20, 110, 40}}, {"1002", {10, 20, 0, 0}}, {"1003", {5, 6, 7, 8}}, {"1004", {0, 3, 0, 0}}};
    for (const Case& c : cases) {
        // The section is asked for in lower case although the file has capitals. Missing numbers
        // read as 0, a fifth number is ignored, and "a" reads as 0 without disturbing the 3 after
        // it.
        const RECT r = store.LoadWindowRect("idd_dlg_voip", c.key);
        EXPECT_EQ(r.left, c.rect.left) << c.key;
        EXPECT_EQ(r.top, c.rect.top) << c.key;
        EXPECT_EQ(r.right, c.rect.right) << c.key;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.key;
    }
    EXPECT_EQ(store.GetTopDirection(), 2);
    EXPECT_EQ(store.GetTopApartFrame(), 12);

    QWidget pane;
    auto make = [&pane](int id) {
        // The controls belong to the pane, which deletes them when it goes out of scope.
        auto* control = new QWidget(&pane);
        platform::ui::SetDlgCtrlID(control, id);
        control->setGeometry(1, 2, 3, 4);
        return control;
    };
    QWidget* placed = make(1001);
    QWidget* excluded = make(1003);
    QWidget* keyless = make(1009);
    // 1003 has a key in the file and is skipped only because it is in the exclusion list; 1009 is
    // not excluded but has no key.
    store.PlaceControls(&pane, "IDD_DLG_VOIP", {1003});
    // The file stores edges, not sizes: 10,20,110,40 becomes a width of 110 - 10 = 100 and a
    // height of 40 - 20 = 20.
    EXPECT_EQ(placed->geometry(), QRect(10, 20, 100, 20));
    EXPECT_EQ(excluded->geometry(), QRect(1, 2, 3, 4));
    EXPECT_EQ(keyless->geometry(), QRect(1, 2, 3, 4));  // no key: it keeps its geometry
}

TEST(EventPool, RecordsComeBackAsTheyWereLeft) {
    CEventPool pool(1, 1024);
    _tagEventInfo* first = pool.Get();
    first->nType = kEventVehicle;
    first->text = QStringLiteral("left over");
    first->nFlag = 1;
    pool.Put(first);
    // The pool hands out the record just returned without resetting it, so whoever takes one must
    // set every field it relies on; text and type are still those of the last user.
    _tagEventInfo* again = pool.Get();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->text, QStringLiteral("left over"));
    EXPECT_EQ(again->nType, kEventVehicle);
    pool.Put(again);

    _tagEventInfo* made = MakeSystemEvent(kEventConnected, QStringLiteral("connected"), 0);
    EXPECT_EQ(made->nType, kEventConnected);
    EXPECT_GT(made->time.wYear, 2000);
    // A system event is returned to the process-wide pool, not to the local one used above.
    g_EventPool.Put(made);
}

TEST(DragFormats, PayloadsAndRegisteredNumbers) {
    EXPECT_EQ(shell::MakeDevChnDrag({42, 0}), (std::array<uint8_t, 8>{0x2A, 0, 0, 0, 0, 0, 0, 0}));
    // The payload is the vehicle id and then the channel, four bytes each with the lowest first:
    // 0x01020304 becomes 4, 3, 2, 1.
    EXPECT_EQ(shell::MakeDevChnDrag({0x01020304, 3}), (std::array<uint8_t, 8>{4, 3, 2, 1, 3, 0, 0, 0}));
    const auto channel = shell::ParseDevChnDrag(shell::MakeDevChnDrag({70000, 7}));
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->nVehicleId, 70000);
    EXPECT_EQ(channel->nChannel, 7);

    // A root node has no id of its own, so the 99 is dropped and written as 0. A group keeps its
    // id, negative ones included.
    const auto root = shell::MakeDevNodeDrag({shell::kDragNodeRoot, 99});
    EXPECT_EQ(root, (std::array<uint8_t, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(shell::ParseDevNodeDrag(shell::MakeDevNodeDrag({shell::kDragNodeGroup, -5}))->nId, -5);

    const auto video = shell::MakeVideoDrag({0x0000000300000001ull, 5, 2});
    EXPECT_EQ(video[0], 1);
    EXPECT_EQ(video[4], 3);
    EXPECT_EQ(video[8], 5);
    EXPECT_EQ(video[16], 2);
    // Four bytes are set, at 0, 4, 8 and 16, so 16 zeros make a payload of 20 bytes. The 64-bit
    // grid id fills the first eight, with its upper half starting at byte 4.
    EXPECT_EQ(std::count(video.begin(), video.end(), 0), 16);
    EXPECT_EQ(shell::ParseVideoDrag(video)->nPaneMode, 2);
    EXPECT_EQ(shell::ParseVideoDrag(video)->nCell, 5);
    EXPECT_EQ(shell::ParseVideoDrag(video)->nGridId, 0x0000000300000001ull);

    const QString forty(40, u'g');
    const auto group = shell::MakeChnGroupDrag(forty);
    // The name field ends with a zero byte at index 31, so at most 31 bytes of text fit and a name
    // of 40 letters loses nine.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(group.data())), std::string(31, 'g'));
    EXPECT_EQ(group[31], 0);
    EXPECT_EQ(*shell::ParseChnGroupDrag(group), forty.left(31));
    // A multi-byte name is cut at a character boundary.
    const QString chinese = QString::fromUtf8("巡逻组巡逻组巡逻组巡逻组巡逻组巡逻组");
    const auto cut = shell::MakeChnGroupDrag(chinese);
    // A cut inside a character would leave a broken last character after parsing, and the result
    // would then no longer be a prefix of the name.
    EXPECT_TRUE(chinese.startsWith(*shell::ParseChnGroupDrag(cut)));

    // Short payloads read as nothing.
    const uint8_t shortData[7] = {};
    // Seven bytes are one short of the eight needed, and the next check cuts the 20-byte video
    // payload to 19.
    EXPECT_FALSE(shell::ParseDevChnDrag(shortData));
    EXPECT_FALSE(shell::ParseVideoDrag(std::span<const uint8_t>(video).first(19)));

    const UINT formats[] = {shell::GetDevChnDragFormat(), shell::GetDevNodeDragFormat(), shell::GetVideoDragFormat(),
                            shell::GetChnGroupDragFormat()};
    EXPECT_EQ(shell::GetDevChnDragFormat(), formats[0]);
    // Registered clipboard formats start at 0xC000. The set below proves that the four names got
    // four separate numbers.
    for (UINT f : formats) EXPECT_GE(f, 0xC000u);
    EXPECT_EQ(std::set<UINT>(std::begin(formats), std::end(formats)).size(), 4u);
    EXPECT_EQ(platform::ui::ClipboardFormatMime(formats[0]), QStringLiteral("application/x-tarnvik-V_DEV_CHN_DRAG"));
}

TEST(Variants, HooksDoNothingWithTheirBitClear) {
    ScopedClientBits none({0, 0});
    int step = -1;
    QWidget cell;
    EXPECT_EQ(g_VersionForUndefine.IsEnabled(), 0);
    EXPECT_EQ(g_VersionForUndefine.ShowPictureCell(&cell, true), 0);
    EXPECT_EQ(g_VersionForUndefine.PlacePictureCell(&cell, QRect(1, 2, 3, 4)), 0);
    EXPECT_EQ(g_VersionForUndefine.GetReplayStep(&step, 4), 0);
    EXPECT_EQ(g_VersionForUndefine.IsPictureModeMenuHandled(), 0);
    // A hook that answers 0 must leave its output alone, because the caller then goes on with its
    // own value; the -1 is still there.
    EXPECT_EQ(step, -1);

    GroupMap groups;
    model::VariantRecord record{};
    EXPECT_EQ(g_VersionForKEMB.IsEnabled(), 0);
    EXPECT_EQ(g_VersionForKEMB.StoreServerRecord(record), 0);
    EXPECT_EQ(g_VersionForKEMB.RefreshVehicleMaps(), 0);
    EXPECT_EQ(g_VersionForKEMB.CopyGroups(groups), 0);
    EXPECT_EQ(g_VersionForKEMB.ActivateGroups({}), 0);
    EXPECT_EQ(g_VersionForKEMB.FreeGroups(groups), 0);
    EXPECT_EQ(g_VersionForKEMB.LoadLineInfo(), 0);
    EXPECT_EQ(g_VersionForKEMB.LoadLinesFromTasks(), 0);
    EXPECT_EQ(g_VersionForKEMB.UpdateLineFromTask(1), 0);
    // LoadLineInfo also answers 0 after a successful load, so the empty store is the real evidence
    // that nothing ran.
    EXPECT_TRUE(g_LineStore.GetFirstPoints().isEmpty());
    EXPECT_TRUE(g_LineStore.GetLineNames().isEmpty());

    ScopedClientBits both({(1u << 15) | (1u << 16), 0});
    EXPECT_EQ(g_VersionForUndefine.GetReplayStep(&step, 4), 1);
    // With the bit set the hook answers 1 and writes the step: 500 for the argument 4.
    EXPECT_EQ(step, 500);
    EXPECT_EQ(g_VersionForUndefine.IsPictureModeMenuHandled(), 1);
}

TEST(VersionForKEMB, LineGroupsFollowCompleteTasks) {
    ScopedClientBits kemb({1u << 15, 0});
    model::VariantRecord line{};
    line.SetI32(model::VariantRecord::kId, 4711);
    line.SetText(model::VariantRecord::kName, 40, "line-4711");
    EXPECT_EQ(g_VersionForKEMB.StoreServerRecord(line), 1);
    // A task naming the line whose devices are unknown leaves the group unplaced.
    model::QueryRecord task{};
    // The copied text has no terminator. The zeroed task provides it, and the nine bytes are the
    // exact length of each string.
    std::memcpy(task.data() + model::query::kName, "line-4711", 9);
    std::memcpy(task.data() + model::query::kFirstIdno, "no-such-1", 9);
    std::memcpy(task.data() + model::query::kSecondIdno, "no-such-2", 9);
    // The groups are built from the stored line records before the tasks are applied to them, so
    // the group must exist by the time ActivateGroups looks for its name.
    ASSERT_EQ(g_VersionForKEMB.RebuildGroups(), 1);
    EXPECT_EQ(g_VersionForKEMB.ActivateGroups({&task}), 1);
    ASSERT_TRUE(g_VersionForKEMB.FindGroup(4711));
    // -2 marks a line group without a complete task. A task whose two devices are both known moves
    // its group to -1, as the next group test shows.
    EXPECT_EQ(g_VersionForKEMB.FindGroup(4711)->GetParentId(), -2);
    EXPECT_EQ(g_VersionForKEMB.IsTaskComplete(task), 0);
    GroupMap copy;
    EXPECT_EQ(g_VersionForKEMB.CopyGroups(copy), 1);
    EXPECT_EQ(copy.at(4711), g_VersionForKEMB.FindGroup(4711));
    // The record store is shared by the whole process; a line left here would turn up as a group
    // in later tests.
    g_RecordStore.Remove(4711);
}

TEST(StatusStrip, RunningTimeRatesAndCounts) {
    // 360,000,000 ms is exactly 100 hours: hours go on past 24 and may take three digits.
    EXPECT_EQ(shell::FormatRunningTime("Running time", 100u * 3600u * 1000u), "Running time: 100:00:00");
    // 3723 s is 1 h, 2 min and 3 s; the remaining 999 ms are dropped, not rounded up.
    EXPECT_EQ(shell::FormatRunningTime("T", 3723u * 1000u + 999u), "T: 01:02:03");

    shell::StatusCounts none;
    // With a total of 0 both rates are defined as 0, so there is no division by zero on an empty
    // strip.
    EXPECT_EQ(shell::OnlineRate(none, false), 0.0f);
    EXPECT_EQ(shell::LostRate(none), 0.0f);
    shell::StatusLabels labels{"Alarms", "Online", "Lost", "Devices", "Total", "Online rate", "Lost rate"};
    EXPECT_EQ(shell::FormatCounts(labels, none, 0, false),
              "    Online:0 / Lost:0 / Devices:0 / Total:0    Online rate:0.00% / Lost rate:0.00%");
    // The order is total, online, lost, alarms: 6 of 8 gives 75.00% and 2 of 8 gives 25.00%. The
    // device number 9 comes from the separate argument.
    const shell::StatusCounts some{8, 6, 2, 1};
    EXPECT_EQ(shell::FormatAlarmCount(labels, some), "    Alarms:1");
    EXPECT_EQ(shell::FormatCounts(labels, some, 9, true),
              "    Online:6 / Lost:2 / Devices:9 / Total:8    Online rate:75.00% / Lost rate:25.00%");
    // A label with '%' is text, not a format.
    labels.online = "On%1line";
    EXPECT_TRUE(shell::FormatCounts(labels, some, 9, false).startsWith("    On%1line:6"));
}

TEST(StatusStrip, CountsFirstAfterFiveSecondsThenEveryFifteen) {
    // The start lies 4096 ms before the 32-bit wrap, so start + 5000 is 904. A comparison of
    // absolute times would fail there; the elapsed time as an unsigned difference still works.
    const DWORD start = 0xFFFFF000u;  // across the counter's wrap
    shell::CStatusStripCounter counter(start);
    EXPECT_FALSE(counter.IsDue(start + 4999));
    EXPECT_EQ(counter.Counts().nTotal, 0);
    EXPECT_FALSE(counter.HasCounted());
    EXPECT_TRUE(counter.IsDue(start + 5000));
    counter.Take(start + 5000, shell::StatusCounts{1, 0, 0, 0});
    EXPECT_TRUE(counter.HasCounted());
    // The count was taken at 5000, so the next is due at 5000 + 15000 = 20000 and not a
    // millisecond earlier.
    EXPECT_FALSE(counter.IsDue(start + 19999));
    EXPECT_TRUE(counter.IsDue(start + 20000));
    // Counts taken after they were due: the next are due 15 s after them.
    counter.Take(start + 21000, shell::StatusCounts{2, 0, 0, 0});
    EXPECT_FALSE(counter.IsDue(start + 35999));
    // 21000 + 15000 is 36000. A fixed timetable from the earlier due time would already have asked
    // at 35000.
    EXPECT_TRUE(counter.IsDue(start + 36000));
    EXPECT_EQ(counter.Counts().nTotal, 2);
}

}  // namespace

namespace {

model::QueryRecord Task(int32_t id, const char* line, const char* first, const char* second) {
    model::QueryRecord task{};
    // Only the low byte of the id is written, the rest staying zero, so an id must be below 256.
    // The digit at the end of the line text narrows that to 0 to 9.
    task[0] = static_cast<uint8_t>(id);
    std::memcpy(task.data() + model::query::kName, line, std::strlen(line));
    std::memcpy(task.data() + model::query::kFirstIdno, first, std::strlen(first));
    std::memcpy(task.data() + model::query::kSecondIdno, second, std::strlen(second));
    // The task's line record: "<line>-<id>".
    std::memcpy(task.data() + 640 + model::kLineFirstText, line, std::strlen(line));
    task[640 + model::kLineSecondText] = static_cast<uint8_t>('0' + id);
    return task;
}

// Makes a line as the server would send it. The id becomes the key of its group, and the name is
// what tasks refer to.
model::VariantRecord Line(int32_t id, const char* name) {
    model::VariantRecord line{};
    line.SetI32(model::VariantRecord::kId, id);
    line.SetText(model::VariantRecord::kName, 40, name);
    return line;
}

}  // namespace

TEST(VersionForKEMB, GroupsOfCompleteTasksAreMarkedOnceAndFollowTheRecords) {
    ScopedClientBits kemb({1u << 15, 0});
    DeviceIdMap devices;
    for (int32_t id : {1, 2}) {
        shelltest::DeviceSpec spec;
        spec.id = id;
        spec.idno = "K" + std::to_string(id);
        // The devices get the idnos K1 and K2. K9, named by the third task, is left out on purpose
        // so that its task stays incomplete.
        devices[id] = shelltest::MakeDevice(spec);
    }
    g_VMgrDevice.Merge(devices);
    g_VersionForKEMB.StoreServerRecord(Line(11, "line-a"));
    g_VersionForKEMB.StoreServerRecord(Line(12, "line-b"));
    // Two tasks on line a, one on line b whose second device is unknown.
    g_QueryRecordStore.Fill(
        {Task(1, "line-a", "K1", "K2"), Task(2, "line-a", "K2", "K1"), Task(3, "line-b", "K1", "K9")});
    ASSERT_EQ(g_VersionForKEMB.RefreshVehicleMaps(), 1);
    // Two complete tasks name line a, in opposite device order, and its group still ends at -1.
    // Line b keeps -2 because K9 is unknown.
    EXPECT_EQ(g_VersionForKEMB.FindGroup(11)->GetParentId(), -1);
    EXPECT_EQ(g_VersionForKEMB.FindGroup(12)->GetParentId(), -2);

    // Copies share the groups; freeing a copy leaves the line groups whole.
    GroupMap copy;
    ASSERT_EQ(g_VersionForKEMB.CopyGroups(copy), 1);
    // A weak pointer watches the group without adding to its count, so the 2 below is the
    // manager's reference and the copy's.
    const std::weak_ptr<CDevGroup> shared = copy.at(11);
    EXPECT_EQ(shared.use_count(), 2);
    EXPECT_EQ(g_VersionForKEMB.FreeGroups(copy), 1);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(shared.use_count(), 1);

    // A removed line record is gone after the next refresh; the old group goes with its last holder.
    g_RecordStore.Remove(11);
    // Removing the record alone does not touch the groups; the refresh rebuilds them from the
    // store. As the copy was emptied before, the manager was the last holder and the old group is
    // destroyed.
    ASSERT_EQ(g_VersionForKEMB.RefreshVehicleMaps(), 1);
    EXPECT_EQ(g_VersionForKEMB.FindGroup(11), nullptr);
    EXPECT_TRUE(shared.expired());

    // Lines from the tasks, and one task's line again by id.
    EXPECT_EQ(g_VersionForKEMB.LoadLinesFromTasks(), 1);
    // Each of the three tasks gives a line of its own, since the name includes the task's id, even
    // though two of them run on line a.
    EXPECT_EQ(g_LineStore.GetLineNames().size(), 3);
    // An unknown task id is no error: the hook answers 1 because it is enabled, and the store
    // keeps its three lines.
    EXPECT_EQ(g_VersionForKEMB.UpdateLineFromTask(99), 1);
    EXPECT_EQ(g_LineStore.GetLineNames().size(), 3);

    g_LineStore.Clear();
    g_QueryRecordStore.Clear();
    g_RecordStore.Remove(12);
    // The devices, tasks and lines live in process-wide stores and would otherwise still be found
    // by the tests that follow.
    g_VMgrDevice.Clear();
}

TEST(VersionForKEMB, LineServiceNamesReachTheLineStore) {
    ScopedClientBits kemb({1u << 15, 0});
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    ASSERT_EQ(g_PluginHttpEntity.LoadFromProgramFolder(), 0) << "webquill beside the test program";
    const std::string base = "http://127.0.0.1:" + std::to_string(sim.Http().Port()) + "/";
    // The plug-in must be loaded and given the simulator's address before any line request. The
    // port is read from the running simulator, so it has to be started first.
    ASSERT_EQ(g_PluginHttpEntity.GetInitializeEntry()(base.c_str()), 0);
    // The return value is 0 with the hook switched off as well, so the three lists below are what
    // proves that the names arrived, each in its own list and in the service's order.
    EXPECT_EQ(g_VersionForKEMB.LoadLineInfo(), 0);
    EXPECT_EQ(g_LineStore.GetFirstPoints(), (QStringList{"North Station", "Harbour Gate"}));
    EXPECT_EQ(g_LineStore.GetSecondPoints(), (QStringList{"Airport", "University"}));
    EXPECT_EQ(g_LineStore.GetVehicleTypes(), (QStringList{"City bus", "Articulated bus", "Minibus"}));
    g_LineStore.Clear();
}
