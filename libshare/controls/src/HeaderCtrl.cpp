/*
 * Gives a horizontal QHeaderView an item interface in the Win32 manner. GetItem and SetItem touch
 * only the fields named in the item's mask. Widths are kept in the view's sections, headings and
 * formats in the CListItemModel behind it.
 */
#include "controls/HeaderCtrl.h"

#include "controls/ListItemModel.h"

CHeaderCtrl::CHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStretchLastSection(false);
    setMinimumSectionSize(0);
}

BOOL CHeaderCtrl::GetItemRect(int index, RECT* rect) const {
    if (rect == nullptr || index < 0 || index >= count()) return FALSE;
    // Relative to the viewport, so it changes with horizontal scrolling and can be negative.
    const int left = sectionViewportPosition(index);
    *rect = RECT{left, 0, left + sectionSize(index), height()};
    return TRUE;
}

QString CHeaderCtrl::ItemText(int index) const {
    return model() != nullptr ? model()->headerData(index, Qt::Horizontal).toString() : QString();
}

int CHeaderCtrl::ItemFormat(int index) const {
    return model() != nullptr ? model()->headerData(index, Qt::Horizontal, CListItemModel::kFormatRole).toInt() : 0;
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
    if (item == nullptr || index < 0 || index >= count()) return FALSE;
    if (item->mask & HDI_WIDTH) item->cxy = sectionSize(index);
    if (item->mask & HDI_TEXT) item->text = ItemText(index);
    if (item->mask & HDI_FORMAT) item->fmt = ItemFormat(index) | HDF_STRING;
    return TRUE;
}

BOOL CHeaderCtrl::SetItem(int index, const HDITEM* item) {
    if (item == nullptr || index < 0 || index >= count()) return FALSE;
    if (item->mask & HDI_WIDTH) resizeSection(index, std::max(0, item->cxy));
    auto* list = qobject_cast<CListItemModel*>(model());
    if (list != nullptr && (item->mask & (HDI_TEXT | HDI_FORMAT))) {
        // Changes a copy of the whole column, so fields outside the mask keep their values.
        CListItemModel::Column column = *list->GetColumn(index);
        if (item->mask & HDI_TEXT) column.heading = item->text;
        // GetItem adds HDF_STRING to each format it reports; removing it here keeps it out of the
        // model when a format is written back.
        if (item->mask & HDI_FORMAT) column.format = item->fmt & ~HDF_STRING;
        list->SetColumn(index, column);
    }
    viewport()->update();
    return TRUE;
}
