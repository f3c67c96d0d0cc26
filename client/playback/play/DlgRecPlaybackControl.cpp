/*
 * Shows the playback control bar and links its widgets to m_bar, which holds the playback state.
 * Clicks, slider moves, timer ticks and notify messages go into m_bar; SetTimers, SetSliderPos,
 * SetProgressPos and Refresh bring timers and widgets in line with given values or with its state.
 * Begin, end and flow texts are not widgets: LayoutControls sets their rectangles and paintEvent
 * draws them. The client version bits choose between a compact arrangement without these texts and
 * a two-row one with them, and both methods must follow the same choice.
 */
#include "playback/play/DlgRecPlaybackControl.h"

#include <QDateTime>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "controls/BitmapSlider.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/Drawing.h"
#include "controls/ProSliderCtrl.h"
#include "controls/TipSmart.h"
#include "foundation/Language.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "playback/play/PlaybackSkinImages.h"
#include "video/snapshot/DlgSnapshot.h"

namespace {

constexpr int kTextPlay = 27101;
constexpr int kTextPause = 27102;
constexpr int kTextStop = 27103;
constexpr int kTextIFrame = 27106;
constexpr int kTextIFrameOn = 27110;
constexpr int kTextCapture = 39009;
constexpr int kTextSoundOn = 16012;  // the sound is on: the button switches it off
constexpr int kTextSoundOff = 16011;
constexpr int kButtonGap = 7;

CCxButton* MakeButton(QWidget* parent, int id) {
    auto* button = new CCxButton(parent);
    platform::ui::SetDlgCtrlID(button, id);
    return button;
}

}  // namespace

// m_bar receives the dialog before the child widgets exist. CreateControls has to come before
// Refresh, which uses the buttons without a null test.
CDlgRecPlaybackControl::CDlgRecPlaybackControl(QWidget* parent) : QWidget(parent), m_bar(*this) {
    setObjectName("IDD_DLG_REC_PLAYBACK_CONTROL");
    platform::ui::SetDlgCtrlID(this, kDialogId);
    m_bar.SetNotifyWindow(platform::ui::HwndOf(this));
    CreateControls();
    Refresh();
}

CDlgRecPlaybackControl::~CDlgRecPlaybackControl() {
    // An empty mask kills the three timers, so none ticks for a bar that is being destroyed.
    SetTimers(0);
}

void CDlgRecPlaybackControl::CreateControls() {
    m_pPlay = MakeButton(this, kIdPlay);
    m_pStop = MakeButton(this, kIdStop);
    m_pIFrame = MakeButton(this, kIdIFrame);
    m_pCapture = MakeButton(this, kIdCapture);
    m_pSound = MakeButton(this, kIdSound);
    const bool small = g_VersionsMgr.IsClientBit12() != 0;
    // Stop and Capture keep one look for the bar's whole life, so they are set here; Refresh sets
    // the other three, whose look or text follows the state.
    SetButtonLook(m_pStop, playback::BarLook::Stop, kTextStop);
    SetButtonLook(m_pCapture, small ? playback::BarLook::CaptureSmall : playback::BarLook::Capture, kTextCapture);
    connect(m_pPlay, &QAbstractButton::clicked, this, [this] { m_bar.OnPlayPause(); });
    connect(m_pStop, &QAbstractButton::clicked, this, [this] { m_bar.Stop(); });
    connect(m_pIFrame, &QAbstractButton::clicked, this, [this] { m_bar.OnIFrame(); });
    connect(m_pCapture, &QAbstractButton::clicked, this, [this] { OnCapture(); });
    connect(m_pSound, &QAbstractButton::clicked, this, [this] { m_bar.OnSound(); });

    m_pPosition = new CProSliderCtrl(this);
    platform::ui::SetDlgCtrlID(m_pPosition, kIdPosition);
    m_pPosition->setOrientation(Qt::Horizontal);
    m_pPosition->setRange(0, CRecPlaybackBar::kRange);
    m_pPosition->SetProgressRange(0, CRecPlaybackBar::kRange);
    ApplySliderColours();
    // The track bar's scroll codes: a press or drag moves (5, thumb track), a release ends (8); a click on the
    // channel is a page step that ends at once.
    connect(m_pPosition, &QSlider::sliderPressed, this, [this] { m_bar.OnScroll(5, m_pPosition->sliderPosition()); });
    connect(m_pPosition, &QSlider::sliderReleased, this,
            [this] { m_bar.OnScroll(CRecPlaybackBar::kScrollEnd, m_pPosition->sliderPosition()); });
    // Reached by clicks on the channel and by the arrow and page keys. Qt has already moved
    // sliderPosition at this point but not yet value, so the position is read from sliderPosition.
    connect(m_pPosition, &QSlider::actionTriggered, this, [this](int action) {
        // Moves with the handle held down are left out here, as they end with sliderReleased;
        // otherwise one drag would give several scroll ends.
        if (action == QAbstractSlider::SliderMove || m_pPosition->isSliderDown()) return;
        m_bar.OnScroll(2, m_pPosition->sliderPosition());
        m_bar.OnScroll(CRecPlaybackBar::kScrollEnd, m_pPosition->sliderPosition());
    });

    m_pVolume = new CBitmapSlider(this);
    platform::ui::SetDlgCtrlID(m_pVolume, kIdVolume);
    if (g_VersionsMgr.IsSubClientBit0())
        m_pVolume->SetBitmapChannel(451, 135, TRUE);
    else
        m_pVolume->SetBitmapChannel(345, 346, TRUE);
    m_pVolume->SetRange(0, 100);
    m_pVolume->SetPos(kVolumeAtStart);

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    // m_bar was given this window as its notify target in the constructor, so its messages arrive
    // here and are handed back to it.
    target->SetHandler(CRecPlaybackBar::kNotifyMessage, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_bar.OnNotify(wParam);
        return 0;
    });
    // Ticks of the timers started in SetTimers; the id tells m_bar which one is due.
    target->SetHandler(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        m_bar.OnTimer(id);
        return 0;
    });
    // Both messages are handled, so the volume follows the thumb during a drag as well as at its
    // end. The position is read from the slider, not from the message.
    for (const UINT message : {WM_BITMAPSLIDER_MOVING, WM_BITMAPSLIDER_MOVED}) {
        target->SetHandler(message, [this](WPARAM id, LPARAM) -> LRESULT {
            if (id == kIdVolume) m_bar.OnVolume(m_pVolume->GetPos());
            return 0;
        });
    }
    m_pTips = std::make_unique<CTipSmart>();
    m_pTips->Create(this);
}

