#pragma once

// The pan-tilt-zoom tab of the camera pane (dialog 201): direction and lens buttons that act while held, light,
// wiper and cruise toggles, the three preset operations on a preset number and the speed slider. Every operation
// is one command (code, parameter, speed) for the selected preview cell's camera, sent through the main window.
// The rules live in ptz::CPtzPaneState; this window shows them.

#include <QString>

#include <functional>
#include <memory>

#include "command/panes/PtzPaneRules.h"
#include "common/PtzPanel.h"
#include "controls/SkinPngDlg.h"

class CCxButton;
class CCxPTZButton;
class CImgBase;
class CWndSlider;
class QLabel;
class QLineEdit;
class QSpinBox;

class CDlgPanePtz : public CSkinPngDlg, public IPtzPanel {
    Q_OBJECT
public:
    static constexpr int kDialogId = 201;
    static constexpr int kIdFocusLabel = 1026;
    static constexpr int kIdIrisLabel = 1027;
    static constexpr int kIdZoomLabel = 1028;

    // (code, parameter, speed) → non-zero when the command was queued.
    using Sender = std::function<int(int code, int parameter, int speed)>;

    explicit CDlgPanePtz(QWidget* parent);
    ~CDlgPanePtz() override;

    // The camera pane's maker of the tab.
    static void InstallPtzPanel();

    // Unset: the main window's selected cell.
    void SetSender(Sender sender) { m_sender = std::move(sender); }
    // Sends with the slider's position as speed.
    int SendPtz(int code, int parameter);

    QWidget* Widget() override { return this; }
    void SetLightWiper(int nLight, int nWiper) override;
    void UpdateLightButton();
    void UpdateWiperButton();

    // The handlers, as the controls call them.
    LRESULT OnPtzButton(WPARAM controlId, LPARAM state);
    void OnCruise();
    void OnLight();
    void OnWiper();
    void OnPreset(ptz::PresetAction action);

    const ptz::CPtzPaneState& State() const { return m_state; }
    CCxButton* Button(int controlId) const;
    CWndSlider* Speed() const { return m_pSpeed; }
    QLineEdit* PresetBox() const { return m_pPreset; }
    // Where the round pad image is drawn behind the direction keys (standard layout).
    QRect DirectionPadRect() const;

protected:
    void DrawSkinBackground(QPainter* dc) override;
    void DrawSkinForeground(QPainter* dc) override;

private:
    void PlaceStandard();
    void ApplyCompactLayout();
    void UpdatePresetButtons();
    void OnPresetEdited(const QString& text);
    void SetToggleImages(CCxButton* button, const char* image, bool on);

    ptz::CPtzPaneState m_state;
    Sender m_sender;
    std::unique_ptr<CImgBase> m_pBackground;
    std::unique_ptr<CImgBase> m_pPaneImage;  // client bit 18 clear only
    std::map<int, CCxButton*> m_buttons;     // by control id
    QLineEdit* m_pPreset = nullptr;
    QSpinBox* m_pSpin = nullptr;
    CWndSlider* m_pSpeed = nullptr;
    std::array<QLabel*, 3> m_labels{};
    QString m_strLastPreset = QStringLiteral("1");
};
