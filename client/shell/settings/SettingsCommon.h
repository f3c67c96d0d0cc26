#pragma once

// What the settings windows share: the close-time and idle-exit choices, the map types offered, and the
// calls a saved setting makes into the main window (restart, the video re-apply, the speed unit for the track
// replay, the preview grids' idle time, the top bar's dialogs). Every call into the main window does nothing
// when there is none. The form controls are in common/SettingsForm.h. UI thread.

#include <QString>

#include <vector>

#include "common/RestartAfterSave.h"
#include "common/SettingsForm.h"
#include "platform/WinTypes.h"

class QComboBox;
class QLineEdit;

// One choice of a drop list: its caption and the value it stands for.
struct SettingChoice {
    QString caption;
    int nValue = 0;
};

// Fills box with the choices, value as item data.
void FillChoices(QComboBox* box, const std::vector<SettingChoice>& choices);
// Selects the first item whose value is nValue; no change (and false) when none has it.
bool SelectChoice(QComboBox* box, int nValue);
// The value of the selected item; nStored when nothing is selected, so a stored value that matches no item
// survives a save (the box's "no selection" marker would otherwise be stored as a time).
int SelectedValueOr(const QComboBox* box, int nStored);

// Close video, talk-back or listening after: never (39040, 0), then 39039 with N minutes for N = 1 .. 10, 15,
// 30, 45, 60 (N × 60 seconds).
std::vector<SettingChoice> CloseTimeChoices();
void FillCloseTimeList(QComboBox* box);
void SelectCloseTime(QComboBox* box, int nSeconds);
// Exit after idle time: never (39040, 0), then 39039 with 10, 15, 30, 45 and 60 minutes.
std::vector<SettingChoice> IdleExitChoices();

// The map types of the settings: the user's MapType.ini when it lists any with a caption (mapTypeFile), else 39506 (0),
// 39507 (1), 39521 (3) and with feature bit 10 either 39525 (4, sub-bit 0) or 39523 (5), 39524 (6) and, when
// withSeven, 39526 (7).
std::vector<SettingChoice> MapTypeChoices(bool mapTypeFile, bool withSeven);
// Speed units 39033 (0 km/h), 39034 (1 mph), 39055 (2 knots).
std::vector<SettingChoice> SpeedUnitChoices();

// The language names with the current language selected; the selected index.
int FillLanguageCombo(QComboBox* box);
// The skin names with the stored style (UI_STYLE, 1-based) selected.
void FillSkinCombo(QComboBox* box);

// Buffer and polling times, seconds.
struct VideoTimes {
    int nMinSec = 0;
    int nMaxSec = 0;
    int nPollingSec = 0;
};
// The stored times into their edits; a buffer maximum outside 2..20 shows as 20, a minimum as 2.
void ShowVideoTimes(QLineEdit* minEdit, QLineEdit* maxEdit, QLineEdit* pollingEdit);
// The edits' times when both buffer times are decimal numbers in 2..20 with the maximum above the minimum and the
// polling time lies in 20..300; otherwise the tip of the first failing check (39022 with 2 and 20, 39023, 39038
// with 20 and 300), a bad buffer edit takes the focus, and false.
bool ReadVideoTimes(QLineEdit* minEdit, QLineEdit* maxEdit, QLineEdit* pollingEdit, VideoTimes* times);

// Asks 39013 (a one-button tip). Confirmed (IDOK, also by Enter or Esc): the restart request is set and WM_CLOSE
// is posted to the main window, once the outermost CRestartAfterSave has ended when one lives; true.
bool AskRestart();
// Sends message (0, 0) to the main window's top bar.
void SendToTopTag(UINT message);
// The track replay pane takes the speed unit as its distance unit.
void PassSpeedUnit(int nUnit);
// Restarts the idle-close time of the four preview grids.
void ResetPreviewIdleTime();
// The main window re-applies the stream mode, the picture aspect and the buffer times, in that order.
void ReapplyVideoSettings();
