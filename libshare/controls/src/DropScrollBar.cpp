/*
 * Ties a vertical scroll bar to a CDropListBox: a changed value scrolls the list through
 * SetTopRow, and UpdatePage derives page and range from the rows the list holds and can show.
 */
#include "controls/DropScrollBar.h"

#include "controls/DropListBox.h"

CDropScrollBar::CDropScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_list != nullptr) m_list->SetTopRow(value, false);
    });
}

void CDropScrollBar::SetListBox(CDropListBox* list) {
    m_list = list;
    list->SetScrollBar(this);
    UpdatePage();
    setValue(0);
}

void CDropScrollBar::UpdatePage() {
    if (m_list == nullptr) return;
    // At least 1, so a list too low for a full row still scrolls.
    const int page = std::max(1, m_list->GetBottomRow() - m_list->GetTopIndex());
    setPageStep(page);
    setSingleStep(1);
    // The last page ends on the last row.
    setRange(0, std::max(0, m_list->GetCount() - page));
}
