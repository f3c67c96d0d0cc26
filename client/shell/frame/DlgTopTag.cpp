/*
 * Builds the bar's buttons, lays them out and turns each click, menu choice or window message into
 * an action, most of them through OnCommand. Module clicks end in SwitchPage, which stores the
 * page in the layout manager, tells the main window and then marks the matching button.
 * RelayoutButtons rebuilds the row from the enabled modules, and the drop-down buttons are then
 * placed from the restart button's position. One drop-down is open at a time, held in m_pOpenMenu
 * until its closing handler clears it. Client bits read from g_VersionsMgr choose pictures,
 * captions, positions and some of the actions.
 */
#include "frame/DlgTopTag.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

#include "command/statistics/DlgDevConfig.h"
#include "common/ShellMessages.h"
#include "controls/ControlsEnv.h"
#include "controls/CxMenuButton.h"
#include "controls/Drawing.h"
#include "controls/ImgBase.h"
#include "controls/TipSmart.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/ConfigSystemName.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/LogoFetcher.h"
#include "foundation/MgrLogo.h"
#include "foundation/VersionsMgr.h"
#include "map/fence/FenceWindows.h"
#include "frame/KestovaDlg.h"
#include "model/UserPrivilegeManger.h"
#include "panes/DlgOtherSet.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"
#include "services/MenuManager.h"
#include "services/WinPosStore.h"
#include "settings/SettingsWindows.h"
#include "tips/AboutDlg.h"

namespace {

// Selects a different form of the bar: other pictures and caption colours, video ahead of map in
// the row, other places for the window buttons, and a restart button that opens a menu instead of
// asking at once.
bool SkinBit18() {
    return g_VersionsMgr.IsClientBit18() != 0;
}

// Here it is consulted just where SkinBit18() already holds, to choose between the two variants of
// that form.
bool SubBit0() {
    return g_VersionsMgr.IsSubClientBit0() != 0;
}

QString Skin(const QString& name) {
    return controls::SkinFile(name);
}

void SetPictures(CCxButton* button, const QString& normal, const QString& pressed) {
    button->SetImages(Skin(normal), Skin(pressed));
}

// Plug-in pages of plugin.ini, at most as many as their button command family holds.
int PluginPageCount() {
    // The id range 41000 to 41100 has room for 101 buttons, so a count of 150 becomes 101 and a
    // negative count becomes 0. Without the upper bound, ids would run past the range OnCommand
    // tests.
    return std::clamp(g_ConfigLumivoINI.GetPluginCount(), 0, CDlgTopTag::kIdPageLast - CDlgTopTag::kIdPageFirst + 1);
}

}  // namespace

