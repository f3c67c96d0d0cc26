/*
 * Arranges and runs the camera pane's tabs. TabsInput gathers layout flags, client bits and sizes,
 * ArrangeCamTabs works out from these alone which buttons and which pane show and where, and
 * Relayout applies the result to the widgets; a resize takes this path too. SelectTab switches
 * panes between arrangements by visibility only. Buttons, panes, captions and control ids share
 * the shell::CamTab index, so their orders must stay the same.
 */
#include "video/panes/DlgPaneCam.h"

#include <algorithm>

#include <QPainter>

#include "common/PtzPanel.h"
#include "common/VoicePanel.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/ImgBase.h"
#include "devtree/info/DlgDevStatus.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "devtree/panes/DlgPaneNav.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"
#include "services/KestovaServices.h"
#include "video/VideoHost.h"
#include "video/panes/DlgPaneCallStatus.h"
#include "video/panes/DlgPaneColor.h"

namespace shell {

// Needs no window, only its input. With the status and colour tabs available and the pane
// expanded, visibleCount is 2, both buttons show, only the status pane shows and selected is
// kCamStatus.
CamTabs ArrangeCamTabs(const CamTabsInput& in) {
    CamTabs out;
    std::array<int, kCamTabCount> order{};
    for (int tab = kCamStatus; tab < kCamTabCount; ++tab) {
        if (!in.available[tab]) continue;
        out.buttonShown[tab] = true;
        // Only the first tab's pane: the call-status pane does not lie over another one.
        out.paneShown[tab] = out.visibleCount == 0 && in.expanded;
        // Maps a place in the visible row to its tab: with only status and colour available, order
        // starts with 0, 2.
        order[out.visibleCount++] = tab;
    }
    // With one tab or none, selected stays -1 and no button is marked.
    if (out.visibleCount > 1) out.selected = order[0];
    // A single tab needs no tab row: its pane fills the pane from the top.
    if (out.visibleCount == 1 && in.expanded) out.buttonShown[order[0]] = false;

    const int w = in.button.width();
    if (in.bit12 || in.bit18) {
        const int left = in.bit12 ? 38 : 0;
        int next = 0;
        // Here the first four tabs keep their place even when one is not offered, which leaves a
        // gap; the call-status tab takes a place only when available. With bit 12 and 56 pixel
        // buttons the places start at 38, 94, 150, 206 and 262.
        for (int tab = kCamStatus; tab < kCamTabCount; ++tab)
            if (tab < kCamCallStatus || in.available[tab]) out.buttonPos[tab] = QPoint(left + w * next++, 0);
    } else {
        // Five slots as wide as a button, centred; the visible buttons take them from the left. A pane narrower
        // than five slots starts them at its left edge, so the first tab is not cut off.
        const int first = std::max(0, (in.paneWidth - 5 * w) / 2);
        // A 400 pixel pane with 56 pixel buttons gives first = (400 - 280) / 2 = 60, so two
        // visible tabs stand at 60 and 116, with no gap for a missing tab.
        for (int k = 0; k < out.visibleCount; ++k) out.buttonPos[order[k]] = QPoint(first + k * w, 0);
    }
    // The parts add up: two tabs with bit 12 give 22 + 20 = 42, while a single tab without either
    // bit gives 0.
    out.contentTop = (out.visibleCount > 1 ? 22 : 0) + (in.bit12 ? 20 : 0) + (in.bit18 ? 13 : 0);
    return out;
}

}  // namespace shell

namespace {

constexpr COLORREF kCamTabTextColor = RGB(255, 255, 255);
constexpr QSize kTabButton(56, 21);

}  // namespace

