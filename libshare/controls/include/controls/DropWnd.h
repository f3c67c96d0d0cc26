#pragma once

// The drop-down window of the owner-drawn combo box: a pop-up holding the list and its scroll bar, with a
// size grip in its bottom-right corner to widen or lengthen it (never narrower than the combo, never more
// than 100 pixels past its first size). A press outside it or switching away closes it: the combo then
// gets WM_COMBO_CLOSE_DROP. Keys and the wheel go to the combo, which moves the list. UI thread only.

#include <QStringList>
#include <QWidget>

#include "platform/WinTypes.h"

class CAdvComboBox;
class CDropListBox;
class CDropScrollBar;

constexpr UINT WM_DROP_TAKE_CAPTURE = WM_USER + 3;
constexpr UINT WM_DROP_FREE_CAPTURE = WM_USER + 4;

class CDropWnd : public QWidget {
    Q_OBJECT
public:
    CDropWnd(CAdvComboBox* combo, const QStringList& items);
    ~CDropWnd() override;

    // Lays the window out below (or above) the combo and fills the list; call once, then show().
    void Create();
    // Hides the window as the combo closes it (no close request back to the combo).
    void CloseByCombo();

    CDropListBox* ListBox() const { return m_list; }
    CDropScrollBar* ScrollBar() const { return m_scrollBar; }
    const QStringList& Items() const { return m_items; }
    QSize MaximumResize() const { return m_maxSize; }
    QRect GripRect() const { return m_grip; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CAdvComboBox* m_combo;
    QStringList m_items;
    CDropListBox* m_list;
    CDropScrollBar* m_scrollBar;
    QRect m_grip;
    QSize m_maxSize{1000, 1000};
    bool m_resizing = false;
    QPoint m_rightBottomDistance;
    bool m_closedByCombo = false;
};