// The order of the steps matters. The plug-in buttons must exist before SetButtonTexts styles
// them, the tips before UpdateMaxButton adds one, and the hide() calls come before
// RelayoutButtons, which leaves hidden drop-down buttons out of their row.
CDlgTopTag::CDlgTopTag(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_TOP_TAG", parent) {
    // The id is captured by value, so each button reports its own command after this local lambda
    // is gone.
    auto make = [this](int id) {
        auto* button = new CCxButton(this);
        platform::ui::SetDlgCtrlID(button, id);
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        return button;
    };
    m_pMap = make(kIdMap);
    m_pVideo = make(kIdVideo);
    m_pTrack = make(kIdTrack);
    m_pRecord = make(kIdRecord);
    m_pOther = make(kIdOther);
    m_pRestart = make(kIdRestart);
    m_pMin = make(kIdMin);
    m_pMax = make(kIdMax);
    m_pExit = make(kIdExit);
    // A click takes the same path as the hover message below. When hovering has already opened the
    // drop-down, the click finds it open and changes nothing.
    auto makeMenu = [this](int id) {
        auto* button = new CCxMenuButton(this);
        platform::ui::SetDlgCtrlID(button, id);
        connect(button, &QAbstractButton::clicked, this, [this, id] { OpenMenu(id); });
        return button;
    };
    m_pMenuSystem = makeMenu(kIdMenuSystem);
    m_pMenuView = makeMenu(kIdMenuView);
    m_pMenuSettings = makeMenu(kIdMenuSettings);
    m_pMenuHelp = makeMenu(kIdMenuHelp);

    // These messages let other windows use the bar without calling it directly. The password,
    // about and fuel messages run the same command ids as menu entries, so both ways stay in step
    // through OnCommand.
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_MENUBUTTON_HOVER, [this](WPARAM id, LPARAM) -> LRESULT {
        OpenMenu(static_cast<int>(id));
        return 0;
    });
    target->SetHandler(WM_TOPTAG_CHANGEPSW, [this](WPARAM, LPARAM) -> LRESULT {
        OnCommand(kCmdChangePassword);
        return 0;
    });
    target->SetHandler(WM_TOPTAG_ABOUT, [this](WPARAM, LPARAM) -> LRESULT {
        OnCommand(kCmdAbout);
        return 0;
    });
    target->SetHandler(WM_TOPTAG_FUELCFG, [this](WPARAM, LPARAM) -> LRESULT {
        OnCommand(kCmdFuelConfig);
        return 0;
    });
    target->SetHandler(WM_TOPTAG_LOGOCHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        ChooseLogo(false);
        return 0;
    });
    target->SetHandler(WM_TOPTAG_LOGORELEASE, [this](WPARAM, LPARAM) -> LRESULT {
        ReleaseLogo();
        return 0;
    });

    m_pLogo.reset(CreateImageObject(1));
    m_pHeader.reset(CreateImageObject(1));
    // The limits are set before Load so that they already apply to the picture being read.
    m_pHeader->SetLimits(platform::ui::kButtonPicture);
    if (SkinBit18())
        m_pHeader->Load(Skin(SubBit0() ? QStringLiteral("logo.jpg") : QStringLiteral("top_tag_static_login.jpg")));
    m_pLogoFetcher = std::make_unique<CLogoFetcher>(g_MgrLogo, g_ConfigSystemName);

    LoadButtonImages();
    CreatePluginButtons();
    SetButtonTexts();
    // RelayoutButtons does not change the visibility of the drop-down buttons, so one hidden here
    // stays hidden through every layout and takes no space.
    m_pMenuHelp->hide();
    m_pTips = new CTipSmart;
    m_pTips->Create(this);
    m_pTips->AddTool(m_pRestart, CLanguage::Text(69304));
    m_pTips->AddTool(m_pMin, CLanguage::Text(69305));
    m_pTips->AddTool(m_pExit, CLanguage::Text(69306));
    // With bit 18 the system menu can still be reached, because the restart button opens it in
    // OnCommand.
    if (g_VersionsMgr.IsClientBit12() || SkinBit18()) {
        m_pMenuSettings->hide();
        m_pMenuSystem->hide();
        m_pMenuView->hide();
    }
    if (SkinBit18()) m_pOther->hide();
    // m_bMaximized starts as true, so the button first shows the restore picture and tip.
    UpdateMaxButton();
    RelayoutButtons();
}

CDlgTopTag::~CDlgTopTag() {
    // Drop-downs are our children (a closed one waits for its deferred deletion): their destroyed() handlers must
    // not run once this object is only a QWidget.
    for (QMenu* menu : findChildren<QMenu*>()) menu->disconnect(this);
    // Cleared once the handlers are disconnected, since they would otherwise have done it as the
    // menus go.
    m_pOpenMenu = nullptr;
    // The download's worker is stopped before the pictures go.
    m_pLogoFetcher.reset();
    // The tip object was created with no parent argument, so it is deleted here by hand.
    delete m_pTips;
}

// Searches the fixed buttons first, then the plug-in buttons, by control id, and returns null for
// an unknown id, which callers must check. The casts give the list a single element type, which
// the braced loop needs.
CCxButton* CDlgTopTag::Button(int id) const {
    for (CCxButton* button : {m_pMap, m_pVideo, m_pTrack, m_pRecord, m_pOther, m_pRestart, m_pMin, m_pMax, m_pExit,
                              static_cast<CCxButton*>(m_pMenuSystem), static_cast<CCxButton*>(m_pMenuView),
                              static_cast<CCxButton*>(m_pMenuSettings), static_cast<CCxButton*>(m_pMenuHelp)}) {
        if (platform::ui::GetDlgCtrlID(button) == id) return button;
    }
    for (CCxButton* button : m_pluginButtons) {
        if (platform::ui::GetDlgCtrlID(button) == id) return button;
    }
    return nullptr;
}

