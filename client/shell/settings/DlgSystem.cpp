/*
 * Puts the system, video and map settings on one form and moves them between the controls and
 * g_ConfigLumivoINI. The constructor builds the three group boxes at fixed positions, OnInitDialog
 * fills them and then adapts the form to the map module and the client bits, and Save writes
 * everything back. Controls hidden by that adaptation are still loaded and read, so their settings
 * pass through a save unchanged. The language index and map type seen at initialisation are
 * remembered, because Save compares against them to decide whether a restart is needed.
 */
#include "settings/DlgSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <tuple>

#include "common/FileChooser.h"
#include "common/ShellHelpers.h"
#include "common/ShellMessages.h"
#include "controls/CxTextButton.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/DlgItem.h"
#include "settings/SettingsCommon.h"

namespace {

constexpr int kWidth = 560;
constexpr int kGroupX = 12;
constexpr int kGroupWidth = kWidth - 2 * kGroupX;
constexpr int kLabelX = 14;
constexpr int kFieldX = 190;
constexpr int kSystemTop = 40;
constexpr int kSystemHeight = 222;
// Each block starts 8 pixels below the one before: the video group at 40 + 222 + 8 = 270, the map
// group at 594 and the save button at 744, which makes the form 796 high.
constexpr int kVideoTop = kSystemTop + kSystemHeight + 8;
constexpr int kVideoHeight = 316;
constexpr int kMapTop = kVideoTop + kVideoHeight + 8;
constexpr int kMapHeight = 142;  // with its gap, the 150 pixels the dialog loses without the map module
constexpr int kSaveTop = kMapTop + kMapHeight + 8;
constexpr int kHeight = kSaveTop + 30 + 10 + 12;

constexpr int RowY(int n) {
    return 22 + n * 32;
}
// Positions are relative to the group box that holds the control. Row 5, the last of the system
// group, runs from 22 + 5 * 32 = 182 to 206 and fits its height of 222; a further row needs a
// larger height constant.
QRect Field(int row, int x, int width) {
    return QRect(x, RowY(row), width, 24);
}

QGroupBox* AddGroup(QWidget* parent, int id, int textId, int top, int height) {
    auto* group = new QGroupBox(CLanguage::Text(textId), parent);
    group->setGeometry(kGroupX, top, kGroupWidth, height);
    platform::ui::SetDlgCtrlID(group, id);
    return group;
}

int CheckedValue(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

}  // namespace

CDlgSystem::CDlgSystem(QWidget* parent) : CDlgPopupBase(kDialogId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_SYSTEM"));
    resize(kWidth, kHeight);

    m_systemGroup = AddGroup(this, 1042, 39002, kSystemTop, kSystemHeight);
    // The parent for the controls that follow; it is switched to the next group further down.
    // Hiding a group box therefore hides all of its controls with it.
    QWidget* g = m_systemGroup;
    m_autoLogin = AddSettingCheck(g, 1411, Field(0, kLabelX, 240));
    m_allOnline = AddSettingCheck(g, 1412, Field(0, kFieldX + 120, 240));
    AddSettingLabel(g, 1047, Field(1, kLabelX, 172))->setText(CLanguage::Text(39003));
    m_language = AddSettingCombo(g, 1039, Field(1, kFieldX, 200));
    AddSettingLabel(g, 1057, Field(2, kLabelX, 172))->setText(CLanguage::Text(39051));
    m_skin = AddSettingCombo(g, 1040, Field(2, kFieldX, 200));
    AddSettingLabel(g, 1056, Field(3, kLabelX, 172))->setText(CLanguage::Text(39009));
    m_capturePath = AddSettingEdit(g, 1001, Field(3, kFieldX, 250), false);
    // The path changes only through BrowseCaptureFolder, not by typing.
    m_capturePath->setReadOnly(true);
    m_browse = AddSettingButton(g, 1007, 39010, QPoint(kFieldX + 258, RowY(3)));
    AddSettingLabel(g, 1063, Field(4, kLabelX, 172))->setText(CLanguage::Text(39057));
    m_lostTime = AddSettingEdit(g, 1002, Field(4, kFieldX, 80), true);
    AddSettingLabel(g, 1476, Field(4, kFieldX + 90, 200))->setText(CLanguage::Text(39058));
    // Side by side, each as wide as its caption needs.
    int x = kLabelX;
    // Each tuple holds the address of a button member, so the loop assigns the member itself. The
    // width must be read after WidenToCaption: a first button 100 wide puts the second at 14 + 100
    // + 12 = 126.
    for (auto [button, id, textId] :
         {std::tuple{&m_password, 1533, 33042}, std::tuple{&m_fuel, 1535, 27086}, std::tuple{&m_about, 1534, 33020}}) {
        *button = AddSettingButton(g, id, textId, QPoint(x, RowY(5)), true);
        (*button)->WidenToCaption();
        x += (*button)->width() + 12;
    }

    m_videoGroup = AddGroup(this, 1043, 39004, kVideoTop, kVideoHeight);
    g = m_videoGroup;
    AddSettingLabel(g, 1054, Field(0, kLabelX, 172))->setText(CLanguage::Text(39018));
    m_connectMode = AddSettingCombo(g, 1053, Field(0, kFieldX, 160));
    AddSettingLabel(g, 1058, Field(1, kLabelX, 172))->setText(CLanguage::Text(39053));
    m_stream = AddSettingCombo(g, 1062, Field(1, kFieldX, 160));
    AddSettingLabel(g, 1059, Field(2, kLabelX, 172))->setText(CLanguage::Text(39020));
    m_bufferMin = AddSettingEdit(g, 1003, Field(2, kFieldX, 50), true);
    m_bufferMax = AddSettingEdit(g, 1005, Field(2, kFieldX + 60, 50), true);
    AddSettingLabel(g, 1060, Field(2, kFieldX + 120, 60))->setText(CLanguage::Text(39021));
    AddSettingLabel(g, 1061, Field(2, kFieldX + 180, 100))->setText(QStringLiteral("(2 - 20) "));
    AddSettingLabel(g, 1272, Field(3, kLabelX, 172))->setText(CLanguage::Text(39520));
    m_polling = AddSettingEdit(g, 1273, Field(3, kFieldX, 110), true);
    AddSettingLabel(g, 1067, Field(3, kFieldX + 120, 60))->setText(CLanguage::Text(39021));
    AddSettingLabel(g, 1066, Field(3, kFieldX + 180, 100))->setText(QStringLiteral("(20 - 300) "));
    AddSettingLabel(g, 1261, Field(4, kLabelX, 172))->setText(CLanguage::Text(39047));
    m_voiceClose = AddSettingCombo(g, 1262, Field(4, kFieldX, 160));
    AddSettingLabel(g, 1263, Field(4, kFieldX + 170, 180))->setText(CLanguage::Text(39048));
    AddSettingLabel(g, 1258, Field(5, kLabelX, 172))->setText(CLanguage::Text(39041));
    m_videoClose = AddSettingCombo(g, 1259, Field(5, kFieldX, 160));
    AddSettingLabel(g, 1260, Field(5, kFieldX + 170, 180))->setText(CLanguage::Text(39043));
    AddSettingLabel(g, 1255, Field(6, kLabelX, 172))->setText(CLanguage::Text(39041));
    m_videoAutoClose = AddSettingCombo(g, 1256, Field(6, kFieldX, 160));
    AddSettingLabel(g, 1257, Field(6, kFieldX + 170, 180))->setText(CLanguage::Text(39042));
    m_rgb16 = AddSettingCheck(g, 1071, Field(7, kLabelX, 170));
    AddSettingLabel(g, 1271, Field(7, kFieldX, 200))->setEnabled(false);
    m_soundOpen = AddSettingCheck(g, 1410, Field(8, kLabelX, 170));
    m_view64 = AddSettingCheck(g, 1414, Field(8, kFieldX + 120, 200));

    m_mapGroup = AddGroup(this, 1038, 39015, kMapTop, kMapHeight);
    g = m_mapGroup;
    AddSettingLabel(g, 1049, Field(0, kLabelX, 172))->setText(CLanguage::Text(39016));
    m_mapType = AddSettingCombo(g, 1050, Field(0, kFieldX, 200));
    m_gpsFix = AddSettingCheck(g, 1070, Field(0, kFieldX + 210, 150));
    AddSettingLabel(g, 1226, Field(1, kLabelX, 172))->setText(CLanguage::Text(39035));
    m_speedUnit = AddSettingCombo(g, 1227, Field(1, kFieldX, 200));
    m_hostCheck = AddSettingCheck(g, 1072, Field(1, kFieldX + 210, 150));
    // Never shown, but still loaded in OnInitDialog and written by Save, so the stored choice is
    // kept.
    m_hostCheck->hide();

    m_unused = AddSettingCheck(this, 1413, QRect(kGroupX, kSaveTop, 120, 24));
    m_save = AddSettingButton(this, 1051, 39011, QPoint(0, kSaveTop));
    // The width is known only once the button exists, so it is created at 0 and then moved until
    // its right edge meets that of the groups, at 548. Its parent is the dialog, so it stays
    // visible when the map group is hidden.
    m_save->move(kGroupX + kGroupWidth - m_save->width(), kSaveTop);

    connect(m_save, &QAbstractButton::clicked, this, [this] { Save(); });
    connect(m_browse, &QAbstractButton::clicked, this, [this] { BrowseCaptureFolder(); });
    connect(m_password, &QAbstractButton::clicked, this, [] { SendToTopTag(WM_TOPTAG_CHANGEPSW); });
    connect(m_fuel, &QAbstractButton::clicked, this, [] { SendToTopTag(WM_TOPTAG_FUELCFG); });
    connect(m_about, &QAbstractButton::clicked, this, [] { SendToTopTag(WM_TOPTAG_ABOUT); });
}

CDlgSystem::~CDlgSystem() = default;

bool CDlgSystem::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(39001));
    m_unused->setChecked(true);
    m_unused->setText(CLanguage::Text(10011));
    m_autoLogin->setText(CLanguage::Text(39052));
    m_allOnline->setText(CLanguage::Text(39069));
    m_rgb16->setText(CLanguage::Text(39028));
    static_cast<QLabel*>(platform::ui::GetDlgItem(m_videoGroup, 1271))->setText(CLanguage::Text(39044));
    m_soundOpen->setText(CLanguage::Text(39056));
    m_view64->setText(CLanguage::Text(27095));
    m_gpsFix->setText(CLanguage::Text(39019));
    m_hostCheck->setText(CLanguage::Text(39046));

    m_autoLogin->setChecked(g_ConfigLumivoINI.GetAutoLogin() != 0);
    m_allOnline->setChecked(g_ConfigLumivoINI.GetSelectAllOnline() != 0);
    // The selected index is kept so that Save can tell whether the language was changed.
    m_nInitialLanguage = FillLanguageCombo(m_language);
    FillSkinCombo(m_skin);
    m_view64->setChecked(g_ConfigLumivoINI.GetView64() != 0);

    FillChoices(m_connectMode, {{CLanguage::Text(39517), 0}, {CLanguage::Text(39518), 1}});
    m_connectMode->setCurrentIndex(0);
    m_connectMode->setEnabled(false);

    FillChoices(m_mapType, MapTypeChoices(false, false));
    // A stored map type that this list does not offer is replaced by the first entry, and 0 is
    // written to the configuration at once, without waiting for Save. The initial type is read
    // from the box after this, so the replacement alone does not count as a change that needs a
    // restart.
    if (!SelectChoice(m_mapType, g_ConfigLumivoINI.GetMapType())) {
        m_mapType->setCurrentIndex(0);
        g_ConfigLumivoINI.SetMapType(0);
    }
    m_nInitialMapType = m_mapType->currentData().toInt();

    m_lostTime->setText(QString::number(g_ConfigLumivoINI.GetDevLostTime()));
    m_gpsFix->setChecked(g_ConfigLumivoINI.GetGpsFix() != 0);
    // No control shows this path; it is held here and Save writes the same text back.
    m_strDownloadPath = g_ConfigLumivoINI.GetDownloadPath();
    m_capturePath->setText(g_ConfigLumivoINI.GetCapturePath());

    ShowVideoTimes(m_bufferMin, m_bufferMax, m_polling);
    m_rgb16->setChecked(g_ConfigLumivoINI.GetDDrawRGB16() != 0);

    m_stream->addItems({CLanguage::Text(16055), CLanguage::Text(16054)});
    m_stream->setCurrentIndex(g_ConfigLumivoINI.GetDragMainStream());
    m_hostCheck->setChecked(g_ConfigLumivoINI.GetGoogleHostCheck() != 0);
    FillChoices(m_speedUnit, SpeedUnitChoices());
    // Qt selects the first entry added to an empty box. Clearing that first leaves the box empty
    // for an unlisted unit, and Save then passes the stored unit as the fallback.
    m_speedUnit->setCurrentIndex(-1);
    SelectChoice(m_speedUnit, g_ConfigLumivoINI.GetSpeedUnit());

    for (QComboBox* box : {m_voiceClose, m_videoClose, m_videoAutoClose}) {
        FillCloseTimeList(box);
        box->setCurrentIndex(-1);
    }
    SelectCloseTime(m_videoAutoClose, g_ConfigLumivoINI.GetVideoAutoClose());
    SelectCloseTime(m_videoClose, g_ConfigLumivoINI.GetVideoClose());
    SelectCloseTime(m_voiceClose, g_ConfigLumivoINI.GetVoiceClose());
    m_soundOpen->setChecked(g_ConfigLumivoINI.GetSoundOpen() != 0);
    FitToTexts(this);

    // Closes the gap left by the map group: the save button goes 5 pixels below the video group
    // and the form loses 150, the group's 142 plus its gap of 8. The + 1 is there because QRect's
    // right and bottom name the last pixel inside. With the constructor's geometry the button
    // lands at 585 + 1 + 5 = 591 in a form 646 high.
    if (!g_LayoutMgr.IsMapEnabled()) {
        m_mapGroup->hide();
        m_save->move(m_videoGroup->geometry().right() + 1 - 85, m_videoGroup->geometry().bottom() + 1 + 5);
        resize(width(), height() - kMapGroupHeight);
    }
    // Label, field and unit of the lost time disappear together; the field keeps the loaded
    // number.
    if (g_VersionsMgr.IsClientBit0()) HideItems(m_systemGroup, {1063, 1002, 1476});

    // Comes after the resize because it uses the final size. On a free area of 1920 x 1080 at the
    // origin, a form of 560 x 796 goes to 959 - 279 = 680 and 539 - 397 = 142.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_unused->hide();
    const bool bit12 = g_VersionsMgr.IsClientBit12() != 0;
    // The three dialog buttons and the online check box belong to the bit-12 build and are shown
    // or hidden as one.
    for (QWidget* w : std::initializer_list<QWidget*>{m_password, m_fuel, m_about, m_allOnline}) w->setVisible(bit12);
    ApplySettingColors(this);
    return true;
}

