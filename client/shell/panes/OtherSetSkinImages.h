#pragma once

// The picture buttons of the other-settings pane, each in its normal and pressed look. The skin painter
// draws each of them for every skin folder.

#include <QStringList>

namespace shell {

inline QStringList OtherSetSkinImageNames() {
    return {
        QStringLiteral("dlg_other_btn_alarm.jpg"),      QStringLiteral("dlg_other_btn_alarm_over.jpg"),
        QStringLiteral("dlg_other_btn_dis_alarm.jpg"),  QStringLiteral("dlg_other_btn_dis_alarm_over.jpg"),
        QStringLiteral("dlg_other_btn_sys.jpg"),        QStringLiteral("dlg_other_btn_sys_over.jpg"),
        QStringLiteral("dlg_other_btn_record.jpg"),     QStringLiteral("dlg_other_btn_record_over.jpg"),
        QStringLiteral("dlg_other_btn_web_client.jpg"), QStringLiteral("dlg_other_btn_web_client_over.jpg"),
    };
}

}  // namespace shell
