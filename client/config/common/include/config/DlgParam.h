#pragma once

#include <QWidget>

class CDlgCtrlSetup;
class CDlgMainSetup;

// The plug-in's root window (dialog 1000), placed into the host's frame by MDVR_DisplayConfig: the
// navigation column (125 pixels) on the left, the page host beside it. Made, it shows and loads the first
// page. The test buttons of the original (fixed-path import and export) are not built.
class CDlgParam : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1000;
    static constexpr int kNavigationWidth = 125;

    explicit CDlgParam(QWidget* parent);

    CDlgCtrlSetup* Navigation() const { return m_navigation; }
    CDlgMainSetup* PageHost() const { return m_pageHost; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutChildren();

    CDlgCtrlSetup* m_navigation = nullptr;
    CDlgMainSetup* m_pageHost = nullptr;
};
