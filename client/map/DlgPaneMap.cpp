/*
 * Runs the life of one map pane, from login to teardown, on timers and window messages. StartMap
 * arms a polling timer; once its condition holds, OnTimer calls InitMap, which creates the map
 * window and starts a second poll that ends when the library reports the map loaded, and only then
 * are the toolbar and stored objects set up. Events from the map enter through static callbacks
 * that get the pane as their user pointer and end in OnMapMenuClick or OnMapMarkerEvent. Menu
 * clicks and configuration replies come back as messages to the handlers installed by the
 * constructor. m_hMap stays null until InitMap succeeds, so code that needs a finished map asks
 * IsMapLoaded first.
 */
#include "map/DlgPaneMap.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/External.h"
#include "common/ShellHelpers.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "linkara/linkara.h"
#include "map/MapMessages.h"
#include "map/MapMonitorFollower.h"
#include "map/MapPaneHost.h"
#include "map/MapWindowCalls.h"
#include "model/GpsText.h"
#include "model/LoginSvrInfo.h"
#include "model/UserMapConfig.h"
#include "model/UserPrivilegeManger.h"
#include "platform/CodePage.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/MenuManager.h"
#include "services/ShellFrame.h"
#include "services/SvrConfig.h"

using namespace mappane;

namespace {

constexpr UINT kLoadPollMs = 1000;
// Slower than the load poll: it is used once the map data was found missing, which takes the user
// some time to change.
constexpr UINT kDataRetryMs = 3000;
constexpr int kMapObjectsPrivilege = 611;

}  // namespace

CDlgPaneMap::CDlgPaneMap(QWidget* parent, int nPaneKind) : QWidget(parent), m_nPaneKind(nPaneKind) {
    setObjectName(QStringLiteral("IDD_DLG_PANE_MAP"));
    m_pMapHost = new QWidget(this);
    m_pMapHost->setObjectName(QStringLiteral("1038"));
    platform::ui::CMessageTarget* target = Target();
    target->SetHandler(WM_TIMER, [this](WPARAM id, LPARAM) {
        OnTimer(id);
        return 0;
    });
    // The message packs two numbers in lParam: the menu in the low 16 bits and the sub-entry in
    // the next 16. 0x00020004 gives menu 4 and sub-entry 2. Both come out between 0 and 65535,
    // never negative.
    const auto menuOf = [](LPARAM lParam) { return static_cast<int>(lParam & 0xFFFF); };
    const auto subOf = [](LPARAM lParam) { return static_cast<int>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF); };
    target->SetHandler(WM_MAP_MENU_CLICK, [this, menuOf, subOf](WPARAM wParam, LPARAM lParam) {
        OnVehicleMenuClick(static_cast<int>(wParam), menuOf(lParam), subOf(lParam));
        return 0;
    });
    target->SetHandler(WM_MAP_MARKER_MENU_CLICK, [this, menuOf](WPARAM wParam, LPARAM lParam) {
        OnMarkerMenuClick(static_cast<uint32_t>(wParam), menuOf(lParam));
        return 0;
    });
    target->SetHandler(WM_MAP_CONFIG_REPLY, [this](WPARAM wParam, LPARAM) {
        OnMapConfigReply(reinterpret_cast<void*>(wParam));
        return 0;
    });
    // A queued reply carries a library message that the pane must release. When the reply is
    // dropped instead of handled, this releases it; without it the message would leak.
    target->SetDiscard(WM_MAP_CONFIG_REPLY,
                       [](WPARAM wParam, LPARAM) { LINKARA_MCReleaseMsg(reinterpret_cast<CmdResultMsg*>(wParam)); });
    target->SetHandler(WM_MAP_DISPATCH_VEHICLE, [this](WPARAM wParam, LPARAM) {
        OnDispatchVehicle(static_cast<int>(wParam));
        return 0;
    });
}

CDlgPaneMap::~CDlgPaneMap() {
    // The follower holds a reference to this pane, so it goes first, while the map handle and the
    // lists still exist. Tracks and areas are removed next, because freeMap ends the handle they
    // were drawn with.
    m_pFollower.reset();
    DeleteLiveTracks();
    ClearObjectList(m_areas);
    if (m_hMap != nullptr) MapCall(&MapWindowCalls::freeMap, m_hMap);
    m_hMap = nullptr;
    ReleaseConfigRequest();
}

HWND CDlgPaneMap::Hwnd() const {
    return platform::ui::HwndOf(const_cast<CDlgPaneMap*>(this));
}

platform::ui::CMessageTarget* CDlgPaneMap::Target() const {
    return platform::ui::MessageTargetOf(const_cast<CDlgPaneMap*>(this));
}

