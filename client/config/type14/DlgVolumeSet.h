/*
 * Declares a page whose boxes are reached by index and whose load reports failure every time.
 */
#pragma once

// The type-14 volume page (key 2): seven volumes, each 0 to 15.

#include <QLineEdit>

#include "config/DlgCfgBase.h"

class CDlgVolumeSet : public CDlgCfgBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1005;
    explicit CDlgVolumeSet(QWidget* parent);

    bool GetParam() override { return false; }
    bool SetParam() override;

    static constexpr int kVolumeCount = 7;
    // The index is not checked: n must be 0 to 6.
    QLineEdit* Volume(int n) const { return m_volumes[n]; }

private:
    QLineEdit* m_volumes[kVolumeCount] = {};
};
