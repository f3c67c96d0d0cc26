/*
 * Moves the general settings between the configuration and the page's controls. The three
 * free-text values pass through string members: OnInitDialog collects them and UpdateData(false)
 * shows them, while OnSave starts with UpdateData(true) to read them back. The language, skin and
 * IO name settings are written only when one of them differs from what is in force, and then a
 * restart is asked for. The password, fuel and about buttons do no work here but send a message to
 * the top tag.
 */
#include "settings/DlgSysParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "common/FileChooser.h"
#include "common/ShellHelpers.h"
#include "common/ShellMessages.h"
#include "controls/CxTextButton.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "settings/SettingsCommon.h"

namespace {

// Two columns shared by the rows: labels start at 24 and fields at 170, so a label 140 wide ends 6
// pixels before its field.
constexpr int kParamLabelX = 24;
constexpr int kParamFieldX = 170;
constexpr int kRowHeight = 24;
// The top of row n.
constexpr int ParamRowY(int n) {
    // Rows are 34 apart and 24 high, which leaves a gap of 10; row 3 starts at 16 + 102 = 118.
    return 16 + n * 34;
}
QRect ParamField(int row, int x, int width) {
    return QRect(x, ParamRowY(row), width, kRowHeight);
}

}  // namespace

CDlgSysParam::CDlgSysParam() : CSysPageBase(kDialogId, "IDD_DLG_SYS_PARAM") {
    m_autoLogin = AddSettingCheck(this, kIdAutoLogin, ParamField(0, kParamLabelX, 220));
    m_watermark = AddSettingCheck(this, kIdWatermark, ParamField(0, kParamFieldX + 150, 220));
    AddSettingLabel(this, 1047, ParamField(1, kParamLabelX, 140))->setText(CLanguage::Text(39003));
    m_language = AddSettingCombo(this, kIdLanguage, ParamField(1, kParamFieldX, 200));
    AddSettingLabel(this, 1057, ParamField(2, kParamLabelX, 140))->setText(CLanguage::Text(39051));
    m_skin = AddSettingCombo(this, kIdSkin, ParamField(2, kParamFieldX, 200));
    AddSettingLabel(this, 1056, ParamField(3, kParamLabelX, 140))->setText(CLanguage::Text(39009));
    m_capturePath = AddSettingEdit(this, kIdCapturePath, ParamField(3, kParamFieldX, 260), false);
    m_browse = AddSettingButton(this, kIdBrowse, 39010, QPoint(kParamFieldX + 270, ParamRowY(3)));
    AddSettingLabel(this, 1063, ParamField(4, kParamLabelX, 140))->setText(CLanguage::Text(39057));
    m_lostTime = AddSettingEdit(this, kIdLostTime, ParamField(4, kParamFieldX, 80), true);
    AddSettingLabel(this, 1476, ParamField(4, kParamFieldX + 90, 200))->setText(CLanguage::Text(39058));
    AddSettingLabel(this, 1064, ParamField(5, kParamLabelX, 140))->setText(CLanguage::Text(32003));
    m_idleExit = AddSettingCombo(this, kIdIdleExit, ParamField(5, kParamFieldX, 200));
    AddSettingLabel(this, 1567, ParamField(5, kParamFieldX + 210, 200))->setText(CLanguage::Text(39042));
    AddSettingLabel(this, 1065, ParamField(6, kParamLabelX, 140))->setText(CLanguage::Text(39071));
    m_ioName = AddSettingEdit(this, kIdIoName, ParamField(6, kParamFieldX, 200), false);
    m_ioEnable = AddSettingCheck(this, kIdIoEnable, ParamField(6, kParamFieldX + 210, 200));
    m_showCity = AddSettingCheck(this, kIdShowCity, ParamField(7, kParamLabelX, 220));
    m_allOnline = AddSettingCheck(this, kIdAllOnline, ParamField(7, kParamFieldX + 150, 220));
    // The three buttons of this row are placed from left to right, each starting 12 pixels after
    // the one before, so they must be created in this order.
    m_password = AddSettingButton(this, kIdPassword, 33042, QPoint(kParamLabelX, ParamRowY(8)), true);
    m_fuel =
        AddSettingButton(this, kIdFuel, 27086, QPoint(kParamLabelX + m_password->width() + 12, ParamRowY(8)), true);
    m_about = AddSettingButton(this, kIdAbout, 33020, QPoint(m_fuel->x() + m_fuel->width() + 12, ParamRowY(8)), true);

    connect(m_browse, &QAbstractButton::clicked, this, [this] { BrowseCaptureFolder(); });
    // The clicked signal comes from the user and not from setChecked, so OnInitDialog has to set
    // the edit's enabled state itself.
    connect(m_ioEnable, &QAbstractButton::clicked, this, [this] { m_ioName->setEnabled(m_ioEnable->isChecked()); });
    connect(m_password, &QAbstractButton::clicked, this, [] { SendToTopTag(WM_TOPTAG_CHANGEPSW); });
    connect(m_fuel, &QAbstractButton::clicked, this, [] { SendToTopTag(WM_TOPTAG_FUELCFG); });
    connect(m_about, &QAbstractButton::clicked, this, [] { SendToTopTag(WM_TOPTAG_ABOUT); });
}

