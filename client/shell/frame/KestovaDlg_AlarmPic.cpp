/*
 * Makes the picture viewer and the picture download object on first need and reuses both
 * afterwards; each record goes to that one object with the configured download folder.
 */
#include "alarm/picture/AlarmPictureShow.h"
#include "alarm/picture/DlgAlarmPic.h"
#include "foundation/ConfigLumivoINI.h"
#include "frame/KestovaDlg.h"

CDlgAlarmPic* CKestovaDlg::GetAlarmPicDlg() {
    if (m_pAlarmPic == nullptr) {
        m_pAlarmPic = new CDlgAlarmPic(this);
        m_pAlarmPic->hide();
    }
    return m_pAlarmPic;
}

void CKestovaDlg::ShowAlarmPicture(const model::VehiAlarmRecord& record) {
    if (!m_pAlarmPicture) m_pAlarmPicture = std::make_unique<CAlarmPictureShow>(this);
    m_pAlarmPicture->Show(record, g_ConfigLumivoINI.GetDownloadPath());
}
