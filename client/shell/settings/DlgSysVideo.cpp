/*
 * Builds the video page of the settings, fills it from g_ConfigLumivoINI and writes it back on
 * save. The constructor creates and places the controls, OnInitDialog adds lists, check-box
 * captions and stored values, and OnSave reads the controls again. The highest cell count takes a
 * detour: its box first holds one caption, OnHighestCountDropDown swaps in the full list when it
 * opens, and the user's pick is kept in m_nChosenHighest, which is what OnSave compares and
 * stores.
 */
#include "settings/DlgSysVideo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "common/ShellHelpers.h"
#include "controls/DropDownCombo.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "services/VersionForUndefine.h"
#include "platform/ui/DlgItem.h"
#include "settings/SettingsCommon.h"

namespace {

constexpr int kVideoLabelX = 24;
constexpr int kVideoFieldX = 200;
// Rows are 32 apart and fields 24 high, which leaves a gap of 8: row 2 runs from 78 to 102 and row
// 3 starts at 110.
constexpr int VideoRowY(int n) {
    return 14 + n * 32;
}
QRect VideoField(int row, int x, int width) {
    return QRect(x, VideoRowY(row), width, 24);
}

}  // namespace

CDlgSysVideo::CDlgSysVideo() : CSysPageBase(kDialogId, "IDD_DLG_SYS_VIDEO") {
    AddSettingLabel(this, 1054, VideoField(0, kVideoLabelX, 170))->setText(CLanguage::Text(39018));
    m_connectMode = AddSettingCombo(this, kIdConnectMode, VideoField(0, kVideoFieldX, 160));
    AddSettingLabel(this, 1058, VideoField(1, kVideoLabelX, 170))->setText(CLanguage::Text(39053));
    m_stream = AddSettingCombo(this, kIdStream, VideoField(1, kVideoFieldX, 160));
    AddSettingLabel(this, 1059, VideoField(2, kVideoLabelX, 170))->setText(CLanguage::Text(39020));
    m_bufferMin = AddSettingEdit(this, kIdBufferMin, VideoField(2, kVideoFieldX, 50), true);
    m_bufferMax = AddSettingEdit(this, kIdBufferMax, VideoField(2, kVideoFieldX + 60, 50), true);
    AddSettingLabel(this, 1060, VideoField(2, kVideoFieldX + 120, 60))->setText(CLanguage::Text(39021));
    AddSettingLabel(this, 1061, VideoField(2, kVideoFieldX + 180, 100))->setText(QStringLiteral("(2 - 20) "));
    AddSettingLabel(this, 1272, VideoField(3, kVideoLabelX, 170))->setText(CLanguage::Text(39520));
    m_polling = AddSettingEdit(this, kIdPolling, VideoField(3, kVideoFieldX, 110), true);
    AddSettingLabel(this, 1067, VideoField(3, kVideoFieldX + 120, 60))->setText(CLanguage::Text(39021));
    AddSettingLabel(this, 1066, VideoField(3, kVideoFieldX + 180, 100))->setText(QStringLiteral("(20 - 300) "));
    AddSettingLabel(this, 1261, VideoField(4, kVideoLabelX, 170))->setText(CLanguage::Text(39047));
    m_voiceClose = AddSettingCombo(this, kIdVoiceClose, VideoField(4, kVideoFieldX, 160));
    AddSettingLabel(this, 1263, VideoField(4, kVideoFieldX + 170, 200))->setText(CLanguage::Text(39048));
    AddSettingLabel(this, 1258, VideoField(5, kVideoLabelX, 170))->setText(CLanguage::Text(39041));
    m_videoClose = AddSettingCombo(this, kIdVideoClose, VideoField(5, kVideoFieldX, 160));
    AddSettingLabel(this, 1260, VideoField(5, kVideoFieldX + 170, 200))->setText(CLanguage::Text(39043));
    AddSettingLabel(this, 1255, VideoField(6, kVideoLabelX, 170))->setText(CLanguage::Text(39041));
    m_videoAutoClose = AddSettingCombo(this, kIdVideoAutoClose, VideoField(6, kVideoFieldX, 160));
    AddSettingLabel(this, 1257, VideoField(6, kVideoFieldX + 170, 200))->setText(CLanguage::Text(39042));
    AddSettingLabel(this, 1256, VideoField(7, kVideoLabelX, 170))->setText(CLanguage::Text(82302));
    // Built by hand because it needs a drop-down handler, so geometry and id are set here; the
    // parent owns it.
    auto* highest = new CDropDownCombo(this);
    highest->setGeometry(VideoField(7, kVideoFieldX, 160));
    platform::ui::SetDlgCtrlID(highest, kIdHighestCount);
    highest->SetDropDownHandler([this] { OnHighestCountDropDown(); });
    m_highest = highest;
    m_rgb16 = AddSettingCheck(this, kIdRgb16, VideoField(8, kVideoLabelX, 260));
    AddSettingLabel(this, 1271, VideoField(8, kVideoLabelX + 270, 300))->setEnabled(false);
    m_soundOpen = AddSettingCheck(this, kIdSoundOpen, VideoField(9, kVideoLabelX, 260));
    m_savePic = AddSettingCheck(this, kIdSavePic, VideoField(9, kVideoLabelX + 270, 260));
    // Qt emits activated only for a pick by the user, so filling the box in code does not change
    // the chosen count. The single entry from OnInitDialog has no item data, so toInt leaves ok
    // false and picking it changes nothing.
    connect(m_highest, &QComboBox::activated, this, [this](int index) {
        bool ok = false;
        const int count = m_highest->itemData(index).toInt(&ok);
        if (ok) m_nChosenHighest = count;
    });
}

