#pragma once

// The navigation column: one tab button per page, one under the other on the column's grey ground; the button
// of the page showing is drawn pressed. A button acts on the main window made last (with two main windows open,
// either column switches the newer one).

#include <QWidget>

class CCxTextButton;

class CDlg808Nav : public QWidget {
    Q_OBJECT
public:
    explicit CDlg808Nav(QWidget* parent);

    // Marks the button of tab index 0..4 (device, call, vehicle, server, alarm) as the selected one.
    void SelectTab(int index);
    CCxTextButton* Button(int navId) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<CCxTextButton*> m_buttons;
};
