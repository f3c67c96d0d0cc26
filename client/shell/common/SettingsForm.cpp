/*
 * Builds settings controls at fixed places and later adjusts them to their language and skin. The
 * Add functions give each control its dialog id, by which HideItems and other id lookups find it,
 * and the parent owns it. FitToTexts measures the captions and items present at the time of the
 * call, so it has to run after they are filled in.
 */
#include "common/SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "common/ShellHelpers.h"
#include "controls/CxLongTextButton.h"
#include "controls/CxTextButton.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/DlgItem.h"

QLabel* AddSettingLabel(QWidget* parent, int nId, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    platform::ui::SetDlgCtrlID(label, nId);
    return label;
}

QComboBox* AddSettingCombo(QWidget* parent, int nId, const QRect& place) {
    auto* box = new QComboBox(parent);
    box->setGeometry(place);
    platform::ui::SetDlgCtrlID(box, nId);
    return box;
}

QCheckBox* AddSettingCheck(QWidget* parent, int nId, const QRect& place) {
    auto* check = new QCheckBox(parent);
    check->setGeometry(place);
    platform::ui::SetDlgCtrlID(check, nId);
    return check;
}

QLineEdit* AddSettingEdit(QWidget* parent, int nId, const QRect& place, bool digitsOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(place);
    // Nine digits at most: a longer number could pass an int's range and would read back as 0.
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    platform::ui::SetDlgCtrlID(edit, nId);
    return edit;
}

CCxTextButton* AddSettingButton(QWidget* parent, int nId, int nTextId, const QPoint& place, bool longCaption) {
    CCxTextButton* button = longCaption ? new CCxLongTextButton(parent) : new CCxTextButton(parent);
    platform::ui::SetDlgCtrlID(button, nId);
    button->SetImages();
    button->SetButtonText(CLanguage::Text(nTextId));
    // Only the position is set here; move leaves the button's size as it is.
    button->move(place);
    return button;
}

void FitToTexts(QWidget* form) {
    // findChildren searches the whole tree below form, so controls inside group boxes or nested
    // panes are widened too. Other kinds of widget keep needed at 0 and are left alone.
    for (QWidget* control : form->findChildren<QWidget*>()) {
        int needed = 0;
        if (const auto* box = qobject_cast<QComboBox*>(control))
            needed = ComboWidthForItems(box);
        else if (qobject_cast<QCheckBox*>(control) != nullptr || qobject_cast<QRadioButton*>(control) != nullptr)
            needed = control->sizeHint().width();
        // A box 80 wide that needs 110 grows to 110; one 150 wide stays. Only the right edge
        // moves, so a neighbour on that side is not pushed away.
        if (needed > control->width()) control->resize(needed, control->height());
    }
}

void ApplySettingColors(QWidget* form) {
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, Qt::white);
    form->setPalette(palette);
    for (QWidget* child : form->findChildren<QWidget*>()) {
        // QCheckBox, QRadioButton and the push buttons all derive from QAbstractButton, so one
        // cast covers them.
        if (qobject_cast<QLabel*>(child) != nullptr || qobject_cast<QAbstractButton*>(child) != nullptr)
            child->setAutoFillBackground(false);
    }
}

void SetupSaveButton(CCxTextButton* save) {
    save->SetImages();
    if (g_VersionsMgr.IsClientBit18() && g_VersionsMgr.IsSubClientBit0()) {
        save->SetTextColor(RGB(255, 255, 255));
        save->SetHoverTextColor(RGB(255, 255, 255));
    }
}

void HideItems(QWidget* form, std::initializer_list<int> ids) {
    for (int id : ids)
        if (QWidget* item = platform::ui::GetDlgItem(form, id)) item->hide();
}