CDlgSysVideo::~CDlgSysVideo() = default;

namespace {

// Highest cell counts and their captions.
const std::vector<SettingChoice>& HighestCounts() {
    // Built on the first call and kept for the rest of the run, captions included.
    static const std::vector<SettingChoice> counts{{CLanguage::Text(82303), 4},
                                                   {CLanguage::Text(82300), 6},
                                                   {CLanguage::Text(27095), 8},
                                                   {CLanguage::Text(82301), 10}};
    return counts;
}

}  // namespace

void CDlgSysVideo::OnInitDialog() {
    // Only hidden: the box is still loaded below and OnSave writes its state back, so the stored
    // choice survives.
    if (g_VersionForUndefine.IsEnabled()) m_savePic->hide();
    m_rgb16->setText(CLanguage::Text(39028));
    if (QWidget* hint = platform::ui::GetDlgItem(this, 1271))
        static_cast<QLabel*>(hint)->setText(CLanguage::Text(39044));
    m_soundOpen->setText(CLanguage::Text(39056));
    m_savePic->setText(CLanguage::Text(82100));

    FillChoices(m_connectMode, {{CLanguage::Text(39517), 0}, {CLanguage::Text(39518), 1}});
    m_connectMode->setCurrentIndex(0);
    // The mode is fixed: the first entry is selected whatever is stored, and OnSave writes that
    // entry's value.
    m_connectMode->setEnabled(false);
    m_stream->addItems({CLanguage::Text(16055), CLanguage::Text(16054)});
    // The stored number is the list index itself. An index outside the two entries selects
    // nothing, and OnSave turns the resulting -1 into 0.
    m_stream->setCurrentIndex(g_ConfigLumivoINI.GetDragMainStream());

    m_nStoredHighest = g_ConfigLumivoINI.GetShowBestViewNum();
    m_nChosenHighest = m_nStoredHighest;
    // Only the caption of the stored count is shown at first, for 6 the text 82300. A number
    // outside the list leaves the entry blank, but m_nChosenHighest still holds it, so a save
    // keeps it.
    for (const SettingChoice& count : HighestCounts())
        if (count.nValue == m_nStoredHighest) m_strHighestText = count.caption;
    m_highest->insertItem(0, m_strHighestText);
    m_highest->setCurrentIndex(0);

    ShowVideoTimes(m_bufferMin, m_bufferMax, m_polling);

    for (QComboBox* box : {m_voiceClose, m_videoClose, m_videoAutoClose}) {
        FillCloseTimeList(box);
        // Qt selects the first entry added to an empty box. Clearing that keeps a stored time
        // without an entry from showing as the first one.
        box->setCurrentIndex(-1);
    }
    SelectCloseTime(m_voiceClose, g_ConfigLumivoINI.GetVoiceClose());
    SelectCloseTime(m_videoClose, g_ConfigLumivoINI.GetVideoClose());
    SelectCloseTime(m_videoAutoClose, g_ConfigLumivoINI.GetVideoAutoClose());

    m_rgb16->setChecked(g_ConfigLumivoINI.GetDDrawRGB16() != 0);
    m_soundOpen->setChecked(g_ConfigLumivoINI.GetSoundOpen() != 0);
    m_savePic->setChecked(g_ConfigLumivoINI.GetSavePic() != 0);
    // A disabled box cannot be opened, so the chosen count stays the stored one and OnSave does
    // not ask for a restart.
    if (g_VersionsMgr.IsClientBit19()) m_highest->setEnabled(false);
    FitToTexts(this);
}

