/*
 * Builds the camera control tab and turns its buttons into commands. One table drives the
 * creation, pictures, tips and standard places of the buttons. Hold buttons arrive as WM_PTZBUTTON
 * messages and the others as clicked signals; both end in m_state, which sends through the
 * callback to SendPtz. There the slider's speed is added and the command goes to m_sender or,
 * without one, to the command host. The standard layout is placed first, and client bit 18 then
 * lays the compact one over it.
 */
#include "command/panes/DlgPanePtz.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "command/CommandHost.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/CxPTZButton.h"
#include "controls/ImgBase.h"
#include "controls/WndSlider.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"
#include "services/KestovaServices.h"

namespace {

// One row of the button table. The hold flag makes a CCxPTZButton, handled in OnPtzButton; a row
// without it makes a plain CCxButton, which needs its own clicked connection in the constructor.
struct ButtonSpec {
    int id;
    const char* normal;  // "ptz_btn_<name>_normal.jpg"; the over image is "ptz_btn_<name>_over.jpg"
    QPoint at;           // in the standard layout; the direction pad's keys are placed around the pad instead
    uint32_t tip;
    bool hold;
};

constexpr ButtonSpec kButtons[] = {
    {ptz::kIdUp, "up", {}, 37013, true},
    {ptz::kIdUpLeft, "left_up", {}, 37014, true},
    {ptz::kIdUpRight, "right_up", {}, 37015, true},
    {ptz::kIdLeft, "left", {}, 37016, true},
    {ptz::kIdRight, "right", {}, 37017, true},
    {ptz::kIdDownLeft, "left_down", {}, 37018, true},
    {ptz::kIdDownRight, "right_down", {}, 37019, true},
    {ptz::kIdDown, "down", {}, 37020, true},
    {ptz::kIdCruise, "cruise", {}, 37021, false},
    {ptz::kIdFocusMinus, "focus_minus", {142, 11}, 37004, true},
    {ptz::kIdFocusPlus, "focus_add", {190, 11}, 37003, true},
    {ptz::kIdIrisMinus, "light_minus", {142, 39}, 37006, true},
    {ptz::kIdIrisPlus, "light_add", {190, 39}, 37005, true},
    {ptz::kIdZoomMinus, "zoom_minus", {142, 67}, 37002, true},
    {ptz::kIdZoomPlus, "zoom_add", {190, 67}, 37001, true},
    {ptz::kIdLight, "light", {142, 101}, 37007, false},
    {ptz::kIdWiper, "wiper", {190, 101}, 37009, false},
    {ptz::kIdGotoPreset, "preset_point", {98, 145}, 37025, false},
    {ptz::kIdSetPreset, "preset_point", {140, 145}, 37026, false},
    {ptz::kIdDeletePreset, "preset_point", {182, 145}, 37027, false},
};

// The order is shared: the same index picks the caption in kPresetCaptions and is compared with
// the preset action in UpdatePresetButtons, so the three must be reordered together.
constexpr int kPresetIds[] = {ptz::kIdGotoPreset, ptz::kIdSetPreset, ptz::kIdDeletePreset};
constexpr uint32_t kPresetCaptions[] = {37022, 37023, 37024};
constexpr int kPresetStep = 42;  // from one preset button's left edge to the next one's in the standard layout
constexpr int kPresetGap = 4;
constexpr int kDiagonalIds[] = {ptz::kIdUpLeft, ptz::kIdUpRight, ptz::kIdDownLeft, ptz::kIdDownRight};
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The round pad image behind the direction keys (standard layout), and its size when the skin has none.
const QPoint kPadAt(18, 10);
const QSize kPadSize(108, 108);
// The speed slider, centred under the pad.
const QSize kSpeedSize(118, 17);

QString Skin(const QString& name) {
    return controls::SkinFile(name);
}

// The images of a button: "ptz_btn_<name>_normal.jpg" and "..._over.jpg"; the preset buttons have
// "ptz_btn_preset_point.jpg" and "ptz_btn_preset_point_over.jpg".
std::pair<QString, QString> ImagesOf(const char* name) {
    const QString base = QStringLiteral("ptz_btn_") + QLatin1String(name);
    if (QLatin1String(name) == QLatin1String("preset_point"))
        return {Skin(base + QStringLiteral(".jpg")), Skin(base + QStringLiteral("_over.jpg"))};
    return {Skin(base + QStringLiteral("_normal.jpg")), Skin(base + QStringLiteral("_over.jpg"))};
}

// The host's function is fetched on each call, so one installed after the pane was made is used
// too. Without one nothing is sent and the result is 0.
int SendToSelectedCell(int code, int parameter, int speed) {
    const auto& send = GetCommandHost().ptzToSelectedCell;
    return send ? send(code, parameter, speed) : 0;
}

}  // namespace

