// The test control's "ptz" command, on the camera pane's pan-tilt-zoom tab:
//   ptz <control id> press|release   a left-button press or release on the tab's button, as the operator's
//                                    mouse gives it: "ok"

#include "automation/TestControl.h"

#include <QApplication>
#include <QMouseEvent>

#include "command/panes/DlgPanePtz.h"
#include "controls/CxButton.h"
#include "frame/KestovaDlg.h"

namespace shell {

QString RunPtzCommand(const QStringList& words) {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    auto* pane = main != nullptr ? main->findChild<CDlgPanePtz*>() : nullptr;
    if (pane == nullptr) return QStringLiteral("error no pan-tilt-zoom tab");
    CCxButton* button = pane->Button(words.value(1).toInt());
    const QString action = words.value(2);
    if (button == nullptr || (action != QLatin1String("press") && action != QLatin1String("release")))
        return QStringLiteral("error usage: ptz <control id> press|release");
    const bool press = action == QLatin1String("press");
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                      Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &event);
    return QStringLiteral("ok");
}

namespace {
const CTestControl::Verb kPtzVerb("ptz", &RunPtzCommand);
}  // namespace

}  // namespace shell
