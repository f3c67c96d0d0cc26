#pragma once

// The header of the status list: gradient items with frames, the sort arrow on the sorted item, captions
// from its own list of headings, painted off-screen in one piece; the header height can be scaled. It keeps
// and restores its column widths as a small record. UI thread only.

#include <QStringList>

#include "controls/HeaderCtrl.h"

class CSortHeaderCtrl : public CHeaderCtrl {
    Q_OBJECT
public:
    explicit CSortHeaderCtrl(QWidget* parent = nullptr);
    ~CSortHeaderCtrl() override;

    // Marks the item that shows the arrow (-1: none) and its direction; the item gets the owner-draw format.
    void SetSortArrow(int column, BOOL ascending);
    // Writes the width record (n, then n widths); FALSE when nothing was written.
    BOOL Serialize(QByteArray* store) const;
    // Reads a width record; one made for another number of items, or cut short, changes nothing (FALSE).
    BOOL Serialize(const QByteArray& load);

    float m_fHeightScale = 1.0f;
    COLORREF m_crText = RGB(0, 0, 0);
    QStringList m_astrHeadings;
    COLORREF m_crArrow = RGB(74, 76, 78);
    COLORREF m_crFrame = RGB(166, 166, 166);
    int m_nSortColumn = -1;
    BOOL m_bSortAscending = TRUE;
    COLORREF m_crTop = RGB(255, 255, 255);
    COLORREF m_crBottom = RGB(255, 255, 255);
    COLORREF m_crSortTop = RGB(171, 173, 178);
    COLORREF m_crSortBottom = RGB(230, 233, 239);

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;
};
