/*
 * Creates the pages' labels, edits and lists, gives each its control id and places it in the grid.
 * PageGrid comes first: it ties the grid to the page, and the other functions take their parent
 * widget from that grid.
 */
#include "PageForm14.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace config {

QLabel* AddLabel(QGridLayout* grid, int row, int column, int id, uint32_t textId) {
    auto* label = new QLabel(CLanguage::Text(LangId(textId)), grid->parentWidget());
    platform::ui::SetDlgCtrlID(label, id);
    grid->addWidget(label, row, column);
    return label;
}

QLineEdit* AddEdit(QGridLayout* grid, int row, int column, int id, int maxLength, bool digitsOnly) {
    auto* edit = new QLineEdit(grid->parentWidget());
    platform::ui::SetDlgCtrlID(edit, id);
    // A maxLength of 0 keeps Qt's own default limit.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    // The pattern also matches an empty text, so the box can be cleared. The edit owns the
    // validator and deletes it with itself.
    if (digitsOnly)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMinimumWidth(140);
    grid->addWidget(edit, row, column);
    return edit;
}

QComboBox* AddList(QGridLayout* grid, int row, int column, int id, const QStringList& items, int chosen) {
    auto* list = new QComboBox(grid->parentWidget());
    platform::ui::SetDlgCtrlID(list, id);
    list->addItems(items);
    // Must follow addItems: filling an empty combo box selects its first item, and -1 then clears
    // that choice.
    list->setCurrentIndex(chosen);
    list->setMinimumWidth(140);
    grid->addWidget(list, row, column);
    return list;
}

QGridLayout* PageGrid(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(30, 30, 30, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    return grid;
}

}  // namespace config