// The callback given to m_state reads m_pSpeed, which is made much further down, so nothing may
// send before the slider exists.
CDlgPanePtz::CDlgPanePtz(QWidget* parent)
    : CSkinPngDlg(kDialogId, parent),
      m_state([this](int code, int parameter) { return SendPtz(code, parameter); }),
      m_pBackground(CreateImageObject(1)) {
    setObjectName(QStringLiteral("IDD_DLG_PANE_PTZ"));
    // A tab of the camera pane: a child window, not a dialog window of its own.
    if (parent != nullptr) setWindowFlags(Qt::Widget);
    const bool compact = g_VersionsMgr.IsClientBit18() != 0;

    const uint32_t labelTexts[] = {37029, 37030, 37028};
    const int labelIds[] = {kIdFocusLabel, kIdIrisLabel, kIdZoomLabel};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(CLanguage::Text(labelTexts[i]), this);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        label->setGeometry(222, 13 + 28 * i, 60, 18);
        platform::ui::SetDlgCtrlID(label, labelIds[i]);
        m_labels[static_cast<size_t>(i)] = label;
    }

    // The base class gets only the raw pointer; m_pBackground stays the owner, which is why the
    // destructor takes the picture back.
    m_pBackground->Load(Skin(QStringLiteral("ptz_bg.jpg")));
    SetSkinImage(m_pBackground.get());
    // In the compact layout m_pPaneImage stays null: DirectionPadRect then falls back to its fixed
    // size and DrawSkinForeground draws nothing.
    if (!compact) {
        m_pPaneImage.reset(CreateImageObject(1));
        m_pPaneImage->SetLimits(platform::ui::kButtonPicture);
        m_pPaneImage->Load(Skin(QStringLiteral("ptz.jpg")));
    }

    // The buttons belong to the pane as Qt children; m_buttons only finds them by control id.
    for (const ButtonSpec& spec : kButtons) {
        CCxButton* button = spec.hold ? new CCxPTZButton(this) : new CCxButton(this);
        platform::ui::SetDlgCtrlID(button, spec.id);
        m_buttons[spec.id] = button;
    }
    for (const ButtonSpec& spec : kButtons) {
        CCxButton* button = m_buttons[spec.id];
        // Cruise gets its normal picture for hovering as well, because OnCruise uses the over
        // picture to show that a cruise is on.
        if (spec.id == ptz::kIdCruise) {
            button->SetImages(Skin(QStringLiteral("ptz_btn_cruise_normal.jpg")),
                              Skin(QStringLiteral("ptz_btn_cruise_normal.jpg")));
        } else if (spec.id != ptz::kIdLight && spec.id != ptz::kIdWiper) {
            const auto [normal, over] = ImagesOf(spec.normal);
            button->SetImages(normal, over);
        }
    }
    // For light and wiper too the over picture means switched on, so the loop above leaves them
    // out and they start in the off look.
    SetToggleImages(m_buttons[ptz::kIdLight], "light", false);
    SetToggleImages(m_buttons[ptz::kIdWiper], "wiper", false);
    int presetWidth = 0;
    for (int i = 0; i < 3; ++i) {
        CCxButton* button = m_buttons[kPresetIds[i]];
        button->SetButtonText(CLanguage::Text(kPresetCaptions[i]));
        button->SetTextColor(kWhite);
        button->SetHoverTextColor(kWhite);
        button->WidenToCaption();
        presetWidth = std::max(presetWidth, button->width());
    }
    // A caption wider than the preset picture (English "Settings") widens the three alike.
    for (const int id : kPresetIds) m_buttons[id]->resize(presetWidth, m_buttons[id]->height());
    connect(m_buttons[ptz::kIdCruise], &QAbstractButton::clicked, this, [this] { OnCruise(); });
    connect(m_buttons[ptz::kIdLight], &QAbstractButton::clicked, this, [this] { OnLight(); });
    connect(m_buttons[ptz::kIdWiper], &QAbstractButton::clicked, this, [this] { OnWiper(); });
    connect(m_buttons[ptz::kIdGotoPreset], &QAbstractButton::clicked, this, [this] { OnPreset(ptz::kGoto); });
    connect(m_buttons[ptz::kIdSetPreset], &QAbstractButton::clicked, this, [this] { OnPreset(ptz::kSet); });
    connect(m_buttons[ptz::kIdDeletePreset], &QAbstractButton::clicked, this, [this] { OnPreset(ptz::kDelete); });

    m_pPreset = new QLineEdit(QStringLiteral("1"), this);
    // The pattern accepts an empty field, so the number can be deleted and typed anew; further
    // checks are made in OnPresetEdited and on the click.
    m_pPreset->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pPreset));
    m_pPreset->resize(36, 20);
    platform::ui::SetDlgCtrlID(m_pPreset, ptz::kIdPresetNumber);
    connect(m_pPreset, &QLineEdit::textChanged, this, [this](const QString& text) { OnPresetEdited(text); });
    m_pSpin = new QSpinBox(this);
    m_pSpin->setRange(ptz::kMinPreset, ptz::kMaxPreset);
    m_pSpin->setValue(1);
    m_pSpin->resize(16, m_pPreset->height() + 4);
    // The spin box's own number is transparent, since the edit field beside it shows the value.
    m_pSpin->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; background: transparent; border: 0; }"));
    platform::ui::SetDlgCtrlID(m_pSpin, ptz::kIdPresetSpin);
    // Setting the text runs OnPresetEdited, which sets the spin box with its signals blocked, so
    // the two do not call each other in a circle.
    connect(m_pSpin, &QSpinBox::valueChanged, this, [this](int value) { m_pPreset->setText(QString::number(value)); });

    m_pSpeed = new CWndSlider(this);
    platform::ui::SetDlgCtrlID(m_pSpeed, ptz::kIdSpeed);
    m_pSpeed->SetBackImage(Skin(QStringLiteral("ptz_slider_speed_bg.jpg")));
    m_pSpeed->SetThumbImage(Skin(QStringLiteral("ptz_slider_speed_thumb_normal.jpg")));
    m_pSpeed->SetThumbOverImage(Skin(QStringLiteral("ptz_slider_speed_thumb_over.jpg")));
    m_pSpeed->SetChannelImage(Skin(QStringLiteral("ptz_slider_speed_channel.jpg")));
    m_pSpeed->SetActiveChannelImage(Skin(QStringLiteral("ptz_slider_speed_channel.jpg")));
    m_pSpeed->m_nMax = ptz::kMaxSpeed;
    m_pSpeed->SetPos(ptz::kDefaultSpeed);
    m_pSpeed->m_nMarginLeft = 10;
    m_pSpeed->m_nMarginRight = 10;
    m_pSpeed->resize(kSpeedSize);

    // Comes after the pictures, captions and slider size are set, because the places are worked
    // out from the final widths.
    PlaceStandard();
    m_tip.Create(this);
    for (const ButtonSpec& spec : kButtons) m_tip.AddTool(m_buttons[spec.id], CLanguage::Text(spec.tip));
    UpdatePresetButtons();
    if (compact) ApplyCompactLayout();
    // The buttons are hidden, not left out: the layouts and the toggle updates still look them up
    // by id.
    if (g_VersionsMgr.IsClientBit19()) {
        m_buttons[ptz::kIdLight]->hide();
        m_buttons[ptz::kIdWiper]->hide();
        for (const int id : kDiagonalIds) m_buttons[id]->hide();
    }

    platform::ui::MessageTargetOf(this)->SetHandler(
        WM_PTZBUTTON, [this](WPARAM wParam, LPARAM lParam) { return OnPtzButton(wParam, lParam); });
}

