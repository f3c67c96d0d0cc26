// The event pane's lines for the tasks of a report plug-in.

#include <QDateTime>

#include <cstring>
#include <string>

#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "model/QueryRecordStore.h"
#include "alarm/panes/DlgPaneEvent.h"

// State 0 gives text 82400, -1 gives 82401 and -2 gives 82403; any other state adds no line.
void CDlgPaneEvent::AddReportTaskEvent(int taskId, int state) {
    int textId = 0;
    if (state == 0)
        textId = 82400;
    else if (state == -1)
        textId = 82401;
    else if (state == -2)
        textId = 82403;
    if (textId == 0 || !m_eventView) return;
    const model::QueryRecord* found = g_QueryRecordStore.FindById(taskId);
    QString name;
    if (found != nullptr) {
        const model::QueryRecord task = *found;
        const char* text = reinterpret_cast<const char*>(task.data() + model::query::kName);
        // strnlen stops at the field size, so a name that fills its field without a closing null
        // is not read past its end.
        name = AnsiToQString(std::string(text, strnlen(text, model::query::kTextSize)));
    }
    // The three-argument arg() fills the places in one pass, so a "%1" inside a task name stays as
    // it is.
    m_eventView->AppendLine(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            QStringLiteral("%1(%2) %3").arg(CLanguage::Text(1000), name, CLanguage::Text(textId)));
}
