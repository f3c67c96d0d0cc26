/*
 * Runs the bottom strip: a click changes the layout state held by g_LayoutMgr, directly or through
 * the navigation pane or main window, and the Refresh methods derive the buttons' images, tips and
 * visibility from that state. No button keeps a state of its own, so a refresh has to follow a
 * change made elsewhere. Resizing places the buttons and the status strip by fixed offsets, and
 * mouse events on the bare strip go to the window drag.
 */
#include "frame/DlgBottom.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/TipSmart.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgMain.h"
#include "frame/DlgRealBottom.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "devtree/panes/DlgPaneNav.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PaintDC.h"

namespace {

bool AnyCamTabAvailable() {
    return g_LayoutMgr.IsColorTabEnabled() || g_LayoutMgr.IsPtzTabEnabled() || g_LayoutMgr.IsTalkBackEnabled() ||
           g_LayoutMgr.IsMonitorEnabled() || g_LayoutMgr.IsBroadcastEnabled() || g_LayoutMgr.IsCallStatusTabEnabled();
}

}  // namespace

CDlgBottom::CDlgBottom(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_BOTTOM", parent) {
    auto make = [this](int id) {
        auto* button = new CCxButton(this);
        platform::ui::SetDlgCtrlID(button, id);
        return button;
    };
    m_pCam = make(kIdCamButton);
    m_pEvent = make(kIdEventButton);
    m_pSide = make(kIdSideButton);
    m_pUnused = make(kIdUnused);
    connect(m_pCam, &QAbstractButton::clicked, this, &CDlgBottom::OnCamButton);
    connect(m_pEvent, &QAbstractButton::clicked, this, &CDlgBottom::OnEventButton);
    connect(m_pSide, &QAbstractButton::clicked, this, &CDlgBottom::OnSideButton);
    m_pRealBottom = new CDlgRealBottom(this);
    m_pRealBottom->hide();
    // Must exist before RefreshButtons below, because SetButtonLook registers the tips through it.
    m_pTips = new CTipSmart;
    m_pTips->Create(this);
    RefreshButtons();
}

CDlgBottom::~CDlgBottom() {
    delete m_pTips;
    delete m_pRealBottom;
    m_pRealBottom = nullptr;
}

CCxButton* CDlgBottom::Button(int id) const {
    switch (id) {
        case kIdCamButton:
            return m_pCam;
        case kIdEventButton:
            return m_pEvent;
        case kIdSideButton:
            return m_pSide;
        case kIdUnused:
            return m_pUnused;
        default:
            return nullptr;
    }
}

QString CDlgBottom::TipOf(int id) const {
    return m_pTips->TipText(Button(id));
}

// The mapping is its own inverse, so a second click leads back: 0 gives 2, and 2 gives 0. Page 4
// maps to itself, which OnSideButton takes as nothing to do.
int CDlgBottom::SidePageFor(int nPage) {
    switch (nPage) {
        case 0:
            return 2;
        case 1:
            return 3;
        case 2:
            return 0;
        case 3:
            return 1;
        default:
            return nPage;
    }
}

// The flag hide says what a click will do, not what is visible now. With hide and down both true
// the normal image is btn_hide_down_normal.jpg; with both false it is btn_show_right_normal.jpg.
void CDlgBottom::SetButtonLook(CCxButton* button, bool hide, bool down, int tipId) {
    const QString kind = QString::fromLatin1(hide ? "hide" : "show") + (down ? "_down" : "_right");
    button->SetImages(controls::SkinFile("btn_" + kind + "_normal.jpg"),
                      controls::SkinFile("btn_" + kind + "_over.jpg"));
    m_pTips->AddTool(button, CLanguage::Text(static_cast<uint32_t>(tipId)));
}

// Image and tip follow the pane's flag, while visibility follows the page and the available tabs:
// on page 4 the button is hidden whatever the pane's state.
void CDlgBottom::RefreshCamButton() {
    const bool shown = g_LayoutMgr.IsCamPaneEnabled();
    SetButtonLook(m_pCam, shown, true, shown ? LangId(19987) : LangId(19986));
    const int page = g_LayoutMgr.GetPage();
    m_pCam->setVisible(page >= 0 && page <= 3 && AnyCamTabAvailable());
}

