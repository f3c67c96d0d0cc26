// The menu manager's entry groups: conditions, order, separators and marks, the top bar's drop-downs and the
// map window's vehicle menu.

#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>

#include <functional>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "model/SvrVersion.h"
#include "services/MenuHost.h"
#include "services/MenuManager.h"

using namespace shelltest;

namespace {

// Fills menus through the menu manager and compares them as text: command numbers in order, '|'
// for a separator, '*' for a mark and brackets round a submenu. The tests make a device or vehicle
// from a spec, change conditions such as client bits, privileges, server version or local
// recordings, and build the menu again, because the conditions are read while it is filled. The
// managers are process-wide, so changes are scoped or put back by hand. The constant sets feature
// bits 0 to 6.
constexpr uint32_t kAllFeatures = 0x7F;

// The text of a menu that the builders filled from position 0; the running position must count every entry.
std::string Build(const std::function<void(QMenu*, int&)>& fill) {
    QMenu menu;
    // The builders take the position by reference and move it on, so groups can follow each other
    // in one menu. A builder that adds a separator without counting it fails the comparison below.
    int pos = 0;
    fill(&menu, pos);
    EXPECT_EQ(pos, static_cast<int>(menu.actions().size()));
    return MenuText(&menu);
}

// Every group of a device's menu, one after the other.
std::string DeviceGroups(const CDevBase& device) {
    // One position runs through all the groups, so a separator that depends on earlier entries
    // appears here as it would in the full menu, which separate builds of each group would not
    // show.
    return Build([&device](QMenu* menu, int& pos) {
        g_MenuManager.AddTalkbackItem(menu, pos, device);
        g_MenuManager.AddMonitorItem(menu, pos, 0, device);
        g_MenuManager.AddRecordItem(menu, pos, 42, 0, 0, device);
        g_MenuManager.AddParamConfigItem(menu, pos, device);
        g_MenuManager.AddVehicleInfoItem(menu, pos, device);
        g_MenuManager.AddGpsIntervalItem(menu, pos, device);
        g_MenuManager.AddControlItems(menu, pos, device);
        g_MenuManager.AddRestartResetItems(menu, pos, device);
        g_MenuManager.AddMotionDetectItem(menu, pos, device);
        g_MenuManager.AddWifiDownloadItem(menu, pos, device);
        g_MenuManager.AddMainStreamItem(menu, pos, device);
        g_MenuManager.AddSubStreamItem(menu, pos, device);
        // The two stop builders take no device, so their entries stay even when the device's state
        // suppresses the other groups.
        g_MenuManager.AddMainStreamStopItem(menu, pos);
        g_MenuManager.AddSubStreamStopItem(menu, pos);
    });
}

// The map window's vehicle menu as the manager fills it: "entry,has sub-entries,text" and "entry,sub,text".
struct RecordedMapMenu {
    std::vector<std::string> entries;
    std::vector<std::string> subs;
    // The callbacks capture this, so the record must stay alive and in place for as long as the
    // returned menu is used. The tests keep it as a local and pass Menu() straight to the manager.
    MapVehicleMenu Menu() {
        return {[this](int entry, const QString& text, bool hasSub) {
                    entries.push_back(std::to_string(entry) + (hasSub ? ",1," : ",0,") + text.toStdString());
                },
                [this](int entry, int sub, const QString& text) {
                    subs.push_back(std::to_string(entry) + ',' + std::to_string(sub) + ',' + text.toStdString());
                }};
    }
};

class MenuManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareEnvironment();
        // From version 2 on, the feature bits of the device decide; below it bits 0, 4, 5 and 6
        // count as present and would hide the differences these tests look for. TearDown sets the
        // process-wide version back to 0.
        g_SvrVersion.Set(2);
    }
    void TearDown() override { g_SvrVersion.Set(0); }

    ScopedConfig m_config;
    ScopedServices m_services;
};

