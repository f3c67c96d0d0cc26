// The replay half of the track replay control: the replay player's windows (timer, sliders, buttons), the
// mode radios and display boxes, the enabled-controls table, the replay buttons' images and tips.

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>

#include "common/ShellHelpers.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/CxTextButton.h"
#include "controls/ProSliderCtrl.h"
#include "foundation/Language.h"
#include "foundation/UIManager.h"
#include "map/DlgPaneMap.h"
#include "map/track/DlgPaneTrackBackControl.h"
#include "map/track/TrackReplayControls.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kTextConfirmLabels = 31126;
constexpr int kTipStop = 39608;
constexpr int kTipDelete = 39609;
constexpr int kTipExport = 35016;
constexpr int kTipLine = 69414;

// An empty optional means leave the widget alone: it keeps the enabled state it had. Only a set
// value, true or false, changes it.
void Apply(QWidget* widget, const std::optional<bool>& enabled) {
    if (enabled) widget->setEnabled(*enabled);
}

// The stem names two skin pictures: "track_control_stop" loads track_control_stop.jpg for the
// normal look and track_control_stop_over.jpg for the hover look, so both files must exist under
// that pattern.
void SetButtonImages(CCxButton* button, const QString& stem) {
    button->SetImages(controls::SkinFile(stem + ".jpg"), controls::SkinFile(stem + "_over.jpg"));
}

}  // namespace

// Needs the controls to exist already. The player is made first because the click, slider and
// timer handlers set below use m_player without a null test, and UpdateButtons does nothing until
// it is there.
void CDlgPaneTrackBackControl::ReplayInit() {
    m_player = std::make_unique<CTrackReplayPlayer>(static_cast<ITrackReplayHost&>(*this));
    m_pSpeedSlider->setRange(1, 10);
    // The player is not told of this start value: only the operator's moves reach OnSpeedPosition.
    m_pSpeedSlider->setValue(5);
    m_pPositionSlider->setRange(0, 100);
    m_pPositionSlider->setValue(0);
    m_pPositionSlider->SetProgressRange(0, 100);
    m_pPositionSlider->SetProgressPos(0);
    m_pPositionSlider->SetBkColor(g_UIManager.GetPlaybackSliderColor0());
    m_pPositionSlider->SetChannelColor(g_UIManager.GetPlaybackSliderColor0());
    m_pPositionSlider->SetThumbColor(g_UIManager.GetPlaybackSliderColor1());
    m_pPositionSlider->SetProgressColor(g_UIManager.GetPlaybackSliderColor2());
    ApplyReplayImages();
    m_pStop->setToolTip(CLanguage::Text(kTipStop));
    m_pDelete->setToolTip(CLanguage::Text(kTipDelete));
    m_pExport->setToolTip(CLanguage::Text(kTipExport));
    m_pLine->setToolTip(CLanguage::Text(kTipLine));

    connect(m_pPlay, &QAbstractButton::clicked, this, [this] { OnPlay(); });
    connect(m_pStop, &QAbstractButton::clicked, this, [this] { OnStop(); });
    connect(m_pModeNormal, &QAbstractButton::clicked, this, [this] { OnModeNormal(); });
    connect(m_pModeFast, &QAbstractButton::clicked, this, [this] { OnModeFast(); });
    connect(m_pShowLabels, &QAbstractButton::clicked, this, [this] { OnShowTimeClicked(); });
    connect(m_pShowLabels2, &QAbstractButton::clicked, this, [this] { OnShowSpeedClicked(); });
    // The sliders act on the operator's moves only: the replay sets their positions too.
    connect(m_pSpeedSlider, &QSlider::actionTriggered, this,
            [this](int) { m_player->OnSpeedPosition(m_pSpeedSlider->sliderPosition()); });
    // Qt raises actionTriggered after sliderPosition() has moved but before value() follows, so
    // value() would still give the old place here.
    connect(m_pPositionSlider, &QSlider::actionTriggered, this,
            [this](int) { m_player->OnPositionChanged(m_pPositionSlider->sliderPosition()); });
    // Receives the ticks of StartReplayTimer. A timer with another id is answered with 0 and does
    // not advance the replay.
    platform::ui::MessageTargetOf(this)->SetHandler(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
        if (id == kReplayTimerId) m_player->OnTimer();
        return 0;
    });
}

void CDlgPaneTrackBackControl::ApplyReplayImages() {
    const bool playing = m_player && m_player->State() == track::kReplayPlaying;
    // Loaded again only when the look changes.
    const QVariant look = m_pPlay->property("pauseLook");
    // The look last loaded is kept as a property of the play button. It is unset on the first
    // call, which therefore loads everything. After that, going from stopped to paused changes
    // nothing, as both show the play picture, while going to playing loads the pause picture and
    // its tip.
    if (look.isValid() && look.toBool() == playing) return;
    m_pPlay->setProperty("pauseLook", playing);
    SetButtonImages(m_pPlay, playing ? "track_control_pause" : "track_control_play");
    m_pPlay->setToolTip(CLanguage::Text(playing ? track::kTipPause : track::kTipPlay));
    // look was read before the property was written, so it is still invalid on the first call. The
    // four buttons below have one look each and are loaded only then.
    if (look.isValid()) return;
    SetButtonImages(m_pStop, "track_control_stop");
    SetButtonImages(m_pDelete, "Track_control_del");
    SetButtonImages(m_pExport, "Track_control_export");
    SetButtonImages(m_pLine, "Track_control_save");
}

