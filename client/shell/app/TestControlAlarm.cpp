#include "app/TestControlAlarm.h"

#include "alarm/list/AlarmList.h"
#include "alarm/marker/AlarmMarkerManager.h"
#include "frame/KestovaDlg.h"
#include "panes/DlgPaneEvent.h"

namespace shell {

QString RunAlarmCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneEvent* pane = main != nullptr ? main->GetPaneEvent() : nullptr;
    if (pane == nullptr) return QStringLiteral("error no event pane");
    const CAlarmRows& rows = pane->Alarms().Rows();
    const QString verb = words.value(1);
    if (verb == QLatin1String("rows")) {
        QString answer = QStringLiteral("ok %1 %2").arg(rows.Count()).arg(g_AlarmMarkerManager.Count());
        if (rows.Count() > 0) answer += u'|' + rows.At(0).texts.join(u'|');
        return answer;
    }
    if (verb == QLatin1String("placed")) {
        const int column = pane->Alarms().IsVersion2() ? int{CAlarmList::kV2StartPlace} : int{CAlarmList::kV1Address};
        for (const AlarmRow& row : rows.Rows()) {
            if (!row.texts.value(column).isEmpty()) return QStringLiteral("ok ") + row.texts.join(u'|');
        }
        return QStringLiteral("error none");
    }
    if (verb == QLatin1String("find")) {
        const QString part = words.mid(2).join(u' ');
        for (const AlarmRow& row : rows.Rows()) {
            if (row.texts.join(u'|').contains(part)) return QStringLiteral("ok ") + row.texts.join(u'|');
        }
        return QStringLiteral("error none");
    }
    return QStringLiteral("error usage: alarm rows | alarm placed | alarm find <text>");
}

}  // namespace shell
