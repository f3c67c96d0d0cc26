#pragma once

// The navigation column (dialog 1002): a text button per page of the plug-in (its traits' navigation), one under the
// other; the button of the shown page is drawn pressed.

#include <QWidget>

#include <map>

class CCxTextButton;

class CDlgCtrlSetup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1002;

    explicit CDlgCtrlSetup(QWidget* parent);

    // Marks the button of key and shows its page in the page host.
    void SelectPage(int key);
    CCxTextButton* Button(int key) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<int, CCxTextButton*> m_buttons;
};
