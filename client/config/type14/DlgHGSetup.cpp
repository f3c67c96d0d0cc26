/*
 * Shows two interval boxes with their captions and units, and checks both before a set is run. The
 * boxes accept other characters than digits, so the check in SetParam is what stops them.
 */
#include "DlgHGSetup.h"

#include <QGridLayout>

#include "Checks14.h"
#include "PageForm14.h"
#include "config/ParamText.h"
#include "foundation/Language.h"

CDlgHGSetup::CDlgHGSetup(QWidget* parent) : CDlgCfgBase(parent) {
    QGridLayout* grid = config::PageGrid(this);
    config::AddLabel(grid, 0, 0, 1055, 15001);
    m_heartbeat = config::AddEdit(grid, 0, 1, 1053, 3, false);
    config::AddLabel(grid, 0, 2, 1057, 15004);
    config::AddLabel(grid, 1, 0, 1056, 15002);
    m_gps = config::AddEdit(grid, 1, 1, 1054, 3, false);
    config::AddLabel(grid, 1, 2, 1058, 15004);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);
}

bool CDlgHGSetup::SetParam() {
    // GPS is tested first, so if both are bad only its text is shown. Three characters allow up to
    // 999: "600" passes, while "601" is reported as "601:" and the language text.
    if (const auto bad = config::FirstBadInterval(m_gps->text(), m_heartbeat->text())) {
        config::ShowMsgTipText(*bad + QStringLiteral(":") + CLanguage::Text(LangId(16000)), config::kTipInform);
        return false;
    }
    const bool ok = config::RunSet(QByteArray(), /*quiet=*/true);
    update();
    return ok;
}