void CDlgTopTag::LoadButtonImages() {
    const bool skin18 = SkinBit18();
    SetPictures(m_pMap, QStringLiteral("top_tag_btn_map.jpg"), QStringLiteral("top_tag_btn_map_over.jpg"));
    SetPictures(m_pVideo, QStringLiteral("top_tag_btn_video.jpg"), QStringLiteral("top_tag_btn_video_over.jpg"));
    // With bit 18 the record button wears the system pictures, though its id and its command stay
    // the same.
    if (skin18)
        SetPictures(m_pRecord, QStringLiteral("top_tag_btn_system.jpg"), QStringLiteral("top_tag_btn_system_over.jpg"));
    else
        SetPictures(m_pRecord, QStringLiteral("top_tag_btn_record.jpg"), QStringLiteral("top_tag_btn_record_over.jpg"));
    SetPictures(m_pTrack, QStringLiteral("top_tag_btn_track_back.jpg"),
                QStringLiteral("top_tag_btn_track_back_over.jpg"));
    if (g_VersionsMgr.IsClientBit10())
        SetPictures(m_pOther, QStringLiteral("top_tag_btn_other-1.jpg"),
                    QStringLiteral("top_tag_btn_other_over-1.jpg"));
    else
        SetPictures(m_pOther, QStringLiteral("top_tag_btn_other.jpg"), QStringLiteral("top_tag_btn_other_over.jpg"));
    SetPictures(m_pRestart, QStringLiteral("top_tag_btn_reboot.jpg"), QStringLiteral("top_tag_btn_reboot_over.jpg"));
    SetPictures(m_pMin, QStringLiteral("top_tag_btn_min.jpg"), QStringLiteral("top_tag_btn_min_over.jpg"));
    if (skin18)
        SetPictures(m_pExit, QStringLiteral("top_tag_vur_btn_exit.jpg"),
                    QStringLiteral("top_tag_vur_btn_exit_over.jpg"));
    else
        SetPictures(m_pExit, QStringLiteral("top_tag_btn_exit.jpg"), QStringLiteral("top_tag_btn_exit_over.jpg"));

    // Bit 15 gives the drop-down buttons white captions in a font of their own; otherwise the
    // captions are black and the button's own font is kept. The hover colour is white in both
    // cases.
    const bool bus = g_VersionsMgr.IsClientBit15() != 0;
    for (CCxMenuButton* button : {m_pMenuSystem, m_pMenuView, m_pMenuSettings, m_pMenuHelp}) {
        SetPictures(button, QStringLiteral("top_tag_btn_menu.jpg"), QStringLiteral("top_tag_btn_menu_over.jpg"));
        button->SetTextColor(bus ? RGB(255, 255, 255) : RGB(0, 0, 0));
        button->SetHoverTextColor(RGB(255, 255, 255));
        if (bus) button->SetTextFont(134, -12, 500, QStringLiteral("宋体"));
    }
}

void CDlgTopTag::CreatePluginButtons() {
    const int count = PluginPageCount();
    for (int n = 0; n < count; ++n) {
        auto* button = new CCxButton(this);
        // The page index is coded in the id: page 2 gets 41002, and OnCommand subtracts
        // kIdPageFirst to get 2 back. The vector keeps the same order, which HighlightPage relies
        // on when it indexes it.
        const int id = kIdPageFirst + n;
        platform::ui::SetDlgCtrlID(button, id);
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        button->SetImages(Skin(g_ConfigLumivoINI.GetPluginNormalImg(n)), Skin(g_ConfigLumivoINI.GetPluginOverImg(n)));
        button->SetButtonText(g_ConfigLumivoINI.GetPluginCaption(n));
        // Stays hidden until RelayoutButtons finds the plug-in pages enabled.
        button->hide();
        m_pluginButtons.push_back(button);
    }
}

