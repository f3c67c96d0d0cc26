#pragma once

// The controls the transfer windows make alike: labels and skinned buttons with their dialog control ids (their
// lists are the messaging windows' tables).

#include <QRect>
#include <QString>

class CCxTextButton;
class QLabel;
class QWidget;

namespace transfer {

QString Text(int id);
// A plain-text label in the normal font; id 0 gives it no control id.
QLabel* MakeLabel(QWidget* parent, int id, QRect rect);
CCxTextButton* MakeButton(QWidget* parent, int id, QRect rect);
// The window's wait cursor while the targets it was given are being listed (the operator may go on meanwhile).
void ShowFilling(QWidget* window, bool filling);

}  // namespace transfer
