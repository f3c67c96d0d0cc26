#pragma once

// The colour tab of the camera pane (dialog 202): five sliders whose values go to the device of the active
// grid's selected cell as one video colour setting. At most one setting is outstanding: the grid acknowledges
// each result with WM_COLOR_ACK, after which the newest values go out when they changed meanwhile. When no
// setting went out (no cell with a source, no vehicle or device) the pane does not wait.

#include <QString>

#include <array>
#include <functional>
#include <memory>

#include "controls/SkinPngDlg.h"
#include "platform/WinTypes.h"
#include "video/panes/ColorSettings.h"

class CCxTextButton;
class CImgBase;
class CmySliderControl;
class QLineEdit;

class CDlgPaneColor : public CSkinPngDlg {
    Q_OBJECT
public:
    static constexpr int kDialogId = 202;
    static constexpr int kIdDefault = 1004;
    static constexpr UINT WM_COLOR_APPLY = 0x401;
    static constexpr UINT WM_COLOR_ACK = 0x402;
    // Slider and value edit of each row (ColorSettings::Row order).
    static constexpr std::array<int, 5> kSliderIds{1025, 1094, 1095, 1096, 1097};
    static constexpr std::array<int, 5> kEditIds{1000, 1001, 1002, 1003, 1005};

    // Hands a setting to the selected cell's device; true when a command went out.
    using Sender = std::function<bool(const ColorSettings::Setting&)>;

    explicit CDlgPaneColor(QWidget* parent);
    ~CDlgPaneColor() override;

    // Unset: the main window's selected cell.
    void SetSender(Sender sender) { m_sender = std::move(sender); }
    CmySliderControl* Slider(ColorSettings::Row row) const { return m_sliders[row]; }
    QString ShownValue(ColorSettings::Row row) const;
    const ColorSettings& Settings() const { return m_settings; }
    // The default button.
    void OnDefault();

protected:
    void DrawSkinForeground(QPainter* dc) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnSliderMoved(ColorSettings::Row row, int position);
    void Apply();
    void ShowValues();

    ColorSettings m_settings;
    std::array<CmySliderControl*, 5> m_sliders{};
    std::array<QLineEdit*, 5> m_edits{};
    std::array<std::unique_ptr<CImgBase>, 5> m_labels;
    CCxTextButton* m_pDefault = nullptr;
    Sender m_sender;
};
