#include "platform/ui/CloseDialogs.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using platform::ui::CloseAllProcessDialogs;
using platform::ui::CloseOwnedDialogs;

namespace {

// A main window and its dialogs, each shown; a modal one is shown modal without a nested loop.
struct Windows {
    Windows() {
        main.show();
        modal = Dialog(&main, true);
        modalOfModal = Dialog(modal, true);
        onButton = Dialog(&button, true);  // owned through a control of the main window
        modeless = Dialog(&main, false);
        modalOfModeless = Dialog(modeless, true);
        ownerless = Dialog(nullptr, true);
        other.show();
    }
    ~Windows() { delete ownerless; }
    QDialog* Dialog(QWidget* owner, bool isModal) {
        auto* dialog = new QDialog(owner);
        dialog->setModal(isModal);
        dialog->show();
        return dialog;
    }

    QWidget main;
    QPushButton button{&main};
    QWidget other;  // a top-level window that is not a dialog
    QDialog* modal;
    QDialog* modalOfModal;
    QDialog* onButton;
    QDialog* modeless;
    QDialog* modalOfModeless;
    QDialog* ownerless;
};

}  // namespace

TEST(CloseDialogsTest, OwnedClosesModalChainsOfTheWindowOnly) {
    Windows w;
    CloseOwnedDialogs(&w.main);
    EXPECT_FALSE(w.modal->isVisible());
    EXPECT_FALSE(w.modalOfModal->isVisible());
    EXPECT_FALSE(w.onButton->isVisible());
    EXPECT_TRUE(w.modeless->isVisible());         // not modal: left open
    EXPECT_TRUE(w.modalOfModeless->isVisible());  // its chain breaks at the modeless dialog
    EXPECT_TRUE(w.ownerless->isVisible());
    EXPECT_TRUE(w.main.isVisible());  // not a dialog
    EXPECT_TRUE(w.other.isVisible());

    // Run on a dialog, the dialog goes too.
    CloseOwnedDialogs(w.modeless);
    EXPECT_FALSE(w.modeless->isVisible());
    EXPECT_FALSE(w.modalOfModeless->isVisible());

    CloseOwnedDialogs(nullptr);
    EXPECT_TRUE(w.ownerless->isVisible());
}

TEST(CloseDialogsTest, AllClosesEveryDialogAndEndsRunningModalLoops) {
    Windows w;
    QDialog looping(&w.main);
    int result = -1;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(looping.isVisible());
        CloseAllProcessDialogs();
    });
    result = looping.exec();
    EXPECT_EQ(result, QDialog::Rejected);
    for (QDialog* d : {w.modal, w.modalOfModal, w.onButton, w.modeless, w.modalOfModeless, w.ownerless})
        EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(w.main.isVisible());
    EXPECT_TRUE(w.other.isVisible());
}