void CDlgTopTag::SetButtonTexts() {
    // Caption style of the module buttons, the plug-in page buttons included.
    std::vector<CCxButton*> modules = {m_pMap, m_pVideo, m_pRecord, m_pTrack, m_pOther};
    modules.insert(modules.end(), m_pluginButtons.begin(), m_pluginButtons.end());
    const bool bus = g_VersionsMgr.IsClientBit15() != 0;
    for (CCxButton* button : modules) {
        // True for the five built-in module buttons, false for the plug-in ones. It matters just
        // for the bold choice at the end of the loop.
        const bool fixed = std::find(m_pluginButtons.begin(), m_pluginButtons.end(), button) == m_pluginButtons.end();
        if (SkinBit18()) {
            button->SetTextColor(RGB(255, 255, 255));
            // The hex colours use the byte order of the RGB macro, with red lowest: 0x2A7FFF is
            // red 255, green 127, blue 42, and 0x33FAF3 is red 243, green 250, blue 51.
            button->SetHoverTextColor(SubBit0() ? 0x2A7FFF : 0x33FAF3);
            button->m_nTextX = 40;
            button->m_bBold = FALSE;
            continue;
        }
        button->SetTextColor(0x464646);
        button->SetHoverTextColor(0xA76F16);
        // One of the two offsets is set and the other keeps the button's default: bit 12 shifts
        // the caption down, other builds shift it to the right.
        if (g_VersionsMgr.IsClientBit12())
            button->m_nTextY = 50;
        else
            button->m_nTextX = 50;
        // With bit 15 the built-in buttons lose the bold face while the plug-in captions keep it.
        button->m_bBold = (fixed && bus) ? FALSE : TRUE;
    }
    // With bit 15 the five built-in module buttons get no caption here; the drop-down buttons
    // below get theirs in every build.
    if (!bus) {
        m_pMap->SetButtonText(CLanguage::Text(69309));
        m_pVideo->SetButtonText(CLanguage::Text(69310));
        m_pRecord->SetButtonText(CLanguage::Text(69311));
        m_pTrack->SetButtonText(SkinBit18() ? CLanguage::Text(81011) : CLanguage::Text(69301));
        m_pOther->SetButtonText(CLanguage::Text(69313));
    }
    m_pMenuSystem->SetButtonText(CLanguage::Text(33001));
    m_pMenuView->SetButtonText(CLanguage::Text(33003));
    m_pMenuSettings->SetButtonText(CLanguage::Text(33008));
    m_pMenuHelp->SetButtonText(CLanguage::Text(33019));
}

// Picture and tip tell what the next click will do, not the present state: a maximised window
// shows the restore picture. It must run after each change of m_bMaximized.
void CDlgTopTag::UpdateMaxButton() {
    if (m_bMaximized)
        SetPictures(m_pMax, QStringLiteral("top_tag_btn_reposition_normal.jpg"),
                    QStringLiteral("top_tag_btn_reposition_normal_over.jpg"));
    else
        SetPictures(m_pMax, QStringLiteral("top_tag_btn_reposition_max.jpg"),
                    QStringLiteral("top_tag_btn_reposition_max_over.jpg"));
    if (m_pTips) m_pTips->AddTool(m_pMax, m_bMaximized ? CLanguage::Text(69316) : CLanguage::Text(69315));
}

void CDlgTopTag::RefreshAfterLogin() {
    // Any one of the four privileges is enough to keep the settings button. It is hidden before
    // the layout below, so the remaining drop-down buttons close up over the gap.
    const bool settings = g_UserPrivilegeManger.HasPrivilege(661) || g_UserPrivilegeManger.HasPrivilege(662) ||
                          g_UserPrivilegeManger.HasPrivilege(663) || g_UserPrivilegeManger.HasPrivilege(664);
    if (!settings) m_pMenuSettings->hide();
    ChooseLogo(true);
    // Replaces captions the constructor has already set, so this has to come after SetButtonTexts.
    if (g_VersionsMgr.IsClientBit11()) {
        m_pMap->SetButtonText(CLanguage::Text(93470));
        m_pOther->SetButtonText(CLanguage::Text(93471));
    }
    RelayoutButtons();
    HighlightPage(g_LayoutMgr.GetPage(), g_LayoutMgr.GetPageIndex());
    update();
}

// ---- layout