void CDlgPaneTrackBackControl::StartReplay() {
    m_player->StartReplay();
}

void CDlgPaneTrackBackControl::StopReplay() {
    m_player->StopReplay();
}

void CDlgPaneTrackBackControl::DeleteMapTrack() {
    m_player->DeleteMapTrack();
}

void CDlgPaneTrackBackControl::OnResume() {
    m_player->OnResume();
}

void CDlgPaneTrackBackControl::OnSelectPoint(int index) {
    m_player->OnSelectPoint(index);
}

// The sliders change at once here. UpdateButtons sets them again from its table, so the table has
// the last word whenever it runs.
void CDlgPaneTrackBackControl::OnModeNormal() {
    m_pSpeedSlider->setEnabled(true);
    m_pPositionSlider->setEnabled(true);
    m_player->SetMode(track::kReplayNormal);
}

void CDlgPaneTrackBackControl::OnModeFast() {
    m_pSpeedSlider->setEnabled(false);
    m_pPositionSlider->setEnabled(false);
    m_player->SetMode(track::kReplayFast);
}

void CDlgPaneTrackBackControl::OnShowTimeClicked() {
    if (!m_bLabels) ShowMsgTipById(kTextConfirmLabels, MsgTipOk);
    m_bLabels = !m_bLabels;
}

void CDlgPaneTrackBackControl::OnShowSpeedClicked() {
    // Asks only when this click switched the box on and labels are not confirmed yet. With the
    // flag already set, the box goes on without a question.
    if (!m_bLabels && m_pShowLabels2->isChecked()) {
        if (ShowMsgTip(CLanguage::Text(kTextConfirmLabels), MsgTipYesNoCancel) == IDYES) {
            m_bLabels = true;
        } else {
            // No, Cancel or a closed box takes the tick back. setChecked does not raise clicked,
            // so this handler is not entered again.
            m_pShowLabels2->setChecked(false);
        }
    }
    // The flag falls only when both boxes are clear, so switching one off while the other stays on
    // brings no new question.
    if (!m_pShowLabels->isChecked() && !m_pShowLabels2->isChecked()) m_bLabels = false;
}

void CDlgPaneTrackBackControl::UpdateButtons() {
    if (!m_player) return;  // still being made
    // A file's track is whole only once its last batch went to the pane, where its replay starts by itself:
    // until then it has nothing to play, export or draw as a line.
    const bool hasTrack = GetPointCount() > 0 && !IsLoadingFile();
    // The table decides from four facts: search running, mode, state and a complete track. Call
    // this method again after any of them changes, or the buttons keep the states of the old
    // situation.
    const track::ReplayControlStates c =
        track::ReplayControlsFor(m_search.IsRunning(), m_player->Mode(), m_player->State(), hasTrack);
    Apply(m_pPlay, c.play);
    Apply(m_pStop, c.stop);
    Apply(m_pDelete, c.remove);
    Apply(m_pExport, c.exportTrack);
    Apply(m_pLine, c.line);
    Apply(m_pRecords, c.records);
    Apply(m_pSearch, c.search);
    Apply(m_pModeNormal, c.modeRadios);
    Apply(m_pModeFast, c.modeRadios);
    // Unlike the buttons above, the sliders are set on every call, which overrides what
    // OnModeNormal and OnModeFast gave them.
    m_pSpeedSlider->setEnabled(c.sliders);
    m_pPositionSlider->setEnabled(c.sliders);
    m_pSearch->SetButtonText(CLanguage::Text(c.nSearchTextId));
    m_pSearch->setToolTip(CLanguage::Text(c.nSearchTextId));
    // Cheap to call on every update, as it returns early while the play button's look still fits
    // the state.
    ApplyReplayImages();
}

void CDlgPaneTrackBackControl::LoadSavedLayout() {
    LayoutControls();
}

// Null until the pane has called SetMapPane, so the player must cope with having no map.
void* CDlgPaneTrackBackControl::ReplayMapHandle() {
    return m_pMapPane != nullptr ? m_pMapPane->MapHandle() : nullptr;
}

// Reads the boxes themselves, not m_bLabels, which only records the confirmation.
bool CDlgPaneTrackBackControl::ReplayLabelsShown() const {
    return m_pShowLabels->isChecked() || m_pShowLabels2->isChecked();
}

// Ticks come back as WM_TIMER with this id, to the handler set in ReplayInit, which passes them to
// the player's OnTimer.
void CDlgPaneTrackBackControl::StartReplayTimer(int periodMs) {
    platform::ui::MessageTargetOf(this)->SetTimer(kReplayTimerId, static_cast<UINT>(periodMs));
}

void CDlgPaneTrackBackControl::StopReplayTimer() {
    platform::ui::MessageTargetOf(this)->KillTimer(kReplayTimerId);
}

void CDlgPaneTrackBackControl::SetPositionRange(int high) {
    m_pPositionSlider->setRange(0, high);
}

// setValue raises no actionTriggered, so a position set by the replay does not return to the
// player as if the operator had dragged the slider.
void CDlgPaneTrackBackControl::SetPositionSlider(int position) {
    m_pPositionSlider->setValue(position);
}
