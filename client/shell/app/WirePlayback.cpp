/*
 * Lets the playback code replay the task chosen in the track pane, and does nothing while the main
 * dialog or that pane is absent.
 */
#include "app/WirePlayback.h"

#include "frame/KestovaDlg.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "playback/PlaybackHost.h"

void WirePlayback() {
    PlaybackHost host;
    host.replayChosenTask = [] {
        CKestovaDlg* main = CKestovaDlg::GetMainDlg();
        if (main != nullptr && main->GetPaneTrackNew() != nullptr) main->GetPaneTrackNew()->ReplayChosenTask();
    };
    SetPlaybackHost(std::move(host));
}
