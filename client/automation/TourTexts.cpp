/*
 * Finds Chinese captions that the fleet's own data does not account for. ChineseCaptions collects
 * the fleet's texts once, then walks the window and its visible descendants, reads each one's
 * captions, cuts them into runs of CJK characters and looks each run up in those texts. One
 * unmatched run is enough to report the whole caption.
 */
#include "automation/TourTexts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QWidget>

#include <set>

#include "controls/CxButton.h"
#include "model/DevGroup.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace shell {

namespace {

// Looks at a single UTF-16 unit, so either half of a surrogate pair counts; that takes in the
// ideographs beyond the basic plane, and emoji too.
bool IsCjk(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F) ||
           (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0xF900 && u <= 0xFAFF) || c.isSurrogate();
}

// The runs of CJK characters in the text.
QStringList CjkRuns(const QString& text) {
    QStringList runs;
    QString run;
    for (QChar c : text) {
        if (IsCjk(c)) {
            run += c;
        } else if (!run.isEmpty()) {
            runs << run;
            run.clear();
        }
    }
    // A run that reaches the end of the text has no later character to close it.
    if (!run.isEmpty()) runs << run;
    return runs;
}

// The fleet's own texts, which are the operator's data in whatever script the platform holds them.
QStringList FleetTexts() {
    QStringList texts;
    GroupMap groups;
    g_VehicleBaseMgr.GetGroups(groups);
    for (const auto& [id, group] : groups)
        if (group) texts << group->GetDisplayName();
    VehicleMap vehicles;
    g_VehicleBaseMgr.GetVehicles(vehicles);
    for (const auto& [idno, vehicle] : vehicles) {
        if (!vehicle) continue;
        texts << vehicle->GetDisplayName() << QString::fromStdString(idno);
        for (int n = 0; n < vehicle->GetChannelCount(); ++n) texts << vehicle->GetChannelName(n);
        for (int n = 0; n < vehicle->GetIoCount(); ++n) texts << vehicle->GetIoName(n);
    }
    return texts;
}

// The tests are independent, so one widget can give several captions: a label shown as its own
// window gives its title and its text.
QStringList Captions(QWidget* widget) {
    QStringList captions;
    if (widget->isWindow()) captions << widget->windowTitle();
    if (auto* label = qobject_cast<QLabel*>(widget)) captions << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) captions << button->text();
    if (auto* button = qobject_cast<CCxButton*>(widget)) captions << button->GetCaption();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) captions << group->title();
    if (auto* tabs = qobject_cast<QTabBar*>(widget))
        for (int n = 0; n < tabs->count(); ++n) captions << tabs->tabText(n);
    if (auto* header = qobject_cast<QHeaderView*>(widget); header != nullptr && header->model() != nullptr) {
        for (int n = 0; n < header->count(); ++n)
            captions << header->model()->headerData(n, header->orientation(), Qt::DisplayRole).toString();
    }
    return captions;
}

}  // namespace

bool HasCjk(const QString& text) {
    for (QChar c : text)
        if (IsCjk(c)) return true;
    return false;
}

QStringList ChineseCaptions(QWidget* window) {
    QStringList found;
    if (window == nullptr || !window->isVisible()) return found;
    const QStringList data = FleetTexts();
    // A run passes when it is part of a fleet text, not the reverse: with a company 东方公司, the run
    // 东方 is data but 东方公司设置 is not.
    const auto isData = [&data](const QString& run) {
        for (const QString& text : data)
            if (text.contains(run)) return true;
        return false;
    };
    // findChildren goes down through all levels but leaves out the window itself, whose title must
    // be checked too.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    std::set<QString> seen;
    for (QWidget* widget : widgets) {
        if (!widget->isVisible()) continue;
        for (const QString& caption : Captions(widget)) {
            bool foreign = false;
            // With 东方 as data, the caption "东方 12 设置" has the runs 东方 and 设置; the second is
            // unmatched, so the caption is reported.
            for (const QString& run : CjkRuns(caption)) foreign = foreign || !isData(run);
            if (!foreign) continue;
            const QString line = QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() +
                                 QStringLiteral(": ") + caption;
            // The set only filters repeats, while the list keeps the order in which widgets were
            // visited.
            if (seen.insert(line).second) found << line;
        }
    }
    return found;
}

}  // namespace shell
