// The plug-in's own message box: how each type ends on the keyboard.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "config/PluginMsgTip.h"
#include "platform/WinTypes.h"

namespace {

// Shows a tip of type and presses key in it once it runs.
int PressIn(int type, Qt::Key key) {
    QTimer::singleShot(0, [key] {
        QWidget* tip = QApplication::activeModalWidget();
        if (tip == nullptr) return;
        QTest::keyClick(tip, key);
        // A key the type does not end on leaves the box open: end it with a code no case expects.
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->done(-1);
    });
    return config::ShowMsgTip(QStringLiteral("Please check the parameters."), type);
}

TEST(PluginMsgTip, KeysEndEachTypeAsItsButtonsDo) {
    struct Case {
        int type;
        Qt::Key key;
        int ending;
    };
    for (const Case& c :
         {Case{0, Qt::Key_Escape, IDOK}, Case{0, Qt::Key_Return, IDOK}, Case{1, Qt::Key_Escape, IDCANCEL},
          Case{1, Qt::Key_Space, IDOK}, Case{1, Qt::Key_Enter, IDOK}}) {
        EXPECT_EQ(PressIn(c.type, c.key), c.ending) << c.type << " " << c.key;
    }
}

}  // namespace
