/*
 * Lays out two switches and a timeout box, and lets a set run only if the timeout is in range. The
 * request itself is empty, so the switches and the timeout only affect what the page shows and
 * whether the set is refused.
 */
#include "DlgStopTimeSetup.h"

#include <QGridLayout>

#include "Checks14.h"
#include "PageForm14.h"
#include "config/ParamText.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

CDlgStopTimeSetup::CDlgStopTimeSetup(QWidget* parent) : CDlgCfgBase(parent) {
    QGridLayout* grid = config::PageGrid(this);
    m_enable = new QCheckBox(CLanguage::Text(LangId(12080)), this);
    platform::ui::SetDlgCtrlID(m_enable, 1013);
    m_record = new QCheckBox(CLanguage::Text(LangId(12081)), this);
    platform::ui::SetDlgCtrlID(m_record, 1014);
    grid->addWidget(m_enable, 0, 0, 1, 3);
    grid->addWidget(m_record, 1, 0, 1, 3);
    config::AddLabel(grid, 2, 0, 1043, 12082);
    m_timeout = config::AddEdit(grid, 2, 1, 1045, 4, true);
    // Gives the box a value that passes the range check from the start.
    m_timeout->setText(QStringLiteral("0"));
    config::AddLabel(grid, 2, 2, 1015, 12083);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(3, 1);
}

bool CDlgStopTimeSetup::SetParam() {
    // The box takes four digits, so up to 9999 can be typed and the limit has to be tested here:
    // "255" passes, "256" is refused.
    if (!config::TimeoutInRange(m_timeout->text())) {
        config::ShowMsgTipById(config::kMsgSetRefused, config::kTipAsk);
        return false;
    }
    const bool ok = config::RunSet(QByteArray(), /*quiet=*/true);
    update();
    return ok;
}
