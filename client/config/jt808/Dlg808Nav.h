#pragma once

// The navigation column: one button per page. A button acts on the main window made last (with two main
// windows open, either column switches the newer one).

#include <QWidget>

class CCxTextButton;

class CDlg808Nav : public QWidget {
    Q_OBJECT
public:
    explicit CDlg808Nav(QWidget* parent);

    // Marks the button of tab index 0..4 (device, call, vehicle, server, alarm) as the selected one.
    void SelectTab(int index);
    CCxTextButton* Button(int navId) const;

private:
    std::vector<CCxTextButton*> m_buttons;
};