CDlgSysParam::~CDlgSysParam() = default;

void CDlgSysParam::OnInitDialog() {
    m_autoLogin->setText(CLanguage::Text(39052));
    m_watermark->setText(CLanguage::Text(10039));
    m_ioEnable->setText(CLanguage::Text(39072));
    m_showCity->setText(CLanguage::Text(10040));
    m_allOnline->setText(CLanguage::Text(39069));
    if (g_VersionsMgr.IsClientBit18()) setGeometry(2, 2, 820, 460);

    m_autoLogin->setChecked(g_ConfigLumivoINI.GetAutoLogin() != 0);
    m_watermark->setChecked(g_ConfigLumivoINI.GetDataWater() != 0);
    // Where the city option is not offered, its stored value is forced to 0 as well, so an earlier
    // 1 does not stay in force behind a hidden box.
    if (g_ConfigLumivoINI.GetShowCityWnd() != 0) {
        m_showCity->setChecked(g_ConfigLumivoINI.GetShowCity() != 0);
    } else {
        m_showCity->hide();
        g_ConfigLumivoINI.SetShowCity(0);
    }

    // The starting index is kept because OnSave detects a language change by comparing indexes.
    m_nInitialLanguage = FillLanguageCombo(m_language);
    FillSkinCombo(m_skin);

    m_strCapturePath = g_ConfigLumivoINI.GetCapturePath();
    // Only the row is hidden: its value is still loaded below, and OnSave writes it back.
    if (g_VersionsMgr.IsClientBit0()) HideItems(this, {1063, kIdLostTime, 1476});
    m_strLostTime = QString::number(g_ConfigLumivoINI.GetDevLostTime());
    m_allOnline->setChecked(g_ConfigLumivoINI.GetSelectAllOnline() != 0);

    // This bit governs visibility alone; the state of the all-online box is saved even while it is
    // hidden.
    const bool bit12 = g_VersionsMgr.IsClientBit12() != 0;
    for (QWidget* w : std::initializer_list<QWidget*>{m_password, m_fuel, m_about, m_allOnline}) w->setVisible(bit12);

    FillChoices(m_idleExit, IdleExitChoices());
    // A stored time that matches no choice leaves the combo empty, and OnSave then keeps the
    // stored value.
    m_idleExit->setCurrentIndex(-1);
    SelectChoice(m_idleExit, g_ConfigLumivoINI.GetTimeLogout());

    // The edit is usable only while the IO name is enabled. If the row is not shown, both the
    // stored flag and the box are cleared, so that they agree when OnSave compares them.
    if (g_ConfigLumivoINI.GetIoNameShow() != 0) {
        m_strIoName = g_ConfigLumivoINI.GetIoNameText();
        m_ioName->setEnabled(g_ConfigLumivoINI.GetIoNameEnable() != 0);
        m_ioEnable->setChecked(g_ConfigLumivoINI.GetIoNameEnable() != 0);
    } else {
        HideItems(this, {1065, kIdIoName, kIdIoEnable});
        g_ConfigLumivoINI.SetIoNameEnable(0);
        m_ioEnable->setChecked(false);
    }
    // Comes last because the strings it shows are gathered in the steps above.
    UpdateData(false);
}

