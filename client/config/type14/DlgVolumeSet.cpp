/*
 * Builds seven rows of caption, digit box and range hint, and on a set gathers the box texts for
 * one joint range check. A single bad volume refuses the whole set; otherwise an empty request is
 * run.
 */
#include "DlgVolumeSet.h"

#include <QGridLayout>
#include <QLabel>

#include "Checks14.h"
#include "PageForm14.h"
#include "config/ParamText.h"

CDlgVolumeSet::CDlgVolumeSet(QWidget* parent) : CDlgCfgBase(parent) {
    QGridLayout* grid = config::PageGrid(this);
    // Playback, text-to-speech, talk-back in and out, telephone in and out, station announcement.
    constexpr int kBoxIds[kVolumeCount] = {1016, 1017, 1019, 1020, 1021, 1022, 1023};
    constexpr int kLabelIds[kVolumeCount] = {1024, 1025, 1027, 1028, 1029, 1030, 1031};
    for (int n = 0; n < kVolumeCount; ++n) {
        config::AddLabel(grid, n, 0, kLabelIds[n], 12201 + static_cast<uint32_t>(n));
        m_volumes[n] = config::AddEdit(grid, n, 1, kBoxIds[n], 2, true);
        grid->addWidget(new QLabel(QStringLiteral("(0-15)"), this), n, 2);
    }
    grid->setRowStretch(kVolumeCount, 1);
    grid->setColumnStretch(3, 1);
}

bool CDlgVolumeSet::SetParam() {
    QStringList volumes;
    for (const QLineEdit* volume : m_volumes) volumes << volume->text();
    // Two digits allow up to 99, so 16 to 99 must be caught here.
    if (!config::VolumesInRange(volumes)) {
        config::ShowMsgTipById(config::kMsgSetRefused, config::kTipAsk);
        return false;
    }
    const bool ok = config::RunSet(QByteArray(), /*quiet=*/true);
    update();
    return ok;
}
