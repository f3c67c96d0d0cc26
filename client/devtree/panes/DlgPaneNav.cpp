/*
 * Arranges and paints a navigation pane with three tabs on top, one list pane below them and a
 * camera pane at the bottom. A tab click goes to PressTab, which shows that tab's list pane and
 * hides the other two. Relayout gathers sizes and version flags through LayoutInput, lets
 * ComputeNavLayout work out the rectangles and then moves the widgets. The pressed tab, single
 * page mode and the hidden map page are kept as members, so they must be updated before a relayout
 * that depends on them. Panes made by the host table may be null.
 */
#include "devtree/panes/DlgPaneNav.h"

#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/Drawing.h"
#include "controls/ImgBase.h"
#include "devtree/DevTreeHost.h"
#include "devtree/pickers/DlgDevCombobox.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"

namespace shell {

// Works from its input alone and touches no widget, so a layout can be worked through with plain
// numbers. Where both are set, bit12 wins over bit18.
NavLayout ComputeNavLayout(const NavLayoutInput& in) {
    NavLayout out;
    const int w = in.button.width();
    // Slots of the offered tabs, left to right; a tab that is not offered leaves no gap.
    std::array<int, 3> places{5, 74, 143};
    int paneTop = 26;
    // With buttons 60 wide the slots start at 40, 100, 160 for bit12 and at 4, 66, 128 for bit18.
    if (in.bit12) {
        places = {40, 40 + w, 40 + 2 * w};
        paneTop = in.button.height() + 15;
    } else if (in.bit18) {
        places = {4, w + 6, 2 * w + 8};
        paneTop = in.button.height() + 15;
    }
    int next = 0;
    for (int i = 0; i < 3; ++i) {
        // The slot index advances only for offered tabs: with the default places and tab 1 left
        // out, tab 0 sits at 5 and tab 2 at 74. A tab not offered keeps the default point.
        if (in.tabs[i]) out.buttons[i] = QPoint(places[next++], 5);
    }

    const int camHeight = in.bit12 ? 244 : in.bit18 ? 235 : 204;
    const int tabs = in.camTabs + (in.bit11 ? 1 : 0);
    const int inset = in.bit12 ? 6 : 0;
    const int left = inset;
    const int right = in.client.width() - inset;
    const int bottom = in.client.height();
    if (in.camPaneEnabled) {
        // With a client height of 600, no version bit and one tab, the split is 600 - 204 + 22 =
        // 418: the list ends at row 417 and the camera pane fills 418 to 599. In a very low window
        // the max stops the split from rising above paneTop, leaving the list empty instead of
        // negative.
        const int listBottom = std::max(paneTop, bottom - camHeight + (tabs == 1 ? 22 : 0));
        // A QRect made from two points includes both corners, hence the -1 on right and bottom.
        out.listPanes = QRect(QPoint(left, paneTop), QPoint(right - 1, listBottom - 1));
        out.camPane = QRect(QPoint(left, listBottom), QPoint(right - 1, bottom - 1));
        out.camPaneShown = true;
    } else {
        // A disabled camera pane still keeps a strip at the bottom. Without bit12 or bit18 it is
        // 21 high if there are tabs and 0 if not. camPaneShown is not set on this path.
        const int strip = in.bit12 ? 41 : in.bit18 ? 34 : tabs > 0 ? 21 : 0;
        const int listBottom = std::max(paneTop, bottom - strip);
        out.listPanes = QRect(QPoint(left, paneTop), QPoint(right - 1, listBottom - 1));
        out.camPane = QRect(QPoint(left, listBottom), QPoint(right - 1, bottom - 1));
    }
    return out;
}

}  // namespace shell

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A pane the host table makes, hidden until its tab or layout shows it; null where the member is empty.
QWidget* MakeHostPane(const std::function<QWidget*(QWidget*)>& make, QWidget* parent) {
    QWidget* pane = make ? make(parent) : nullptr;
    if (pane != nullptr) pane->hide();
    return pane;
}