void CDlgTopTag::RelayoutButtons() {
    // Runs from the constructor, at every resize and after login, because centred and
    // right-aligned rows depend on the bar's width. Bit 18 overrides both values, whatever bit 15
    // says.
    int gap = g_VersionsMgr.IsClientBit15() ? 12 : 6;
    int top = 9;
    if (SkinBit18()) {
        gap = SubBit0() ? 0 : 1;
        top = SubBit0() ? 0 : 48;
    }
    std::vector<CCxButton*> row;
    // Shows or hides the button and adds it to the row just when shown, so a disabled module
    // leaves no gap.
    auto join = [&row](CCxButton* button, bool on) {
        button->setVisible(on);
        if (on) row.push_back(button);
    };
    if (SkinBit18()) {
        join(m_pVideo, g_LayoutMgr.IsVideoEnabled());
        join(m_pMap, g_LayoutMgr.IsMapEnabled());
    } else {
        join(m_pMap, g_LayoutMgr.IsMapEnabled());
        join(m_pVideo, g_LayoutMgr.IsVideoEnabled());
    }
    join(m_pTrack, g_LayoutMgr.IsTrackPlaybackEnabled());
    join(m_pRecord, g_LayoutMgr.IsPlaybackSearchEnabled());
    // Plug-in buttons are shown all together or not at all; there is no switch for a single page
    // here.
    const bool plugins = g_LayoutMgr.IsPluginPageEnabled() != 0 && !m_pluginButtons.empty();
    for (CCxButton* button : m_pluginButtons) join(button, plugins);
    // The other button's visibility is the initialisation's.
    if (!g_VersionsMgr.IsClientBit17()) row.push_back(m_pOther);

    PlaceButtonRow(row, gap, top);
    // Marks the current page again, so a layout run leaves the highlight matching the layout
    // manager.
    HighlightPage(g_LayoutMgr.GetPage(), g_LayoutMgr.GetPageIndex());
    PlaceWindowButtons();

    // Only the top corners show rounded: the region reaches 6 pixels below the bar. Offscreen renders have no
    // window shapes.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        setMask(controls::RoundRectRegion(QRect(0, 0, width() + 1, height() + 6), 6, 6));
    update();
}

void CDlgTopTag::PlaceButtonRow(const std::vector<CCxButton*>& row, int gap, int top) {
    if (row.empty()) return;
    // The first button's size is imposed on the whole row, so the width sum below holds even when
    // the pictures differ in size.
    const QSize size = row.front()->size();
    const int count = static_cast<int>(row.size());
    const int apart = g_WinPosStore.GetTopApartFrame();
    const int right = width();
    int x = 0;
    switch (g_WinPosStore.GetTopDirection()) {
        case 0:
            // A restored window with bit 15 starts the row at 180 pixels instead of the configured
            // distance. This is why m_bMaximized must be up to date before a resize triggers the
            // layout.
            x = (g_VersionsMgr.IsClientBit15() && !m_bMaximized) ? 180 : apart;
            break;
        case 2:
            x = right - (count - 1) * gap - count * size.width() - apart;
            break;
        default:
            // For a bar of 1000 pixels, four buttons of 100 and a gap of 6, the row is 418 wide
            // and starts at (1000 - 418) / 2 = 291; the second button then stands at 397.
            x = (right - (count - 1) * gap - count * size.width()) / 2;
            break;
    }
    for (CCxButton* button : row) {
        button->setGeometry(x, top, size.width(), size.height());
        x += size.width() + gap;
    }
}

void CDlgTopTag::PlaceWindowButtons() {
    const int R = width();
    if (!SkinBit18()) {
        const QSize size = m_pRestart->size();
        // Four buttons at a step of 18 pixels fill the last 72: they start at R - 72, R - 54, R -
        // 36 and R - 18.
        int x = R - 72;
        for (CCxButton* button : {m_pRestart, m_pMin, m_pMax, m_pExit}) {
            button->setGeometry(x, 4, size.width(), size.height());
            x += 18;
        }
    } else if (SubBit0()) {
        const QSize size = m_pMin->size();
        const int w = size.width();
        // The width of the minimise button is used for all four, so they stand edge to edge
        // against the right border.
        m_pRestart->setGeometry(R - 4 * w, 0, w, size.height());
        m_pMin->setGeometry(R - 3 * w, 0, w, size.height());
        m_pMax->setGeometry(R - 2 * w, 0, w, size.height());
        m_pExit->setGeometry(R - w, 0, w, size.height());
    } else {
        const QSize size = m_pMin->size();
        const int w = size.width();
        m_pRestart->move(260, 65);
        m_pMin->setGeometry(R - 3 * w, 48, w, size.height());
        m_pMax->setGeometry(R - 2 * w, 48, w, size.height());
        m_pExit->setGeometry(R - w, 48, w, size.height());
    }
    // The drop-down buttons sit in a row left of the window buttons.
    int x = m_pRestart->x() - 8;
    for (CCxMenuButton* button : {m_pMenuHelp, m_pMenuSettings, m_pMenuView, m_pMenuSystem}) {
        // isHidden() tests the button's own hide(). isVisible() would also be false while the bar
        // itself is not yet shown, as during construction, and would skip every button.
        if (button->isHidden()) continue;
        x -= button->width();
        button->move(x, 3);
        x -= 4;
    }
}

