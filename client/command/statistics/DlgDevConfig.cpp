/*
 * Lays out a device tree beside an optional page and connects the two. OnCreatePopup builds both
 * children and makes the page the tree's notify target; OnInitDialog then sizes the popup around
 * them, so the children must exist by then. Any other page kind leaves the tree alone in the
 * window.
 */
#include "command/statistics/DlgDevConfig.h"

#include <QCoreApplication>
#include <QTimer>

#include "command/statistics/DlgOilResistance.h"
#include "devtree/pickers/DlgDevTree.h"
#include "foundation/Language.h"

namespace {

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 460;

}  // namespace

CDlgDevConfig::CDlgDevConfig(QWidget* parent, int pageKind)
    : CDlgPopupBase(kTemplateId, parent), m_nPageKind(pageKind) {
    setObjectName(QStringLiteral("IDD_DLG_DEV_CONFIG"));
}

CDlgDevConfig::~CDlgDevConfig() {
    // The page's handles close before the tree that notifies it goes.
    if (m_pTree != nullptr) m_pTree->SetNotifyWnd(nullptr);
    delete m_pPage;
}

int CDlgDevConfig::OnCreatePopup() {
    m_pTree = new CDlgDevTree(this);
    m_pTree->Create();
    m_pTree->show();
    if (m_nPageKind == kPageFuelCalibration) {
        m_pPage = new CDlgOilResistance();
        m_pPage->resize(kPageWidth, kPageHeight);
        m_pPage->Create(this);
        m_pPage->show();
        m_pTree->SetNotifyWnd(m_pPage);
    }
    return 0;
}

bool CDlgDevConfig::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    const int w = m_pPage != nullptr ? m_pPage->width() : kPageWidth;
    const int h = m_pPage != nullptr ? m_pPage->height() : kPageHeight;
    // For a 640 by 460 page the popup becomes 790 by 510; the tree ends at x = 201, where the page
    // starts, 588 wide.
    resize(w + 150, h + 50);
    m_pTree->setGeometry(1, 30, 200, h - 30);
    if (m_pPage != nullptr) {
        m_pPage->setGeometry(201, 30, w - 52, h + 10);
        setWindowTitle(CLanguage::Text(27086));
    }
    return true;
}

void OpenDevConfig(int pageKind) {
    // The zero timer lets the caller return before the modal loop starts.
    QTimer::singleShot(0, QCoreApplication::instance(), [pageKind] {
        CDlgDevConfig dialog(nullptr, pageKind);
        dialog.DoModal();
    });
}