// Null is accepted here and in SetPaneVisible because the host may supply no pane for a tab.
void SetPaneGeometry(QWidget* pane, const QRect& rect) {
    if (pane != nullptr) pane->setGeometry(rect);
}

void SetPaneVisible(QWidget* pane, bool visible) {
    if (pane != nullptr) pane->setVisible(visible);
}

}  // namespace

// The order matters: Relayout returns early until m_pPaneDev exists, and PressTab needs tabs and
// panes in place to set which one shows.
CDlgPaneNav::CDlgPaneNav(QWidget* parent)
    : CShellPane(kDialogId, "IDD_DLG_PANE_NAV", parent), m_pTopImage(CreateImageObject(1)) {
    for (int i = 0; i < 3; ++i) {
        m_tabs[i] = new CCxButton(this);
        platform::ui::SetDlgCtrlID(m_tabs[i], kIdDevList + i);
        connect(m_tabs[i], &QAbstractButton::clicked, this, [this, i] { PressTab(i); });
    }
    SkinTabs();
    m_pPaneDev = new CDlgPaneDev(this);
    m_pPaneDev->SetComboWidget(new CDlgDevCombobox(m_pPaneDev));
    const DevTreeHost& host = GetDevTreeHost();
    m_pPaneMyMapInfo = MakeHostPane(host.makeMyMapPane, this);
    m_pPaneChannelGroup = MakeHostPane(host.makeChannelGroupPane, this);
    // Made without MakeHostPane, so unlike the two list panes it isn't hidden here.
    m_pPaneCam = host.makeCamPane ? host.makeCamPane(this) : nullptr;
    for (int i = 0; i < 3; ++i) m_tabs[i]->setVisible(IsTabOffered(i));
    m_pTopImage->SetLimits(platform::ui::kButtonPicture);
    if (g_VersionsMgr.IsClientBit12()) m_pTopImage->Load(controls::SkinFile(QStringLiteral("page_left_top1-2.jpg")));
    PressTab(0);
    Relayout();
}

CDlgPaneNav::~CDlgPaneNav() = default;

// Pictures are chosen by bit12, then bit18, then the default. Bit15 is tested separately
// afterwards, so its text colours and font apply on top of whichever pictures were taken.
void CDlgPaneNav::SkinTabs() {
    const bool bit7 = g_VersionsMgr.IsClientBit7();
    // The first entry is never looked up: tab 0 builds its caption below, from two joined texts
    // under bit7.
    const uint32_t captions[3] = {0, LangId(66007), g_VersionsMgr.IsClientBit11() ? LangId(70200) : LangId(69100)};
    for (int i = 0; i < 3; ++i) {
        CCxButton* tab = m_tabs[i];
        if (g_VersionsMgr.IsClientBit12()) {
            const QString look = i < 2 ? QStringLiteral("tab2") : QStringLiteral("tab3");
            tab->SetImages(controls::SkinFile(look + QStringLiteral("_on.jpg")),
                           controls::SkinFile(look + QStringLiteral("_click.jpg")));
        } else if (g_VersionsMgr.IsClientBit18()) {
            tab->SetImages(controls::SkinFile(QStringLiteral("dev_tree_btn_normal.jpg")),
                           controls::SkinFile(QStringLiteral("dev_tree_btn_normal_over.jpg")));
            tab->SetTextColor(kWhite);
            tab->SetHoverTextColor(kWhite);
        } else {
            tab->SetImages(controls::SkinFile(QStringLiteral("uinbut_terminal_monitor_normal.jpg")),
                           controls::SkinFile(QStringLiteral("uinbut_terminal_monitor_over.jpg")));
        }
        if (g_VersionsMgr.IsClientBit15()) {
            tab->SetTextColor(kWhite);
            tab->SetHoverTextColor(kWhite);
            tab->SetTextFont(0, -13, 500, QStringLiteral("宋体"));
        }
        tab->SetButtonText(i == 0 ? (bit7 ? CLanguage::Text(1000) + CLanguage::Text(1002) : CLanguage::Text(66006))
                                  : CLanguage::Text(captions[i]));
    }
}

