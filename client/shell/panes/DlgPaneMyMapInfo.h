#pragma once

// The user's own map objects, a page of the navigation pane. An empty slot until the map module fills it.

#include "panes/ShellPane.h"

class CDlgPaneMyMapInfo : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 257;

    explicit CDlgPaneMyMapInfo(QWidget* parent);

    // After login (the main window's set-up).
    void InitAfterLogin() {}

protected:
    void PaintBackground(QPainter& painter) override;
};