// ---- start and timers

void CDlgPaneMap::StartMap() {
    // Only the main pane follows the monitor list, and only once: with a follower in place, a
    // further call just arms the timers and updates the toolbar.
    if (m_nPaneKind == kPaneMain && m_pFollower == nullptr) {
        const auto& monitorList = GetMapPaneHost().monitorList;
        if (const MapPaneHost::FollowedList followed = monitorList ? monitorList() : MapPaneHost::FollowedList{};
            followed.list != nullptr && followed.owner != nullptr) {
            FollowMonitorList(*followed.list);
            // The event pane, and its list, may go before this pane does.
            connect(followed.owner, &QObject::destroyed, this, [this] {
                // The follower object stays and only lets go of the list. The connection has the
                // pane as its context, so Qt drops it when the pane is destroyed first.
                if (m_pFollower) m_pFollower->Detach();
            });
        }
    }
    ArmLoadTimers();
    UpdateToolbar();
}

// The main pane waits for the user's configuration, and the other kind waits for the main map.
// With maps disabled no timer starts, so InitMap is not reached from here.
void CDlgPaneMap::ArmLoadTimers() {
    if (!g_LayoutMgr.IsMapEnabled()) return;
    if (m_nPaneKind == kPaneMain) {
        Target()->SetTimer(kTimerConfig, kLoadPollMs);
    } else if (g_LayoutMgr.GetMapModuleFlag() != 0) {
        Target()->SetTimer(kTimerWaitMain, kLoadPollMs);
    }
}

void CDlgPaneMap::FollowMonitorList(CMonitorList& list) {
    // The old follower is destroyed before the new one is built. Assignment alone would build the
    // new one first, and for a moment two followers would work on the same map.
    m_pFollower.reset();
    m_pFollower = std::make_unique<CMapMonitorFollower>(list, *this);
}

bool CDlgPaneMap::IsMapLoaded() const {
    // The library answers 0 for a finished load, so any other value means it is still loading.
    return m_hMap != nullptr && MapCall(&MapWindowCalls::isLoadComplete, m_hMap) == 0;
}

bool CDlgPaneMap::IsMapDataReady() const {
    return !(g_ConfigLumivoINI.GetMapType() == 1 && MapCall(&MapWindowCalls::isInstallMapInfo) == 1);
}

void CDlgPaneMap::OnTimer(UINT_PTR id) {
    platform::ui::CMessageTarget* target = Target();
    switch (id) {
        case kTimerConfig:
            // Returning without killing the timer is what makes this a poll: the next tick checks
            // again.
            if (!g_UserMapConfig.IsValid()) return;
            // Stopped before the message box below, whose modal loop would otherwise deliver
            // further ticks and stack a second prompt on the first.
            target->KillTimer(kTimerConfig);
            if (IsMapDataReady()) {
                InitMap();
                return;
            }
            // The download question is asked once per pane, whatever the answer. Later rounds skip
            // it and just look for the data again.
            if (m_bDownloadPromptPending) {
                if (ShowMsgTipById(27080, MsgTipOkCancel) == IDOK) OpenDownloadPage();
                m_bDownloadPromptPending = false;
            }
            target->SetTimer(kTimerConfig, kDataRetryMs);
            return;
        // Both wait timers share this code, so the id that fired is the one to kill. The host may
        // have no main pane yet; that counts as not loaded, and the poll goes on.
        case kTimerWaitMain:
        case kTimerWaitReplay: {
            const auto& mainMap = GetMapPaneHost().mainMapPane;
            CDlgPaneMap* awaited = mainMap ? mainMap() : nullptr;
            if (awaited == nullptr || !awaited->IsMapLoaded()) return;
            target->KillTimer(id);
            InitMap();
            return;
        }
        // A one-shot timer: it is killed on its first tick, so one request gives one repaint.
        case kTimerInvalidate:
            target->KillTimer(id);
            update();
            return;
        case kTimerLoaded:
            if (MapCall(&MapWindowCalls::isLoadComplete, m_hMap) != 0) return;
            // Killed before the objects are loaded, so that they are drawn once and not again on
            // each tick.
            target->KillTimer(kTimerLoaded);
            UpdateToolbar();
            if (g_ConfigLumivoINI.GetMapMarkerEnabled() != 0) {
                LoadMapObjects(false);
                LoadMapObjects(true);
                LoadMapLines();
            }
            return;
        default:
            return;
    }
}

void CDlgPaneMap::OpenDownloadPage() {
    shell::OpenWebPage(QUrl(g_LoginSvrInfo.GetWebUrl() + QStringLiteral("download.html")));
}

