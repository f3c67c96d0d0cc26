// The test control's command on the status strip of the main window:
//   strip   what the visible strip's last paint drew: "ok counted=<0|1> <running time>|<alarm count>|<counts>"
//           (counted: the counts are a count's, not the zeros before the first); "error not painted" before its
//           first paint

#include "automation/TestControl.h"

#include "frame/DlgRealBottom.h"

namespace shell {

namespace {

QString RunStripCommand(const QStringList&) {
    auto* strip = qobject_cast<CDlgRealBottom*>(CTestControl::FindWindow(QStringLiteral("IDD_DLG_REAL_BOTTOM")));
    if (strip == nullptr) return QStringLiteral("error no status strip");
    const CDlgRealBottom::Texts& texts = strip->PaintedTexts();
    if (texts.runningTime.isEmpty()) return QStringLiteral("error not painted");
    return QStringLiteral("ok counted=%1 ").arg(texts.bCounted ? 1 : 0) +
           CTestControl::Escaped(texts.runningTime + u'|' + texts.alarmCount.trimmed() + u'|' + texts.counts.trimmed());
}

const CTestControl::Verb kStripVerb("strip", &RunStripCommand);

}  // namespace

}  // namespace shell