void CDlgSystem::BrowseCaptureFolder() {
    const QString folder = shell::ChooseFolder(this, CLanguage::Text(10013), m_capturePath->text());
    // An empty result keeps the old path. The configuration itself changes only in Save.
    if (!folder.isEmpty()) m_capturePath->setText(folder);
}

void CDlgSystem::Save() {
    VideoTimes times;
    // Checked before the first setter, so times that are refused leave the configuration untouched
    // and the dialog open.
    if (!ReadVideoTimes(m_bufferMin, m_bufferMax, m_polling, &times)) return;

    g_ConfigLumivoINI.SetAutoLogin(CheckedValue(m_autoLogin));
    g_ConfigLumivoINI.SetSelectAllOnline(CheckedValue(m_allOnline));
    g_ConfigLumivoINI.SetCntMode(m_connectMode->currentData().toInt());
    g_ConfigLumivoINI.SetDownloadPath(m_strDownloadPath);
    g_ConfigLumivoINI.SetCapturePath(m_capturePath->text());
    g_ConfigLumivoINI.SetGpsFix(CheckedValue(m_gpsFix));
    g_ConfigLumivoINI.SetDelayMinSec(times.nMinSec);
    g_ConfigLumivoINI.SetDelayMaxSec(times.nMaxSec);
    g_ConfigLumivoINI.SetDDrawRGB16(CheckedValue(m_rgb16));
    g_ConfigLumivoINI.SetPolling(times.nPollingSec);
    g_ConfigLumivoINI.SetDragMainStream(std::max(0, m_stream->currentIndex()));
    const int unit = SelectedValueOr(m_speedUnit, g_ConfigLumivoINI.GetSpeedUnit());
    g_ConfigLumivoINI.SetSpeedUnit(unit);
    // The unit is also passed on directly, so it is not among the changes that ask for a restart.
    PassSpeedUnit(unit);
    g_ConfigLumivoINI.SetVideoAutoClose(SelectedValueOr(m_videoAutoClose, g_ConfigLumivoINI.GetVideoAutoClose()));
    const int videoClose = SelectedValueOr(m_videoClose, g_ConfigLumivoINI.GetVideoClose());
    // Must come before SetVideoClose, or the comparison would find no difference.
    if (videoClose != g_ConfigLumivoINI.GetVideoClose()) ResetPreviewIdleTime();
    g_ConfigLumivoINI.SetVideoClose(videoClose);
    g_ConfigLumivoINI.SetVoiceClose(SelectedValueOr(m_voiceClose, g_ConfigLumivoINI.GetVoiceClose()));
    g_ConfigLumivoINI.SetSoundOpen(CheckedValue(m_soundOpen));
    g_ConfigLumivoINI.SetGoogleHostCheck(CheckedValue(m_hostCheck));

    const int mapType = SelectedValueOr(m_mapType, m_nInitialMapType);
    // The list counts from 0 and the stored style from 1: the third skin has index 2 and is stored
    // as 3.
    const int skin = m_skin->currentIndex() + 1;
    // One difference is enough to write all four values and ask once. The comparisons need the old
    // configuration, so the setters stand inside the block. The values are stored before the
    // question, so they stay even when the restart is declined, and the save then continues below.
    if (mapType != m_nInitialMapType || m_language->currentIndex() != m_nInitialLanguage ||
        skin != g_ConfigLumivoINI.GetUIStyle() || CheckedValue(m_view64) != g_ConfigLumivoINI.GetView64()) {
        g_LangMgr.SetCurLang(m_language->currentIndex());
        g_ConfigLumivoINI.SetMapType(mapType);
        g_ConfigLumivoINI.SetUIStyle(skin);
        g_ConfigLumivoINI.SetView64(CheckedValue(m_view64));
        if (AskRestart()) {
            done(IDOK);
            return;
        }
    }
    // Spaces around the number are dropped, and text that is not a number, including an empty
    // field, is stored as 0.
    g_ConfigLumivoINI.SetDevLostTime(m_lostTime->text().trimmed().toInt());
    ReapplyVideoSettings();
    done(IDOK);
}
