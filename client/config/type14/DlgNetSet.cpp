/*
 * Builds four rows of address and port boxes and, on a set, runs an empty request without reading
 * them. Unlike the other pages' calls to RunSet, this one does not ask for quiet.
 */
#include "DlgNetSet.h"

#include <QGridLayout>

#include "PageForm14.h"
#include "config/ParamText.h"

CDlgNetSet::CDlgNetSet(QWidget* parent) : CDlgCfgBase(parent) {
    QGridLayout* grid = config::PageGrid(this);
    constexpr int kPortIds[4] = {1049, 1051, 1053, 1055};
    constexpr int kPortLabels[4] = {1048, 1050, 1052, 1054};
    for (int n = 0; n < 4; ++n) {
        const uint32_t caption = 12301 + static_cast<uint32_t>(n);
        // Both labels of a row share one caption; row 2, for example, uses text 12303 with address
        // box 1042 and port box 1053.
        config::AddLabel(grid, n, 0, 1044 + n, caption);
        m_addresses[n] = config::AddEdit(grid, n, 1, 1040 + n, 0, false);
        config::AddLabel(grid, n, 2, kPortLabels[n], caption);
        m_ports[n] = config::AddEdit(grid, n, 3, kPortIds[n], 5, true);
    }
    grid->setRowStretch(4, 1);
}

bool CDlgNetSet::SetParam() {
    const bool ok = config::RunSet(QByteArray());
    update();
    return ok;
}