void CDlgTopTag::HighlightPage(int nPage, int nIndex) {
    std::vector<CCxButton*> buttons = {m_pMap, m_pVideo, m_pTrack, m_pRecord, m_pOther};
    buttons.insert(buttons.end(), m_pluginButtons.begin(), m_pluginButtons.end());
    // Every mark is cleared first, so a page that matches no button leaves none marked.
    for (CCxButton* button : buttons) {
        button->m_bPressedLook = FALSE;
        button->update();
    }
    std::vector<CCxButton*> marked;
    // Pages 0 and 2 belong to the video button, 1 and 3 to the map button, matching the pages
    // OnVideoButton and OnMapButton choose.
    if (nPage == 0 || nPage == 2) marked.push_back(m_pVideo);
    if (nPage == 1 || nPage == 3) marked.push_back(m_pMap);
    if (nPage == 4) marked.push_back(m_pTrack);
    if (nPage == 5) {
        marked.push_back(m_pRecord);
        if (SkinBit18()) marked.push_back(m_pTrack);
    }
    // The index is checked because it comes from the caller or the layout manager and may exceed
    // the number of plug-in buttons. Page 6 is opened with index 0 and so marks the first one.
    if ((nPage == 6 || nPage == 7) && nIndex >= 0 && nIndex < static_cast<int>(m_pluginButtons.size()))
        marked.push_back(m_pluginButtons[static_cast<size_t>(nIndex)]);
    for (CCxButton* button : marked) {
        button->m_bPressedLook = TRUE;
        button->update();
    }
}

// ---- pages and commands

void CDlgTopTag::SwitchPage(int nPage, int nIndex) {
    // For pages other than 7 the index is ignored in the comparison, so asking for the current
    // page with another index does nothing.
    if (nPage == g_LayoutMgr.GetPage() && (nPage != 7 || nIndex == g_LayoutMgr.GetPageIndex())) return;
    // Stored before the main window is told, so that a relayout of the bar during ShowPage already
    // reads and marks the new page.
    g_LayoutMgr.SetPage(nPage, nIndex);
    // The cast gives null when the bar sits in another kind of top-level window; then just the
    // stored page and the highlight change.
    if (auto* main = qobject_cast<CKestovaDlg*>(window())) main->ShowPage(nPage, nIndex);
    HighlightPage(nPage, nIndex);
}

// Without the map the button falls back to page 0. With it, page 3 is chosen when video is enabled
// too, and page 1 when it is not.
void CDlgTopTag::OnMapButton() {
    if (!g_LayoutMgr.IsMapEnabled())
        SwitchPage(0, 0);
    else
        SwitchPage(g_LayoutMgr.IsVideoEnabled() ? 3 : 1, 0);
}

void CDlgTopTag::OnVideoButton() {
    // Page 2 when the map is enabled as well, otherwise page 0.
    SwitchPage(g_LayoutMgr.IsMapEnabled() ? 2 : 0, 0);
}

void CDlgTopTag::ToggleMaximize() {
    QWidget* main = window();
    if (m_bMaximized) {
        // The flag changes before setGeometry, because the resize runs PlaceButtonRow, which reads
        // it. The restore rectangle is the one given by SetRestoreRect; if it is empty the window
        // keeps its present geometry.
        m_bMaximized = false;
        if (!m_rcRestore.isEmpty()) main->setGeometry(m_rcRestore);
    } else {
        m_bMaximized = true;
        QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
        // The available geometry leaves out areas reserved by the desktop, such as a task bar.
        if (screen) main->setGeometry(screen->availableGeometry());
    }
    UpdateMaxButton();
}

void CDlgTopTag::ConfirmExit() {
    // SendMessage waits until the close has been handled, whereas ConfirmRestart posts its message
    // and returns first.
    if (controls::ShowMsgTipById(1, 69308) == IDOK) SendMessage(platform::ui::HwndOf(window()), WM_CLOSE, 0, 0);
}

void CDlgTopTag::ConfirmRestart() {
    if (controls::ShowMsgTipById(1, 69307) != IDOK) return;
    // The request is recorded before the close is posted, so it is in place when the window
    // handles WM_CLOSE. A refused question returns earlier and records nothing.
    if (auto* main = qobject_cast<CKestovaDlg*>(window())) main->RequestRestartOnExit();
    PostMessage(platform::ui::HwndOf(window()), WM_CLOSE, 0, 0);
}