// Bit 12 is tested first and wins over bit 18. In the other two schemes background and channel
// share one colour, so just the thumb and the progress stand out.
void CDlgRecPlaybackControl::ApplySliderColours() {
    if (g_VersionsMgr.IsClientBit12()) {
        m_pPosition->SetBkColor(RGB(111, 90, 209));
        m_pPosition->SetThumbColor(RGB(89, 92, 107));
        m_pPosition->SetProgressColor(RGB(255, 250, 0));
        m_pPosition->SetChannelColor(RGB(162, 167, 170));
    } else if (g_VersionsMgr.IsClientBit18()) {
        const bool grey = g_VersionsMgr.IsSubClientBit0() != 0;
        const COLORREF channel = grey ? RGB(138, 138, 138) : RGB(79, 145, 205);
        m_pPosition->SetBkColor(channel);
        m_pPosition->SetChannelColor(channel);
        m_pPosition->SetThumbColor(RGB(255, 255, 255));
        m_pPosition->SetProgressColor(grey ? RGB(225, 117, 42) : RGB(40, 117, 187));
    } else {
        m_pPosition->SetBkColor(g_UIManager.GetPlaybackSliderColor0());
        m_pPosition->SetChannelColor(g_UIManager.GetPlaybackSliderColor0());
        m_pPosition->SetThumbColor(g_UIManager.GetPlaybackSliderColor1());
        m_pPosition->SetProgressColor(g_UIManager.GetPlaybackSliderColor2());
    }
}

// The "look" property remembers the normal image's name; a new button has none, so its first call
// loads the images. The text is set even when the look stays, because the I-frame button changes
// from text 27106 to 27110 with the same images.
void CDlgRecPlaybackControl::SetButtonLook(CCxButton* button, playback::BarLook look, int nTextId) {
    // Images are loaded again only when the look changes.
    const auto [normal, over] = playback::BarLookImages(look);
    if (button->property("look").toString() != normal) {
        button->setProperty("look", normal);
        button->SetImages(controls::SkinFile(normal), controls::SkinFile(over));
    }
    const QString text = CLanguage::Text(nTextId);
    button->setToolTip(text);
    // The tips object is created last in CreateControls, so it is still null for the looks set
    // there.
    if (m_pTips) m_pTips->AddTool(button, text);
}

int CDlgRecPlaybackControl::Play(const SearchFileRecord* pFile, int nChannel, int nBeginMs, int nEndMs,
                                 HWND videoWindow) {
    return m_bar.Play(pFile, nChannel, nBeginMs, nEndMs, videoWindow);
}

void CDlgRecPlaybackControl::AdjustPicture() {
    STREAMORA_HANDLE handle = m_bar.Session().GetHandle();
    // Without a session handle there is no picture to adjust and the call does nothing.
    if (handle != nullptr) STREAMORA_PBAdjustedWndRect(handle);
}

