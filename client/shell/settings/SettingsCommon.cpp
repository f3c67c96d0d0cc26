/*
 * Gathers helpers for settings windows: building and reading drop lists, checking typed video
 * times, and passing saved settings on to the main window. Lists are built as caption and value
 * pairs, and FillChoices stores the value as item data, which SelectChoice and SelectedValueOr
 * later search and read. The calls into the main window look it up each time and test it, and
 * where needed its pane, for null.
 */
#include "settings/SettingsCommon.h"

#include <QComboBox>
#include <QLineEdit>

#include "common/ShellHelpers.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "video/panes/DlgPanePreview.h"

void FillChoices(QComboBox* box, const std::vector<SettingChoice>& choices) {
    for (const SettingChoice& choice : choices) box->addItem(choice.caption, choice.nValue);
}

bool SelectChoice(QComboBox* box, int nValue) {
    // The search is by stored value, not by caption or position, so lists may skip numbers, as the
    // map types do between 1 and 3.
    const int index = box->findData(nValue);
    if (index < 0) return false;
    box->setCurrentIndex(index);
    return true;
}

int SelectedValueOr(const QComboBox* box, int nStored) {
    if (box->currentIndex() < 0) return nStored;
    bool ok = false;
    // Item data that does not convert to a number also falls back to the stored value.
    const int value = box->currentData().toInt(&ok);
    return ok ? value : nStored;
}

namespace {

std::vector<SettingChoice> MinuteChoices(std::initializer_list<int> minutes) {
    std::vector<SettingChoice> choices{{CLanguage::Text(39040), 0}};
    const QString format = CLanguage::Text(39039);
    // Captions count minutes but values are seconds: 15 is shown as 15 minutes and stored as 900.
    // The entry with value 0 is already first in the list.
    for (int n : minutes) choices.push_back({FillPlaces(format, {QString::number(n)}), n * 60});
    return choices;
}

}  // namespace

std::vector<SettingChoice> CloseTimeChoices() {
    return MinuteChoices({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 30, 45, 60});
}

void FillCloseTimeList(QComboBox* box) {
    FillChoices(box, CloseTimeChoices());
}

void SelectCloseTime(QComboBox* box, int nSeconds) {
    // The result is dropped on purpose of keeping the box as it is: 90 seconds, for example,
    // matches no item and changes nothing.
    SelectChoice(box, nSeconds);
}

std::vector<SettingChoice> IdleExitChoices() {
    return MinuteChoices({10, 15, 30, 45, 60});
}

std::vector<SettingChoice> MapTypeChoices(bool mapTypeFile, bool withSeven) {
    std::vector<SettingChoice> choices;
    if (mapTypeFile) {
        // A missing or empty file still reads as one type without a caption: no choice to offer.
        for (const MapTypeEntry& entry : g_ConfigLumivoINI.LoadMapTypes())
            if (!entry.caption.isEmpty()) choices.push_back({entry.caption, entry.nValue});
        // The file's types replace the built-in ones completely; the two lists are not merged.
        if (!choices.empty()) return choices;
    }
    choices = {{CLanguage::Text(39506), 0}, {CLanguage::Text(39507), 1}, {CLanguage::Text(39521), 3}};
    // With bit 10 set, sub-bit 0 clear and withSeven true, the values offered are 0, 1, 3, 5, 6
    // and 7. With sub-bit 0 set they are 0, 1, 3 and 4, whatever withSeven says.
    if (g_VersionsMgr.IsClientBit10()) {
        if (g_VersionsMgr.IsSubClientBit0()) {
            choices.push_back({CLanguage::Text(39525), 4});
        } else {
            choices.push_back({CLanguage::Text(39523), 5});
            choices.push_back({CLanguage::Text(39524), 6});
            if (withSeven) choices.push_back({CLanguage::Text(39526), 7});
        }
    }
    return choices;
}

std::vector<SettingChoice> SpeedUnitChoices() {
    return {{CLanguage::Text(39033), 0}, {CLanguage::Text(39034), 1}, {CLanguage::Text(39055), 2}};
}

int FillLanguageCombo(QComboBox* box) {
    QStringList names;
    int current = 0;
    g_LangMgr.GetLanguageNames(names, current);
    box->addItems(names);
    box->setCurrentIndex(current);
    // The box's own index is returned, so a current index outside the list comes back as -1.
    return box->currentIndex();
}