// Takes button ids and menu command ids alike. The two plug-in ranges are tested first, since
// their page index is computed from the id; for example 40002 from the view menu becomes page 7,
// index 2.
void CDlgTopTag::OnCommand(int nCommand) {
    auto* main = qobject_cast<CKestovaDlg*>(window());
    if (nCommand >= kIdModuleFirst && nCommand <= kIdModuleLast) {
        SwitchPage(7, nCommand - kIdModuleFirst);
        return;
    }
    if (nCommand >= kIdPageFirst && nCommand <= kIdPageLast) {
        // The first plug-in button has a special meaning in two builds: bit 12 opens the system
        // window, and bit 18 without bit 12 goes to page 6. Other ids, such as 41003, go to page 7
        // with their offset, here 3.
        if (g_VersionsMgr.IsClientBit12() && nCommand == kIdPageFirst)
            OpenSystemWindow();
        else if (!g_VersionsMgr.IsClientBit12() && SkinBit18() && nCommand == kIdPageFirst)
            SwitchPage(6, 0);
        else
            SwitchPage(7, nCommand - kIdPageFirst);
        return;
    }
    switch (nCommand) {
        case kIdMap:
            OnMapButton();
            break;
        case kIdVideo:
            OnVideoButton();
            break;
        case kIdTrack:
        case kCmdTrack:
            OnTrackButton();
            break;
        case kIdRecord:
        case kCmdRecord:
            OnRecordSearchButton();
            break;
        case kIdOther:
            if (main && main->GetOtherSet()) {
                CDlgOtherSet* other = main->GetOtherSet();
                // The position is worked out at each press, so the pane is centred for the
                // window's present size.
                other->move((main->width() - other->width()) / 2, (main->height() - other->height()) / 2);
                other->show();
                other->raise();
            }
            break;
        case kIdRestart:
            // kIdRestart and kCmdRestart are not interchangeable: with bit 18 the button's id
            // opens this menu, while the command always asks for the restart.
            if (SkinBit18()) {
                QMenu menu;
                g_MenuManager.BuildTopSystemMenu(&menu);
                // exec() blocks until the menu closes, so the menu can live on the stack. An id of
                // 0 means there is nothing to run.
                const int chosen = CMenuManager::CommandOf(menu.exec(QCursor::pos()));
                if (chosen != 0) OnCommand(chosen);
            } else {
                ConfirmRestart();
            }
            break;
        case kIdMin:
            window()->showMinimized();
            break;
        case kIdMax:
            ToggleMaximize();
            break;
        case kIdExit:
        case kCmdExit:
            ConfirmExit();
            break;
        case kCmdRestart:
            ConfirmRestart();
            break;
        // These four commands name their page outright; unlike the map and video buttons, they do
        // not look at which modules are enabled.
        case kCmdVideo:
            SwitchPage(0, 0);
            break;
        case kCmdMap:
            SwitchPage(1, 0);
            break;
        case kCmdVideoMap:
            SwitchPage(2, 0);
            break;
        case kCmdMapVideo:
            SwitchPage(3, 0);
            break;
        case kCmdPluginPage:
            SwitchPage(7, 0);
            break;
        case kCmdEventPane:
            if (main) main->OnToggleEventPane();
            break;
        case kCmdFullScreen:
            if (main) main->ToggleFullScreen();
            break;
        case kCmdAbout: {
            CAboutDlg about(nullptr);
            about.DoModal();
            break;
        }
        case kCmdChangePassword:
            OpenPasswordWindow();
            break;
        // The other pane's handlers serve these commands too.
        case kCmdSystemSettings:
            CDlgOtherSet::OpenSystemSettings();
            break;
        case kCmdManageRecords:
            CDlgOtherSet::ManageRecords(window());
            break;
        case kCmdAlarmSetup:
            CDlgOtherSet::OpenAlarmSetup();
            break;
        case kCmdAlarmShield:
            CDlgOtherSet::OpenAlarmShield();
            break;
        case kCmdFuelConfig:
            OpenDevConfig(CDlgDevConfig::kPageFuelCalibration);
            break;
        case kCmdFenceList:
            fence::ShowFenceList();
            break;
        case kCmdLogoSetup:
            OpenLogoSetupWindow(platform::ui::HwndOf(this));
            break;
        case kCmdHotkeys:
            OpenHotkeyWindow();
            break;
        // Unknown ids are ignored without a message.
        default:
            break;
    }
}

// ---- drop-downs

