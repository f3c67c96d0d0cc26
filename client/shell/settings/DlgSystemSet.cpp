/*
 * Builds a popup around a page host with three settings pages and keeps that host fitted to the
 * popup's client area. OnCreatePopup makes the pages, registers them and only then calls the
 * host's Create, which builds windows and strip buttons for the pages registered by then.
 * OnInitDialog and resizeEvent both end in RecalcLayout, which places the host first and the
 * pages' save-button popups after it.
 */
#include "settings/DlgSystemSet.h"

#include "common/SysPageBase.h"

#include "foundation/Language.h"
#include "settings/DlgSysMap.h"
#include "settings/DlgSysParam.h"
#include "settings/DlgSysVideo.h"
#include "settings/DlgSystemSetMax.h"

QRect ComputeSystemSetHostRect(const QRect& client) {
    // A 480 x 300 client at (0, 0) gives a 478 x 264 rectangle at (1, 28).
    return QRect(client.left() + 1, client.top() + 28, client.width() - 2, client.height() - 36);
}

CDlgSystemSet::CDlgSystemSet(QWidget* parent) : CDlgPopupBase(kDialogId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_SYSTEM_SET"));
    setProperty(CSysPageBase::kPopupHostProperty, true);
    resize(controls::DluToPixels(QSize(480, 266)));
}

CDlgSystemSet::~CDlgSystemSet() {
    // The host's destructor follows its raw page pointers to unparent the pages, so it has to run
    // while they still exist.
    m_pHost.reset();
}

int CDlgSystemSet::OnCreatePopup() {
    m_pSysParam = std::make_unique<CDlgSysParam>();
    m_pSysVideo = std::make_unique<CDlgSysVideo>();
    m_pSysMap = std::make_unique<CDlgSysMap>();
    if (!m_pHost) {
        m_pHost = std::make_unique<CDlgSystemSetMax>(this);
        m_pHost->AddPage(m_pSysParam.get(), CDlgSysParam::kDialogId, 39002);
        m_pHost->AddPage(m_pSysVideo.get(), CDlgSysVideo::kDialogId, 39004);
        m_pHost->AddPage(m_pSysMap.get(), CDlgSysMap::kDialogId, 39015);
        m_pHost->Create();
        m_pHost->show();
    }
    return 0;
}

bool CDlgSystemSet::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(39001));
    RecalcLayout();
    return true;
}

void CDlgSystemSet::RecalcLayout() {
    // A resize can arrive before OnCreatePopup has made the host and the pages.
    if (!m_pHost) return;
    m_pHost->PlaceIn(ComputeSystemSetHostRect(rect()));
    m_pSysParam->PlaceSaveButtonPopup();
    m_pSysVideo->PlaceSaveButtonPopup();
    m_pSysMap->PlaceSaveButtonPopup();
}

void CDlgSystemSet::resizeEvent(QResizeEvent* event) {
    CDlgPopupBase::resizeEvent(event);
    RecalcLayout();
}
