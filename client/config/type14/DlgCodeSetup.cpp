/*
 * Lays out seven drop-down lists from a table and guards sending on all of them having a choice.
 * Picking a channel or stream type runs Reload, which reports an incomplete get whenever GetParam
 * fails. SetParam refuses while a list is unset and otherwise runs a set with an empty request.
 * The channel list is built once from the shared channel count, so that count must be set before
 * the page is created.
 */
#include "DlgCodeSetup.h"

#include <QGridLayout>

#include "PageForm14.h"
#include "config/ParamText.h"
#include "config/PluginState.h"
#include "foundation/Language.h"

namespace {

QString Text(uint32_t id) {
    return CLanguage::Text(LangId(id));
}

QStringList Numbers(int first, int last) {
    QStringList items;
    for (int n = first; n <= last; ++n) items << QString::number(n);
    return items;
}

}  // namespace

CDlgCodeSetup::CDlgCodeSetup(QWidget* parent) : CDlgCfgBase(parent) {
    QGridLayout* grid = config::PageGrid(this);
    QStringList channels;
    for (int n = 1; n <= config::State().channelCount; ++n) channels << QStringLiteral("%1 %2").arg(Text(12030)).arg(n);
    struct Row {
        int labelId;
        uint32_t caption;
        int listId;
        QStringList items;
        int chosen;
    };
    // Row order must follow ListIndex, since row i becomes m_lists[i] and Reload is wired up by
    // those indices. A labelId of 0 leaves the caption cell empty, and -1 starts a list without a
    // choice.
    const Row rows[kListCount] = {
        {1006, 12030, 1001, channels, channels.isEmpty() ? -1 : 0},
        {1008, 12061, 1015, {Text(12064), Text(12059), Text(12069)}, 0},
        {1007, 12035, 1002, {Text(12004), Text(12005)}, -1},
        {0, 0, 1003, {Text(12063), Text(12062)}, -1},
        {1009, 12036, 1004, {"D1", "HD1", "CIF"}, -1},
        {1012, 12038, 1013, Numbers(1, 25), -1},
        {1010, 12039, 1005, Numbers(1, 8), -1},
    };
    for (int i = 0; i < kListCount; ++i) {
        if (rows[i].labelId != 0) config::AddLabel(grid, i, 0, rows[i].labelId, rows[i].caption);
        m_lists[i] = config::AddList(grid, i, 1, rows[i].listId, rows[i].items, rows[i].chosen);
    }
    grid->setRowStretch(kListCount, 1);
    grid->setColumnStretch(2, 1);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so filling
    // the lists does not trigger a reload.
    for (ListIndex selector : {kChannel, kStreamType})
        connect(m_lists[selector], &QComboBox::activated, this, &CDlgCodeSetup::Reload);
}

void CDlgCodeSetup::Reload() {
    if (!GetParam()) config::ShowMsgTipById(config::kMsgGetIncomplete, config::kTipInform);
}

bool CDlgCodeSetup::SetParam() {
    // Five lists start at -1, so a set is refused until the user has chosen in each of them; with
    // no channels the channel list stays at -1 too.
    for (const QComboBox* list : m_lists) {
        if (list->currentIndex() < 0) {
            config::ShowMsgTipById(config::kMsgSetRefused, config::kTipAsk);
            return false;
        }
    }
    const bool ok = config::RunSet(QByteArray(), /*quiet=*/true);
    update();
    return ok;
}