// Refills the box with the full list at each opening, with its signals blocked so that clearing
// and filling are not seen as index changes. A blank caption matches no entry, and the box then
// opens without a selection.
void CDlgSysVideo::OnHighestCountDropDown() {
    const QSignalBlocker quiet(m_highest);
    m_highest->clear();
    FillChoices(m_highest, HighestCounts());
    m_highest->setCurrentIndex(m_highest->findText(m_strHighestText, Qt::MatchExactly));
}

void CDlgSysVideo::OnSave() {
    g_ConfigLumivoINI.SetCntMode(m_connectMode->currentData().toInt());
    g_ConfigLumivoINI.SetDragMainStream(std::max(0, m_stream->currentIndex()));

    VideoTimes times;
    // A false result ends the save here: the settings below keep their old values and
    // TellSavedAndEnd is not reached.
    if (!ReadVideoTimes(m_bufferMin, m_bufferMax, m_polling, &times)) return;
    g_ConfigLumivoINI.SetDelayMinSec(times.nMinSec);
    g_ConfigLumivoINI.SetDelayMaxSec(times.nMaxSec);
    g_ConfigLumivoINI.SetPolling(times.nPollingSec);
    g_ConfigLumivoINI.SetVoiceClose(SelectedValueOr(m_voiceClose, g_ConfigLumivoINI.GetVoiceClose()));
    const int videoClose = SelectedValueOr(m_videoClose, g_ConfigLumivoINI.GetVideoClose());
    // Must come before SetVideoClose; afterwards both values would be equal and the idle time
    // would not be reset.
    if (videoClose != g_ConfigLumivoINI.GetVideoClose()) ResetPreviewIdleTime();
    g_ConfigLumivoINI.SetVideoClose(videoClose);
    g_ConfigLumivoINI.SetVideoAutoClose(SelectedValueOr(m_videoAutoClose, g_ConfigLumivoINI.GetVideoAutoClose()));
    g_ConfigLumivoINI.SetDDrawRGB16(m_rgb16->isChecked() ? 1 : 0);
    g_ConfigLumivoINI.SetSoundOpen(m_soundOpen->isChecked() ? 1 : 0);
    g_ConfigLumivoINI.SetSavePic(m_savePic->isChecked() ? 1 : 0);

    // Stored before the question, so the new count is kept whatever the answer. With 4 stored,
    // picking 8 asks and picking 4 again does not.
    if (m_nChosenHighest != g_ConfigLumivoINI.GetShowBestViewNum()) {
        g_ConfigLumivoINI.SetShowBestViewNum(m_nChosenHighest);
        if (AskRestart()) EndPopupHost();
    }
    ReapplyVideoSettings();
    TellSavedAndEnd();
}