CDlgPanePtz::~CDlgPanePtz() {
    // The members, m_pBackground among them, are destroyed before the base class, which would
    // otherwise be left holding a pointer to a deleted picture.
    SetSkinImage(nullptr);
}

// Takes the current services, replaces the one factory and sets the whole again, so the other
// services stay as they were. A panel made this way belongs to the parent passed in.
void CDlgPanePtz::InstallPtzPanel() {
    KestovaServices services = GetKestovaServices();
    services.makePtzPanel = [](QWidget* parent) -> IPtzPanel* { return new CDlgPanePtz(parent); };
    SetKestovaServices(std::move(services));
}

// Uses find, because m_buttons[id] would add a null entry for an unknown id.
CCxButton* CDlgPanePtz::Button(int controlId) const {
    const auto it = m_buttons.find(controlId);
    return it != m_buttons.end() ? it->second : nullptr;
}

// The speed is read at the moment of sending, so moving the slider counts from the next command
// on.
int CDlgPanePtz::SendPtz(int code, int parameter) {
    const int speed = m_pSpeed->GetPos();
    return m_sender ? m_sender(code, parameter, speed) : SendToSelectedCell(code, parameter, speed);
}

// Without a valid picture the pad is 108 by 108 at (18, 10), which puts its centre at (72, 64).
QRect CDlgPanePtz::DirectionPadRect() const {
    if (!m_pPaneImage || !m_pPaneImage->IsValid()) return {kPadAt, kPadSize};
    return {kPadAt, QSize(static_cast<int>(m_pPaneImage->GetWidth()), static_cast<int>(m_pPaneImage->GetHeight()))};
}

