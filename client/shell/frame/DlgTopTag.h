#pragma once

// The top bar of the main window (template 261, "IDD_DLG_TOP_TAG"): the module buttons that switch the
// pages (map, video, track replay, record search, one per plug-in page of plugin.ini) and the button of the
// other-settings pane; the drop-downs system, view, settings and help, filled by the menu manager, which
// open when the pointer comes over their button and close when it leaves both button and menu; restart,
// minimise, maximise/restore and exit; dragging of the main window by the bar; the customer logo and the
// system name, with the server logo and the server's logo.ini fetched when the program has no logo of its
// own. It is the one place that turns a module click into a page change; other panes call SwitchPage.
//
// The bar's commands open their windows (password change, settings, alarm set-up, logo set-up, ...) directly.
// Painting and the logo:
// DlgTopTag_Logo.cpp. UI thread only; the logo download's worker only sets a flag the timer reads.

#include <QRect>

#include <memory>
#include <vector>

#include "common/ShellPane.h"
#include "frame/WindowDrag.h"
#include "platform/ui/PictureFile.h"
#include "services/ShellFrame.h"

class CCxButton;
class CCxMenuButton;
class CImgBase;
class CLogoFetcher;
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
    static constexpr int kIdOther = 1363;
    static constexpr int kIdRestart = 1097;
    static constexpr int kIdMin = 1092;
    static constexpr int kIdMax = 1094;
    static constexpr int kIdExit = 1093;
    static constexpr int kIdMenuSystem = 1005;
    static constexpr int kIdMenuView = 1015;
    static constexpr int kIdMenuSettings = 1016;
    static constexpr int kIdMenuHelp = 1017;
    // Commands of the drop-downs.
    static constexpr int kCmdVideo = 32776;
    static constexpr int kCmdMap = 32774;
    static constexpr int kCmdVideoMap = 32828;
    static constexpr int kCmdMapVideo = 32772;
    static constexpr int kCmdTrack = shell::kTopBarTrack;
    static constexpr int kCmdRecord = shell::kTopBarRecord;
    static constexpr int kCmdPluginPage = 32940;
    static constexpr int kCmdEventPane = 32941;
    static constexpr int kCmdFullScreen = 32906;
    static constexpr int kCmdChangePassword = 32910;
    static constexpr int kCmdAbout = 57664;
    static constexpr int kCmdExit = 32872;
    static constexpr int kCmdRestart = 32917;
    static constexpr int kCmdSystemSettings = 32908;
    static constexpr int kCmdManageRecords = 32887;
    static constexpr int kCmdAlarmSetup = 32871;
    static constexpr int kCmdAlarmShield = 32938;
    static constexpr int kCmdFuelConfig = 32998;
    static constexpr int kCmdFenceList = 33023;
    static constexpr int kCmdLogoSetup = 33029;
    static constexpr int kCmdHotkeys = 33041;
    static constexpr int kIdModuleFirst = 40000;  // view menu: plug-in page n
    static constexpr int kIdModuleLast = 40010;
    static constexpr int kIdPageFirst = 41000;  // plug-in page button n
    static constexpr int kIdPageLast = 41100;
    static constexpr int kLogoTimer = 0;
    static constexpr int kLogoTimerMs = 500;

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
    // After login: the settings button by privileges 661-664, the first logo choice, the captions of the
    // build without video, the button layout.
    void RefreshAfterLogin();
    void RelayoutButtons();
    // Runs a command of the bar's buttons and drop-downs (the menus' entries carry these ids).
    void OnCommand(int nCommand);
    void OnMapButton();
    void OnVideoButton();
    void OnTrackButton() { SwitchPage(4, 0); }
    void OnRecordSearchButton() { SwitchPage(5, 0); }

    // A drop-down of menu button id, filled as it would open (tests read it); owned by the caller.
    QMenu* BuildMenu(int nButtonId);
    // Opens the drop-down of a menu button below it; the open one closes first.
    void OpenMenu(int nButtonId);
    QMenu* OpenedMenu() const { return m_pOpenMenu; }
    // Closes the open drop-down when the pointer (global position) is over neither it nor its button.
    void CheckMenuHover(const QPoint& globalPos);

    CCxButton* Button(int id) const;
    const std::vector<CCxButton*>& PluginButtons() const { return m_pluginButtons; }

    // ---- logo (DlgTopTag_Logo.cpp)
    // The largest client logo the bar has use for: it is never drawn higher than the bar's tallest form (96
    // pixels), kept here at twice that for a screen of double density, nor wider than the widest screen. The logo
    // set-up scales a larger one to it once, as it stores it.
    static constexpr platform::ui::PictureLimits kLogoPicture{QSize(3840, 192),
                                                              platform::ui::PictureFileBytes(3840 * 192)};
    // The logo rectangle for a picture of width x height in area: the area's height (or, when the picture
    // is smaller, its natural size) keeping the proportions, vertically centred, against the area's right or
    // left edge; scaled down to the area's width when it would be wider.
    static QRect FitLogoRect(const QRect& area, int nWidth, int nHeight, bool bRight);
    // Re-reads the logo choice (after login and when the logo set-up changed the files).
    void ChooseLogo(bool bAfterLogin);
    // Lets go of the logo file (the logo set-up replaces it).
    void ReleaseLogo();
    CImgBase* LogoImage() const { return m_pLogo.get(); }
    bool IsSkinLogo() const { return m_bSkinLogo; }
    bool IsLogoTimerRunning() const { return m_nLogoTimer != 0; }
    // One tick of timer 0: takes a finished download; stops the timer when nothing is left to fetch.
    void OnLogoTimer();
    // Where the logo and the system name go now (client coordinates); empty when nothing is drawn.
    QRect LogoArea(bool* pRight) const;

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadButtonImages();
    void CreatePluginButtons();
    void SetButtonTexts();
    void UpdateMaxButton();
    void PlaceButtonRow(const std::vector<CCxButton*>& row, int gap, int top);
    void PlaceWindowButtons();
    void ConfirmExit();
    void ConfirmRestart();
    void DrawSkinHeader(QPainter& painter);
    void DrawLogoAndName(QPainter& painter);
    void StartLogoTimer();

    CCxButton* m_pMap = nullptr;
    CCxButton* m_pVideo = nullptr;
    CCxButton* m_pRecord = nullptr;
    CCxButton* m_pTrack = nullptr;
    CCxButton* m_pOther = nullptr;
    CCxButton* m_pRestart = nullptr;
    CCxButton* m_pMin = nullptr;
    CCxButton* m_pMax = nullptr;
    CCxButton* m_pExit = nullptr;
    CCxMenuButton* m_pMenuSystem = nullptr;
    CCxMenuButton* m_pMenuView = nullptr;
    CCxMenuButton* m_pMenuSettings = nullptr;
    CCxMenuButton* m_pMenuHelp = nullptr;
    std::vector<CCxButton*> m_pluginButtons;
    CTipSmart* m_pTips = nullptr;
    QMenu* m_pOpenMenu = nullptr;
    int m_nOpenMenuButton = 0;

    QRect m_rcRestore;
    bool m_bMaximized = true;
    CWindowDrag m_drag;

    // Logo.
    std::unique_ptr<CImgBase> m_pLogo;
    std::unique_ptr<CImgBase> m_pHeader;
    std::unique_ptr<CLogoFetcher> m_pLogoFetcher;
    int m_nLogoTimer = 0;
    bool m_bSkinLogo = true;
};
