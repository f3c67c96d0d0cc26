/*
 * Shows one modeless window per notice text and keeps a guarded pointer to each, so a repeated
 * text finds its open window and closed ones drop out of the map.
 */
#include "tips/NoticeTips.h"

#include "controls/DlgMsgTip.h"

CNoticeTips::~CNoticeTips() {
    // A tip that already deleted itself reads as null here, and deleting null does nothing.
    for (auto& [text, tip] : m_tips) delete tip.data();
}

CDlgMsgTip* CNoticeTips::TipOf(const QString& text) const {
    const auto it = m_tips.find(text);
    return it != m_tips.end() && it->second && it->second->isVisible() ? it->second.data() : nullptr;
}

CDlgMsgTip* CNoticeTips::Show(const QString& text) {
    if (CDlgMsgTip* open = TipOf(text)) {
        open->raise();
        return open;
    }
    // Tips that were closed have deleted themselves; their entries go.
    std::erase_if(m_tips, [](const auto& entry) { return entry.second.isNull(); });
    auto* tip = new CDlgMsgTip(MsgTipOk, nullptr);
    tip->setObjectName(QStringLiteral("IDD_DLG_MSGTIP"));
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setModal(false);
    tip->SetMessage(text, QString());
    tip->show();
    m_tips[text] = tip;
    return tip;
}