void CDlgPanePtz::PlaceStandard() {
    for (const ButtonSpec& spec : kButtons) m_buttons[spec.id]->move(spec.at);
    // The preset row keeps its places while the buttons keep the picture's width; wider ones stand further apart.
    const QPoint first = m_buttons[kPresetIds[0]]->pos();
    // Buttons 38 wide or less keep the step of 42. At a width of 60 the step becomes 64, and the
    // three stand at x 98, 162 and 226.
    const int step = std::max(kPresetStep, m_buttons[kPresetIds[0]]->width() + kPresetGap);
    for (int i = 0; i < 3; ++i) m_buttons[kPresetIds[i]]->move(first.x() + i * step, first.y());
    const QRect pad = DirectionPadRect();
    const QPoint centre = pad.topLeft() + QPoint(pad.width() / 2, pad.height() / 2);
    std::map<int, QSize> sizes;
    // The pad is laid out from the centre and each key's real size, so keys of different sizes
    // still sit around it. These moves replace the empty places the keys have in the table.
    for (const auto& row : ptz::DirectionPadIds())
        for (const int id : row) sizes[id] = m_buttons[id]->size();
    for (const auto& [id, at] : ptz::DirectionPad(centre, sizes)) m_buttons[id]->move(at);
    // QRect::bottom is the last row inside the pad, so one more is the first row below it. With
    // the fallback pad the slider lands at x 72 - 59 = 13 and y 117 + 1 = 118.
    m_pSpeed->move(centre.x() - m_pSpeed->width() / 2, pad.bottom() + 1);
    m_pPreset->move(15, 145);
    // The spin box starts two pixels above the edit field and is four taller, which centres it on
    // the field: 143 to 167 around 145 to 165.
    m_pSpin->setGeometry(15 + m_pPreset->width() + 1, 143, m_pSpin->width(), m_pPreset->height() + 4);
}

