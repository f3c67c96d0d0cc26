/*
 * Ties the plug-in's window together: the navigation column picks a page by navigation id, the two
 * buttons get or set the page showing, and the log receives a begin and an end message around each
 * exchange. All pages are built at once and only one is visible. The constructor ends by showing
 * the device page, which already starts a get, so everything that needs must exist by then.
 */
#include "Dlg808Main.h"

#include "Dlg808Log.h"
#include "Dlg808Nav.h"
#include "Dlg808Page.h"
#include "LogText808.h"
#include "PageSpec808.h"
#include "controls/CxTextButton.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace {

constexpr int kNavWidth = 130;
constexpr int kPageWidth = 640;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 28;

}  // namespace

CDlg808Main::CDlg808Main(QWidget* parent)
    : QWidget(parent),
      m_nav(new CDlg808Nav(this)),
      m_log(new CDlg808Log(this)),
      m_get(new CCxTextButton(this)),
      m_set(new CCxTextButton(this)) {
    setObjectName(QStringLiteral("dlg%1").arg(kDialogId));
    // A child widget does not fill its own ground by default; without this the white palette
    // colour would not be painted.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    for (const jt808::PageSpec* spec : jt808::AllPages()) {
        auto* page = new CDlg808Page(*spec, this);
        page->hide();
        m_pages.push_back(page);
    }
    platform::ui::SetDlgCtrlID(m_get, kGetButtonId);
    m_get->SetImages();
    m_get->SetButtonText(CLanguage::Text(16600));
    platform::ui::SetDlgCtrlID(m_set, kSetButtonId);
    m_set->SetImages();
    m_set->SetButtonText(CLanguage::Text(16601));
    connect(m_get, &QAbstractButton::clicked, this, &CDlg808Main::OnGetParam);
    connect(m_set, &QAbstractButton::clicked, this, &CDlg808Main::OnSetParam);
    // Navigation buttons find their window through this pointer, which clears itself when the
    // window is destroyed.
    s_last = this;
    ShowPage(jt808::kNavDevice);
    Relayout();
}

CDlg808Main* CDlg808Main::Last() {
    return s_last.data();
}

CDlg808Page* CDlg808Main::Page(int navId) const {
    for (CDlg808Page* page : m_pages)
        if (page->Spec().navId == navId) return page;
    return nullptr;
}

void CDlg808Main::ShowPage(int navId) {
    // Stored even for an unknown id: Page() then finds nothing, and a get or set logs a failure
    // without sending.
    m_navId = navId;
    for (CDlg808Page* page : m_pages) page->hide();
    CDlg808Page* page = Page(navId);
    if (page == nullptr) return;
    const auto pages = jt808::AllPages();
    // The column's buttons were made from the same list in the same order, so a page's position
    // there is its tab index.
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->navId == navId) m_nav->SelectTab(static_cast<int>(i));
    page->show();
    if (!page->IsLoaded()) OnGetParam();
}

void CDlg808Main::PostLog(uint message, int success) {
    // Queued, so the log runs only when control is back in the event loop. The navigation id is
    // copied now and stays right even if the page changes before then. The method is looked up by
    // name and argument types at run time, so a change to OnLogMessage must be repeated here.
    QMetaObject::invokeMethod(m_log, "OnLogMessage", Qt::QueuedConnection, Q_ARG(uint, message), Q_ARG(int, m_navId),
                              Q_ARG(int, success));
}

void CDlg808Main::OnGetParam() {
    PostLog(jt808::kMsgParamGetBegin, 0);
    bool ok = false;
    if (CDlg808Page* page = Page(m_navId)) {
        ok = page->GetParam();
        // Marked loaded even when the get failed, so ShowPage asks just once per page; after that
        // the Get button is the way to try again.
        page->SetLoaded();
    }
    PostLog(jt808::kMsgParamGetEnd, ok ? 1 : 0);
}

void CDlg808Main::OnSetParam() {
    PostLog(jt808::kMsgParamSetBegin, 0);
    CDlg808Page* page = Page(m_navId);
    const bool ok = page != nullptr && page->SetParam();
    PostLog(jt808::kMsgParamSetEnd, ok ? 1 : 0);
}

void CDlg808Main::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void CDlg808Main::Relayout() {
    const int h = height();
    // A page whose texts need more room than usual (a long language) takes it from the log.
    int pageWidth = kPageWidth;
    // The widest page sets the width for all of them, so the log does not jump when pages change.
    // In a window 1000 wide the log gets 1000 - 130 - 640 - 10 = 220 pixels; a page needing 700
    // leaves it 160.
    for (const CDlg808Page* page : m_pages) pageWidth = std::max(pageWidth, page->minimumSizeHint().width());
    m_nav->setGeometry(0, 0, kNavWidth, h);
    for (CDlg808Page* page : m_pages) page->setGeometry(kNavWidth, 0, pageWidth, std::max(0, h - 40));
    m_log->setGeometry(kNavWidth + pageWidth, 0, std::max(0, width() - kNavWidth - pageWidth - 10),
                       std::max(0, h - 10));
    const int y = h - kButtonHeight - 6;
    // Both buttons hang on the page's right edge: with a page width of 640 that edge is at 770,
    // Get spans 570 to 660 and Set 670 to 760.
    m_get->setGeometry(kNavWidth + pageWidth - 2 * kButtonWidth - 20, y, kButtonWidth, kButtonHeight);
    m_set->setGeometry(kNavWidth + pageWidth - kButtonWidth - 10, y, kButtonWidth, kButtonHeight);
}
