#pragma once

// The column header of the list control in the header-control vocabulary (item count, item rectangles in
// the header's own coordinates, item width, text and format, display order). Derived headers paint
// themselves completely; this one paints as the platform does. UI thread only.

#include <QHeaderView>

#include "controls/CommCtrl.h"

class CHeaderCtrl : public QHeaderView {
    Q_OBJECT
public:
    explicit CHeaderCtrl(QWidget* parent = nullptr);

    int GetItemCount() const { return count(); }
    BOOL GetItemRect(int index, RECT* rect) const;
    // Reads or writes the fields named in item->mask (HDI_WIDTH, HDI_TEXT, HDI_FORMAT).
    BOOL GetItem(int index, HDITEM* item) const;
    BOOL SetItem(int index, const HDITEM* item);
    // The item shown at display position order.
    int OrderToIndex(int order) const { return logicalIndex(order); }
    // The item's caption and format as the list holds them.
    QString ItemText(int index) const;
    int ItemFormat(int index) const;
};
