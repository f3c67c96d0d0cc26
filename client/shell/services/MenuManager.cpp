/*
 * Fills context menus and drop-downs from the user's privileges, client version bits, settings and
 * device state. Most methods take a menu and a running position which the insertion helpers
 * advance, so a caller chains them to build one menu from top to bottom. An entry that does not
 * apply is left out, not greyed. Each command entry carries its id as the action's data, and
 * CommandOf reads it back. The map window's vehicle menu works differently: its entries are
 * reported by fixed numbers through callbacks.
 */
#include "services/MenuManager.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "model/DevBase.h"
#include "model/LineInfo.h"
#include "model/LineStore.h"
#include "model/QueryRecordStore.h"
#include "model/RecordStore.h"
#include "model/SvrVersion.h"
#include "model/UserPrivilegeManger.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "services/MenuHost.h"
#include "services/LocalRecord.h"
#include "services/SvrConfig.h"

CMenuManager g_MenuManager;

namespace {

bool Has(int privilege) {
    return g_UserPrivilegeManger.HasPrivilege(privilege) != 0;
}

bool Bit(int n) {
    return g_VersionsMgr.TestClientBit(n) != 0;
}

// The device groups leave out a device whose state value is 256.
bool Usable(const CDevBase& device) {
    return !device.HasStateCode256();
}

bool Online(const CDevBase& device) {
    return device.IsOnline() != 0;
}

bool IsRecording(int vehicleId, int channel, int stream) {
    // The key takes the caller's stream instead of asking MakeLocalRecordKey, so a recording is
    // found only when the caller passes the stream it was started under.
    return IsLocalRecording(LocalRecordKey{vehicleId, channel, stream});
}

// Plug-in pages of plugin.ini, at most as many as the view menu's command family holds.
int ViewPluginCount() {
    // A count of 14 gives 11 pages and a negative one gives none, which keeps the ids counted from
    // kIdTopTagModuleFirst within 11 consecutive values.
    return std::clamp(g_ConfigLumivoINI.GetPluginCount(), 0, 11);
}

}  // namespace

// ---- insertion primitives

