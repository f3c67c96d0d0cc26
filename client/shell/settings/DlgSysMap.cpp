/*
 * Loads the map settings into the page's controls and writes them back on save. OnInitDialog
 * records the map type in force at opening, and OnSave compares against it to decide whether a
 * restart has to be asked for. Hidden controls still take part, so their check states are stored
 * like visible ones.
 */
#include "settings/DlgSysMap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/DlgItem.h"
#include "settings/SettingsCommon.h"

CDlgSysMap::CDlgSysMap() : CSysPageBase(kDialogId, "IDD_DLG_SYS_MAP") {
    AddSettingLabel(this, 1049, QRect(24, 16, 140, 24))->setText(CLanguage::Text(39016));
    m_mapType = AddSettingCombo(this, kIdMapType, QRect(170, 16, 220, 24));
    AddSettingLabel(this, 1226, QRect(24, 50, 140, 24))->setText(CLanguage::Text(39035));
    m_speedUnit = AddSettingCombo(this, kIdSpeedUnit, QRect(170, 50, 220, 24));
    m_gpsFix = AddSettingCheck(this, kIdGpsFix, QRect(24, 84, 300, 24));
    m_hostCheck = AddSettingCheck(this, kIdHostCheck, QRect(24, 118, 300, 24));
    m_hostCheck->hide();
    AddSettingLabel(this, 1052, QRect(24, 152, 140, 24))->hide();
    m_browser = AddSettingCombo(this, kIdBrowser, QRect(170, 152, 220, 24));
    m_browser->hide();
    connect(m_mapType, &QComboBox::currentIndexChanged, this, [this] { OnMapTypeChanged(); });
}

CDlgSysMap::~CDlgSysMap() = default;

void CDlgSysMap::OnInitDialog() {
    m_gpsFix->setText(CLanguage::Text(39019));
    m_hostCheck->setText(CLanguage::Text(39046));
    if (QWidget* label = platform::ui::GetDlgItem(this, 1052))
        static_cast<QLabel*>(label)->setText(CLanguage::Text(39059));

    {
        // Signals are held back because filling and selecting would otherwise run OnMapTypeChanged
        // for passing states; it is called once at the end instead.
        const QSignalBlocker quiet(m_mapType);
        FillChoices(m_mapType, MapTypeChoices(true, true));
        // A stored type that is not on offer is replaced by the first choice and written back at
        // once, so settings and combo agree.
        if (!SelectChoice(m_mapType, g_ConfigLumivoINI.GetMapType()) && m_mapType->count() > 0) {
            m_mapType->setCurrentIndex(0);
            g_ConfigLumivoINI.SetMapType(m_mapType->currentData().toInt());
        }
    }
    // Read after the replacement above, which therefore does not count as a change in OnSave.
    m_nInitialMapType = SelectedValueOr(m_mapType, g_ConfigLumivoINI.GetMapType());
    m_gpsFix->setChecked(g_ConfigLumivoINI.GetGpsFix() != 0);
    FillChoices(m_speedUnit, SpeedUnitChoices());
    // With the selection cleared first, an unknown stored unit leaves the combo empty, and OnSave
    // then falls back to the stored value.
    m_speedUnit->setCurrentIndex(-1);
    SelectChoice(m_speedUnit, g_ConfigLumivoINI.GetSpeedUnit());
    m_hostCheck->setChecked(g_ConfigLumivoINI.GetGoogleHostCheck() != 0);
    m_browser->addItems({QStringLiteral("IE"), QStringLiteral("Webkit")});
    m_browser->setCurrentIndex(g_ConfigLumivoINI.GetBrowser());
    if (g_VersionsMgr.IsClientBit19()) HideItems(this, {1226, kIdSpeedUnit});
    OnMapTypeChanged();
    m_gpsFix->hide();
}

// With client bit 10 set, the map type overrides the stored correction flag, also at opening:
// values 0 and 3 tick the box, any other unticks it.
void CDlgSysMap::OnMapTypeChanged() {
    if (!g_VersionsMgr.IsClientBit10()) return;
    const int value = m_mapType->currentData().toInt();
    m_gpsFix->setChecked(value == 0 || value == 3);
}

void CDlgSysMap::OnSave() {
    g_ConfigLumivoINI.SetGpsFix(m_gpsFix->isChecked() ? 1 : 0);
    const int unit = SelectedValueOr(m_speedUnit, g_ConfigLumivoINI.GetSpeedUnit());
    g_ConfigLumivoINI.SetSpeedUnit(unit);
    PassSpeedUnit(unit);
    g_ConfigLumivoINI.SetGoogleHostCheck(m_hostCheck->isChecked() ? 1 : 0);
    const int mapType = SelectedValueOr(m_mapType, m_nInitialMapType);
    // The type is stored before the question, so it is kept even when AskRestart returns false;
    // then the page ends the usual way. Otherwise the host is closed and the saved notice is
    // skipped.
    if (mapType != m_nInitialMapType) {
        g_ConfigLumivoINI.SetMapType(mapType);
        if (AskRestart() && PopupHost() != nullptr) {
            EndPopupHost();
            return;
        }
    }
    TellSavedAndEnd();
}
