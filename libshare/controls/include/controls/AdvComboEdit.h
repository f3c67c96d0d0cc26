#pragma once

// The edit box of a drop-down owner-drawn combo box; the combo watches its keys, focus and text.

#include <QLineEdit>

class CAdvComboEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kControlId = 108;
    explicit CAdvComboEdit(QWidget* parent);
};