void FillSkinCombo(QComboBox* box) {
    QStringList styles;
    g_UIManager.FillStyleCombo(styles);
    box->addItems(styles);
    // Styles count from 1 and items from 0, so style 1 selects item 0; a stored 0 leaves nothing
    // selected.
    box->setCurrentIndex(g_ConfigLumivoINI.GetUIStyle() - 1);
}

void ShowVideoTimes(QLineEdit* minEdit, QLineEdit* maxEdit, QLineEdit* pollingEdit) {
    const int maxSec = g_ConfigLumivoINI.GetDelayMaxSec();
    const int minSec = g_ConfigLumivoINI.GetDelayMinSec();
    // Each limit is checked alone: a stored maximum of 25 shows as 20 and a stored minimum of 25
    // shows as 2. The two are not compared here; ReadVideoTimes does that on input.
    maxEdit->setText(QString::number(maxSec >= 2 && maxSec <= 20 ? maxSec : 20));
    minEdit->setText(QString::number(minSec >= 2 && minSec <= 20 ? minSec : 2));
    pollingEdit->setText(QString::number(g_ConfigLumivoINI.GetPolling()));
}

namespace {

// A decimal number within [low, high] in the edit.
bool ReadNumber(const QLineEdit* edit, int low, int high, int* value) {
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    // Empty or non-numeric text fails through ok, and *value is written only when the number is
    // accepted.
    if (!ok || n < low || n > high) return false;
    *value = n;
    return true;
}

}  // namespace

bool ReadVideoTimes(QLineEdit* minEdit, QLineEdit* maxEdit, QLineEdit* pollingEdit, VideoTimes* times) {
    // The minimum is checked before the maximum, and each accepted number is stored at once. After
    // a false result times may be partly filled, so callers should use it only on true.
    for (auto [edit, value] : {std::pair{minEdit, &times->nMinSec}, std::pair{maxEdit, &times->nMaxSec}}) {
        if (!ReadNumber(edit, 2, 20, value)) {
            edit->setFocus();
            ShowMsgTip(FillPlaces(CLanguage::Text(39022), {QStringLiteral("2"), QStringLiteral("20")}), MsgTipOk);
            return false;
        }
    }
    // Equal times are refused as well: 5 and 5 fails, 5 and 6 passes.
    if (times->nMaxSec <= times->nMinSec) {
        ShowMsgTipById(39023, MsgTipOk);
        return false;
    }
    if (!ReadNumber(pollingEdit, 20, 300, &times->nPollingSec)) {
        ShowMsgTip(FillPlaces(CLanguage::Text(39038), {QStringLiteral("20"), QStringLiteral("300")}), MsgTipOk);
        return false;
    }
    return true;
}

bool AskRestart() {
    if (ShowMsgTipById(39013, MsgTipOk) != IDOK) return false;
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    // Without a main window the answer still counts as confirmed, though no restart is requested.
    if (main == nullptr) return true;
    // The request is set before WM_CLOSE is posted, so it is already in place when the window
    // handles the close.
    main->RequestRestartOnExit();
    RunWhenSaveEnded([] {
        // The main window is looked up again because this may run later, when the earlier pointer
        // could be stale.
        if (CKestovaDlg* main = CKestovaDlg::GetMainDlg()) PostMessage(platform::ui::HwndOf(main), WM_CLOSE, 0, 0);
    });
    return true;
}

void SendToTopTag(UINT message) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    // The top bar is tested apart from the main window, as the window can exist without it.
    if (main != nullptr && main->GetTopTag() != nullptr)
        SendMessage(platform::ui::HwndOf(main->GetTopTag()), message, 0, 0);
}

void PassSpeedUnit(int nUnit) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    if (main != nullptr && main->GetPaneTrackNew() != nullptr) main->GetPaneTrackNew()->SetDistanceUnit(nUnit);
}

void ResetPreviewIdleTime() {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    if (main != nullptr && main->GetPanePreview() != nullptr) main->GetPanePreview()->ResetIdleTicks();
}

void ReapplyVideoSettings() {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    if (main == nullptr) return;
    main->ApplyPreviewStreamMode();
    main->ApplyVideoAspect();
    main->ApplyPreviewBufferTime();
}
