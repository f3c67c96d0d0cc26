/*
 * Hosts the setup pages of one plug-in and the Get and Set buttons under them. All pages are made
 * up front as children and stay hidden until ShowPage picks one by key, which loads it from the
 * device if it has not loaded yet. The buttons act on the page last shown. The host also registers
 * itself in the plug-in state, where the navigation column finds it.
 */
#include "config/DlgMainSetup.h"

#include <QPainter>

#include "config/DlgCfgBase.h"
#include "config/ParamText.h"
#include "config/PluginState.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace {

CCxTextButton* MakeButton(QWidget* parent, int id, uint32_t captionId) {
    auto* button = new CCxTextButton(parent);
    platform::ui::SetDlgCtrlID(button, id);
    button->SetImages();
    button->SetButtonText(CLanguage::Text(captionId));
    button->resize(80, 26);
    return button;
}

}  // namespace

CDlgMainSetup::CDlgMainSetup(QWidget* parent, const std::vector<PageEntry>& pages) : QWidget(parent) {
    setObjectName(QStringLiteral("CDlgMainSetup"));
    for (const PageEntry& entry : pages) {
        // The first entry with a key wins; a repeated key makes no second page.
        if (m_pages.count(entry.key) != 0) continue;
        CDlgCfgBase* page = entry.create(this);
        platform::ui::SetDlgCtrlID(page, entry.dialogId);
        m_pages.emplace(entry.key, page);
    }
    config::State().pageHost = this;
    m_get = MakeButton(this, kGetButtonId, LangId(12002));
    m_set = MakeButton(this, kSetButtonId, LangId(12003));
    connect(m_get, &QAbstractButton::clicked, this, &CDlgMainSetup::OnGet);
    connect(m_set, &QAbstractButton::clicked, this, &CDlgMainSetup::OnSet);
    if (config::Traits().startupRequest) RequestInitParam();
}

CDlgCfgBase* CDlgMainSetup::Page(int key) const {
    const auto it = m_pages.find(key);
    return it != m_pages.end() ? it->second : nullptr;
}

void CDlgMainSetup::RequestInitParam() {
    int count = 0;
    int standard = 0;
    // Both attributes must be present. If either is missing the whole reply counts as failed and
    // the stored state stays as it was.
    const auto parse = [&count, &standard](const QByteArray& reply) {
        return config::GetIntAttr(reply, "ChannelCount=", &count) && config::GetIntAttr(reply, "Standard=", &standard);
    };
    // Runs quietly because the window is still being built; a silent device just leaves the
    // earlier values in place.
    if (!config::RunGet(config::kInitParamGet, parse, /*quiet=*/true)) return;
    // The same range as MDVR_SetDevChannelNum: a device's nonsense never becomes the count.
    if (config::IsValidChannelCount(count)) config::State().channelCount = count;
    // Stored even if the channel count was out of range: a count of 16 is dropped, the standard
    // beside it is kept.
    config::State().standard = standard;
}

void CDlgMainSetup::ShowPage(int key) {
    for (const auto& [pageKey, page] : m_pages) {
        if (pageKey != key) {
            page->hide();
            continue;
        }
        // Set only when the key matches a page, so an unknown key hides all pages but leaves Get
        // and Set on the earlier one.
        m_current = key;
        page->show();
        if (!page->IsLoaded()) Load(page);
    }
}

void CDlgMainSetup::OnGet() {
    if (CDlgCfgBase* page = Page(m_current)) Load(page);
}

// Only a successful get marks the page loaded, so after a failure ShowPage tries again the next
// time the page is shown.
void CDlgMainSetup::Load(CDlgCfgBase* page) {
    if (page->GetParam()) {
        page->SetLoaded();
    } else if (config::Traits().tipOnFailedLoad) {
        config::ShowMsgTipById(config::kMsgGetIncomplete, config::kTipInform);
    }
}

void CDlgMainSetup::OnSet() {
    if (CDlgCfgBase* page = Page(m_current)) page->SetParam();
}

void CDlgMainSetup::resizeEvent(QResizeEvent*) {
    // A page's top (type 16: 15 pixels) may lie above the host's edge; 50 pixels stay free for the buttons.
    const QRect client = rect();
    // In a host 500 pixels high with an overlap of 15, top is -15 and bottom() is 499, so each
    // page is 449 + 15 = 464 pixels high.
    const int top = client.top() - config::Traits().pageTopOverlap;
    for (const auto& [key, page] : m_pages)
        page->setGeometry(client.left(), top, client.width(), (client.bottom() - 50) - top);
    CenterButtonRow(this, {m_get, m_set});
}

void CDlgMainSetup::paintEvent(QPaintEvent*) {
    if (!config::Traits().whitePages) return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
