#pragma once

// Building blocks of the type-14 pages: captioned labels, edits and lists placed in a grid.

#include <QStringList>

#include <cstdint>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace config {

// A label with control id and the language text textId.
QLabel* AddLabel(QGridLayout* grid, int row, int column, int id, uint32_t textId);
QLineEdit* AddEdit(QGridLayout* grid, int row, int column, int id, int maxLength, bool digitsOnly);
// A list of items; chosen is the item chosen at first (-1 none).
QComboBox* AddList(QGridLayout* grid, int row, int column, int id, const QStringList& items, int chosen);
// The page's grid with the pages' margins.
QGridLayout* PageGrid(QWidget* page);

}  // namespace config