TEST_F(MenuManagerTest, DeviceGroupsFollowStateOnlineAndFeatures) {
    struct Case {
        const char* name;
        DeviceSpec spec;
        const char* expected;
    };
    // Fields left out of a spec keep the defaults of DeviceSpec. In the DVS case 0x71 | 0x02 is
    // 0x73, bits 0, 1, 4, 5 and 6: without bit 2 the pair 32896 32897 is missing, and without bit
    // 3 so is 32898, while bit 1 keeps 32894 32895.
    const Case cases[] = {
        {"online with every feature",
         {.features = kAllFeatures},
         "32821 32869 32880 | 32915 32903 32933 | 32898 | 32894 32895 | 32896 32897 | 32899 32900 32935 33157 33116 "
         "33117 33116 33117"},
        // State value 256: no device group at all, the stop entries without a device stay.
        {"state 256", {.features = kAllFeatures, .state256 = true}, "33116 33117"},
        {"offline", {.online = false, .features = kAllFeatures}, "32903 33157 33116 33117 33116 33117"},
        // Oil and power entries by feature bits 1 and 2; a DVS has no GPS interval.
        {"DVS with oil only",
         {.devType = 3, .features = 0x71 | 0x02},
         "32821 32869 32880 | 32915 32903 | 32894 32895 | 32899 32900 32935 33157 33116 33117 33116 33117"},
    };
    for (const Case& c : cases) {
        const DevicePtr device = MakeDevice(c.spec);
        EXPECT_EQ(DeviceGroups(*device), c.expected) << c.name;
    }
}

TEST_F(MenuManagerTest, ControlAndRestartGroupsStartWithASeparatorEvenAtTheTop) {
    // 0x08 is feature bit 3 alone, the bit behind 32898. The restart and parameter entries appear
    // without any bit of their own.
    const DevicePtr device = MakeDevice({.features = 0x08});
    EXPECT_EQ(Build([&](QMenu* m, int& pos) { g_MenuManager.AddControlItems(m, pos, *device); }), "| 32898");
    EXPECT_EQ(Build([&](QMenu* m, int& pos) { g_MenuManager.AddRestartResetItems(m, pos, *device); }), "| 32899 32900");
    // A plain separator is never the first entry.
    EXPECT_EQ(Build([&](QMenu* m, int& pos) { g_MenuManager.AddParamConfigItem(m, pos, *device); }), "32915");
}

TEST_F(MenuManagerTest, TalkbackEntryByFeatureBitOneAndWhatRuns) {
    const DevicePtr offline = MakeDevice({.online = false, .features = kAllFeatures});
    const auto talkback = [](const CDevBase& device) {
        return Build([&](QMenu* m, int& pos) { g_MenuManager.AddTalkbackItem(m, pos, device); });
    };
    EXPECT_EQ(talkback(*offline), "");
    {
        // Client bit 1 lifts the online condition but not the privilege check: with the privilege
        // set {621} the entry goes again although the bit is still on.
        ScopedClientBits bits({1u << 1, 0});
        EXPECT_EQ(talkback(*offline), "32821");  // offered although offline
        ScopedPrivileges privileges({621});
        EXPECT_EQ(talkback(*offline), "");
    }
    const DevicePtr online = MakeDevice({.idno = "TALKING", .features = kAllFeatures});
    const MenuHost installed = GetMenuHost();
    // Works on a copy of the installed host, so the other callbacks stay as they were and the
    // original can be put back at the end.
    MenuHost host = installed;
    std::vector<QString> asked;
    host.isTalkingWith = [&asked](const QString& idno) {
        asked.push_back(idno);
        return true;
    };
    SetMenuHost(host);
    // While the host reports a talk with this device, 32851 takes the place of 32821. The list
    // checked next shows that the host was asked exactly once, with the device's own idno.
    EXPECT_EQ(talkback(*online), "32851");
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("TALKING")});
    ScopedClientBits bits({1u << 5, 0});
    // Client bit 5 brings back 32821 although the host still answers that a talk is running.
    EXPECT_EQ(talkback(*online), "32821");
    // The replaced callback holds a reference to the local list, so it must be gone from the
    // process-wide host before the test returns.
    SetMenuHost(installed);
}

