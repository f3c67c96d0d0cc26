#pragma once

// The record search module (page 5). An empty slot until the playback module fills it.

#include "panes/ShellPane.h"

class CDlgRecSearch : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 182;

    explicit CDlgRecSearch(QWidget* parent);

    // After login: hides the download-server choice unless the server and the layout offer it.
    void ApplyServerOptions() {}
    // Lays the playback windows out again; re-applies the picture aspect to them.
    void RelayoutPlayback() {}
    void ApplyAspect() {}

protected:
    void PaintBackground(QPainter& painter) override;
};
