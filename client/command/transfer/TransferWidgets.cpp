#include "command/transfer/TransferWidgets.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "controls/CxTextButton.h"
#include "controls/GlobalFont.h"
#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"

namespace transfer {

QString Text(int id) {
    return CLanguage::Text(static_cast<uint32_t>(id));
}

QLabel* MakeLabel(QWidget* parent, int id, QRect rect) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(g_globalFont.GetNormalFont());
    label->setGeometry(rect);
    if (id != 0) platform::ui::SetDlgCtrlID(label, id);
    return label;
}

CCxTextButton* MakeButton(QWidget* parent, int id, QRect rect) {
    auto* button = new CCxTextButton(parent);
    button->setGeometry(rect);
    platform::ui::SetDlgCtrlID(button, id);
    return button;
}

QTableWidget* MakeList(QWidget* parent, int id, int columns, QRect rect) {
    auto* list = new QTableWidget(0, columns, parent);
    list->setGeometry(rect);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    list->setShowGrid(true);
    platform::ui::SetDlgCtrlID(list, id);
    return list;
}

void SetCells(QTableWidget* list, int row, std::initializer_list<QString> cells) {
    int column = 0;
    for (const QString& text : cells) {
        auto* item = list->item(row, column);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            list->setItem(row, column, item);
        }
        if (item->text() != text) item->setText(text);
        ++column;
    }
}

}  // namespace transfer