void CDlgBottom::RefreshEventButton() {
    const int page = g_LayoutMgr.GetPage();
    // Pages 0 to 3 share one event-pane flag and page 4 has its own, so the same button can offer
    // to hide on page 1 and to show on page 4.
    const bool shown = (page >= 0 && page <= 3 && g_LayoutMgr.IsEventPaneShown()) ||
                       (page == 4 && g_LayoutMgr.IsTrackEventPaneShown());
    SetButtonLook(m_pEvent, shown, true, shown ? LangId(19990) : LangId(19991));
    m_pEvent->setVisible(page >= 0 && page <= 4);
}

void CDlgBottom::RefreshSideButton() {
    const int page = g_LayoutMgr.GetPage();
    const bool side = page == 2 || page == 3;
    SetButtonLook(m_pSide, side, false, side ? LangId(19988) : LangId(19989));
    // Swapping sides needs both the map and the video module; with one of them off the button is
    // hidden.
    m_pSide->setVisible(page >= 0 && page <= 3 && g_LayoutMgr.IsMapEnabled() && g_LayoutMgr.IsVideoEnabled());
}

void CDlgBottom::RefreshButtons() {
    RefreshCamButton();
    RefreshEventButton();
    RefreshSideButton();
    m_pUnused->hide();
}

void CDlgBottom::RefreshAll() {
    m_pCam->setVisible(AnyCamTabAvailable());
    RefreshButtons();
}

void CDlgBottom::OnCamButton() {
    if (CKestovaDlg* main = CKestovaDlg::GetMainDlg()) {
        if (CDlgPaneNav* nav = main->GetPaneNav()) nav->ToggleCamPane();
    }
    // Comes after the toggle so that the image is chosen from the new state; it also runs when
    // there is no main window or navigation pane.
    RefreshCamButton();
}

void CDlgBottom::OnEventButton() {
    if (CKestovaDlg* main = CKestovaDlg::GetMainDlg()) main->OnToggleEventPane();
}

void CDlgBottom::OnSideButton() {
    const int page = g_LayoutMgr.GetPage();
    const int next = SidePageFor(page);
    if (next != page) {
        g_LayoutMgr.SetPage(next, 0);
        if (CKestovaDlg* main = CKestovaDlg::GetMainDlg()) {
            // The central pane reads the page from g_LayoutMgr, so SetPage has to come before this
            // call.
            if (CDlgMain* central = main->GetDlgMain()) central->RecalcLayout();
        }
    }
    RefreshSideButton();
}

void CDlgBottom::PaintBackground(QPainter& painter) {
    if (g_VersionsMgr.IsClientBit12()) {
        painter.fillRect(rect(), QColor(40, 21, 110));
        return;
    }
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.DrawDlgBottom(dc.GetSafeHdc(), RECT{0, 0, width(), height()});
}

void CDlgBottom::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    const int w = width();
    m_pCam->move(50, 5);
    m_pEvent->move(w - 360, 5);
    m_pSide->move(w - 50, 5);
    m_pUnused->move(w / 2, 5);
    // At width 1000 the strip covers 70 to 630 and ends 10 pixels before the event button at 640.
    // Below width 440 the subtraction would go negative, so the width is held at 0.
    m_pRealBottom->setGeometry(70, 0, std::max(0, w - 440), height());
    m_pRealBottom->setVisible(g_VersionsMgr.IsClientBit12() == 0 && g_VersionsMgr.IsClientBit17() == 0);
}

void CDlgBottom::mousePressEvent(QMouseEvent* event) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    const bool maximised = main && main->GetTopTag() && main->GetTopTag()->IsMaximized();
    // A maximised window starts no drag, but moves and releases are still passed to m_drag, with
    // or without a press before them.
    if (!maximised) m_drag.Press(this, event);
}

void CDlgBottom::mouseMoveEvent(QMouseEvent* event) {
    m_drag.Move(this, event);
}

void CDlgBottom::mouseReleaseEvent(QMouseEvent* event) {
    m_drag.Release(this, event);
}
