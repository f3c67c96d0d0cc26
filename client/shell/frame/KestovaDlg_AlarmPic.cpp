#include "alarm/picture/DlgAlarmPic.h"
#include "frame/KestovaDlg.h"

CDlgAlarmPic* CKestovaDlg::GetAlarmPicDlg() {
    if (m_pAlarmPic == nullptr) {
        m_pAlarmPic = new CDlgAlarmPic(this);
        m_pAlarmPic->hide();
    }
    return m_pAlarmPic;
}
