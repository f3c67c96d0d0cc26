#pragma once

// The map area (template 310): holds the map pane. An empty slot until the map module fills it: it paints
// the map's empty canvas (a light tile grid) and keeps the entry points the frame calls.

#include "panes/ShellPane.h"

class CDlgPaneMap;

class CDlgPaneMapManager : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 310;

    explicit CDlgPaneMapManager(QWidget* parent);

    // After login: opens the map.
    void StartMap() {}
    // The map pane; none until the map module fills the slot.
    CDlgPaneMap* GetPaneMap() const { return nullptr; }

protected:
    void PaintBackground(QPainter& painter) override;
};