// ---- the map window

QString CDlgPaneMap::BuildMapTypeList() {
    // Without "MapType.ini" the map offers the three types it knows.
    const QList<MapTypeEntry> types =
        g_ConfigLumivoINI.HasMapTypeFile() ? g_ConfigLumivoINI.LoadMapTypes() : QList<MapTypeEntry>();
    // An empty list covers both a missing file and a file without entries.
    if (types.isEmpty()) return QStringLiteral("0,1,3");
    QString list;
    // Each value gets a comma, the last one too: types 0 and 3 give "0,3,".
    for (const MapTypeEntry& type : types) list += QString::number(type.nValue) + QLatin1Char(',');
    return list;
}

bool CDlgPaneMap::InitMap() {
    const QString longitude = g_UserMapConfig.GetCenterLongitudeText();
    const QString latitude = g_UserMapConfig.GetCenterLatitudeText();
    // Offset 12 of the record holds the zoom; SaveDefaultView writes the same slot, so the two
    // must change together.
    const int zoom = g_UserMapConfig.GetRecord().I32(12);
    const QString skin = g_ConfigLumivoINI.GetUIStyle() == 2 ? QStringLiteral("blue") : QStringLiteral("default");
    // Only the main pane follows the setting; the replay pane passes 1 regardless.
    const int autoAddress = m_nPaneKind == kPaneMain ? g_ConfigLumivoINI.GetMapAutoAddress() : 1;
    const QString types = BuildMapTypeList();
    void* map = nullptr;
    // The handle is received in a local variable, so a refused call leaves m_hMap as it was.
    if (MapCall(&MapWindowCalls::initMap, g_ConfigLumivoINI.GetMapType(), platform::ui::HwndOf(m_pMapHost), zoom,
                Utf16(longitude), Utf16(latitude), 0, Utf16(skin), autoAddress, Utf16(types), &map) != 0) {
        return false;
    }
    m_hMap = map;
    // The map keeps a raw pointer to this pane for both callbacks, so the pane must outlive the
    // map window; the destructor frees the map for that reason.
    MapCall(&MapWindowCalls::setClickMenuCB, m_hMap, static_cast<void*>(this), &CDlgPaneMap::MapClickMenuCallback);
    MapCall(&MapWindowCalls::setMapMarkerCB, m_hMap, static_cast<void*>(this), &CDlgPaneMap::MapMarkerCallback);
    // A created window is not yet a loaded map. The toolbar and the objects wait for this poll.
    Target()->SetTimer(kTimerLoaded, kLoadPollMs);
    return true;
}

void CDlgPaneMap::UpdateToolbar() {
    // Lets StartMap and resizeEvent call this at any time: before the load ends it does nothing,
    // and the loaded timer calls it again.
    if (!IsMapLoaded()) return;
    const auto show = [this](std::initializer_list<int> items, int bShow) {
        for (int item : items) MapCall(&MapWindowCalls::showToolbar, m_hMap, item, bShow);
    };
    const auto showRange = [this](int first, int last, int bShow) {
        for (int item = first; item <= last; ++item) MapCall(&MapWindowCalls::showToolbar, m_hMap, item, bShow);
    };
    if (m_nPaneKind != kPaneMain) {
        show({5}, 1);
        return;
    }
    show({5, 7}, 1);
    // The items shown just above are partly taken back here: 5 is hidden again while 7 stays. The
    // early return keeps the later steps from showing 4 and 6 on this page.
    if (g_LayoutMgr.GetPage() == 2) {
        // The resource panel would hide the map of this page with no button left to bring it back.
        show({1, 9, 2, 3, 8, 5, 6}, 0);
        showRange(10, 18, 0);
        return;
    }
    // The resource panel's button: the manager keeps it pressed while the panel shows.
    show({4, 6}, 1);
    // The setting and the privilege are separate conditions: the group around 1 and 10 to 18 needs
    // both, while item 8 is shown in either branch.
    if (g_SvrConfig.IsMapObjectsEnabled() != 0) {
        if (g_UserPrivilegeManger.HasPrivilege(kMapObjectsPrivilege) != 0) {
            show({1, 9, 2, 3}, 1);
            showRange(10, 18, 1);
        }
        show({8}, 1);
    } else {
        show({1, 9, 2, 3, 10}, 0);
        show({8}, 1);
    }
}

void CDlgPaneMap::UpdateToolbarForFullScreen(bool fullScreen) {
    MapCall(&MapWindowCalls::changeToolbar, m_hMap, 5, fullScreen ? 0 : 1);
}

void CDlgPaneMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The one-pixel margin leaves room for the frame that paintEvent draws, so both must test the
    // same client bit.
    const int inset = g_VersionsMgr.IsClientBit12() ? 1 : 0;
    m_pMapHost->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
    // The map window is told to move only after its host has the new geometry; in the other order
    // it would fit itself to the old size.
    MapCall(&MapWindowCalls::moveWnd, m_hMap);
    UpdateToolbar();
}

void CDlgPaneMap::paintEvent(QPaintEvent*) {
    if (!g_VersionsMgr.IsClientBit12()) return;
    QPainter painter(this);
    // Fills the whole pane, but the host widget covers all except the margin, so only a one-pixel
    // grey border remains visible.
    painter.fillRect(rect(), QColor(160, 160, 160));
}

// ---- map type

void CDlgPaneMap::SwitchMapType(int nMapType) {
    if (nMapType == g_ConfigLumivoINI.GetMapType()) return;
    if (!IsMapDataReady() && ShowMsgTipById(27081, MsgTipOkCancel) == IDOK) OpenDownloadPage();
    // This confirmation alone decides: a refusal leaves the stored type and the running map
    // untouched.
    if (ShowMsgTipById(39054, MsgTipOkCancel) != IDOK) return;
    // Stored before the restart, because InitMap takes the map type from this configuration when
    // it creates a map.
    g_ConfigLumivoINI.SetMapType(nMapType);
    shell::FrameRestart();
}

QMenu* CDlgPaneMap::BuildMapTypeMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MapTypeMenu"));
    g_MenuManager.AddMapTypeItems(menu);
    connect(menu, &QMenu::triggered, this, [this](QAction* chosen) {
        // Each menu action carries its command id as data. The ids run on without a gap but the
        // types do not: 32964 stands for type 3, not 2.
        switch (chosen->data().toInt()) {
            case kCmdMapType0:
                SwitchMapType(0);
                break;
            case kCmdMapType1:
                SwitchMapType(1);
                break;
            case kCmdMapType3:
                SwitchMapType(3);
                break;
            default:
                break;
        }
    });
    return menu;
}

