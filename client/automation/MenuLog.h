#pragma once

// What became of the pop-up menus the program opened, for the test control's "menus": how many opened, and for
// the last one its name, whether it is still open, the command the operator chose in it (its sub-menus included),
// or that it closed without a choice and the windows that showed meanwhile (a window the program shows closes the
// open menus, as one it opens by itself on an alarm does). A walk tells by it a choice the program dropped from a menu
// that was gone before the click. UI thread; watches the application's events while it lives.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QMenu;

namespace shell {

class CMenuLog : public QObject {
    Q_OBJECT
public:
    explicit CMenuLog(QObject* parent = nullptr);
    ~CMenuLog() override;

    // "ok <menus opened> <name of the last> open|chose <command>|closed [<windows that showed meanwhile>,...]";
    // "ok 0" before the first.
    QString Answer() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTriggered();
    void Chose(const QAction* action);

    int m_opened = 0;
    std::vector<QPointer<QMenu>> m_menus;  // the last opening's menus: the outermost, then its sub-menus shown
    QString m_name;
    bool m_open = false;
    bool m_closing = false;  // it closed in this turn of the event loop
    bool m_chosen = false;
    int m_command = 0;
    QStringList m_meanwhile;
};

}  // namespace shell