// Decides both the visibility of a tab and, through LayoutInput, whether it takes a slot. The
// device tab is offered in every version, so there is always a tab to fall back on.
bool CDlgPaneNav::IsTabOffered(int nIndex) const {
    switch (nIndex) {
        case 0:
            return true;
        case 1:
            return kChannelGroupPaneBuilt && !g_VersionsMgr.IsClientBit11();
        default:
            return kMyMapPaneBuilt && !m_bMyMapHidden;
    }
}

QWidget* CDlgPaneNav::ListPane(int nIndex) const {
    switch (nIndex) {
        case 0:
            return m_pPaneDev;
        case 1:
            return m_pPaneChannelGroup;
        default:
            return m_pPaneMyMapInfo;
    }
}

// Sets the visibility of the three list panes in one pass, so no two show together in their shared
// rectangle. An index outside 0 to 2 is ignored and the current tab stays.
void CDlgPaneNav::PressTab(int nIndex) {
    if (nIndex < 0 || nIndex > 2) return;
    m_nPressedTab = nIndex;
    for (int i = 0; i < 3; ++i) {
        SetPaneVisible(ListPane(i), i == nIndex);
        m_tabs[i]->m_bPressedLook = i == nIndex ? TRUE : FALSE;
        m_tabs[i]->update();
    }
}

// The shown state lives in the layout manager; Relayout reads it back through LayoutInput.
// Switching off shrinks the pane to its strip and does not hide it.
void CDlgPaneNav::ToggleCamPane() {
    g_LayoutMgr.SetCamPaneShown(!g_LayoutMgr.IsCamPaneEnabled());
    Relayout();
}

// Leaves only the device pane, stretched from its present top to the bottom edge. The pressed tab
// is not changed, so ShowAllPages can return to it.
void CDlgPaneNav::ShowSinglePage() {
    m_bSinglePage = true;
    m_tabs[1]->hide();
    m_tabs[2]->hide();
    const int top = m_pPaneDev->y();
    m_pPaneDev->setGeometry(m_pPaneDev->x(), top, m_pPaneDev->width(), std::max(0, height() - top));
    m_pPaneDev->show();
    SetPaneVisible(m_pPaneCam, false);
    SetPaneVisible(m_pPaneMyMapInfo, false);
    SetPaneVisible(m_pPaneChannelGroup, false);
}

void CDlgPaneNav::ShowAllPages() {
    // Must be cleared before Relayout, which would otherwise place only the device pane and
    // return.
    m_bSinglePage = false;
    Relayout();
    for (int i = 1; i < 3; ++i) m_tabs[i]->setVisible(IsTabOffered(i));
    SetPaneVisible(m_pPaneCam, true);
    // Only the pressed tab's pane: the three share one rectangle.
    PressTab(m_nPressedTab);
}

void CDlgPaneNav::HideMyMapPage() {
    // Set before Relayout so that IsTabOffered drops the tab from the slots. If the map page was
    // the pressed one, the device tab takes over.
    m_bMyMapHidden = true;
    m_tabs[2]->hide();
    SetPaneVisible(m_pPaneMyMapInfo, false);
    if (m_nPressedTab == 2) PressTab(0);
    Relayout();
}

