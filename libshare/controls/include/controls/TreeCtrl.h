#pragma once

// The tree control of the controls kit: the tree-control vocabulary (insert by parent and place, item data
// words, state bits with the state-image index, image lists, walks, hit tests with TVHT_ flags, select,
// expand, sort with a compare function) over its own item model in a QTreeView. Coordinates are those of
// the view's client area (its viewport). UI thread only.
//
// Notifications go to the parent window as WM_NOTIFY (NM_CLICK, NM_DBLCLK, NM_RCLICK, NM_SETFOCUS,
// NM_KILLFOCUS, TVN_SELCHANGING (non-zero refuses the change), TVN_SELCHANGED, TVN_ITEMEXPANDED,
// TVN_KEYDOWN, TVN_BEGINDRAG), after a derived control has had the chance to consume them (ReflectNotify).
// A right press selects nothing by itself; NM_RCLICK follows the release.

#include <QTreeView>

#include "controls/CommCtrl.h"
#include "controls/TreeItemModel.h"

class CImageList;

using PFNTVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);
struct TVSORTCB {
    HTREEITEM hParent = nullptr;
    PFNTVCOMPARE lpfnCompare = nullptr;
    LPARAM lParam = 0;
};

namespace controls {

// Where the parts of one item lie inside the item's area (the row right of its indentation).
struct TreeItemParts {
    QRect stateIcon;  // empty when the item shows no state image
    QRect icon;       // empty without a normal image list
    QRect label;
};
TreeItemParts ComputeTreeItemParts(const QRect& area, int stateImageWidth, int imageWidth, int textWidth);

}  // namespace controls

class CTreeCtrl : public QTreeView {
    Q_OBJECT
public:
    explicit CTreeCtrl(QWidget* parent = nullptr);
    ~CTreeCtrl() override;

    HTREEITEM InsertItem(const QString& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const QString& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(UINT mask, const QString& text, int image, int selectedImage, UINT state, UINT stateMask,
                         LPARAM lParam, HTREEITEM parent, HTREEITEM after);
    // Appends a level of items under parent in one insertion (see CTreeItemModel::InsertItems).
    std::vector<HTREEITEM> InsertItems(const std::vector<TVITEM>& items, HTREEITEM parent = TVI_ROOT) {
        return m_model->InsertItems(items, parent);
    }
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const { return m_model->GetCount(); }

    HTREEITEM GetRootItem() const { return m_model->GetChildItem(TVI_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return m_model->GetChildItem(item); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return m_model->GetNextSiblingItem(item); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return m_model->GetPrevSiblingItem(item); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return m_model->GetParentItem(item); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetDropHilightItem() const { return m_dropHilite; }
    BOOL ItemHasChildren(HTREEITEM item) const { return m_model->ItemHasChildren(item); }

    QString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const QString& text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // Stored bits, plus TVIS_SELECTED and TVIS_EXPANDED as the view shows them.
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    // TVIS_SELECTED and TVIS_EXPANDED act on the view; the other bits are stored.
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL GetItem(TVITEM* item) const;
    BOOL SetItem(const TVITEM* item);

    // The list is not owned; the previous one is returned. which: TVSIL_NORMAL or TVSIL_STATE.
    CImageList* SetImageList(CImageList* list, int which);
    CImageList* GetImageList(int which) const;

    BOOL SelectItem(HTREEITEM item);
    // TVGN_CARET selects, TVGN_DROPHILITE marks the drop target, TVGN_FIRSTVISIBLE scrolls to the top.
    BOOL Select(HTREEITEM item, UINT code);
    BOOL SelectDropTarget(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL EnsureVisible(HTREEITEM item);
    // The item's row (textOnly: its label); FALSE when the item is not shown (stale, or under a collapsed
    // parent).
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;
    HTREEITEM HitTest(QPoint point, UINT* flags = nullptr) const;

    // Children by text, without regard to case.
    BOOL SortChildren(HTREEITEM item);
    BOOL SortChildrenCB(const TVSORTCB* sort);

    CTreeItemModel* Model() const { return m_model; }

protected:
    // A derived control consumes its own notifications here: true means the parent does not get it and
    // *result is the answer.
    virtual bool ReflectNotify(NMHDR& hdr, LRESULT* result);
    LRESULT Notify(NMHDR& hdr);
    // Asks for leave to move the selection (TVN_SELCHANGING); true when allowed.
    bool AllowSelectionChange(HTREEITEM from, HTREEITEM to);
    // Runs the drag of item the user began (TVN_BEGINDRAG to the parent unless consumed).
    virtual void BeginDrag(HTREEITEM item, QPoint point);
    // Where the last mouse press or release happened (client coordinates).
    QPoint LastMousePoint() const { return m_lastPoint; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    friend class CTreeItemDelegate;
    friend class CTreeSelectionModel;
    void OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void SendExpanded(const QModelIndex& index, UINT action);
    int RowHeight() const;

    CTreeItemModel* m_model;
    CImageList* m_images = nullptr;
    CImageList* m_stateImages = nullptr;
    HTREEITEM m_dropHilite = nullptr;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
};