CDlgPaneCam::CDlgPaneCam(QWidget* parent)
    : CShellPane(kDialogId, "IDD_DLG_PANE_CAM", parent),
      m_pBackground(CreateImageObject(1)),
      m_pPageImage(CreateImageObject(1)) {
    m_pBackground->Load(controls::SkinFile(QStringLiteral("pan_cam_bg.png")));
    m_pPageImage->SetLimits(platform::ui::kButtonPicture);  // the pane's title strip
    m_pDevStatus = new CDlgDevStatus(this);
    m_pPaneColor = new CDlgPaneColor(this);
    m_pPaneColor->SetSkinImage(m_pBackground.get());
    m_pPaneCallStatus = new CDlgPaneCallStatus(this);
    // Without a maker the panel pointer stays null, its entry in m_panes is null too, and
    // TabsInput reports the tab as not available.
    if (const auto& make = GetKestovaServices().makeVoicePanel) m_pVoice = make(this);
    if (const auto& make = GetKestovaServices().makePtzPanel) m_pPtz = make(this);
    m_panes = {m_pDevStatus, m_pPtz != nullptr ? m_pPtz->Widget() : nullptr, m_pPaneColor,
               m_pVoice != nullptr ? m_pVoice->Widget() : nullptr, m_pPaneCallStatus};

    const uint32_t captions[shell::kCamTabCount] = {LangId(33114), LangId(33102), LangId(33103), 25021,
                                                    CDlgPaneCallStatus::kCaptionText};
    for (int tab = 0; tab < shell::kCamTabCount; ++tab) {
        auto* button = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(button, kTabIds[tab]);
        button->SetImages(controls::SkinFile(QStringLiteral("uinbut_system_normal.jpg")),
                          controls::SkinFile(QStringLiteral("uinbut_system_over.jpg")));
        // A tab that is never offered here asks for no text.
        if (kTabPaneBuilt[tab]) button->SetButtonText(CLanguage::Text(captions[tab]));
        button->resize(kTabButton);
        // The tab number is captured by value, because the loop variable is gone by the time a
        // button is clicked.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { SelectTab(static_cast<shell::CamTab>(tab)); });
        m_tabs[tab] = button;
    }
    m_pSystem = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pSystem, kIdSystem);
    m_pSystem->SetButtonText(CLanguage::Text(33001));
    m_pSystem->hide();
    // The panes start hidden and only the status pane is shown, to match the pressed look set
    // below; Relayout later decides from the real flags.
    for (QWidget* pane : m_panes)
        if (pane != nullptr) pane->hide();
    m_pDevStatus->show();
    m_tabs[shell::kCamStatus]->m_bPressedLook = TRUE;
    if (g_VersionsMgr.IsClientBit12())
        m_pPageImage->Load(controls::SkinFile(QStringLiteral("page_left_center1-5.jpg")));
}

CDlgPaneCam::~CDlgPaneCam() = default;

void CDlgPaneCam::StartVoice(int nVehicleId, int nKind, int nChannel) {
    // Without a voice panel the request is dropped before the tab changes or a collapsed pane
    // expands.
    if (!m_pVoice) return;
    SelectTab(shell::kCamVoice);
    m_pVoice->Start(nVehicleId, nKind, nChannel);
}

void CDlgPaneCam::StopVoice(int) {
    // The vehicle id is not looked at: whichever session is running is stopped.
    if (m_pVoice && m_pVoice->IsRunning()) m_pVoice->OnStartStop();
}

bool CDlgPaneCam::ConfirmStopVoice() {
    return !m_pVoice || m_pVoice->ConfirmStop();
}

void CDlgPaneCam::SetPtzLightWiper(int nLight, int nWiper, int) {
    // Stored even when there is no pan-tilt-zoom panel, so GetPtzLight and GetPtzWiper answer
    // either way.
    m_nPtzLight = nLight;
    m_nPtzWiper = nWiper;
    if (m_pPtz != nullptr) m_pPtz->SetLightWiper(nLight, nWiper);
}

void CDlgPaneCam::SetStatusVehicle(int nVehicleId) {
    m_pDevStatus->SetVehicle(nVehicleId);
}