QAction* CMenuManager::InsertItem(QMenu* menu, int& pos, int id, const QString& text, bool marked) {
    // The menu is the action's parent and so deletes it.
    auto* action = new QAction(text, menu);
    action->setData(id);
    // Only a marked entry is made checkable; an unmarked one stays a plain command instead of an
    // unticked one.
    if (marked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    // The entry goes before the action now at pos. With pos at the end, value() gives null, and
    // insertAction then appends. Moving pos on afterwards makes the next insertion land below this
    // one.
    menu->insertAction(menu->actions().value(pos, nullptr), action);
    ++pos;
    return action;
}

// Position 0 means that nothing stands above, so no line is drawn there. Only the position is
// looked at, not whether the entry above is itself a separator.
void CMenuManager::InsertSeparator(QMenu* menu, int& pos) {
    if (pos != 0) InsertSeparatorAlways(menu, pos);
}

// For groups that keep their line even at position 0, such as the one in AddRestartResetItems.
void CMenuManager::InsertSeparatorAlways(QMenu* menu, int& pos) {
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    menu->insertAction(menu->actions().value(pos, nullptr), separator);
    ++pos;
}

// The sub-menu counts as one entry of its parent, so pos moves by one. Its own entries need a
// separate position starting at 0, as subPos in AddChannelSubmenu.
QMenu* CMenuManager::InsertSubMenu(QMenu* menu, int& pos, const QString& caption) {
    auto* sub = new QMenu(caption, menu);
    menu->insertMenu(menu->actions().value(pos, nullptr), sub);
    ++pos;
    return sub;
}

// 0 stands for "no command": a null action, which QMenu::exec gives for a dismissed menu, a
// separator or a sub-menu's caption. Data that is not a number gives 0 as well, so 0 cannot serve
// as a command id.
int CMenuManager::CommandOf(const QAction* action) {
    if (action == nullptr || action->isSeparator() || action->menu() != nullptr) return 0;
    return action->data().toInt();
}

// ---- video cells and grids

void CMenuManager::AddAspectItems(QMenu* menu, int aspect) {
    if (menu == nullptr) return;
    int pos = 0;
    InsertItem(menu, pos, 32910, CLanguage::Text(39503), aspect == 0);
    InsertItem(menu, pos, 32912, CLanguage::Text(39504), aspect == 1);
    // Any value other than 0 and 1 marks this entry, so exactly one of the three is marked: 0
    // marks 32910, 1 marks 32912, and 2 or -1 marks 32911.
    InsertItem(menu, pos, 32911, CLanguage::Text(39505), aspect != 0 && aspect != 1);
}

void CMenuManager::AddStreamModeItems(QMenu* menu, int mode) {
    int pos = 0;
    InsertItem(menu, pos, 32913, CLanguage::Text(39501), mode == 0);
    InsertItem(menu, pos, 32914, CLanguage::Text(39502), mode != 0);
}

void CMenuManager::AddChannelSubmenu(QMenu* menu, int& pos, const CDevBase& device, int currentChannel) {
    const int count = device.GetChannelCount();
    // A single channel leaves nothing to choose, and the current channel must lie below the count:
    // of 4 channels, 3 passes and 4 does not. A negative current channel passes and leaves every
    // entry unmarked.
    if (count <= 1 || count <= currentChannel) return;
    QMenu* sub = InsertSubMenu(menu, pos, CLanguage::Text(82001));
    int subPos = 0;
    // The id minus kIdChannelBase is the channel's index. Channels past the sixteenth are not
    // offered, so the ids end at kIdChannelBase + 15.
    for (int n = 0; n < count && n < 16; ++n)
        InsertItem(sub, subPos, kIdChannelBase + n, device.GetChannelName(n), n == currentChannel);
}

void CMenuManager::AddViewTitleItem(QMenu* menu, int& pos) {
    // The id is the same in both states and only the text follows the setting, so the id alone
    // does not tell which way to switch.
    InsertItem(menu, pos, 32961, g_ConfigLumivoINI.IsShowViewTitle() ? CLanguage::Text(16121) : CLanguage::Text(16120));
}

// ---- device groups

void CMenuManager::AddTalkbackItem(QMenu* menu, int& pos, const CDevBase& device) {
    if (!Usable(device) || !device.HasFeatureBit4V2()) return;
    // With client bit 1, privilege 623 alone decides: neither the device's online state nor the
    // layout's talk-back setting is asked. The return keeps the checks below from adding a second
    // entry.
    if (Bit(1)) {
        if (Has(623)) InsertItem(menu, pos, 32821, CLanguage::Text(16015));
        return;
    }
    if (!Online(device) || !Has(623) || !g_LayoutMgr.IsTalkBackEnabled()) return;
    // Client bit 5 offers 32821 even while a talk-back runs. Otherwise the menu host is asked, and
    // a running talk-back turns the entry into 32851. With no answer installed, it counts as not
    // running.
    if (Bit(5)) {
        InsertItem(menu, pos, 32821, CLanguage::Text(16015));
    } else if (const auto& talking = GetMenuHost().isTalkingWith; talking && talking(device.GetIdnoText())) {
        InsertItem(menu, pos, 32851, CLanguage::Text(16016));
    } else {
        InsertItem(menu, pos, 32821, CLanguage::Text(16015));
    }
}

void CMenuManager::AddMonitorItem(QMenu* menu, int& pos, int channel, const CDevBase& device) {
    if (!Usable(device) || !device.HasFeatureBit6() || !Online(device) || !Has(624) || !g_LayoutMgr.IsMonitorEnabled())
        return;
    // Listening runs for a vehicle: the device's vehicle is asked about.
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(device.GetIdno());
    const auto& listening = GetMenuHost().isListeningTo;
    // A device without a vehicle, or a host without an answer, counts as not being listened to and
    // gets 32869.
    if (vehicle && listening && listening(vehicle->GetId(), channel))
        InsertItem(menu, pos, 32868, CLanguage::Text(16067));
    else
        InsertItem(menu, pos, 32869, CLanguage::Text(16066));
}

void CMenuManager::AddRecordItem(QMenu* menu, int& pos, int vehicleId, int channel, int stream,
                                 const CDevBase& device) {
    if (!Usable(device) || !Online(device) || !Has(627)) return;
    // A recording that is still waiting to start also gets 32882, because IsLocalRecording counts
    // it.
    if (IsRecording(vehicleId, channel, stream))
        InsertItem(menu, pos, 32882, CLanguage::Text(16069));
    else
        InsertItem(menu, pos, 32880, CLanguage::Text(16068));
}

void CMenuManager::AddRecordAllItems(QMenu* menu, int& pos, int stream, const CVehicleBase& vehicle) {
    const int count = vehicle.GetChannelCount();
    if (!vehicle.IsOnline() || !Has(627) || count < 1) return;
    // The two flags are independent because channels can differ: with 4 channels of which one
    // records, both 32883 and 32962 are offered; with all 4 recording, only 32962.
    bool anyIdle = false, anyRecording = false;
    for (int channel = 0; channel < count; ++channel) {
        if (IsRecording(vehicle.GetId(), channel, stream))
            anyRecording = true;
        else
            anyIdle = true;
    }
    if (anyIdle) InsertItem(menu, pos, 32883, CLanguage::Text(16096));
    if (anyRecording) InsertItem(menu, pos, 32962, CLanguage::Text(16097));
}

// A null device means the menu is not for one device: privilege 653 alone then offers the first
// two entries. For a given device those two need it online, while 33119, and 33162 under client
// bit 21, are offered offline as well.
void CMenuManager::AddUpgradeItems(QMenu* menu, int& pos, const CDevBase* device) {
    if (!Has(653)) return;
    if (device == nullptr) {
        InsertItem(menu, pos, 32908, CLanguage::Text(16079));
        InsertItem(menu, pos, 33013, CLanguage::Text(40043));
        return;
    }
    if (Online(*device)) {
        InsertItem(menu, pos, 32908, CLanguage::Text(16079));
        InsertItem(menu, pos, 33013, CLanguage::Text(40043));
    }
    if (Bit(21)) InsertItem(menu, pos, 33162, CLanguage::Text(40200));
    InsertItem(menu, pos, 33119, CLanguage::Text(40100));
}

void CMenuManager::AddParamConfigItem(QMenu* menu, int& pos, const CDevBase& device) {
    if (!Usable(device) || !Online(device) || !Has(651)) return;
    // Inserted only after the checks have passed, so a refused entry leaves no stray line in the
    // menu.
    InsertSeparator(menu, pos);
    InsertItem(menu, pos, 32915, CLanguage::Text(16080));
}

// Differs from AddParamConfigItem only in the command id, 33159 instead of 32915. The device's
// kind is not tested here, so the caller has to pick the right one of the two.
void CMenuManager::AddKind6ParamConfigItem(QMenu* menu, int& pos, const CDevBase& device) {
    if (!Usable(device) || !Online(device) || !Has(651)) return;
    InsertSeparator(menu, pos);
    InsertItem(menu, pos, 33159, CLanguage::Text(16080));
}

void CMenuManager::AddVehicleInfoItem(QMenu* menu, int& pos, const CDevBase& device) {
    // The online state is not asked, so an offline device gets this entry too.
    if (Bit(0) || !Usable(device) || !Has(652)) return;
    InsertItem(menu, pos, 32903, g_SvrVersion.IsVersion2() ? CLanguage::Text(82311) : CLanguage::Text(16078));
}

void CMenuManager::AddTransparentDataItem(QMenu* menu, int& pos, const CDevBase& device) {
    // No privilege and no online state is asked: the setting alone decides for a usable device.
    if (!Usable(device) || g_ConfigLumivoINI.IsEnableTranceData() == 0) return;
    InsertSeparator(menu, pos);
    InsertItem(menu, pos, 33003, CLanguage::Text(16124));
}

void CMenuManager::AddDataFlowItems(QMenu* menu, int& pos, bool withSettings) {
    // Both entries hang on these checks; withSettings only adds the second one and cannot bring it
    // in by itself.
    if (!Has(654) || g_SvrConfig.IsFlowStatisticsEnabled() == 0) return;
    InsertSeparator(menu, pos);
    InsertItem(menu, pos, 32949, CLanguage::Text(68000));
    if (withSettings) InsertItem(menu, pos, 32950, CLanguage::Text(68001));
}

void CMenuManager::AddGpsIntervalItem(QMenu* menu, int& pos, const CDevBase& device) {
    if (!Usable(device) || !Online(device) || !Has(656) || device.IsDvs()) return;
    InsertItem(menu, pos, 32933, CLanguage::Text(64007));
}

void CMenuManager::AddSmsItem(QMenu* menu, int& pos) {
    if (Has(656)) InsertItem(menu, pos, 32898, CLanguage::Text(16076));
}

void CMenuManager::AddControlItems(QMenu* menu, int& pos, const CDevBase& device) {
    // These checks cover all three groups below, and each group then depends on a feature bit of
    // its own. A device with bits 1 and 2 but not 3 gets the last two groups.
    if (!Usable(device) || !Online(device) || !Has(656)) return;
    if (device.HasFeatureBit3()) {
        InsertSeparatorAlways(menu, pos);
        AddSmsItem(menu, pos);
    }
    // Both entries of the pair are offered together, since nothing here asks which of the two
    // states the device is in. The same goes for the pair under feature bit 2.
    if (device.HasFeatureBit1()) {
        InsertSeparator(menu, pos);
        InsertItem(menu, pos, 32894, CLanguage::Text(16070));
        InsertItem(menu, pos, 32895, CLanguage::Text(16071));
    }
    if (device.HasFeatureBit2()) {
        InsertSeparator(menu, pos);
        InsertItem(menu, pos, 32896, CLanguage::Text(16072));
        InsertItem(menu, pos, 32897, CLanguage::Text(16073));
    }
}

void CMenuManager::AddRestartResetItems(QMenu* menu, int& pos, const CDevBase& device) {
    if (Bit(0) || !Usable(device) || !Online(device) || !Has(656) || g_SvrConfig.IsDeviceMaintenanceEnabled() == 0)
        return;
    InsertSeparatorAlways(menu, pos);
    InsertItem(menu, pos, 32899, CLanguage::Text(16074));
    InsertItem(menu, pos, 32900, CLanguage::Text(16075));
}

void CMenuManager::AddMotionDetectItem(QMenu* menu, int& pos, const CDevBase& device) {
    if (!Usable(device) || !Online(device) || !Has(655)) return;
    InsertItem(menu, pos, 32935, CLanguage::Text(67000));
}

void CMenuManager::AddWifiDownloadItem(QMenu* menu, int& pos, const CDevBase& device) {
    if (Usable(device)) InsertItem(menu, pos, 33157, CLanguage::Text(16126));
}

void CMenuManager::AddMainStreamItem(QMenu* menu, int& pos, const CDevBase& device) {
    if (Usable(device) && device.HasFeatureBit0()) InsertItem(menu, pos, 33116, CLanguage::Text(16050));
}

// Uses the same id, 33116, as AddMainStreamItem, with another text. A menu should hold just one of
// the two, because the chosen id cannot tell them apart.
void CMenuManager::AddMainStreamStopItem(QMenu* menu, int& pos) {
    InsertItem(menu, pos, 33116, CLanguage::Text(82305));
}

void CMenuManager::AddSubStreamItem(QMenu* menu, int& pos, const CDevBase& device) {
    if (Usable(device) && device.HasFeatureBit0()) InsertItem(menu, pos, 33117, CLanguage::Text(16051));
}

// Shares 33117 with AddSubStreamItem in the same way.
void CMenuManager::AddSubStreamStopItem(QMenu* menu, int& pos) {
    InsertItem(menu, pos, 33117, CLanguage::Text(82306));
}

void CMenuManager::AddMaintenanceItems(QMenu* menu, int& pos, const CDevBase& device) {
    // Past these checks the groups come and go independently, each with its own separator; 33007
    // and 33027 are the only entries here that need no further condition.
    if (Bit(0) || !Online(device) || !Usable(device) || !Has(656)) return;
    if (g_ConfigLumivoINI.GetDevLogOpen() != 0) {
        InsertSeparator(menu, pos);
        InsertItem(menu, pos, 33000, CLanguage::Text(64104));
        InsertItem(menu, pos, 33001, CLanguage::Text(64105));
    }
    if (g_ConfigLumivoINI.GetFormatHdd() != 0) {
        InsertSeparator(menu, pos);
        // The number is part of the text and also fixed by the id: 33005 goes with 1 and 33006
        // with 2.
        InsertItem(menu, pos, 33005, QStringLiteral("%1 %2").arg(CLanguage::Text(64108)).arg(1));
        InsertItem(menu, pos, 33006, QStringLiteral("%1 %2").arg(CLanguage::Text(64108)).arg(2));
    }
    InsertSeparator(menu, pos);
    InsertItem(menu, pos, 33007, CLanguage::Text(64109));
    InsertItem(menu, pos, 33027, CLanguage::Text(20036));
    // Sleep, wake and the device-side recording exist on kind 1 sub-type 4 devices only.
    if (device.IsSubType(4)) {
        InsertSeparator(menu, pos);
        InsertItem(menu, pos, 32994, CLanguage::Text(64100));
        InsertItem(menu, pos, 32995, CLanguage::Text(64101));
        InsertItem(menu, pos, 32996, CLanguage::Text(64102));
        InsertItem(menu, pos, 32997, CLanguage::Text(64103));
    }
    if (Bit(13)) {
        InsertSeparator(menu, pos);
        InsertItem(menu, pos, 33032, CLanguage::Text(20039));
        InsertItem(menu, pos, 33034, CLanguage::Text(20040));
    }
}

void CMenuManager::AddCostStatItem(QMenu* menu, int& pos) {
    if (!Bit(0)) InsertItem(menu, pos, 33004, CLanguage::Text(10026));
}

void CMenuManager::AddDeviationTimeItem(QMenu* menu, int& pos) {
    if (!Bit(15)) return;
    InsertSeparator(menu, pos);
    InsertItem(menu, pos, 33200, CLanguage::Text(82404));
}

void CMenuManager::AddLineStateItem(QMenu* menu, int& pos, int32_t groupId) {
    if (!Bit(15)) return;
    const CLineInfo* line = FindGroupLine(groupId);
    if (line == nullptr) return;
    // One command with three texts: 40065 while the line is not loaded, 40064 when it is loaded
    // and has a map marker, 40063 when it is loaded without one.
    uint32_t text = LangId(40065);
    if (line->IsLoaded()) text = line->HasMapMarker() ? LangId(40064) : LangId(40063);
    InsertItem(menu, pos, 33140, CLanguage::Text(text));
}

// Gets from a group to its line by names: the group's record gives a name, the query record of
// that name gives two texts, and the line store is searched with both. A miss at any step gives
// null, and AddLineStateItem then adds nothing.
CLineInfo* CMenuManager::FindGroupLine(int32_t groupId) {
    const VariantRecordPtr record = g_RecordStore.FindById(groupId);
    if (!record) return nullptr;
    const model::QueryRecord* task = g_QueryRecordStore.FindByName(record->Name());
    if (task == nullptr) return nullptr;
    constexpr size_t kLineRecord = 640;  // the task's line record: its two texts name the line
    // Both texts are read with the same length, the distance between their two offsets. The second
    // field must therefore be at least as long as the first, and the query record must reach that
    // far.
    const auto text = [task](size_t offset) {
        return platform::FieldText(task->data() + kLineRecord + offset, model::kLineSecondText - model::kLineFirstText);
    };
    return g_LineStore.FindLine(text(model::kLineFirstText), text(model::kLineSecondText));
}

// ---- record-search results and the command window

void CMenuManager::AddRecordChannelItems(QMenu* menu, int& pos, const QStringList& channels) {
    // With one channel or none there is nothing to choose, so a direct command takes the
    // sub-menu's place, and the handler receives 32862 instead of an id counted from
    // kIdChannelBase.
    if (channels.size() < 2) {
        InsertItem(menu, pos, 32862, CLanguage::Text(27056));
        return;
    }
    QMenu* sub = InsertSubMenu(menu, pos, CLanguage::Text(27051));
    int subPos = 0;
    // The id gives the place in the passed list, which need not be the channel's number. Of 20
    // names the first 16 are offered.
    for (int n = 0; n < channels.size() && n < 16; ++n) InsertItem(sub, subPos, kIdChannelBase + n, channels[n]);
}

// Built like AddRecordChannelItems, but the ids count from kIdReencodeFirst, and the direct
// command has the same text as the sub-menu's caption.
void CMenuManager::AddReencodeChannelItems(QMenu* menu, int& pos, const QStringList& channels) {
    if (channels.size() < 2) {
        InsertItem(menu, pos, 33123, CLanguage::Text(27096));
        return;
    }
    QMenu* sub = InsertSubMenu(menu, pos, CLanguage::Text(27096));
    int subPos = 0;
    for (int n = 0; n < channels.size() && n < 16; ++n) InsertItem(sub, subPos, kIdReencodeFirst + n, channels[n]);
}

void CMenuManager::AddTtsTextItems(QMenu* menu) {
    int pos = 0;
    for (int n = 0; n < 5; ++n) {
        const QString sentence = g_ConfigLumivoINI.GetTtsText(n);
        // An empty sentence is skipped but keeps its number: with only texts 0 and 3 set, the ids
        // are kIdTtsTextFirst and kIdTtsTextFirst + 3. The id minus the base is thus the index for
        // GetTtsText.
        if (!sentence.isEmpty()) InsertItem(menu, pos, kIdTtsTextFirst + n, sentence);
    }
    // When all five sentences are empty, pos is still 0 and no line is added above the settings
    // entry.
    InsertSeparator(menu, pos);
    InsertItem(menu, pos, kIdTtsSettings, CLanguage::Text(37023));
}

void CMenuManager::AddMapTypeItems(QMenu* menu) {
    int pos = 0;
    const int type = g_ConfigLumivoINI.GetMapType();
    // 32962 is also used by AddRecordAllItems, so an id has its meaning only together with the
    // menu it was chosen from. A type other than 0, 1 and 3 leaves all three entries unmarked.
    InsertItem(menu, pos, 32962, CLanguage::Text(39506), type == 0);
    InsertItem(menu, pos, 32963, CLanguage::Text(39507), type == 1);
    InsertItem(menu, pos, 32964, CLanguage::Text(39521), type == 3);
}

// ---- the top bar's drop-downs

void CMenuManager::BuildTopSystemMenu(QMenu* menu) {
    int pos = 0;
    InsertItem(menu, pos, 32910, CLanguage::Text(33042));
    InsertSeparator(menu, pos);
    InsertItem(menu, pos, 57664, CLanguage::Text(33020));
    InsertSeparator(menu, pos);
    // Client bit 18 changes the command as well as the text, so a handler has to know both ids.
    if (Bit(18))
        InsertItem(menu, pos, 32917, CLanguage::Text(81002));
    else
        InsertItem(menu, pos, 32872, CLanguage::Text(33002));
}

void CMenuManager::BuildTopViewMenu(QMenu* menu, int page, int pluginIndex) {
    int pos = 0;
    // The entries do not stand in the order of the page numbers: with the map they run 1, 0, 3, 2.
    // Client bit 11 leaves only page 1 of these, and without the map only page 0 is offered.
    if (g_LayoutMgr.IsMapEnabled()) {
        InsertItem(menu, pos, 32774, CLanguage::Text(10006), page == 1);
        if (!Bit(11)) {
            InsertItem(menu, pos, 32776, CLanguage::Text(10007), page == 0);
            InsertItem(menu, pos, 32772, CLanguage::Text(10023), page == 3);
            InsertItem(menu, pos, 32828, CLanguage::Text(10008), page == 2);
        }
    } else {
        InsertItem(menu, pos, 32776, CLanguage::Text(10007), page == 0);
    }
    // The track, 32939 and plug-in entries form one group under one separator. The flag tells
    // whether an earlier member has already placed it, so whichever comes first draws the line.
    bool added = false;
    if (Has(631) && g_LayoutMgr.IsTrackPlaybackEnabled()) {
        InsertSeparator(menu, pos);
        InsertItem(menu, pos, 32937, CLanguage::Text(10024), page == 4);
        added = true;
    }
    if (Has(641) && !Bit(11)) {
        if (!added) InsertSeparator(menu, pos);
        InsertItem(menu, pos, 32939, CLanguage::Text(69311), page == 5);
        added = true;
    }
    if (g_LayoutMgr.IsPluginPageEnabled() != 0) {
        if (!added) InsertSeparator(menu, pos);
        // All plug-in pages share page number 7, so pluginIndex is needed to mark the right one.
        // The id minus kIdTopTagModuleFirst is the plug-in's index.
        for (int n = 0; n < ViewPluginCount(); ++n)
            InsertItem(menu, pos, kIdTopTagModuleFirst + n, g_ConfigLumivoINI.GetPluginCaption(n),
                       page == 7 && n == pluginIndex);
    }
    InsertSeparator(menu, pos);
    // The event pane's entry; its text is the event pane's name (text 10011 names the driver elsewhere).
    InsertItem(menu, pos, 32941, CLanguage::Text(39065), g_LayoutMgr.IsEventPaneShown());
    InsertSeparator(menu, pos);
    InsertItem(menu, pos, 32906, CLanguage::Text(33027));
}

void CMenuManager::BuildTopSettingsMenu(QMenu* menu) {
    // Each later group asks for its separator itself, and InsertSeparator leaves it out at
    // position 0, so the first entry offered has no line above it whichever one it is.
    int pos = 0;
    if (Has(663)) InsertItem(menu, pos, 32908, CLanguage::Text(33032));
    if (Has(664) && !Bit(11)) {
        InsertSeparator(menu, pos);
        InsertItem(menu, pos, 32887, CLanguage::Text(33035));
    }
    // Client bit 17 drops this whole block; 33029 at the end is offered regardless.
    if (!Bit(17)) {
        if (Has(661)) {
            InsertSeparator(menu, pos);
            InsertItem(menu, pos, 32871, CLanguage::Text(33018));
        }
        if (Has(662) && !Bit(11)) {
            InsertSeparator(menu, pos);
            InsertItem(menu, pos, 32938, CLanguage::Text(69000));
        }
        if (!Bit(0) && !Bit(11) && !Bit(19) && g_ConfigLumivoINI.GetShowOilSetupMenu() != 0) {
            InsertSeparator(menu, pos);
            InsertItem(menu, pos, 32998, CLanguage::Text(27086));
        }
        // Client bit 11 brings this entry in and at the same time takes out 32887, 32938 and
        // 32998.
        if (Bit(11)) {
            InsertSeparator(menu, pos);
            InsertItem(menu, pos, 33023, CLanguage::Text(70217));
        }
    }
    InsertSeparator(menu, pos);
    InsertItem(menu, pos, 33029, CLanguage::Text(80009));
}

// ---- the map window's vehicle menu

void CMenuManager::SetMapVehicleMenuIfAllowed(const CVehicleBase& vehicle, const MapVehicleMenu& menu) {
    // With state code 256 no callback is called at all, so whatever the receiver showed before is
    // left as it was.
    if (!vehicle.HasStateCode256()) SetMapVehicleMenu(vehicle, menu);
}

void CMenuManager::SetMapVehicleMenu(const CVehicleBase& vehicle, const MapVehicleMenu& menu) {
    // The index fixes which entry is meant, so an entry left out does not renumber the others. An
    // unset callback drops the report silently.
    const auto entry = [&menu](int index, uint32_t textId, bool hasSub) {
        if (menu.setEntry) menu.setEntry(index, CLanguage::Text(textId), hasSub);
    };
    const auto subEntry = [&menu](int index, int sub, const QString& text) {
        if (menu.setSubEntry) menu.setSubEntry(index, sub, text);
    };
    const int count = vehicle.GetChannelCount();

    // The map acts on a GPS terminal's entry 0 alone, as the dispatch at the vehicle: that is all it offers.
    if (const DevicePtr main = vehicle.GetMainDevice();
        main && !main->IsType1() && !main->IsVideoProtocol() && main->IsGpsProtocol()) {
        entry(kMapMenuDispatch, LangId(69507), false);
        return;
    }
    // One device of kind 6 takes video, talk-back and listening away from the whole vehicle, while
    // the snapshot and device entries below are still considered.
    if (!vehicle.HasDeviceOfKind6()) {
        if (Has(621)) {
            entry(kMapMenuVideo, LangId(16081), true);
            for (int n = 0; n < count; ++n) subEntry(kMapMenuVideo, n, vehicle.GetChannelName(n));
        }
        if (Has(623)) entry(kMapMenuTalkback, LangId(25023), false);
        if (Has(624)) {
            entry(kMapMenuListen, LangId(25024), true);
            // Sub-entries count from 1 here but from 0 for video and snapshot: channel 0 is
            // sub-entry 1, so whoever handles the choice has to subtract one.
            for (int n = 0; n < count; ++n) subEntry(kMapMenuListen, n + 1, vehicle.GetChannelName(n));
        }
    }
    if (Has(625) && vehicle.AnyHasFeatureBit5()) {
        entry(kMapMenuSnapshot, LangId(10033), true);
        for (int n = 0; n < count; ++n) {
            const DevicePtr device = vehicle.FindDeviceOfChannel(n);
            // Channels passed over leave gaps instead of shifting the rest: if only the device of
            // channels 2 and 3 has feature bit 5, sub-entries 2 and 3 are set and 0 and 1 are not.
            if (device && device->HasFeatureBit5()) subEntry(kMapMenuSnapshot, n, vehicle.GetChannelName(n));
        }
    }

    if (!vehicle.FindDeviceNotOfKind6()) return;
    // Worked out before the entry is set, so that the device entry appears only when at least one
    // sub-entry will follow. A new sub-entry with another condition has to be added to the check
    // below too.
    const bool control = Has(656) && (vehicle.HasFeatureBit1() || vehicle.HasFeatureBit2());
    if (!Has(652) && !Has(651) && !Has(653) && !control) return;
    entry(kMapMenuDevice, LangId(34006), true);
    // Each action keeps its own sub-entry number whether or not the others are offered.
    if (Has(652)) subEntry(kMapMenuDevice, kMapDeviceInfo, CLanguage::Text(39781));
    if (Has(651)) subEntry(kMapMenuDevice, kMapDeviceParams, CLanguage::Text(60014));
    if (Has(653)) subEntry(kMapMenuDevice, kMapDeviceUpgrade, CLanguage::Text(16079));
    if (Has(656) && vehicle.HasFeatureBit1()) {
        subEntry(kMapMenuDevice, kMapDeviceOilCut, CLanguage::Text(16070));
        subEntry(kMapMenuDevice, kMapDeviceOilRestore, CLanguage::Text(16071));
    }
    if (Has(656) && vehicle.HasFeatureBit2()) {
        subEntry(kMapMenuDevice, kMapDevicePowerOff, CLanguage::Text(16072));
        subEntry(kMapMenuDevice, kMapDevicePowerOn, CLanguage::Text(16073));
    }
}