TEST_F(MenuManagerTest, FeatureBitsZeroFourFiveSixCountAsPresentBeforeServerVersion2) {
    // With a feature word of 0, whatever appears below comes from the server version and not from
    // the device.
    const DevicePtr bare = MakeDevice({.features = 0});
    const VehiclePtr vehicle = MakeVehicle(42, "V42", 2, {bare});
    const auto groups = [&] {
        return Build([&](QMenu* m, int& pos) {
            g_MenuManager.AddTalkbackItem(m, pos, *bare);
            g_MenuManager.AddMonitorItem(m, pos, 0, *bare);
            g_MenuManager.AddMainStreamItem(m, pos, *bare);
            g_MenuManager.AddSubStreamItem(m, pos, *bare);
        });
    };
    EXPECT_EQ(groups(), "");
    g_SvrVersion.Set(1);
    EXPECT_EQ(groups(), "32821 32869 33116 33117");
    RecordedMapMenu map;
    g_MenuManager.SetMapVehicleMenu(*vehicle, map.Menu());
    // Stops the test before entries[3] would be read beyond the end of a shorter list.
    ASSERT_GE(map.entries.size(), 4u);
    EXPECT_EQ(map.entries[3], "3,1,Snapshot");
}

TEST_F(MenuManagerTest, RecordEntriesFollowTheLocalRecordingsOfTheVehicle) {
    std::set<std::pair<int, int>> recording;
    // The callback reads the set by reference, so the test can change what is being recorded
    // between builds without applying the services again. It answers for stream 1 alone, the
    // stream the builders below are given.
    m_services.Recorder().state = [&recording](const LocalRecordKey& key) {
        return key.stream == 1 && recording.count({key.vehicleId, key.channel}) != 0 ? LocalRecordState::Recording
                                                                                     : LocalRecordState::None;
    };
    m_services.Apply();
    // "1,2" gives two channels, which the recording keys number 0 and 1.
    const DevicePtr device = MakeDevice({.channels = "1,2"});
    const VehiclePtr vehicle = MakeVehicle(42, "V42", 2, {device});
    const auto all = [&] {
        return Build([&](QMenu* m, int& pos) { g_MenuManager.AddRecordAllItems(m, pos, 1, *vehicle); });
    };
    const auto one = [&](int channel) {
        return Build([&](QMenu* m, int& pos) { g_MenuManager.AddRecordItem(m, pos, 42, channel, 1, *device); });
    };
    // With nothing recording, only the start entry 32883 is offered. With one of two channels
    // recording both entries appear, and with both recording only the stop entry 32962 is left.
    EXPECT_EQ(all(), "32883");
    recording.insert({42, 1});
    EXPECT_EQ(all(), "32883 32962");
    // Channel 0 is idle and gets 32880, while channel 1 is recording and gets 32882, so the single
    // entry follows its own channel and not the vehicle as a whole.
    EXPECT_EQ(one(0), "32880");
    EXPECT_EQ(one(1), "32882");
    recording.insert({42, 0});
    EXPECT_EQ(all(), "32962");
    // The key is the vehicle's id, not the device's (7).
    recording = {{7, 0}, {7, 1}};
    EXPECT_EQ(all(), "32883");
}

TEST_F(MenuManagerTest, MaintenanceGroupAndItsSleepWakeBlock) {
    const auto maintenance = [](const DeviceSpec& spec) {
        const DevicePtr device = MakeDevice(spec);
        return Build([&](QMenu* m, int& pos) { g_MenuManager.AddMaintenanceItems(m, pos, *device); });
    };
    EXPECT_EQ(maintenance({}), "33007 33027");
    // The sleep and wake block needs kind 1 together with subtype 4; subtype 3 of the same kind
    // gets the plain group. An offline device gets no maintenance entry at all.
    EXPECT_EQ(maintenance({.kind = 1, .subType = 4}), "33007 33027 | 32994 32995 32996 32997");
    EXPECT_EQ(maintenance({.kind = 1, .subType = 3}), "33007 33027");
    EXPECT_EQ(maintenance({.online = false}), "");
    // The configuration value and client bit 13 are set together, and the expected text shows
    // their joint result: one pair before the standard group and one after it, each parted by a
    // separator.
    m_config.WriteInt("FUNCTION", "FORMATHDD", 1);
    ScopedClientBits bits({1u << 13, 0});
    QMenu menu;
    int pos = 0;
    const DevicePtr device = MakeDevice({});
    g_MenuManager.AddMaintenanceItems(&menu, pos, *device);
    EXPECT_EQ(MenuText(&menu), "33005 33006 | 33007 33027 | 33032 33034");
    EXPECT_EQ(menu.actions()[1]->text(), English(64108) + " 2");
}

