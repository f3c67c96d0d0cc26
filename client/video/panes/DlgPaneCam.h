#pragma once

// The camera pane below the navigation pane's lists (dialog 200): a row of tab buttons over one area that
// shows one of five panes: the device status list, pan-tilt-zoom, colour, voice and call status. Which tabs
// exist depends on the layout manager and the build; a tab whose pane is not built in this program is not
// offered. Collapsed, the pane shows only its tab row; choosing a tab expands it through the navigation pane.
//
// The arrangement of the tabs is plain code (shell::ArrangeCamTabs); the window applies it.

#include <QPoint>
#include <QSize>

#include <array>
#include <memory>

#include "common/ShellPane.h"

class CCxTextButton;
class CDlgDevStatus;
class CDlgPaneCallStatus;
class CDlgPaneColor;
class CImgBase;
class IPtzPanel;
class IVoicePanel;

namespace shell {

// Tabs in their order on the row.
enum CamTab { kCamStatus, kCamPtz, kCamColor, kCamVoice, kCamCallStatus, kCamTabCount };

struct CamTabsInput {
    std::array<bool, kCamTabCount> available{};
    bool expanded = true;
    int paneWidth = 0;
    QSize button;  // every tab button's size
    bool bit12 = false;
    bool bit18 = false;
};

struct CamTabs {
    int visibleCount = 0;
    std::array<bool, kCamTabCount> buttonShown{};
    std::array<QPoint, kCamTabCount> buttonPos{};
    std::array<bool, kCamTabCount> paneShown{};
    int selected = -1;  // the tab marked selected; -1 none
    int contentTop = 0;
};

CamTabs ArrangeCamTabs(const CamTabsInput& in);

}  // namespace shell

class CDlgPaneCam : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 200;
    static constexpr int kIdSystem = 1004;
    // Tab buttons in shell::CamTab order.
    static constexpr std::array<int, shell::kCamTabCount> kTabIds{1014, 1007, 1005, 1006, 1089};
    // Panes of the tabs that exist in this program; the pan-tilt-zoom and voice tabs are offered only where their
    // panel is made (not in tests that leave the makers out).
    static constexpr std::array<bool, shell::kCamTabCount> kTabPaneBuilt{true, true, true, true, true};

    explicit CDlgPaneCam(QWidget* parent);
    ~CDlgPaneCam() override;

    // Switches to the voice tab and starts talk-back (kind 2) or listening (kind 3); channel 98 is the
    // default channel.
    void StartVoice(int nVehicleId, int nKind, int nChannel);
    // Stops a running voice session.
    void StopVoice(int nVehicleId);
    // Asks before it stops a running voice call; false when the user keeps it (nothing runs: true).
    bool ConfirmStopVoice();
    IVoicePanel* GetVoicePanel() const { return m_pVoice; }
    IPtzPanel* GetPtzPanel() const { return m_pPtz; }
    // The pan-tilt-zoom light and wiper states of the chosen cell's channel, kept for the pan-tilt-zoom tab.
    void SetPtzLightWiper(int nLight, int nWiper, int nUnused);
    int GetPtzLight() const { return m_nPtzLight; }
    int GetPtzWiper() const { return m_nPtzWiper; }
    // Shows the vehicle in the status tab.
    void SetStatusVehicle(int nVehicleId);
    CDlgDevStatus* GetDevStatus() const { return m_pDevStatus; }
    CDlgPaneColor* GetPaneColor() const { return m_pPaneColor; }
    CDlgPaneCallStatus* GetPaneCallStatus() const { return m_pPaneCallStatus; }
    CCxTextButton* TabButton(shell::CamTab tab) const { return m_tabs[tab]; }
    QWidget* TabPane(shell::CamTab tab) const { return m_panes[tab]; }
    // Shows the tab's pane and marks its button; expands a collapsed pane first. A tab without a pane: nothing.
    void SelectTab(shell::CamTab tab);
    void Relayout();
    // The arrangement input of the current build, layout flags and size.
    shell::CamTabsInput TabsInput() const;

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<CCxTextButton*, shell::kCamTabCount> m_tabs{};
    std::array<QWidget*, shell::kCamTabCount> m_panes{};
    CCxTextButton* m_pSystem = nullptr;
    CDlgDevStatus* m_pDevStatus = nullptr;
    CDlgPaneColor* m_pPaneColor = nullptr;
    CDlgPaneCallStatus* m_pPaneCallStatus = nullptr;
    IVoicePanel* m_pVoice = nullptr;  // its widget is a child of the pane
    IPtzPanel* m_pPtz = nullptr;      // its widget is a child of the pane
    std::unique_ptr<CImgBase> m_pBackground;
    std::unique_ptr<CImgBase> m_pPageImage;  // client bit 12
    int m_nPtzLight = 0;
    int m_nPtzWiper = 0;
};
