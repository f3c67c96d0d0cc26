/*
 * Hosts six settings pages and passes two messages on to them. The constructor makes the page
 * objects and installs the handlers, while the host waits for Create, which the first show or
 * RelayoutPages triggers, whichever comes first. Create registers the pages, builds the host and
 * fits it to the pane; before that, RecalcLayout has nothing to size.
 */
#include "panes/DlgSystemSetup.h"

#include <QPainter>

#include "alarm/link/DlgAlarmShiledSetnew.h"
#include "alarm/link/DlgLinkageAlarm.h"
#include "command/statistics/DlgOilResistance.h"
#include "common/SetupPageSlots.h"
#include "common/ShellMessages.h"
#include "controls/Drawing.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "settings/DlgSysMap.h"
#include "settings/DlgSysParam.h"
#include "settings/DlgSysVideo.h"
#include "settings/DlgSystemSetMax.h"

CDlgSystemSetup::CDlgSystemSetup(QWidget* parent)
    : CShellPane(kDialogId, "IDD_DLG_SYSTEM_SETUP", parent),
      m_pSysParam(std::make_unique<CDlgSysParam>()),
      m_pSysVideo(std::make_unique<CDlgSysVideo>()),
      m_pSysMap(std::make_unique<CDlgSysMap>()),
      m_pLinkage(std::make_unique<CDlgLinkageAlarm>()),
      m_pShield(std::make_unique<CDlgAlarmShiledSetnew>()),
      m_pOil(std::make_unique<CDlgOilResistance>()) {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_SYSPAGE_OIL_SHOWN, [this](WPARAM, LPARAM) -> LRESULT {
        m_pOil->StartQuery();
        return 0;
    });
    // The pick is posted rather than sent, so this handler returns before either page sees it;
    // lParam goes on unchanged.
    target->SetHandler(WM_SETUP_DEVICE_PICKED, [this](WPARAM, LPARAM lParam) -> LRESULT {
        // A page without its window yet misses the pick.
        for (CSysPageBase* page :
             {static_cast<CSysPageBase*>(m_pLinkage.get()), static_cast<CSysPageBase*>(m_pOil.get())})
            if (page->IsCreated()) PostMessage(platform::ui::HwndOf(page), WM_SETUP_PAGE_DEVICE, 0, lParam);
        return 0;
    });
}

CDlgSystemSetup::~CDlgSystemSetup() {
    // The host was given bare pointers to the pages, so it must go while they still exist. Its
    // place as the last member gives the same order.
    m_pHost.reset();
}

void CDlgSystemSetup::Create() {
    // Each show and each RelayoutPages comes through here, so this test keeps the pages from being
    // added twice.
    if (m_pHost) return;
    m_pHost = std::make_unique<CDlgSystemSetMax>(this);
    // get() lends the page to the host; ownership stays with the unique_ptr members.
    m_pHost->AddPage(m_pSysParam.get(), 397, 39002);
    m_pHost->AddPage(m_pSysVideo.get(), 398, 39004);
    m_pHost->AddPage(m_pSysMap.get(), 399, 39015);
    m_pHost->AddPage(m_pLinkage.get(), CDlgLinkageAlarm::kDialogId, 30003);
    m_pHost->AddPage(m_pShield.get(), CDlgAlarmShiledSetnew::kDialogId, 81015);
    m_pHost->AddPage(m_pOil.get(), CDlgOilResistance::kDialogId, 27086);
    m_pHost->Create();
    m_pHost->show();
    // Resizes that arrived before the host existed were skipped, so the pane's present size is
    // applied now.
    RecalcLayout();
}

void CDlgSystemSetup::RelayoutPages() {
    Create();
    m_pSysParam->PlaceSaveButtonEmbedded();
    m_pSysVideo->PlaceSaveButtonEmbedded();
    m_pSysMap->PlaceSaveButtonEmbedded();
    m_pShield->Relayout();
}

void CDlgSystemSetup::MarkPagesEmbedded() {
    m_pSysParam->SetHostedInPane();
    m_pSysVideo->SetEmbedded();
    m_pSysMap->SetHostedInPane();
}

void CDlgSystemSetup::RecalcLayout() {
    if (m_pHost) m_pHost->RecalcLayout();
}

void CDlgSystemSetup::PaintBackground(QPainter& painter) {
    FillWindowRect(&painter, this, RGB(255, 255, 255));
}

void CDlgSystemSetup::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    RecalcLayout();
}

void CDlgSystemSetup::showEvent(QShowEvent* event) {
    Create();
    CShellPane::showEvent(event);
}
