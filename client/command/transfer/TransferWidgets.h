#pragma once

// The controls the transfer windows make alike: labels, skinned buttons and report lists with their dialog
// control ids, and the cells of a list row.

#include <QRect>
#include <QString>

#include <initializer_list>

class CCxTextButton;
class QLabel;
class QTableWidget;
class QWidget;

namespace transfer {

QString Text(int id);
// A plain-text label in the normal font; id 0 gives it no control id.
QLabel* MakeLabel(QWidget* parent, int id, QRect rect);
CCxTextButton* MakeButton(QWidget* parent, int id, QRect rect);
// A read-only list of whole-row selection with grid lines and no row headings.
QTableWidget* MakeList(QWidget* parent, int id, int columns, QRect rect);
// Sets the row's cells from the first column on, making the items that are missing.
void SetCells(QTableWidget* list, int row, std::initializer_list<QString> cells);

}  // namespace transfer