void CDlgRecPlaybackControl::OnCapture() {
    QString path;
    QString devIdno;
    int nChannel = 0;
    // A failed capture opens no window, and the three outputs are not used.
    if (!m_bar.Capture(&path, &devIdno, &nChannel)) return;
    // The source names a device: its vehicle is looked up by device IDNO.
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(devIdno.toStdString());
    // An unknown device still shows its picture, with vehicle id 0.
    CDlgSnapshot::ShowCapture(this, path, vehicle ? vehicle->GetId() : 0, nChannel);
}

// The mask is the complete set of timers wanted, not an addition: timer id n runs when bit n is
// set, so id 2 needs mask 4, and a timer whose bit is missing is killed. Ids must stay below 32
// for the shift.
void CDlgRecPlaybackControl::SetTimers(unsigned nMask) {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    for (UINT_PTR id :
         {CRecPlaybackBar::kTimerFlow, CRecPlaybackBar::kTimerPosition, CRecPlaybackBar::kTimerReceived}) {
        const bool want = (nMask & (1u << id)) != 0;
        // A timer that already runs is not set again, as that would restart its period and
        // repeated calls could keep delaying its tick.
        if (want && !target->HasTimer(id)) target->SetTimer(id, CRecPlaybackBar::kTimerMs);
        if (!want) target->KillTimer(id);
    }
}

void CDlgRecPlaybackControl::SetSliderPos(int nPos) {
    // setValue triggers neither of the press and release signals nor actionTriggered, so a
    // position set by the program does not come back to m_bar as a scroll by the user.
    m_pPosition->setValue(nPos);
}

// The progress is separate from the thumb: this leaves the slider's value alone and asks for a
// repaint.
void CDlgRecPlaybackControl::SetProgressPos(int nPos) {
    m_pPosition->SetProgressPos(nPos);
    m_pPosition->update();
}

// Brings the buttons in line with m_bar's state, so it has to run after a change of state, sound
// or I-frame mode. It can be called repeatedly at little cost, since SetButtonLook skips images
// that are already loaded.
void CDlgRecPlaybackControl::Refresh() {
    const int nState = m_bar.GetState();
    // A state other than kPlaying, stopped or not, offers Play.
    const bool playing = nState == CRecPlaybackBar::kPlaying;
    SetButtonLook(m_pPlay, playing ? playback::BarLook::Pause : playback::BarLook::Play,
                  playing ? kTextPause : kTextPlay);
    const bool small = g_VersionsMgr.IsClientBit12() != 0;
    SetButtonLook(m_pIFrame, small ? playback::BarLook::IFrameSmall : playback::BarLook::IFrame,
                  m_bar.IsIFrameOn() ? kTextIFrameOn : kTextIFrame);
    m_pIFrame->m_bPressedLook = m_bar.IsIFrameOn() ? TRUE : FALSE;
    m_pIFrame->update();
    SetButtonLook(m_pSound, m_bar.IsSoundOn() ? playback::BarLook::SoundOn : playback::BarLook::SoundOff,
                  m_bar.IsSoundOn() ? kTextSoundOn : kTextSoundOff);
    const bool running = nState != CRecPlaybackBar::kStopped;
    // Play and I-frame are not in this list and stay usable while stopped; the volume slider is
    // not touched either.
    for (QWidget* control : {static_cast<QWidget*>(m_pStop), static_cast<QWidget*>(m_pCapture),
                             static_cast<QWidget*>(m_pSound), static_cast<QWidget*>(m_pPosition)})
        control->setEnabled(running);
    // Repaints the bar itself, because its time and flow texts are drawn in paintEvent.
    update();
}

// Covers the five buttons; other ids, the two sliders' included, give null, which callers must
// test.
CCxButton* CDlgRecPlaybackControl::Button(int id) const {
    switch (id) {
        case kIdPlay:
            return m_pPlay;
        case kIdStop:
            return m_pStop;
        case kIdIFrame:
            return m_pIFrame;
        case kIdCapture:
            return m_pCapture;
        case kIdSound:
            return m_pSound;
        default:
            return nullptr;
    }
}

QString CDlgRecPlaybackControl::ToolTipOf(int id) const {
    const CCxButton* button = Button(id);
    return button != nullptr ? button->toolTip() : QString();
}

