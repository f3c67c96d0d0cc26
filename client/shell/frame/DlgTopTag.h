#pragma once

// The top bar of the main window (template 261, "IDD_DLG_TOP_TAG"): the module buttons that switch the
// pages (map, video, track replay, record search), the system and view drop-downs (about, exit, pages 0-5,
// event pane, full screen), minimise, maximise/restore and exit, and dragging of the main window by the
// bar. It is the one place that turns a module click into a page change; other panes call SwitchPage.
// The logo, the settings drop-down and the plug-in page buttons come with the top bar's own module.

#include <QRect>

#include "frame/WindowDrag.h"
#include "panes/ShellPane.h"

class CCxButton;
class CCxMenuButton;
class CTipSmart;
class QMenu;

class CDlgTopTag : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 261;
    // Controls.
    static constexpr int kIdMap = 1004;
    static constexpr int kIdVideo = 1360;
    static constexpr int kIdRecord = 1361;
    static constexpr int kIdTrack = 1014;
    static constexpr int kIdMin = 1092;
    static constexpr int kIdMax = 1094;
    static constexpr int kIdExit = 1093;
    static constexpr int kIdMenuSystem = 1005;
    static constexpr int kIdMenuView = 1015;
    // Commands of the drop-downs.
    static constexpr int kCmdVideo = 32776;
    static constexpr int kCmdMap = 32774;
    static constexpr int kCmdVideoMap = 32828;
    static constexpr int kCmdMapVideo = 32772;
    static constexpr int kCmdTrack = 32937;
    static constexpr int kCmdRecord = 32939;
    static constexpr int kCmdEventPane = 32941;
    static constexpr int kCmdFullScreen = 32906;
    static constexpr int kCmdAbout = 57664;
    static constexpr int kCmdExit = 32872;

    explicit CDlgTopTag(QWidget* parent);
    ~CDlgTopTag() override;

    // Changes the page unless it is the current one (for page 7 also the same index): layout manager,
    // main window, highlight.
    void SwitchPage(int nPage, int nIndex);
    // Marks the module button of the page.
    void HighlightPage(int nPage, int nIndex);
    void SetRestoreRect(const QRect& rect) { m_rcRestore = rect; }
    QRect GetRestoreRect() const { return m_rcRestore; }
    bool IsMaximized() const { return m_bMaximized; }
    // Maximised: the main window goes to the restore rectangle; else to the work area.
    void ToggleMaximize();
    // After login: lays the buttons out and repaints.
    void RefreshAfterLogin();
    void RelayoutButtons();
    // Runs a command of the bar's buttons and drop-downs (the menus' entries carry these ids).
    void OnCommand(int nCommand);
    void OnMapButton();
    void OnVideoButton();
    void OnTrackButton() { SwitchPage(4, 0); }
    void OnRecordSearchButton() { SwitchPage(5, 0); }
    // The drop-down of a menu button, filled as it would open (tests read it).
    QMenu* BuildMenu(int nButtonId);

    CCxButton* Button(int id) const;

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void LoadButtonImages();
    void SetButtonTexts();
    void UpdateMaxButton();
    void OpenMenu(int nButtonId);
    QWidget* MainWindow() const;

    CCxButton* m_pMap = nullptr;
    CCxButton* m_pVideo = nullptr;
    CCxButton* m_pRecord = nullptr;
    CCxButton* m_pTrack = nullptr;
    CCxButton* m_pMin = nullptr;
    CCxButton* m_pMax = nullptr;
    CCxButton* m_pExit = nullptr;
    CCxMenuButton* m_pMenuSystem = nullptr;
    CCxMenuButton* m_pMenuView = nullptr;
    CTipSmart* m_pTips = nullptr;
    QMenu* m_pOpenMenu = nullptr;

    QRect m_rcRestore;
    bool m_bMaximized = true;
    CWindowDrag m_drag;
};
