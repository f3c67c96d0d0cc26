/*
 * Asks whether to upgrade now or later, showing the upgrade notes in an embedded web page above
 * the two buttons. The constructor makes the frame and buttons, but the browser is created in
 * OnInitDialog, inside the frame. SetPageAddress has to come before that, because the address is
 * loaded once, as the last step, after the page's limits are in place. If the browser cannot be
 * created, the question still works without the notes.
 */
#include "login/DlgUgrade.h"

#include <QFrame>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "common/External.h"
#include "controls/CxLongTextButton.h"
#include "controls/Drawing.h"
#include "controls/WebBrowser2.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

CDlgUgrade::CDlgUgrade(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_UPGRADE"));
    resize(controls::DluToPixels(QSize(352, 253)));
    m_frame = new QFrame(this);
    m_frame->setFrameShape(QFrame::Box);
    // Leaves 12 pixels at each side, 40 above and 58 below for the button row; a 600-pixel-wide
    // dialog gets a 576-pixel frame.
    m_frame->setGeometry(QRect(QPoint(12, 40), QSize(width() - 24, height() - 40 - 58)));
    platform::ui::SetDlgCtrlID(m_frame, kIdFrame);
    m_upgrade = new CCxLongTextButton(this);
    platform::ui::SetDlgCtrlID(m_upgrade, IDOK);
    m_later = new CCxLongTextButton(this);
    platform::ui::SetDlgCtrlID(m_later, IDCANCEL);
    connect(m_upgrade, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_later, &QAbstractButton::clicked, this, [this] { OnCancel(); });
}

CDlgUgrade::~CDlgUgrade() = default;

void CDlgUgrade::SetPageAddress(const QString& address) {
    m_address = address.left(kMaxAddressChars);
}

bool CDlgUgrade::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(10138));
    m_upgrade->SetImages();
    m_upgrade->SetButtonText(CLanguage::Text(10135));
    m_later->SetImages();
    m_later->SetButtonText(CLanguage::Text(10136));
    // The buttons are centred as one row with a 16-pixel gap, so captions or images of different
    // widths keep the pair in the middle.
    const int row = m_upgrade->width() + 16 + m_later->width();
    m_upgrade->move((width() - row) / 2, height() - 10 - 12 - m_upgrade->height());
    m_later->move(m_upgrade->x() + m_upgrade->width() + 16, m_upgrade->y());

    m_browser = new CWebBrowser2(this);
    // One pixel in on each side, so the browser does not cover the frame's line.
    const QRect inside = m_frame->geometry().adjusted(1, 1, -1, -1);
    if (!m_browser->Create(QString(), QString(), 0, ToRECT(inside), this, 0)) {
        // Deleted and nulled at once, so that Browser() reports the failure instead of returning
        // an unusable control.
        delete m_browser;
        m_browser = nullptr;
        return true;  // the prompt stays up without a page
    }
    m_browser->SetAddressBar(FALSE);
    m_browser->SetRegisterAsBrowser(FALSE);
    m_browser->SetRegisterAsDropTarget(FALSE);
    m_browser->SetSilent(TRUE);
    m_browser->SetTheaterMode(TRUE);
    // Offline would refuse the notes, which always come from the platform's web server: left off.

    QWebEnginePage* page = m_browser->View()->page();
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Covers links followed inside the page as well as the first load; a request that is not
    // rejected goes ahead.
    connect(page, &QWebEnginePage::navigationRequested, this, [](QWebEngineNavigationRequest& request) {
        if (!shell::IsWebUrl(request.url())) request.reject();
    });
    // The empty handler gives the request no page to open in, so the new window is dropped.
    connect(page, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest&) {});
    // The signal belongs to the profile, which other pages may share, so only downloads started by
    // this page are cancelled.
    connect(page->profile(), &QWebEngineProfile::downloadRequested, this, [page](QWebEngineDownloadRequest* download) {
        if (download->page() == page) download->cancel();
    });
    const QUrl url(m_address);
    // Any other address is not loaded, and the browser area stays empty.
    if (shell::IsWebUrl(url)) m_browser->Navigate(url.toString());
    return true;
}
