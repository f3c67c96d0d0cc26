// The test control's "motion" commands, on the open motion-detection area window:
//   motion drag <col> <row> <col> <row>   drags the mouse over the grid from the first cell's centre to the
//                                         second's (columns 0..10, rows 0..8): "ok"
//   motion state                          "ok editing=<0|1> saving=<0|1> rows=<hex>,... (the nine masks read or
//                                         saved) status=<status line>"

#include "automation/TestControl.h"

#include <QApplication>
#include <QMouseEvent>

#include "command/parameters/DlgDevChnMotionDetectConfig.h"
#include "controls/PictureRules.h"
#include "controls/StPictureEx.h"

namespace shell {

namespace {

CDlgDevChnMotionDetectConfig* OpenMotionWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* motion = qobject_cast<CDlgDevChnMotionDetectConfig*>(window); motion && motion->isVisible())
            return motion;
    return nullptr;
}

void Mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace

QString RunMotionCommand(const QStringList& words) {
    CDlgDevChnMotionDetectConfig* window = OpenMotionWindow();
    if (window == nullptr) return QStringLiteral("error no motion-detection window");
    const QString sub = words.value(1);
    if (sub == QLatin1String("drag") && words.size() == 6) {
        CStPictureEx* picture = window->Picture();
        const controls::CAreaGrid grid(picture->rect());
        const auto centre = [&](int col, int row) {
            return QPointF(picture->rect().left() + (col + 0.5) * grid.CellWidth(),
                           picture->rect().top() + (row + 0.5) * grid.CellHeight());
        };
        const QPointF from = centre(words[2].toInt(), words[3].toInt());
        const QPointF to = centre(words[4].toInt(), words[5].toInt());
        Mouse(picture, QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(picture, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        Mouse(picture, QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(picture, QEvent::MouseButtonRelease, to, Qt::NoButton);
        return QStringLiteral("ok");
    }
    if (sub == QLatin1String("state")) {
        QStringList rows;
        for (const int32_t mask : window->Record().rows) rows << QString::number(mask, 16);
        return QStringLiteral("ok editing=%1 saving=%2 rows=%3 status=%4")
            .arg(window->EditingEnabled() ? 1 : 0)
            .arg(window->IsSaving() ? 1 : 0)
            .arg(rows.join(u','), window->StatusText());
    }
    return QStringLiteral("error usage: motion drag <col> <row> <col> <row> | motion state");
}

namespace {
const CTestControl::Verb kMotionVerb("motion", &RunMotionCommand);
}  // namespace

}  // namespace shell
