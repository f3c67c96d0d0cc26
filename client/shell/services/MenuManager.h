#pragma once

// The one place that decides which entries the program's context menus and the top bar's drop-downs offer.
// Each operation inserts one group of entries into a menu the caller made, at a running position the
// caller owns (every inserted entry, separators included, advances it by one), and only when the group's
// conditions hold: the user's privileges, the customer build's bits, the layout's modules, the device's
// features, state and online flag, the client settings and what runs at the moment (talk-back, listening,
// local recording). Callers track the menu and handle the chosen command (the entry's action data is its
// command id). Stateless; UI thread only.
//
// What runs is asked at the moment of building: talk-back and listening through the menu host table
// (services/MenuHost.h), local recordings by their one key (vehicle id, channel, stream; services/LocalRecord.h).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "foundation/StaticObject.h"

class CDevBase;
class CLineInfo;
class CVehicleBase;
class QAction;
class QMenu;

// The map window's pop-up menu of a vehicle, as the map takes it: an entry (its text, whether it has
// sub-entries) and a sub-entry's text.
struct MapVehicleMenu {
    std::function<void(int entry, const QString& text, bool hasSub)> setEntry;
    std::function<void(int entry, int sub, const QString& text)> setSubEntry;
};

class CMenuManager : public CStaticObject<CMenuManager> {
public:
    // Command-id families.
    static constexpr int kIdChannelBase = 32972;    // + n: channel n (0-15)
    static constexpr int kIdReencodeFirst = 33140;  // + n: re-encode channel n
    static constexpr int kIdTtsTextFirst = 32988;   // + n: preset sentence n (0-4)
    static constexpr int kIdTtsSettings = 32993;
    static constexpr int kIdTopTagModuleFirst = 40000;  // + n: plug-in page n of the top bar

    // Entries of the map vehicle menu (the map window's own numbering).
    static constexpr int kMapMenuVideo = 0;
    static constexpr int kMapMenuTalkback = 1;
    static constexpr int kMapMenuListen = 2;
    static constexpr int kMapMenuSnapshot = 3;
    static constexpr int kMapMenuDevice = 4;
    static constexpr int kMapMenuDispatch = 0;  // the only entry of a GPS terminal
    // Sub-entries of map menu entry 4: fixed, whichever are offered, so the map's handler reads them alike.
    static constexpr int kMapDeviceInfo = 0;
    static constexpr int kMapDeviceParams = 1;
    static constexpr int kMapDeviceUpgrade = 2;
    static constexpr int kMapDeviceOilCut = 3;
    static constexpr int kMapDeviceOilRestore = 4;
    static constexpr int kMapDevicePowerOff = 5;
    static constexpr int kMapDevicePowerOn = 6;

    CMenuManager() = default;
    ~CMenuManager() override = default;

    // ---- insertion primitives
    // A string entry carrying the command id, marked (check mark) when asked, at the position.
    static QAction* InsertItem(QMenu* menu, int& pos, int id, const QString& text, bool marked = false);
    // A separator only when the position is not 0.
    static void InsertSeparator(QMenu* menu, int& pos);
    // A separator even at position 0.
    static void InsertSeparatorAlways(QMenu* menu, int& pos);
    // A new sub-menu (owned by the menu) with the caption, at the position.
    static QMenu* InsertSubMenu(QMenu* menu, int& pos, const QString& caption);
    // The command id an entry carries; 0 for separators and sub-menus.
    static int CommandOf(const QAction* action);

    // ---- video cells and grids
    void AddAspectItems(QMenu* menu, int aspect);
    void AddStreamModeItems(QMenu* menu, int mode);
    void AddChannelSubmenu(QMenu* menu, int& pos, const CDevBase& device, int currentChannel);
    void AddViewTitleItem(QMenu* menu, int& pos);

    // ---- device groups (none for a device whose state value is 256)
    void AddTalkbackItem(QMenu* menu, int& pos, const CDevBase& device);
    void AddMonitorItem(QMenu* menu, int& pos, int channel, const CDevBase& device);
    // Recording state of (vehicle id, channel, stream).
    void AddRecordItem(QMenu* menu, int& pos, int vehicleId, int channel, int stream, const CDevBase& device);
    void AddRecordAllItems(QMenu* menu, int& pos, int stream, const CVehicleBase& vehicle);
    // device may be null (groups and the root).
    void AddUpgradeItems(QMenu* menu, int& pos, const CDevBase* device);
    void AddParamConfigItem(QMenu* menu, int& pos, const CDevBase& device);
    void AddKind6ParamConfigItem(QMenu* menu, int& pos, const CDevBase& device);
    void AddVehicleInfoItem(QMenu* menu, int& pos, const CDevBase& device);
    void AddTransparentDataItem(QMenu* menu, int& pos, const CDevBase& device);
    void AddDataFlowItems(QMenu* menu, int& pos, bool withSettings);
    void AddGpsIntervalItem(QMenu* menu, int& pos, const CDevBase& device);
    void AddSmsItem(QMenu* menu, int& pos);
    void AddControlItems(QMenu* menu, int& pos, const CDevBase& device);
    void AddRestartResetItems(QMenu* menu, int& pos, const CDevBase& device);
    void AddMotionDetectItem(QMenu* menu, int& pos, const CDevBase& device);
    void AddWifiDownloadItem(QMenu* menu, int& pos, const CDevBase& device);
    void AddMainStreamItem(QMenu* menu, int& pos, const CDevBase& device);
    void AddMainStreamStopItem(QMenu* menu, int& pos);
    void AddSubStreamItem(QMenu* menu, int& pos, const CDevBase& device);
    void AddSubStreamStopItem(QMenu* menu, int& pos);
    void AddMaintenanceItems(QMenu* menu, int& pos, const CDevBase& device);
    void AddCostStatItem(QMenu* menu, int& pos);
    void AddDeviationTimeItem(QMenu* menu, int& pos);
    // The bus line of a group (server record with the group's id).
    void AddLineStateItem(QMenu* menu, int& pos, int32_t groupId);
    // The line of a group: the server record with the group's id, the task record of that record's name, the
    // line its two line texts name; null when a link is missing.
    static CLineInfo* FindGroupLine(int32_t groupId);

    // ---- record-search results and the command window
    void AddRecordChannelItems(QMenu* menu, int& pos, const QStringList& channels);
    void AddReencodeChannelItems(QMenu* menu, int& pos, const QStringList& channels);
    void AddTtsTextItems(QMenu* menu);
    void AddMapTypeItems(QMenu* menu);

    // ---- the top bar's drop-downs (the menu is empty when they start)
    void BuildTopSystemMenu(QMenu* menu);
    void BuildTopViewMenu(QMenu* menu, int page, int pluginIndex);
    void BuildTopSettingsMenu(QMenu* menu);

    // ---- the map window's pop-up menu of a vehicle
    void SetMapVehicleMenuIfAllowed(const CVehicleBase& vehicle, const MapVehicleMenu& menu);
    void SetMapVehicleMenu(const CVehicleBase& vehicle, const MapVehicleMenu& menu);
};

extern CMenuManager g_MenuManager;