// True reads the edits into the string members, false writes the members to the edits. The check
// boxes and combos are not covered and are read directly in OnSave.
void CDlgSysParam::UpdateData(bool bSave) {
    if (bSave) {
        m_strCapturePath = m_capturePath->text();
        m_strLostTime = m_lostTime->text();
        m_strIoName = m_ioName->text();
    } else {
        m_capturePath->setText(m_strCapturePath);
        m_lostTime->setText(m_strLostTime);
        m_ioName->setText(m_strIoName);
    }
}

void CDlgSysParam::BrowseCaptureFolder() {
    const QString folder = shell::ChooseFolder(this, CLanguage::Text(10013), m_capturePath->text());
    // An empty result means that no folder was chosen, and the earlier path stays.
    if (folder.isEmpty()) return;
    m_strCapturePath = folder;
    // The edit must be updated too, since OnSave reads the path from it and would overwrite the
    // member with the old text.
    m_capturePath->setText(folder);
}

void CDlgSysParam::OnSave() {
    // Has to run first: the path, lost time and IO name stored below come from the members, not
    // from the edits.
    UpdateData(true);
    g_ConfigLumivoINI.SetAutoLogin(m_autoLogin->isChecked() ? 1 : 0);
    g_ConfigLumivoINI.SetCapturePath(m_strCapturePath);
    // toInt gives 0 for text that is not a number, so an emptied field is stored as 0.
    g_ConfigLumivoINI.SetDevLostTime(m_strLostTime.toInt());
    g_ConfigLumivoINI.SetSelectAllOnline(m_allOnline->isChecked() ? 1 : 0);
    // Read before it is overwritten on the next line, for the comparison at the end.
    const int storedWatermark = g_ConfigLumivoINI.GetDataWater();
    g_ConfigLumivoINI.SetDataWater(m_watermark->isChecked() ? 1 : 0);
    g_ConfigLumivoINI.SetTimeLogout(SelectedValueOr(m_idleExit, g_ConfigLumivoINI.GetTimeLogout()));
    g_ConfigLumivoINI.SetShowCity(m_showCity->isChecked() ? 1 : 0);

    const int ioEnable = m_ioEnable->isChecked() ? 1 : 0;
    // The skin combo counts from 0 and the stored style from 1: with style 2 stored, index 1 gives
    // 1 + 1 = 2 and is no change. A difference in any one of the four values writes them all.
    if (m_language->currentIndex() != m_nInitialLanguage ||
        m_skin->currentIndex() + 1 != g_ConfigLumivoINI.GetUIStyle() ||
        ioEnable != g_ConfigLumivoINI.GetIoNameEnable() || m_strIoName != g_ConfigLumivoINI.GetIoNameText()) {
        g_ConfigLumivoINI.SetIoNameEnable(ioEnable);
        g_ConfigLumivoINI.SetIoNameText(m_strIoName);
        g_LangMgr.SetCurLang(m_language->currentIndex());
        g_ConfigLumivoINI.SetUIStyle(m_skin->currentIndex() + 1);
        if (AskRestart()) EndPopupHost();
    }

    g_ConfigLumivoINI.SetDevLostTime(m_strLostTime.toInt());
    ReapplyVideoSettings();
    // The stored number is reduced to a yes or no before comparing, so the tip appears only when
    // the box was really switched, for example from a stored 1 to unticked.
    if (m_watermark->isChecked() != (storedWatermark != 0)) ShowMsgTipById(39070, MsgTipOk);
    TellSavedAndEnd();
}