void CDlgPanePtz::ApplyCompactLayout() {
    ptz::CompactLayoutInput in;
    // The layout gets the sizes of the buttons, the number field, the spin box and the slider; the
    // labels are not part of it and are placed afterwards.
    for (const auto& [id, button] : m_buttons) in.sizes[id] = button->size();
    in.sizes[ptz::kIdPresetNumber] = m_pPreset->size();
    in.sizes[ptz::kIdPresetSpin] = m_pSpin->size();
    in.sizes[ptz::kIdSpeed] = m_pSpeed->size();
    const std::map<int, QPoint> at = ptz::CompactLayout(in);
    // std::map::at throws for a missing id, so CompactLayout has to return a place for each
    // control whose size was given.
    for (const auto& [id, button] : m_buttons) button->move(at.at(id));
    // The field takes the spin box's height here, so the two line up at the same top edge.
    m_pPreset->setGeometry(QRect(at.at(ptz::kIdPresetNumber), QSize(m_pPreset->width(), m_pSpin->height())));
    m_pSpin->move(at.at(ptz::kIdPresetSpin));
    m_pSpeed->move(at.at(ptz::kIdSpeed));
    // The lens rows' labels follow their rows, right of the minus buttons.
    const int rows[] = {ptz::kIdFocusMinus, ptz::kIdIrisMinus, ptz::kIdZoomMinus};
    int labelsRight = 0;
    for (size_t i = 0; i < 3; ++i) {
        const QRect minus = m_buttons[rows[i]]->geometry();
        // A label only grows, to the width its caption asks for, so a long translation is not cut
        // off.
        m_labels[i]->resize(std::max(m_labels[i]->width(), m_labels[i]->sizeHint().width()), m_labels[i]->height());
        m_labels[i]->move(minus.right() + 4, minus.top() + (minus.height() - m_labels[i]->height()) / 2);
        labelsRight = std::max(labelsRight, m_labels[i]->geometry().right());
    }
    // Labels wider than the formulas allow for push the direction pad and the speed slider (which starts left
    // of the pad) right.
    const int overlap = labelsRight + 8 - std::min(m_buttons[ptz::kIdUpLeft]->x(), m_pSpeed->x());
    // With labels ending at x 130 and the pad or slider starting at 120, the overlap is 130 + 8 -
    // 120 = 18. The nine pad buttons and the slider all move by that same amount and keep their
    // arrangement; a zero or negative overlap means there is already room enough.
    if (overlap <= 0) return;
    for (const int id : {ptz::kIdUpLeft, ptz::kIdUp, ptz::kIdUpRight, ptz::kIdLeft, ptz::kIdCruise, ptz::kIdRight,
                         ptz::kIdDownLeft, ptz::kIdDown, ptz::kIdDownRight})
        m_buttons[id]->move(m_buttons[id]->pos() + QPoint(overlap, 0));
    m_pSpeed->move(m_pSpeed->pos() + QPoint(overlap, 0));
}

// Both pictures get the same path, so the button shows whether the function is on and does not
// change under the mouse.
void CDlgPanePtz::SetToggleImages(CCxButton* button, const char* image, bool on) {
    const QString path = Skin(QStringLiteral("ptz_btn_") + QLatin1String(image) +
                              (on ? QStringLiteral("_over.jpg") : QStringLiteral("_normal.jpg")));
    button->SetImages(path, path);
    button->m_bPressedLook = on ? TRUE : FALSE;
    button->update();
}

// Any value other than 0 counts as on. Both buttons are redrawn even when nothing changed, unlike
// after a click.
void CDlgPanePtz::SetLightWiper(int nLight, int nWiper) {
    m_state.SetLightWiper(nLight != 0, nWiper != 0);
    UpdateLightButton();
    UpdateWiperButton();
}

void CDlgPanePtz::UpdateLightButton() {
    const bool on = m_state.IsLightOn();
    SetToggleImages(m_buttons[ptz::kIdLight], "light", on);
    m_tip.AddTool(m_buttons[ptz::kIdLight], CLanguage::Text(on ? 37007 : 37008));
}

void CDlgPanePtz::UpdateWiperButton() {
    const bool on = m_state.IsWiperOn();
    SetToggleImages(m_buttons[ptz::kIdWiper], "wiper", on);
    m_tip.AddTool(m_buttons[ptz::kIdWiper], CLanguage::Text(on ? 37009 : 37010));
}

