/*
 * Shows the five colour rows and sends their values to the selected cell. A slider move stores the
 * position in m_settings and posts WM_COLOR_APPLY; Apply then refreshes the shown values and sends
 * what TakeChange hands out. The grid's WM_COLOR_ACK ends the wait and posts another apply, which
 * picks up moves made meanwhile. Controls, ids and label pictures are all indexed in
 * ColorSettings::Row order.
 */
#include "video/panes/DlgPaneColor.h"

#include <QLineEdit>
#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/ImgBase.h"
#include "controls/MySliderControl.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"
#include "video/VideoHost.h"

namespace {

constexpr const char* kLabelImages[5] = {"color_bri.png", "color_con.png", "color_hue.png", "color_sat.png",
                                         "color_exp.png"};
constexpr int kRowTop = 10;
constexpr int kRowStep = 29;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Gives false when the host has set no hook as well as when the hook reports that nothing went
// out; Apply treats both as a failed send.
bool SendToSelectedCell(const ColorSettings::Setting& setting) {
    const auto& send = GetVideoHost().setColorOfSelectedCell;
    return send && send(setting.data());
}

}  // namespace

CDlgPaneColor::CDlgPaneColor(QWidget* parent) : CSkinPngDlg(kDialogId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_PANE_COLOR"));
    // A tab of the camera pane: a child window, not a dialog window of its own.
    if (parent != nullptr) setWindowFlags(Qt::Widget);
    for (int row = 0; row < ColorSettings::kRowCount; ++row) {
        const auto r = static_cast<ColorSettings::Row>(row);
        auto* slider = new CmySliderControl(this);
        slider->setOrientation(Qt::Horizontal);
        // The slider's range matches the clamp in SetPosition, 0 to 254 for contrast and hue and 0
        // to 255 for the others, so slider and stored position cannot drift apart.
        slider->setRange(0, ColorSettings::MaxPosition(r));
        platform::ui::SetDlgCtrlID(slider, kSliderIds[row]);
        slider->setGeometry(40, kRowTop + row * kRowStep, 150, 22);
        // Connected before the slider has its default position, which is why the constructor
        // blocks signals when it sets the values further down.
        connect(slider, &QSlider::valueChanged, this, [this, r](int position) { OnSliderMoved(r, position); });
        m_sliders[row] = slider;
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignCenter);
        platform::ui::SetDlgCtrlID(edit, kEditIds[row]);
        edit->setGeometry(196, kRowTop + row * kRowStep, 40, 20);
        m_edits[row] = edit;
        m_labels[row].reset(CreateImageObject(1));
        m_labels[row]->SetLimits(platform::ui::kIconPicture);
        m_labels[row]->Load(controls::SkinFile(QString::fromLatin1(kLabelImages[row])));
    }
    m_pDefault = new CCxTextButton(this);
    platform::ui::SetDlgCtrlID(m_pDefault, kIdDefault);
    m_pDefault->SetButtonText(CLanguage::Text(38005));
    m_pDefault->resize(72, 22);
    if (g_VersionsMgr.IsClientBit18()) {
        m_pDefault->SetImages(controls::SkinFile(QStringLiteral("vur_btn_bk.jpg")),
                              controls::SkinFile(QStringLiteral("vur_btn_bk_over.jpg")),
                              controls::SkinFile(QStringLiteral("vur_btn_bk_over.jpg")),
                              controls::SkinFile(QStringLiteral("vur_btn_bk_unenable.jpg")));
        m_pDefault->SetTextColor(kWhite);
        m_pDefault->SetHoverTextColor(kWhite);
    }
    connect(m_pDefault, &QAbstractButton::clicked, this, [this] { OnDefault(); });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_COLOR_APPLY, [this](WPARAM, LPARAM) -> LRESULT {
        Apply();
        return 0;
    });
    target->SetHandler(WM_COLOR_ACK, [this](WPARAM, LPARAM) -> LRESULT {
        m_settings.Acknowledge();
        // Moves made during the wait were stored but not sent. This apply sends the newest values
        // at once; if they equal the last ones sent, TakeChange returns nothing and the exchange
        // rests.
        PostMessage(platform::ui::HwndOf(this), WM_COLOR_APPLY, 0, 0);
        return 0;
    });
    // The sliders take their default positions without sending anything.
    for (int row = 0; row < ColorSettings::kRowCount; ++row) {
        const QSignalBlocker quiet(m_sliders[row]);
        m_sliders[row]->setValue(m_settings.GetPosition(static_cast<ColorSettings::Row>(row)));
    }
    ShowValues();
}

CDlgPaneColor::~CDlgPaneColor() = default;

QString CDlgPaneColor::ShownValue(ColorSettings::Row row) const {
    return m_edits[row]->text();
}

void CDlgPaneColor::OnSliderMoved(ColorSettings::Row row, int position) {
    m_settings.SetPosition(row, position);
    // Posted, not called, so the move returns at once. Several moves may queue several messages,
    // but each one reads the current positions, and those that find a command pending or no change
    // send nothing.
    PostMessage(platform::ui::HwndOf(this), WM_COLOR_APPLY, 0, 0);
}

void CDlgPaneColor::OnDefault() {
    m_settings.SetDefaults();
    for (int row = 0; row < ColorSettings::kRowCount; ++row) {
        // m_settings already holds the defaults, so the sliders only follow. Without the blocker
        // each slider that moves would post its own apply besides the single one below.
        const QSignalBlocker quiet(m_sliders[row]);
        m_sliders[row]->setValue(m_settings.GetPosition(static_cast<ColorSettings::Row>(row)));
    }
    Apply();
}

void CDlgPaneColor::ShowValues() {
    // At the defaults contrast and hue show 127 - 127 = 0, and the other rows show 128.
    for (int row = 0; row < ColorSettings::kRowCount; ++row)
        m_edits[row]->setText(QString::number(m_settings.GetValue(static_cast<ColorSettings::Row>(row))));
}

void CDlgPaneColor::Apply() {
    // Comes before the early return, so the numbers follow the sliders even while a command is
    // outstanding.
    ShowValues();
    const auto setting = m_settings.TakeChange();
    if (!setting) return;
    // A sender set through SetSender takes the place of the host's selected cell; it is not tried
    // in addition.
    const bool sent = m_sender ? m_sender(*setting) : SendToSelectedCell(*setting);
    // No command, no acknowledgement: waiting would block every later change.
    if (!sent) m_settings.SendFailed();
}

void CDlgPaneColor::DrawSkinForeground(QPainter* dc) {
    // Uses the same row formula as the sliders, so each label stands beside its own: the hue row,
    // number 2, is at 10 + 2 * 29 = 68.
    for (int row = 0; row < ColorSettings::kRowCount; ++row)
        m_labels[row]->Draw(dc, 10, kRowTop + row * kRowStep, -1, -1, 0);
}

void CDlgPaneColor::resizeEvent(QResizeEvent* event) {
    CSkinPngDlg::resizeEvent(event);
    // The margin is measured from the button's top edge: with its height of 22, a margin of 35
    // leaves 13 pixels below it and 30 leaves 8.
    const int bottomMargin = g_VersionsMgr.IsClientBit12() || g_VersionsMgr.IsClientBit18() ? 35 : 30;
    m_pDefault->move((width() - m_pDefault->width()) / 2, height() - bottomMargin);
}
