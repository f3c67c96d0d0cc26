#pragma once

// Base of the child panes of the main window that are built in code: each keeps its template's dialog id
// (and the template name as object name, which the window-position store and the test harness look up by)
// and paints its own background, never erasing it separately.

#include <QWidget>

class QPainter;

class CShellPane : public QWidget {
    Q_OBJECT
public:
    CShellPane(int nDialogId, const char* templateName, QWidget* parent);
    ~CShellPane() override;

    int DialogId() const { return m_nDialogId; }

protected:
    // Paints the whole client area.
    virtual void PaintBackground(QPainter& painter) = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nDialogId;
};
