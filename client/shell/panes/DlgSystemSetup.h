#pragma once

// The settings module that page 6 of the skin variant shows in the main area. An empty slot until the settings
// module fills it.

#include "panes/ShellPane.h"

class CDlgSystemSetup : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 408;

    explicit CDlgSystemSetup(QWidget* parent);

    // Page 6 of the skin variant: the two setting groups are refreshed before the module is shown.
    void RefreshGroups() {}
    void RelayoutPages() {}
    void MarkPagesEmbedded() {}

protected:
    void PaintBackground(QPainter& painter) override;
};