TEST_F(MenuManagerTest, ChannelSubmenuAndTextToSpeechPresets) {
    const DevicePtr four = MakeDevice({.channels = "1,2,3,4"});
    const DevicePtr one = MakeDevice({.channels = "1"});
    const auto channels = [](const CDevBase& device, int current) {
        return Build([&](QMenu* m, int& pos) { g_MenuManager.AddChannelSubmenu(m, pos, device, current); });
    };
    // Channel n has command 32972 + n, so current channel 2 puts the mark on 32974.
    EXPECT_EQ(channels(*four, 2), English(82001).toStdString() + "(32972 32973 32974* 32975)");
    // Current channel 4 lies outside the four channels 0 to 3, and no submenu is built. A device
    // with a single channel gets none either, as there is nothing to switch to.
    EXPECT_EQ(channels(*four, 4), "");
    EXPECT_EQ(channels(*one, 0), "");

    QMenu empty;
    g_MenuManager.AddTtsTextItems(&empty);
    EXPECT_EQ(MenuText(&empty), "32993");
    // Only a preset with text gets an entry. Slot 2 appears as 32990 with its text as the caption,
    // and the separator before 32993 comes with the first preset; without presets 32993 stands
    // alone.
    g_ConfigLumivoINI.SetTtsText(2, QStringLiteral("Please slow down"));
    QMenu presets;
    g_MenuManager.AddTtsTextItems(&presets);
    EXPECT_EQ(MenuText(&presets), "32990 | 32993");
    EXPECT_EQ(presets.actions()[0]->text(), "Please slow down");
}

