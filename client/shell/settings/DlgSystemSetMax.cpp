/*
 * Shows one of several registered pages beside a strip of buttons. AddPage only records a page;
 * Create then makes the strip and the page windows, and from there a WM_SYSPAGE_SELECT message
 * drives ShowPage. Placement runs through PlaceIn, which sizes the host and splits its area
 * between strip and pages. The pages stay the property of whoever registered them, so the
 * destructor hands them back unparented.
 */
#include "settings/DlgSystemSetMax.h"

#include <QPainter>

#include "common/ShellMessages.h"
#include "common/SysPageBase.h"
#include "controls/Drawing.h"
#include "foundation/Language.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "settings/DlgSysCtrlMax.h"

SysHostLayout ComputeSysHostLayout(const QRect& client, int nButtonWidth) {
    SysHostLayout layout;
    // With a client 800 wide at x = 0 and a button width of 120, the strip is 118 wide and the
    // page starts at 120 with width 680, leaving a 2-pixel gap. A narrow client gives width 0, not
    // a negative one.
    layout.strip = QRect(client.left(), client.top(), std::max(0, nButtonWidth - 2), client.height());
    layout.page =
        QRect(client.left() + nButtonWidth, client.top(), std::max(0, client.width() - nButtonWidth), client.height());
    return layout;
}

CDlgSystemSetMax::CDlgSystemSetMax(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_SYSTEM_SET_MAX", parent) {
    setWindowTitle(CLanguage::Text(39001));
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_SYSPAGE_SELECT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        const int key = static_cast<int>(wParam);
        ShowPage(key);
        // The parent hears of key 5 only if a page is registered under it; a host with three pages
        // has keys 0 to 2 and sends nothing.
        if (key == kOilPageKey && m_pages.count(kOilPageKey) != 0 && parentWidget() != nullptr)
            SendMessage(platform::ui::HwndOf(parentWidget()), WM_SYSPAGE_OIL_SHOWN, 0, 0);
        return 0;
    });
    target->SetHandler(WM_SYSPAGE_OIL_SHOWN, [this](WPARAM, LPARAM) -> LRESULT {
        if (parentWidget() != nullptr) SendMessage(platform::ui::HwndOf(parentWidget()), WM_SYSPAGE_OIL_SHOWN, 0, 0);
        return 0;
    });
}

CDlgSystemSetMax::~CDlgSystemSetMax() {
    // The pages belong to their container, which deletes them after the host.
    for (auto& [key, entry] : m_pages) {
        // Qt deletes the children of a dying widget, so a page still parented here would be
        // deleted now and again by its owner.
        if (entry.page != nullptr && entry.page->parentWidget() == this) {
            entry.page->hide();
            entry.page->setParent(nullptr);
        }
    }
}

int CDlgSystemSetMax::AddPage(CSysPageBase* page, int nDialogId, int nCaptionId) {
    // The count so far is the next key: the first page gets 0, the second 1. This holds because
    // entries are never removed.
    const int key = static_cast<int>(m_pages.size());
    m_pages.emplace(key, SysPageEntry{page, nDialogId, nCaptionId});
    return key;
}

void CDlgSystemSetMax::Create() {
    // A second call does nothing, so a page added after the first one gets no window and no strip
    // button.
    if (m_pStrip != nullptr) return;
    m_pStrip = new CDlgSysCtrlMax(this);
    for (auto& [key, entry] : m_pages) {
        entry.page->Create(this);
        entry.page->hide();
        m_pStrip->AddPage(key, entry.nCaptionId);
    }
    m_pStrip->show();
    m_pStrip->Create();
    RecalcLayout();
}

void CDlgSystemSetMax::ShowPage(int nKey) {
    m_nCurrentPage = nKey;
    for (auto& [key, entry] : m_pages) entry.page->setVisible(key == nKey);
}

void CDlgSystemSetMax::RecalcLayout() {
    if (parentWidget() != nullptr) PlaceIn(parentWidget()->rect());
}

void CDlgSystemSetMax::PlaceIn(const QRect& place) {
    if (parentWidget() == nullptr || m_pStrip == nullptr) return;
    setGeometry(place);
    // rect() is read after setGeometry, so the split uses the new size and the host's own
    // coordinates.
    const SysHostLayout layout = ComputeSysHostLayout(rect(), m_pStrip->GetButtonWidth());
    m_pStrip->setGeometry(layout.strip);
    for (auto& [key, entry] : m_pages) entry.page->setGeometry(layout.page);
}

void CDlgSystemSetMax::PaintBackground(QPainter& painter) {
    FillWindowRect(&painter, this, RGB(255, 255, 255));
}