// Places the controls from the current width; the buttons' own sizes decide where their neighbours
// go. QRect::right() is the last pixel inside, so the code adds 1 to get the edge before adding a
// gap.
void CDlgRecPlaybackControl::LayoutControls() {
    const int L = 0;
    const int T = 0;
    const int R = width();
    const int h = m_pPlay->height();
    if (g_VersionsMgr.IsClientBit12()) {
        m_pPlay->move(L + 7, T + 6);
        m_pStop->move(m_pPlay->geometry().right() + 1 + kButtonGap, T + 6);
        const int sliderLeft = m_pStop->geometry().right() + 1 + kButtonGap;
        // At width 600 with sliderLeft 100 the slider gets 390 pixels and ends 110 before the
        // right edge. On a narrow bar the width stops at 0 instead of going negative.
        m_pPosition->setGeometry(sliderLeft, T + 6, std::max(0, R - 110 - sliderLeft), 25);
        m_pIFrame->move(sliderLeft, T + 33);
        m_pCapture->move(m_pIFrame->geometry().right() + 1 + kButtonGap, T + 33);
        m_pSound->move(R - 100, T + 6);
        m_pVolume->setGeometry(m_pSound->geometry().right() + 6, T + 6,
                               std::max(0, R - 5 - m_pSound->geometry().right() - 6), m_pSound->height());
        // The compact arrangement shows no texts, so rectangles from an earlier layout are
        // emptied.
        m_beginRect = m_endRect = m_flowRect = QRect();
    } else {
        const bool bit18 = g_VersionsMgr.IsClientBit18() != 0;
        // A QRect made from two points includes the second one, hence the minus 1: from (5, 4) to
        // (54, 28) is 50 by 25 pixels.
        m_beginRect = QRect(QPoint(L + 5, T + 4), QPoint(L + 55, T + 29) - QPoint(1, 1));
        // The slider fills the space between the texts: it starts at 55, where the begin time
        // ends, and its width of R - 105 takes it to R - 50, where the end time starts.
        m_pPosition->setGeometry(L + 55, T + 4, std::max(0, R - L - 105), 25);
        m_endRect = QRect(QPoint(R - 50, T + 4), QPoint(R, T + 29) - QPoint(1, 1));
        const int y = bit18 ? T + 29 : T + 30;
        int x = L + 55;
        for (CCxButton* button : {m_pPlay, m_pStop, m_pIFrame, m_pCapture}) {
            button->setGeometry(x, y, button->width(), h);
            x += button->width() + kButtonGap;
        }
        const int captureRight = m_pCapture->geometry().right() + 1;
        // The flow text starts 20 pixels after Capture, so it moves with the widths of the four
        // buttons.
        m_flowRect = QRect(captureRight + 20, y, 100, h);
        if (bit18)
            m_pSound->setGeometry(R - 100, y - 2, h, h);
        else
            m_pSound->move(R - 100, y);
        const int volumeLeft = m_pSound->geometry().right() + 1 + 5;
        // The slider is 14 pixels high and centred on the button row: with buttons 24 high it lies
        // 5 below their top.
        m_pVolume->setGeometry(volumeLeft, y + (h - 14) / 2, std::max(0, R - 5 - volumeLeft), 14);
    }
    // Applied after each layout, since a window region made for the old size would not fit the new
    // one.
    SetRoundWindowRgn(this);
}

void CDlgRecPlaybackControl::resizeEvent(QResizeEvent*) {
    LayoutControls();
}

void CDlgRecPlaybackControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const RECT client{0, 0, width(), height()};
    const bool bit18 = g_VersionsMgr.IsClientBit18() != 0;
    if (g_VersionsMgr.IsClientBit12()) {
        FillSolidRect(&painter, client, RGB(205, 210, 213));
        // The gap after a button covers right() + 1 to right() + 7, so + 4 is its middle. The two
        // neighbouring lines of different grey form one separator there.
        const int x1 = m_pPlay->geometry().right() + 4;
        const int x2 = m_pStop->geometry().right() + 4;
        for (const int x : {x1, x2}) {
            DrawLine(&painter, POINT{x, 4}, POINT{x, height() - 4}, RGB(200, 200, 200));
            DrawLine(&painter, POINT{x + 1, 4}, POINT{x + 1, height() - 4}, RGB(180, 180, 180));
        }
        // Leaves before the text drawing, which belongs to the two-row arrangement.
        return;
    }
    if (bit18) {
        if (g_VersionsMgr.IsSubClientBit0())
            FillSolidRect(&painter, client, RGB(78, 78, 78));
        else
            GradientFillRect(&painter, client, RGB(70, 134, 198), RGB(54, 107, 161));
    } else {
        // The device context wraps the same painter for the background and ends with this block,
        // before the texts are drawn over it.
        platform::ui::CPaintDC dc(&painter);
        g_UIManager.FillPlaybackBk(platform::ui::HwndOf(this), dc.GetSafeHdc());
    }
    painter.setPen(bit18 ? Qt::white : palette().color(QPalette::WindowText));
    // "HH:MM:SS" fits the 50-pixel time areas.
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    // The begin time is aligned right and the end time left, so both sit against the slider's
    // ends.
    painter.drawText(m_beginRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_bar.BeginText());
    painter.drawText(m_endRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_bar.EndText());
    painter.drawText(m_flowRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_bar.FlowText());
}

void CDlgRecPlaybackControl::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape never close the bar.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An accepted key event does not travel on to the parent widget, where these keys could
        // close a dialog. Other keys take Qt's normal path.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