QMenu* CDlgTopTag::BuildMenu(int nButtonId) {
    // The bar is the parent, so the destructor finds the menu among its children even if it was
    // never closed. An id that is not a drop-down's gives an empty menu.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TopTagMenu%1").arg(nButtonId));
    switch (nButtonId) {
        case kIdMenuSystem:
            g_MenuManager.BuildTopSystemMenu(menu);
            break;
        case kIdMenuView:
            // The current page and index are passed at each opening, and the menu is built anew
            // every time, so it reflects the page shown now.
            g_MenuManager.BuildTopViewMenu(menu, g_LayoutMgr.GetPage(), g_LayoutMgr.GetPageIndex());
            break;
        case kIdMenuSettings:
            g_MenuManager.BuildTopSettingsMenu(menu);
            break;
        case kIdMenuHelp: {
            int pos = 0;
            CMenuManager::InsertItem(menu, pos, kCmdAbout, CLanguage::Text(33020));
            break;
        }
        default:
            break;
    }
    return menu;
}

void CDlgTopTag::OpenMenu(int nButtonId) {
    CCxButton* button = Button(nButtonId);
    if (button == nullptr || (nButtonId != kIdMenuSystem && nButtonId != kIdMenuView && nButtonId != kIdMenuSettings &&
                              nButtonId != kIdMenuHelp))
        return;
    if (m_pOpenMenu) {
        // Hover messages may repeat while the pointer rests on the button; the open menu is kept
        // rather than rebuilt.
        if (m_nOpenMenuButton == nButtonId) return;
        // Closing hides the old menu, and its handler clears m_pOpenMenu before the new menu is
        // stored below.
        m_pOpenMenu->close();
    }
    QMenu* menu = BuildMenu(nButtonId);
    m_pOpenMenu = menu;
    m_nOpenMenuButton = nButtonId;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The popup gets the mouse moves while it is open, so the filter on it is what notices the
    // pointer leaving.
    menu->installEventFilter(this);
    connect(menu, &QMenu::triggered, this, [this](QAction* action) {
        const int command = CMenuManager::CommandOf(action);
        if (command != 0) OnCommand(command);
    });
    // Closed means no longer open, also while its deletion waits for the event loop (a nested loop may hold it
    // up, and the button would not open its drop-down again).
    const auto closed = [this, menu, button] {
        // Runs on hiding and again on destruction. The comparison makes the second run harmless
        // and keeps an old menu's late deletion from clearing a newer one; the captured menu
        // pointer is compared but not used.
        if (m_pOpenMenu != menu) return;
        m_pOpenMenu = nullptr;
        m_nOpenMenuButton = 0;
        button->update();
    };
    connect(menu, &QMenu::aboutToHide, this, closed);
    connect(menu, &QObject::destroyed, this, closed);
    // popup() returns at once, unlike exec(), so the bar goes on handling events while the
    // drop-down is open.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void CDlgTopTag::CheckMenuHover(const QPoint& globalPos) {
    if (m_pOpenMenu == nullptr) return;
    CCxButton* button = Button(m_nOpenMenuButton);
    // Both rectangles are in global coordinates, the menu being a top-level window. A missing
    // button gives an empty rectangle that contains no point, so the menu's own area alone
    // decides.
    const QRect buttonRect = button ? QRect(button->mapToGlobal(QPoint(0, 0)), button->size()) : QRect();
    if (buttonRect.contains(globalPos) || m_pOpenMenu->geometry().contains(globalPos)) return;
    m_pOpenMenu->close();
}

bool CDlgTopTag::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pOpenMenu && event->type() == QEvent::MouseMove)
        CheckMenuHover(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    // The event is passed on after the check, so watching for the pointer does not itself swallow
    // the menu's mouse moves.
    return CShellPane::eventFilter(watched, event);
}

// ---- moving the window by the bar

void CDlgTopTag::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    // The button row, the window buttons and the rounded mask all depend on the new size.
    RelayoutButtons();
}

void CDlgTopTag::mousePressEvent(QMouseEvent* event) {
    // No drag is begun while maximised, since moving the window would leave m_bMaximized and the
    // restore button out of step with its place.
    if (!m_bMaximized) m_drag.Press(this, event);
}

void CDlgTopTag::mouseMoveEvent(QMouseEvent* event) {
    m_drag.Move(this, event);
}

void CDlgTopTag::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.Release(this, event);
}

void CDlgTopTag::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ToggleMaximize();
}