void CDlgPaneMap::ShowMapTypeMenu() {
    QMenu* menu = BuildMapTypeMenu();
    // popup returns at once, so the menu must outlive this function. The pane owns it, and without
    // this attribute each opening would leave another menu behind until the pane is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

// ---- callbacks

void CDlgPaneMap::MapClickMenuCallback(void* pVehicleKey, int nMenu, int nSubItem, void* pUser) {
    // On the UI thread, inside the map's own click handling: the key is still what it was clicked as.
    static_cast<CDlgPaneMap*>(pUser)->OnMapMenuClick(pVehicleKey, nMenu, nSubItem);
}

void CDlgPaneMap::MapMarkerCallback(int nKind, const char16_t* pszFirst, const char16_t* pszSecond,
                                    const char16_t* pszThird, void* pUser) {
    // The texts become 8-bit text of the code page, as the records keep them; a missing text stays null.
    const auto local = [](const char16_t* text) -> std::optional<std::string> {
        if (text == nullptr) return std::nullopt;
        return platform::Utf16ToAnsi(text);
    };
    // These strings own the converted text and must live until the call below returns, since it
    // receives only pointers into them.
    const std::optional<std::string> first = local(pszFirst);
    const std::optional<std::string> second = local(pszSecond);
    const std::optional<std::string> third = local(pszThird);
    static_cast<CDlgPaneMap*>(pUser)->OnMapMarkerEvent(
        nKind, first ? first->c_str() : nullptr, second ? second->c_str() : nullptr, third ? third->c_str() : nullptr);
}

// The texts are valid only during this call, and each may be null. Kinds not listed are ignored.
void CDlgPaneMap::OnMapMarkerEvent(int nKind, const char* pszFirst, const char* pszSecond, const char* pszThird) {
    switch (nKind) {
        case 1:
        case 2:
        case 3:
        case 9:
        case 10:
            DrawnShape(nKind, pszFirst, pszSecond, pszThird);
            return;
        case 4:
            AreaSearch(pszFirst, pszSecond, pszThird);
            return;
        case 5:
            shell::FrameToggleFullScreen();
            return;
        case 6:
            ShowMapTypeMenu();
            return;
        case 7:
            SaveDefaultView(pszFirst, pszSecond, pszThird);
            return;
        case 8:
            // The text is the type number, so "3" asks for type 3. Text without a leading number
            // reads as 0, while a null text is skipped.
            if (pszFirst != nullptr) SwitchMapType(std::atoi(pszFirst));
            return;
        case 11:
            SendMessage(platform::ui::HwndOf(parentWidget()), WM_MAP_TOGGLE_RESSEARCH, 0, 0);
            return;
        default:
            return;
    }
}

void CDlgPaneMap::AreaSearch(const char* pszLongitudes, const char* pszLatitudes, const char* pszThird) {
    namespace mo = model::mapobj;
    // Clears what the previous search left, so that a shorter text is not followed by old bytes.
    m_areaSearch.fill(0);
    model::WriteI32(m_areaSearch, mo::kCategory, 4);
    // The limit is one less than the field, which leaves the last byte as the terminating zero.
    model::WriteText(m_areaSearch, mo::kFirstPoints, mo::kPointsSize - 1, pszLongitudes ? pszLongitudes : "");
    model::WriteText(m_areaSearch, mo::kSecondPoints, mo::kPointsSize - 1, pszLatitudes ? pszLatitudes : "");
    model::WriteText(m_areaSearch, mo::kColour, mo::kColourSize - 1, pszThird ? pszThird : "");
    model::WriteI16(m_areaSearch, mo::kMapKind, static_cast<int16_t>(g_ConfigLumivoINI.GetMapType()));
    // SendMessage returns only after the parent has handled the message, and the message carries
    // no data: the parent reads the record through AreaSearchRecord. The record must therefore be
    // complete by now.
    SendMessage(platform::ui::HwndOf(parentWidget()), WM_MAP_AREA_SEARCH, 0, 0);
}

void CDlgPaneMap::SaveDefaultView(const char* pszLongitude, const char* pszLatitude, const char* pszZoom) {
    if (ShowMsgTipById(69433, MsgTipOkCancel) != IDOK) return;
    model::UserMapConfigRecord record;
    // Degrees are kept as whole millionths: "12.5" becomes 12500000. Infinite or undefined values
    // become 0 and the rest is clamped before the cast, because converting a double outside the
    // range of int32_t is undefined. A null text gives 0.
    const auto millionths = [](const char* text) {
        const double value = (text ? ParseDecimal(text) : 0.0) * 1e6;
        return std::isfinite(value) ? static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0)) : 0;
    };
    record.SetI32(0, 0);
    record.SetI32(model::UserMapConfigRecord::kCenterLongitude, millionths(pszLongitude));
    record.SetI32(model::UserMapConfigRecord::kCenterLatitude, millionths(pszLatitude));
    record.SetI32(12, pszZoom ? std::atoi(pszZoom) : 0);
    // Only one request is tracked. Releasing the earlier one first keeps its handle from being
    // overwritten and lost.
    ReleaseConfigRequest();
    // The window handle goes along as user data instead of the pane pointer, so a late reply never
    // touches a deleted pane.
    LINKARA_MCSetUsrMapConfig(record.bytes.data(), static_cast<void*>(Hwnd()),
                              reinterpret_cast<CmdResultCallback>(&CDlgPaneMap::UserMapConfigCallback),
                              &m_hConfigRequest);
}

void CDlgPaneMap::UserMapConfigCallback(void* pMsg, void* pUser) {
    auto* msg = static_cast<CmdResultMsg*>(pMsg);
    // A successful post hands the message to the queue, and OnMapConfigReply or the discard
    // handler releases it. If the post fails, for instance because the window is gone, nobody else
    // will, so it is released here.
    if (!PostMessage(static_cast<HWND>(pUser), WM_MAP_CONFIG_REPLY, reinterpret_cast<WPARAM>(msg), 0)) {
        LINKARA_MCReleaseMsg(msg);
    }
}

void CDlgPaneMap::OnMapConfigReply(void* pMsg) {
    auto* msg = static_cast<CmdResultMsg*>(pMsg);
    // The user is told the outcome only while a request is still held; a reply that comes after
    // its release stays silent.
    if (msg != nullptr && m_hConfigRequest != nullptr) {
        if (msg->nResult != 0) {
            ShowMsgTip(model::FormatResultMessage(msg->nResult), MsgTipOk);
        } else {
            ShowMsgTipById(69432, MsgTipOk);
        }
        ReleaseConfigRequest();
    }
    // Outside the check above, because the message is the pane's to release even when its request
    // is gone.
    if (msg != nullptr) LINKARA_MCReleaseMsg(msg);
}

void CDlgPaneMap::ReleaseConfigRequest() {
    // Clearing the handle makes repeated calls harmless; the destructor, a new save and the reply
    // all call this.
    if (m_hConfigRequest == nullptr) return;
    LINKARA_MCReleaseHandle(m_hConfigRequest);
    m_hConfigRequest = nullptr;
}