shell::NavLayoutInput CDlgPaneNav::LayoutInput() const {
    shell::NavLayoutInput in;
    in.client = size();
    // The first tab's size stands for all three when the slots are worked out.
    in.button = m_tabs[0]->size();
    for (int i = 0; i < 3; ++i) in.tabs[i] = IsTabOffered(i);
    in.bit11 = g_VersionsMgr.IsClientBit11() != 0;
    in.bit12 = g_VersionsMgr.IsClientBit12() != 0;
    in.bit18 = g_VersionsMgr.IsClientBit18() != 0;
    in.camPaneEnabled = g_LayoutMgr.IsCamPaneEnabled();
    in.camTabs = (g_LayoutMgr.IsStatusTabEnabled() ? 1 : 0) + (g_LayoutMgr.IsPtzTabEnabled() ? 1 : 0) +
                 (g_LayoutMgr.IsColorTabEnabled() ? 1 : 0) + (g_LayoutMgr.IsVoiceTabEnabled() ? 1 : 0);
    return in;
}

void CDlgPaneNav::Relayout() {
    if (m_pPaneDev == nullptr) return;
    if (g_VersionsMgr.IsClientBit12()) {
        // The skin's tab pictures are set again at every layout in this geometry.
        for (int i = 0; i < 3; ++i) {
            const QString look = i < 2 ? QStringLiteral("tab2") : QStringLiteral("tab3");
            m_tabs[i]->SetImages(controls::SkinFile(look + QStringLiteral("_on.jpg")),
                                 controls::SkinFile(look + QStringLiteral("_click.jpg")));
        }
    }
    const shell::NavLayout layout = shell::ComputeNavLayout(LayoutInput());
    for (int i = 0; i < 3; ++i) MoveWindowTo(layout.buttons[i].x(), layout.buttons[i].y(), m_tabs[i]);
    // Only the top and width come from the layout here. Returning now also keeps the camera pane
    // from being shown again by a resize in single page mode.
    if (m_bSinglePage) {
        m_pPaneDev->setGeometry(layout.listPanes.left(), layout.listPanes.top(), layout.listPanes.width(),
                                std::max(0, height() - layout.listPanes.top()));
        return;
    }
    m_pPaneDev->setGeometry(layout.listPanes);
    SetPaneGeometry(m_pPaneMyMapInfo, layout.listPanes);
    SetPaneGeometry(m_pPaneChannelGroup, layout.listPanes);
    if (m_pPaneCam == nullptr) return;
    m_pPaneCam->setGeometry(layout.camPane);
    // Only ever shows the pane. The host callback runs after the new geometry is set, so it can
    // arrange the contents to that size.
    if (layout.camPaneShown) m_pPaneCam->show();
    if (const auto& relayout = GetDevTreeHost().relayoutCamPane) relayout(m_pPaneCam);
}

void CDlgPaneNav::PaintBackground(QPainter& painter) {
    {
        // The inner block ends the wrapper's life before the painter is used directly again below.
        platform::ui::CPaintDC dc(&painter);
        g_UIManager.FillPaneNav(platform::ui::HwndOf(this), dc.GetSafeHdc());
    }
    if (g_VersionsMgr.IsClientBit12()) {
        FrameWindowRect(this, &painter, 0x6E1528);
        painter.setPen(ToQColor(0xE9E3DE));
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width, so -6 leaves
        // the same 5 pixel margin on the right and bottom as on the left and top.
        painter.drawRect(rect().adjusted(5, 5, -6, -6));
        m_pTopImage->Draw(&painter, 5, 5, -1, -1, 0);
        const int h = m_tabs[2]->height() + 3;
        DrawLine(&painter, POINT{5, h}, POINT{290, h}, 0xEBEBEB);
        DrawLine(&painter, POINT{4, 49}, POINT{290, 49}, 0xBDBDBD);
    } else if (g_VersionsMgr.IsClientBit18() && g_VersionsMgr.IsSubClientBit0()) {
        DrawLine(&painter, POINT{0, 0}, POINT{width(), 0}, 0x908782);
    }
}

// The base class handles the event first, then the children are placed for the new size. Under
// bit12 the rounded window region is set again, as it depends on that size.
void CDlgPaneNav::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    Relayout();
    if (g_VersionsMgr.IsClientBit12()) SetRoundWindowRgn(this);
}