shell::CamTabsInput CDlgPaneCam::TabsInput() const {
    shell::CamTabsInput in;
    const bool offered[shell::kCamTabCount] = {g_LayoutMgr.IsStatusTabEnabled(), g_LayoutMgr.IsPtzTabEnabled(),
                                               g_LayoutMgr.IsColorTabEnabled(), g_LayoutMgr.IsVoiceTabEnabled(),
                                               g_VersionsMgr.IsClientBit11() != 0};
    // Offered by the layout is not enough: the tab must also be built here and have a widget,
    // since a maker may be absent.
    for (int tab = 0; tab < shell::kCamTabCount; ++tab)
        in.available[tab] = offered[tab] && kTabPaneBuilt[tab] && m_panes[tab] != nullptr;
    in.expanded = g_LayoutMgr.IsCamPaneEnabled();
    in.paneWidth = width();
    // The buttons all get the size kTabButton in the constructor, so the status button's size
    // stands for every one.
    in.button = m_tabs[shell::kCamStatus]->size();
    in.bit12 = g_VersionsMgr.IsClientBit12() != 0;
    in.bit18 = g_VersionsMgr.IsClientBit18() != 0;
    return in;
}

void CDlgPaneCam::SelectTab(shell::CamTab tab) {
    if (m_panes[tab] == nullptr) return;
    if (!g_LayoutMgr.IsCamPaneEnabled()) {
        const auto& expand = GetVideoHost().expandCamPane;
        // The host's hook gets the first chance to expand the pane; the layout flag is set
        // directly only when there is no hook or it returns false.
        if (!expand || !expand(this)) g_LayoutMgr.SetCamPaneShown(true);
    }
    for (int t = 0; t < shell::kCamTabCount; ++t) {
        // Every other pane is hidden in the same pass, since all of them lie over the same area.
        if (m_panes[t] != nullptr) m_panes[t]->setVisible(t == tab);
        m_tabs[t]->m_bPressedLook = t == tab ? TRUE : FALSE;
        m_tabs[t]->update();
    }
}

void CDlgPaneCam::Relayout() {
    if (m_pVoice) m_pVoice->ApplyKindAvailability();
    const shell::CamTabs tabs = shell::ArrangeCamTabs(TabsInput());
    for (int tab = 0; tab < shell::kCamTabCount; ++tab) {
        CCxTextButton* button = m_tabs[tab];
        button->setVisible(tabs.buttonShown[tab]);
        button->move(tabs.buttonPos[tab]);
        if (g_VersionsMgr.IsClientBit18()) {
            button->SetTextColor(kCamTabTextColor);
            button->SetHoverTextColor(kCamTabTextColor);
        }
        if (m_panes[tab] != nullptr) m_panes[tab]->setVisible(tabs.paneShown[tab]);
        button->m_bPressedLook = tab == tabs.selected ? TRUE : FALSE;
        button->update();
    }
    // The loop above has already hidden every button and pane, so there is nothing left to place.
    if (tabs.visibleCount == 0) return;
    const QRect content(0, tabs.contentTop, width(), std::max(0, height() - tabs.contentTop));
    // Hidden panes get the same area as the shown one, so SelectTab has only to switch visibility.
    for (QWidget* pane : m_panes)
        if (pane != nullptr) pane->setGeometry(content);
    if (g_VersionsMgr.IsClientBit12()) SetRoundWindowRgn(this);
}

void CDlgPaneCam::PaintBackground(QPainter& painter) {
    {
        // The inner block ends the device context before the painter is used again for the corner
        // picture, which must be drawn after the background to lie on top of it.
        platform::ui::CPaintDC dc(&painter);
        g_UIManager.DrawPaneCam(dc.GetSafeHdc(), RECT{0, 0, width(), height()});
    }
    if (g_VersionsMgr.IsClientBit12()) m_pPageImage->Draw(&painter, 0, 0, -1, -1, 0);
}

void CDlgPaneCam::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    // The centred tab row and the content area both depend on the pane's size, so each resize
    // arranges them anew.
    Relayout();
}
