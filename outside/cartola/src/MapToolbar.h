#pragma once

// The map's toolbar (items 1-10 as buttons, shown on request; 11-18 accepted without a button) and its
// zoom buttons. Clicks come out as signals; the window decides what they do.

#include <map>

#include <QWidget>

class QToolButton;

namespace cartola {

constexpr int kToolbarItems = 18;

class CMapToolbar : public QWidget {
    Q_OBJECT

public:
    CMapToolbar(QWidget* parent, bool bBlueSkin);

    // False for an item outside 1-18.
    bool ShowItem(int nItem, bool bShow);
    // Toggle items: 0 drawn pressed, non-zero released. False for an item outside 1-18.
    bool SetState(int nItem, int nState);
    // Marks the drawing tool in use (0: none).
    void SetActiveTool(int nItem);
    bool IsItemShown(int nItem) const;
    QToolButton* Button(int nItem) const;
    // The texts follow the library's language.
    void Retranslate();

signals:
    void ItemClicked(int nItem);

private:
    void Relayout();

    std::map<int, QToolButton*> m_buttons;
    std::map<int, bool> m_shown;  // items 1-18, also those without a button
};

// The round +/- buttons of the map.
class CZoomButtons : public QWidget {
    Q_OBJECT

public:
    explicit CZoomButtons(QWidget* parent);
    QToolButton* ZoomIn() const { return m_in; }
    QToolButton* ZoomOut() const { return m_out; }
    void Retranslate();

signals:
    void Zoom(int nDelta);

private:
    QToolButton* m_in = nullptr;
    QToolButton* m_out = nullptr;
};

}  // namespace cartola