// The id is the one given to the button with SetDlgCtrlID; it passes with the state to m_state,
// which sends any command through SendPtz.
LRESULT CDlgPanePtz::OnPtzButton(WPARAM controlId, LPARAM state) {
    m_state.OnHoldButton(static_cast<int>(controlId), static_cast<int>(state));
    return 0;
}

void CDlgPanePtz::OnCruise() {
    // The look changes before the command goes out and stays whatever the answer.
    const bool cruising = !m_state.IsCruising();
    CCxButton* button = m_buttons[ptz::kIdCruise];
    const QString image =
        Skin(cruising ? QStringLiteral("ptz_btn_cruise_over.jpg") : QStringLiteral("ptz_btn_cruise_normal.jpg"));
    button->SetImages(image, image);
    button->m_bPressedLook = cruising ? TRUE : FALSE;
    // Draws at once; update would wait for the event loop, and so until after ClickCruise has run.
    button->repaint();
    m_state.ClickCruise();
}

void CDlgPanePtz::OnLight() {
    // The state is compared before and after the click, so picture and tip follow what m_state
    // holds rather than the click itself.
    const bool before = m_state.IsLightOn();
    m_state.ClickLight();
    if (m_state.IsLightOn() != before) UpdateLightButton();
}

void CDlgPanePtz::OnWiper() {
    const bool before = m_state.IsWiperOn();
    m_state.ClickWiper();
    if (m_state.IsWiperOn() != before) UpdateWiperButton();
}

void CDlgPanePtz::OnPreset(ptz::PresetAction action) {
    // When the number is refused, the field is focused and selected so that typing replaces it,
    // and the pressed look stays on the former action.
    if (!m_state.ClickPreset(action, m_pPreset->text())) {
        controls::ShowMsgTip(0, CLanguage::Text(91400));
        m_pPreset->setFocus();
        m_pPreset->selectAll();
        return;
    }
    UpdatePresetButtons();
}

void CDlgPanePtz::UpdatePresetButtons() {
    for (int i = 0; i < 3; ++i) {
        CCxButton* button = m_buttons[kPresetIds[i]];
        // The button's index is compared with the action's number, so at most one of the three
        // looks pressed.
        button->m_bPressedLook = i == m_state.GetPresetAction() ? TRUE : FALSE;
        button->update();
    }
}

void CDlgPanePtz::OnPresetEdited(const QString& text) {
    if (!ptz::PresetTextAllowed(text)) {
        // Blocked, so that putting the last accepted text back does not run this method again.
        const QSignalBlocker quiet(m_pPreset);
        m_pPreset->setText(m_strLastPreset);
        m_pPreset->setCursorPosition(static_cast<int>(m_strLastPreset.size()));
        return;
    }
    m_strLastPreset = text;
    // A text that gives no number leaves the spin box at its last value.
    if (const auto number = ptz::PresetNumber(text)) {
        // Unblocked, the spin box would write its value back into the field and change the text
        // while it is being typed, for instance 05 to 5.
        const QSignalBlocker quiet(m_pSpin);
        m_pSpin->setValue(*number);
    }
}

// With client bit 18 a flat colour takes the place of the background picture, and sub-client bit 0
// chooses between grey and blue.
void CDlgPanePtz::DrawSkinBackground(QPainter* dc) {
    if (g_VersionsMgr.IsClientBit18()) {
        dc->fillRect(rect(), g_VersionsMgr.IsSubClientBit0() ? QColor(78, 78, 78) : QColor(65, 126, 183));
        return;
    }
    CSkinPngDlg::DrawSkinBackground(dc);
}

void CDlgPanePtz::DrawSkinForeground(QPainter* dc) {
    // Drawn at the same point from which DirectionPadRect starts, so the keys, which as child
    // widgets paint over it, match the picture.
    if (m_pPaneImage && m_pPaneImage->IsValid()) m_pPaneImage->Draw(dc, kPadAt.x(), kPadAt.y(), -1, -1, 0);
}
