#pragma once

// The left control pane (template 132): hosts the navigation pane, inset by one pixel.

#include "common/ShellPane.h"

class CDlgPaneNav;
class CDlgPaneDev;

class CDlgControl : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 132;

    explicit CDlgControl(QWidget* parent);
    ~CDlgControl() override;

    CDlgPaneNav* GetPaneNav() const { return m_pPaneNav; }
    CDlgPaneDev* GetPaneDev() const;

    // After login: starts the navigation pane's panes; hides the my-map page unless the server offers the
    // user's map objects, the user holds privilege 611, the map module is on and client bit 17 is clear.
    void StartPanes();

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDlgPaneNav* m_pPaneNav = nullptr;
};
