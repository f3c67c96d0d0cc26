#pragma once

// The "other" settings pane, opened from the top bar. An empty slot until the settings module fills it.

#include "panes/ShellPane.h"

class CDlgOtherSet : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 282;

    explicit CDlgOtherSet(QWidget* parent);

    // After login: enables its buttons by privileges 661 to 664.
    void ApplyPrivileges() {}

protected:
    void PaintBackground(QPainter& painter) override;
};
