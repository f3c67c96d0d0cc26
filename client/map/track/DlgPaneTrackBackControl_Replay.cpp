// The replay half of the track replay control: replay from the start, stop, resume, the map track and the
// enabled controls. Minimal for now: the states change and the pane hears of them; the map drawing follows.

#include <QSlider>

#include "controls/CxTextButton.h"
#include "controls/ProSliderCtrl.h"
#include "foundation/Language.h"
#include "map/track/DlgPaneTrackBackControl.h"

void CDlgPaneTrackBackControl::ReplayInit() {
    m_pSpeedSlider->setRange(1, 10);
    m_pSpeedSlider->setValue(5);
    m_pPositionSlider->setRange(0, 100);
    m_pPositionSlider->setValue(0);
    m_pPositionSlider->SetProgressRange(0, 100);
    m_pPositionSlider->SetProgressPos(0);
    m_nTimerPeriodMs = 200;
}

void CDlgPaneTrackBackControl::StartReplay() {
    if (GetPointCount() <= 2) return;
    PostToPane(WM_TRACK_PLAYSTART, static_cast<WPARAM>(IsDistanceMode()));
    DeleteMapTrack();
    PostToPane(WM_TRACK_PLAYSTATE, static_cast<WPARAM>(m_nState));
    m_nState = kPlaying;
    UpdateButtons();
}

void CDlgPaneTrackBackControl::StopReplay() {
    m_nState = kStopped;
    UpdateButtons();
    m_nReplayIndex = 0;
    m_pPositionSlider->setValue(0);
    PostToPane(WM_TRACK_STOPPED);
}

void CDlgPaneTrackBackControl::DeleteMapTrack() {
    m_hTrack = nullptr;
    m_nNextLineIndex = 0;
}

void CDlgPaneTrackBackControl::UpdateButtons() {
    m_pSearch->SetButtonText(CLanguage::Text(m_search.IsRunning() ? 25031 : 27009));
}

void CDlgPaneTrackBackControl::LoadSavedLayout() {}

void CDlgPaneTrackBackControl::OnResume() {
    if (m_nState == kPlaying) return;
    PostToPane(WM_TRACK_LOADING, 0);
    if (m_nState == kPaused) {
        PostToPane(WM_TRACK_PLAYSTATE, static_cast<WPARAM>(m_nState));
        m_nState = kPlaying;
        UpdateButtons();
    } else {
        StartReplay();
    }
}

void CDlgPaneTrackBackControl::OnSelectPoint(int) {}
