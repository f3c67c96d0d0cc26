#pragma once

// The scroll bar beside the drop list: range over the list's rows, a page of the rows the list shows; its
// moves set the list's top row.

#include <QScrollBar>

class CDropListBox;

class CDropScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CDropScrollBar(QWidget* parent);
    // Binds the list: range 0..count-1 as pages of what the list shows, position 0.
    void SetListBox(CDropListBox* list);
    // Page and range again after the list's size changed.
    void UpdatePage();

private:
    CDropListBox* m_list = nullptr;
};