TEST_F(MenuManagerTest, TopBarDropDowns) {
    const auto build = [](const std::function<void(QMenu*)>& fill) {
        QMenu menu;
        fill(&menu);
        return MenuText(&menu);
    };
    EXPECT_EQ(build([](QMenu* m) { g_MenuManager.BuildTopSystemMenu(m); }), "32910 | 57664 | 32872");
    {
        // Client bit 18 exchanges 32872 for 32917 and leaves the rest of the system menu as it
        // was.
        ScopedClientBits bits({1u << 18, 0});
        EXPECT_EQ(build([](QMenu* m) { g_MenuManager.BuildTopSystemMenu(m); }), "32910 | 57664 | 32917");
    }

    EXPECT_EQ(build([](QMenu* m) { g_MenuManager.BuildTopSettingsMenu(m); }),
              "32908 | 32887 | 32871 | 32938 | 32998 | 33029");
    {
        ScopedPrivileges privileges({661});
        EXPECT_EQ(build([](QMenu* m) { g_MenuManager.BuildTopSettingsMenu(m); }), "32871 | 32998 | 33029");
    }
    {
        // Client bit 11 takes out 32887, 32938 and 32998 and puts 33023 before the last entry. The
        // separators follow the entries that remain, so no two of them meet.
        ScopedClientBits bits({1u << 11, 0});
        EXPECT_EQ(build([](QMenu* m) { g_MenuManager.BuildTopSettingsMenu(m); }), "32908 | 32871 | 33023 | 33029");
    }

    // The view menu marks the page; plug-in pages of plugin.ini follow record search.
    EXPECT_EQ(build([](QMenu* m) { g_MenuManager.BuildTopViewMenu(m, 1, 0); }),
              "32774* 32776 32772 32828 | 32937 32939 | 32941* | 32906");
    QFile ini(g_ConfigLumivoINI.GetPluginIniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[CONFIG]\nNumber=2\n[Plugin_0]\nCaption_0=Reports\n[Plugin_1]\nCaption_0=Fuel\n");
    ini.close();
    uint8_t modules[CLayoutMgr::kModuleCount];
    // Keeps the module flags, and the page below, so that the process-wide layout can be put back
    // after the plug-in module has been switched on.
    for (int n = 0; n < CLayoutMgr::kModuleCount; ++n) modules[n] = g_LayoutMgr.GetModuleFlag(n);
    const int page = g_LayoutMgr.GetPage(), index = g_LayoutMgr.GetPageIndex();
    uint8_t withPlugins[CLayoutMgr::kModuleCount];
    std::copy(std::begin(modules), std::end(modules), withPlugins);
    // The plug-in pages need the flag of module 11 as well as the entries in plugin.ini, which
    // were written and closed before the menu is built.
    withPlugins[11] = 1;
    g_LayoutMgr.SetModuleFlags(withPlugins);
    QMenu view;
    // Page 7 with index 1 means the second plug-in page. Plug-in pages are numbered from 40000, so
    // the mark falls on 40001 and no longer on 32774.
    g_MenuManager.BuildTopViewMenu(&view, 7, 1);
    EXPECT_EQ(MenuText(&view), "32774 32776 32772 32828 | 32937 32939 40000 40001* | 32941* | 32906");
    // Separators count as actions: four entries, a separator, two entries and 40000 take positions
    // 0 to 7, which puts the second plug-in at 8.
    EXPECT_EQ(view.actions()[8]->text(), "Fuel");
    g_LayoutMgr.SetModuleFlags(modules);
    g_LayoutMgr.SetPage(page, index);
}

// Entry 4 of the map vehicle menu numbers its sub-entries by action, so the map's handler always runs the
// action that was offered.
TEST_F(MenuManagerTest, MapVehicleMenuKeepsFixedSubEntryNumbers) {
    // Bits 1 and 5 only: bit 2 is clear, so the device entry ends at sub-entry 4 in both menus
    // below.
    const DevicePtr device = MakeDevice({.channels = "1,2", .features = 0x02 | 0x20});
    const VehiclePtr vehicle = MakeVehicle(42, "V42", 2, {device});
    {
        // These privileges remove sub-entries 0 and 1 of entry 4. The others keep the numbers 2, 3
        // and 4 instead of moving up, since a handler that receives 2 must still run the same
        // action.
        ScopedPrivileges privileges({656, 653});
        RecordedMapMenu map;
        g_MenuManager.SetMapVehicleMenu(*vehicle, map.Menu());
        EXPECT_EQ(map.entries, (std::vector<std::string>{"4,1," + English(34006).toStdString()}));
        EXPECT_EQ(map.subs, (std::vector<std::string>{"4,2," + English(16079).toStdString(),
                                                      "4,3," + English(16070).toStdString(),
                                                      "4,4," + English(16071).toStdString()}));
    }
    RecordedMapMenu map;
    g_MenuManager.SetMapVehicleMenu(*vehicle, map.Menu());
    std::vector<std::string> entries;
    // Cuts "4,1,text" to "4,", so the check covers order and numbers but not captions. The fixed
    // lengths hold while entries and sub-entries have one digit.
    for (const std::string& entry : map.entries) entries.push_back(entry.substr(0, 2));
    EXPECT_EQ(entries, (std::vector<std::string>{"0,", "1,", "2,", "3,", "4,"}));
    std::vector<std::string> numbers;
    for (const std::string& sub : map.subs) numbers.push_back(sub.substr(0, 3));
    // Video 0-1, listening 1-2, snapshot 0-1, device 0-4 (no power feature).
    EXPECT_EQ(numbers,
              (std::vector<std::string>{"0,0", "0,1", "2,1", "2,2", "3,0", "3,1", "4,0", "4,1", "4,2", "4,3", "4,4"}));

    // A vehicle with only a JT/T 808 terminal: no video, talk-back, listening or device entries.
    RecordedMapMenu terminalMap;
    // The oil bit is set on purpose: kind 6 alone must keep the device entry out, even though that
    // bit would offer it for another device.
    const DevicePtr terminal = MakeDevice({.features = 0x02, .kind = 6});
    g_MenuManager.SetMapVehicleMenu(*MakeVehicle(43, "V43", 2, {terminal}), terminalMap.Menu());
    EXPECT_TRUE(terminalMap.entries.empty());
}

}  // namespace
