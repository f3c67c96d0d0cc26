/*
 * Presents the calls, item handles and notifications of the Windows tree control on top of a Qt
 * tree view. Items live in a CTreeItemModel; a handle passed in is turned into a node or model
 * index, the model or view is changed, and Qt's signals and events are sent back out through
 * Notify as NMHDR-based messages. Selection is routed through a selection model that asks the
 * parent before it changes. Painting, width measuring and hit testing share one layout
 * calculation, so what is drawn and what is clicked agree. The image lists and the drop highlight
 * are held by the control, not the model.
 */
#include "controls/TreeCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "controls/GlobalFont.h"
#include "controls/ImageList.h"

namespace controls {

// Lays the pieces out from left to right and leaves a piece of zero width as an empty QRect, which
// callers test with isEmpty(). With area.left() 19, both image widths 16 and text 50, the state
// image starts at 19, the image at 35 and the label at 35 + 16 + 3 = 54, with width 54.
TreeItemParts ComputeTreeItemParts(const QRect& area, int stateImageWidth, int imageWidth, int textWidth) {
    TreeItemParts parts;
    int x = area.left();
    if (stateImageWidth > 0) {
        parts.stateIcon = QRect(x, area.top(), stateImageWidth, area.height());
        x += stateImageWidth;
    }
    if (imageWidth > 0) {
        parts.icon = QRect(x, area.top(), imageWidth, area.height());
        x += imageWidth + 3;
    }
    // The 4 extra pixels are the 2 on each side that paint() takes off again before drawing the
    // text.
    parts.label = QRect(x, area.top(), textWidth + 4, area.height());
    return parts;
}

}  // namespace controls

namespace {

// Used for measuring as well as painting; a bold label measured with the plain font would be cut
// off.
QFont ItemFont(const QFont& base, const CTreeItemModel::Node& node) {
    QFont font = base;
    if (node.state & TVIS_BOLD) font.setBold(true);
    return font;
}

}  // namespace

// Paints one item as the tree control does: state image, image, and the label, highlighted when selected.
class CTreeItemDelegate : public QStyledItemDelegate {
public:
    explicit CTreeItemDelegate(CTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    // The single source of item geometry for paint(), sizeHint(), GetItemRect() and HitTest(). The
    // rectangles are in the same coordinates as the area passed in.
    controls::TreeItemParts Parts(const CTreeItemModel::Node& node, const QRect& area, const QFont& base) const {
        // The state image index sits in the bits above the low 12, so a masked state of 0x2000
        // gives index 2.
        const int stateIndex = static_cast<int>((node.state & TVIS_STATEIMAGEMASK) >> 12);
        const CImageList* states = m_tree->m_stateImages;
        // Index 0 means no state image. An index past the end of the list is treated the same way,
        // so it takes up no width and paint() does not draw it.
        const bool showState = stateIndex > 0 && states != nullptr && stateIndex < states->GetImageCount();
        const int stateWidth = showState ? states->GetImageSize().width() : 0;
        // The width depends only on the list being set, not on the node's own image, so labels at
        // one level stay aligned.
        const int imageWidth = m_tree->m_images != nullptr ? m_tree->m_images->GetImageSize().width() : 0;
        const int textWidth = QFontMetrics(ItemFont(base, node)).horizontalAdvance(node.text);
        return controls::ComputeTreeItemParts(area, stateWidth, imageWidth, textWidth);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const CTreeItemModel::Node& node = *CTreeItemModel::NodeOf(index);
        const controls::TreeItemParts parts = Parts(node, option.rect, option.font);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // The drop highlight is compared by handle and can be on a different item from the
        // selection.
        const bool hilite = m_tree->m_dropHilite == CTreeItemModel::HandleOf(&node);
        painter->save();
        if (!parts.stateIcon.isEmpty()) {
            const CImageList* states = m_tree->m_stateImages;
            const int h = states->GetImageSize().height();
            // The picture is centred in the row: a 16 pixel picture in a 20 pixel row starts 2
            // pixels down.
            states->Draw(painter, static_cast<int>((node.state & TVIS_STATEIMAGEMASK) >> 12), parts.stateIcon.left(),
                         parts.stateIcon.top() + (parts.stateIcon.height() - h) / 2);
        }
        if (!parts.icon.isEmpty()) {
            const CImageList* images = m_tree->m_images;
            const int h = images->GetImageSize().height();
            // A negative selectedImage means the item has none of its own, so the normal image
            // stays when it is selected.
            const int image = selected && node.selectedImage >= 0 ? node.selectedImage : node.image;
            images->Draw(painter, image, parts.icon.left(), parts.icon.top() + (parts.icon.height() - h) / 2);
        }
        QColor text = option.palette.color(QPalette::Text);
        if (selected || hilite) {
            // A drop target is drawn in the active colours even without focus, since the focus may
            // be elsewhere during a drag. A merely selected item turns grey when the tree loses
            // focus.
            const bool focused = m_tree->hasFocus() || hilite;
            painter->fillRect(parts.label, focused ? option.palette.color(QPalette::Active, QPalette::Highlight)
                                                   : QColor(217, 217, 217));
            text = focused ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
                           : option.palette.color(QPalette::Text);
        }
        painter->setFont(ItemFont(option.font, node));
        painter->setPen(text);
        painter->drawText(parts.label.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          node.text);
        painter->restore();
    }

    // The area starts at 0, so the label's right edge plus one is the full width of the item: with
    // two 16 pixel images and 50 pixels of text, 16 + 16 + 3 + 54 = 89. The height is the same for
    // each item, as uniform row heights require.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const controls::TreeItemParts parts =
            Parts(*CTreeItemModel::NodeOf(index), QRect(0, 0, 0, m_tree->RowHeight()), option.font);
        return QSize(parts.label.right() + 1, m_tree->RowHeight());
    }

private:
    CTreeCtrl* m_tree;
};

// Selection changes ask the tree's parent first (TVN_SELCHANGING); a refusal leaves selection and caret.
class CTreeSelectionModel : public QItemSelectionModel {
public:
    CTreeSelectionModel(CTreeCtrl* tree, QAbstractItemModel* model) : QItemSelectionModel(model), m_tree(tree) {}

    // Only a request that selects exactly one index is put to the parent. Deselecting and clearing
    // pass straight through, which is why SelectItem(nullptr) asks for itself.
    void select(const QItemSelection& selection, SelectionFlags flags) override {
        if (flags & Select) {
            const QModelIndexList indexes = selection.indexes();
            if (indexes.size() == 1 && !Allow(indexes.front())) return;
        }
        QItemSelectionModel::select(selection, flags);
    }
    // The base class calls select() from here when the flags ask for a selection, so Allow() runs
    // twice for one change. The first call stores the item in m_approved and the second finds it
    // there, so the parent gets one TVN_SELCHANGING. The approval ends once the change is done.
    void setCurrentIndex(const QModelIndex& index, SelectionFlags flags) override {
        if (index.isValid() && !Allow(index)) return;
        QItemSelectionModel::setCurrentIndex(index, flags);
        m_approved = nullptr;
    }

private:
    // Returns true without asking when the item is already selected or has just been approved.
    // Otherwise the parent decides, and a refusal leaves m_approved as it was.
    bool Allow(const QModelIndex& index) {
        const HTREEITEM to = m_tree->m_model->ItemOf(index);
        const HTREEITEM from = m_tree->GetSelectedItem();
        if (to == from || to == m_approved) return true;
        if (!m_tree->AllowSelectionChange(from, to)) return false;
        m_approved = to;
        return true;
    }

    CTreeCtrl* m_tree;
    // The item the parent has agreed to, held so that the nested select() does not ask again.
    HTREEITEM m_approved = nullptr;
};

// The order matters: setModel() creates a default selection model, which is then replaced, and
// currentChanged must be connected after that or it would be bound to the deleted object.
CTreeCtrl::CTreeCtrl(QWidget* parent) : QTreeView(parent), m_model(new CTreeItemModel(this)) {
    setModel(m_model);
    QItemSelectionModel* old = selectionModel();
    setSelectionModel(new CTreeSelectionModel(this, m_model));
    // The view does not delete a selection model it is told to replace, so that is done here.
    delete old;
    setItemDelegate(new CTreeItemDelegate(this));
    setHeaderHidden(true);
    // Lets the view measure one row and use its height for all; the delegate's sizeHint() must
    // therefore keep returning RowHeight() for each item.
    setUniformRowHeights(true);
    setIndentation(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    // Allows drags to start but no drops through Qt. startDrag() turns the start of a drag into
    // TVN_BEGINDRAG.
    setDragDropMode(QAbstractItemView::DragOnly);
    setFont(g_globalFont.GetNormalFont());
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &CTreeCtrl::OnCurrentChanged);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { SendExpanded(index, TVE_EXPAND); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) { SendExpanded(index, TVE_COLLAPSE); });
}

CTreeCtrl::~CTreeCtrl() = default;

// The tallest of the text, the two image lists and a floor of 18 pixels. A font height of 15 gives
// 19; a 16 pixel image needs only 18 and changes nothing, while a 32 pixel image raises the row to
// 34.
int CTreeCtrl::RowHeight() const {
    int height = std::max(QFontMetrics(font()).height() + 4, 18);
    if (m_images != nullptr) height = std::max(height, m_images->GetImageSize().height() + 2);
    if (m_stateImages != nullptr) height = std::max(height, m_stateImages->GetImageSize().height() + 2);
    return height;
}

// The mask names only the text, so the zeros passed for the other fields are ignored and the node
// keeps its default images, state and data.
HTREEITEM CTreeCtrl::InsertItem(const QString& text, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

// The other overloads end here. Only the fields named in mask reach the new node; the result is
// null when the parent handle is unknown.
HTREEITEM CTreeCtrl::InsertItem(UINT mask, const QString& text, int image, int selectedImage, UINT state,
                                UINT stateMask, LPARAM lParam, HTREEITEM parent, HTREEITEM after) {
    TVITEM item;
    item.mask = mask;
    item.text = text;
    item.iImage = image;
    item.iSelectedImage = selectedImage;
    item.state = state;
    item.stateMask = stateMask;
    item.lParam = lParam;
    return m_model->InsertItem(item, parent, after);
}

// A null handle or TVI_ROOT empties the whole tree. The drop highlight is looked up afterwards
// because it may have been the deleted item or anything below it.
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    const BOOL done = m_model->DeleteItem(item);
    if (m_model->Find(m_dropHilite) == nullptr) m_dropHilite = nullptr;
    return done;
}

BOOL CTreeCtrl::DeleteAllItems() {
    return DeleteItem(TVI_ROOT);
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
    switch (code) {
        case TVGN_ROOT:
            return GetRootItem();
        case TVGN_NEXT:
            return GetNextSiblingItem(item);
        case TVGN_PREVIOUS:
            return GetPrevSiblingItem(item);
        case TVGN_PARENT:
            return GetParentItem(item);
        case TVGN_CHILD:
            return GetChildItem(item);
        case TVGN_FIRSTVISIBLE:
            return GetFirstVisibleItem();
        case TVGN_NEXTVISIBLE:
            return GetNextVisibleItem(item);
        case TVGN_PREVIOUSVISIBLE:
            return GetPrevVisibleItem(item);
        case TVGN_DROPHILITE:
            return m_dropHilite;
        case TVGN_CARET:
            return GetSelectedItem();
        // There is no direct call for the last row, so this walks every row that is not under a
        // collapsed item, and its cost grows with their number.
        case TVGN_LASTVISIBLE: {
            HTREEITEM last = nullptr;
            for (HTREEITEM h = GetRootItem(); h != nullptr; h = GetNextVisibleItem(h)) last = h;
            return last;
        }
        default:
            return nullptr;
    }
}

// The row at the top left corner of the viewport, which changes with scrolling; null when there is
// no row there.
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const {
    return m_model->ItemOf(indexAt(QPoint(0, 0)));
}

// Visible here means not hidden under a collapsed parent, not scrolled into view. An item inside a
// collapsed branch has an empty visualRect and gives null, as does the last row.
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
    const QModelIndex index = m_model->IndexOf(item);
    return index.isValid() && !visualRect(index).isEmpty() ? m_model->ItemOf(indexBelow(index)) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const {
    const QModelIndex index = m_model->IndexOf(item);
    return index.isValid() && !visualRect(index).isEmpty() ? m_model->ItemOf(indexAbove(index)) : nullptr;
}

// Reads the selection rather than the current index, since an item can be current without being
// selected. Single selection mode means the first entry is the only one.
HTREEITEM CTreeCtrl::GetSelectedItem() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_model->ItemOf(selected.front());
}

QString CTreeCtrl::GetItemText(HTREEITEM item) const {
    const CTreeItemModel::Node* node = m_model->Find(item);
    return node != nullptr ? node->text : QString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const QString& text) {
    TVITEM tv;
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.text = text;
    return m_model->SetItem(tv);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    const CTreeItemModel::Node* node = m_model->Find(item);
    return node != nullptr ? node->data : 0;
}

// Written straight into the node without a change signal, as the data value is not painted.
BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    CTreeItemModel::Node* node = m_model->Find(item);
    if (node == nullptr) return FALSE;
    node->data = data;
    return TRUE;
}

// On failure both output arguments keep the values they had.
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    const CTreeItemModel::Node* node = m_model->Find(item);
    if (node == nullptr) return FALSE;
    image = node->image;
    selectedImage = node->selectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEM tv;
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = item;
    tv.iImage = image;
    tv.iSelectedImage = selectedImage;
    return m_model->SetItem(tv);
}

// Selection, expansion and drop highlight are read live from the view and the control and added to
// the bits stored in the model. Each is reported only if mask asks for it.
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    if (m_model->Find(item) == nullptr) return 0;
    UINT state = m_model->GetItemState(item, mask);
    const QModelIndex index = m_model->IndexOf(item);
    if ((mask & TVIS_SELECTED) && selectionModel()->isSelected(index)) state |= TVIS_SELECTED;
    if ((mask & TVIS_EXPANDED) && isExpanded(index)) state |= TVIS_EXPANDED;
    if ((mask & TVIS_DROPHILITED) && item == m_dropHilite) state |= TVIS_DROPHILITED;
    return state;
}

// Expansion and selection are carried out on the view and removed from the mask before the rest is
// stored in the model. The result comes from that last store, so it does not tell whether the
// parent agreed to a selection.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    if (m_model->Find(item) == nullptr) return FALSE;
    const QModelIndex index = m_model->IndexOf(item);
    if (mask & TVIS_EXPANDED) setExpanded(index, (state & TVIS_EXPANDED) != 0);
    if (mask & TVIS_SELECTED) {
        if (state & TVIS_SELECTED) {
            SelectItem(item);
        } else {
            selectionModel()->select(index, QItemSelectionModel::Deselect);
        }
    }
    return m_model->SetItemState(item, state, mask & ~(TVIS_EXPANDED | TVIS_SELECTED));
}

// The model fills in the requested fields first; its state is then replaced by the one that
// includes selection and expansion. A null item fails in the model's check.
BOOL CTreeCtrl::GetItem(TVITEM* item) const {
    if (!m_model->GetItem(item)) return FALSE;
    if (item->mask & TVIF_STATE) item->state = GetItemState(item->hItem, item->stateMask);
    return TRUE;
}

BOOL CTreeCtrl::SetItem(const TVITEM* item) {
    if (item == nullptr || m_model->Find(item->hItem) == nullptr) return FALSE;
    TVITEM plain = *item;
    // State is taken out of the copy and applied through SetItemState(), because the model alone
    // cannot select or expand an item.
    plain.mask &= ~TVIF_STATE;
    m_model->SetItem(plain);
    return (item->mask & TVIF_STATE) ? SetItemState(item->hItem, item->state, item->stateMask) : TRUE;
}

// Any value of which other than TVSIL_STATE means the normal images. The old list is handed back
// and not deleted here, and null takes the pictures away.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int which) {
    CImageList*& slot = which == TVSIL_STATE ? m_stateImages : m_images;
    CImageList* previous = slot;
    slot = list;
    // Row heights follow the pictures; uniform rows take the first item's size again.
    scheduleDelayedItemsLayout();
    viewport()->update();
    return previous;
}

CImageList* CTreeCtrl::GetImageList(int which) const {
    return which == TVSIL_STATE ? m_stateImages : m_images;
}

// Success is judged by reading the selection back, because setCurrentIndex() returns nothing when
// the parent refuses. A refused item is not scrolled to.
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    if (item == nullptr) {
        // Clearing does not pass through Allow(), so the parent is asked here, and only if
        // something is selected.
        if (GetSelectedItem() != nullptr && !AllowSelectionChange(GetSelectedItem(), nullptr)) return FALSE;
        selectionModel()->clear();
        return TRUE;
    }
    const QModelIndex index = m_model->IndexOf(item);
    if (!index.isValid()) return FALSE;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    if (GetSelectedItem() != item) return FALSE;
    scrollTo(index);
    return TRUE;
}

BOOL CTreeCtrl::Select(HTREEITEM item, UINT code) {
    switch (code) {
        case TVGN_CARET:
            return SelectItem(item);
        case TVGN_DROPHILITE:
            return SelectDropTarget(item);
        case TVGN_FIRSTVISIBLE: {
            const QModelIndex index = m_model->IndexOf(item);
            if (!index.isValid()) return FALSE;
            scrollTo(index, QAbstractItemView::PositionAtTop);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// Null removes the highlight. The handle is checked first so that m_dropHilite does not take on an
// unknown item.
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM item) {
    if (item != nullptr && m_model->Find(item) == nullptr) return FALSE;
    m_dropHilite = item;
    viewport()->update();
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    const QModelIndex index = m_model->IndexOf(item);
    if (!index.isValid()) return FALSE;
    // Only the two low bits name the action; further flag bits are dropped. TVE_COLLAPSE combined
    // with a higher flag therefore just collapses, and a code with neither low bit set fails.
    switch (code & 0x3) {
        case TVE_EXPAND:
            expand(index);
            break;
        case TVE_COLLAPSE:
            collapse(index);
            break;
        case TVE_TOGGLE:
            setExpanded(index, !isExpanded(index));
            break;
        default:
            return FALSE;
    }
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
    const QModelIndex index = m_model->IndexOf(item);
    if (!index.isValid()) return FALSE;
    scrollTo(index);
    return TRUE;
}

// Coordinates are those of the viewport. Without textOnly the rectangle spans the full viewport
// width rather than just the item; an item under a collapsed parent has no rectangle and gives
// FALSE.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const {
    const QModelIndex index = m_model->IndexOf(item);
    if (!index.isValid() || rect == nullptr) return FALSE;
    const QRect area = visualRect(index);
    if (!area.isValid()) return FALSE;
    QRect r(0, area.top(), viewport()->width(), area.height());
    if (textOnly) {
        // The cast relies on the delegate installed in the constructor; setting one of another
        // type would break this and HitTest().
        auto* delegate = static_cast<CTreeItemDelegate*>(itemDelegate());
        r = delegate->Parts(*CTreeItemModel::NodeOf(index), area, font()).label;
    }
    *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
}

// Points outside the viewport return null with one or two direction flags, for instance TVHT_ABOVE
// and TVHT_TOLEFT together at (-5, -5). Inside, exactly one flag is set, and flags may be null.
HTREEITEM CTreeCtrl::HitTest(QPoint point, UINT* flags) const {
    UINT hit = 0;
    const QSize client = viewport()->size();
    if (point.y() < 0) hit |= TVHT_ABOVE;
    if (point.y() >= client.height()) hit |= TVHT_BELOW;
    if (point.x() < 0) hit |= TVHT_TOLEFT;
    if (point.x() >= client.width()) hit |= TVHT_TORIGHT;
    HTREEITEM item = nullptr;
    if (hit == 0) {
        const QModelIndex index = indexAt(point);
        if (!index.isValid()) {
            hit = TVHT_NOWHERE;
        } else {
            item = m_model->ItemOf(index);
            const QRect area = visualRect(index);
            if (point.x() < area.left()) {
                // visualRect() starts after the indentation, and the button fills the last
                // indentation step before it. With area.left() 38 and a step of 19, x from 19 to
                // 37 is the button if the item has children, and x below 19 is indent.
                const bool onButton = point.x() >= area.left() - indentation() && m_model->hasChildren(index);
                hit = onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
            } else {
                auto* delegate = static_cast<CTreeItemDelegate*>(itemDelegate());
                const controls::TreeItemParts parts = delegate->Parts(*CTreeItemModel::NodeOf(index), area, font());
                if (parts.stateIcon.contains(point)) {
                    hit = TVHT_ONITEMSTATEICON;
                } else if (parts.icon.contains(point)) {
                    hit = TVHT_ONITEMICON;
                } else if (parts.label.contains(point)) {
                    hit = TVHT_ONITEMLABEL;
                } else {
                    hit = TVHT_ONITEMRIGHT;
                }
            }
        }
    }
    if (flags != nullptr) *flags = hit;
    return item;
}

// Sorts by text without regard to case, and only the direct children; the final false keeps deeper
// levels as they are.
BOOL CTreeCtrl::SortChildren(HTREEITEM item) {
    return m_model->SortChildren(
        item,
        [](const CTreeItemModel::Node& a, const CTreeItemModel::Node& b) {
            return QString::compare(a.text, b.text, Qt::CaseInsensitive);
        },
        false);
}

// The callback receives the two items' data values, not their handles, plus the caller's lParam. A
// negative result puts the first item ahead.
BOOL CTreeCtrl::SortChildrenCB(const TVSORTCB* sort) {
    if (sort == nullptr || sort->lpfnCompare == nullptr) return FALSE;
    return m_model->SortChildren(
        sort->hParent,
        [sort](const CTreeItemModel::Node& a, const CTreeItemModel::Node& b) {
            return sort->lpfnCompare(static_cast<LPARAM>(a.data), static_cast<LPARAM>(b.data), sort->lParam);
        },
        false);
}

// The default handles nothing, so each notification goes on to the parent.
bool CTreeCtrl::ReflectNotify(NMHDR&, LRESULT*) {
    return false;
}

// The control's own handler goes first; when it returns true its result is the answer and the
// parent is not told.
LRESULT CTreeCtrl::Notify(NMHDR& hdr) {
    LRESULT result = 0;
    if (ReflectNotify(hdr, &result)) return result;
    return controls::SendNotifyToParent(this, hdr);
}

// Runs before the selection moves, so handlers still see the old item selected. Any non-zero
// answer refuses the change.
bool CTreeCtrl::AllowSelectionChange(HTREEITEM from, HTREEITEM to) {
    NMTREEVIEW nm;
    nm.hdr.code = TVN_SELCHANGING;
    nm.itemOld.hItem = from;
    nm.itemOld.lParam = static_cast<LPARAM>(GetItemData(from));
    nm.itemNew.hItem = to;
    nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(to));
    return Notify(nm.hdr) == 0;
}

// By the time currentChanged arrives the new item is already selected, so a handler calling
// GetSelectedItem() gets itemNew. This message cannot refuse the change.
void CTreeCtrl::OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
    NMTREEVIEW nm;
    nm.hdr.code = TVN_SELCHANGED;
    nm.itemOld.hItem = m_model->ItemOf(previous);
    nm.itemOld.lParam = static_cast<LPARAM>(GetItemData(nm.itemOld.hItem));
    nm.itemNew.hItem = m_model->ItemOf(current);
    nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(nm.itemNew.hItem));
    Notify(nm.hdr);
}

// Sent after the view has expanded or collapsed the item, with action telling which; the answer is
// ignored.
void CTreeCtrl::SendExpanded(const QModelIndex& index, UINT action) {
    NMTREEVIEW nm;
    nm.hdr.code = TVN_ITEMEXPANDED;
    nm.action = action;
    nm.itemNew.hItem = m_model->ItemOf(index);
    nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(nm.itemNew.hItem));
    Notify(nm.hdr);
}

void CTreeCtrl::BeginDrag(HTREEITEM item, QPoint point) {
    NMTREEVIEW nm;
    nm.hdr.code = TVN_BEGINDRAG;
    nm.action = 0;
    nm.itemNew.hItem = item;
    nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(item));
    nm.ptDrag = POINT{point.x(), point.y()};
    Notify(nm.hdr);
}

void CTreeCtrl::mousePressEvent(QMouseEvent* event) {
    m_pressPoint = event->position().toPoint();
    m_lastPoint = m_pressPoint;
    if (event->button() == Qt::RightButton) {
        // The tree control selects nothing on a right press; NM_RCLICK follows the release.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    m_lastPoint = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The base class is not called, as it did not see the press either.
        event->accept();
        NMHDR hdr;
        hdr.code = NM_RCLICK;
        Notify(hdr);
        return;
    }
    // The base class finishes its handling first, so NM_CLICK handlers find the selection settled.
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        NMHDR hdr;
        hdr.code = NM_CLICK;
        Notify(hdr);
    }
}

void CTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // A quick second press of another button arrives as a double click; treating it as a press
        // keeps right clicks working the same at any speed.
        mousePressEvent(event);
        return;
    }
    // An expansion caused by the double click happens here, so its TVN_ITEMEXPANDED comes before
    // NM_DBLCLK.
    QTreeView::mouseDoubleClickEvent(event);
    NMHDR hdr;
    hdr.code = NM_DBLCLK;
    Notify(hdr);
}

void CTreeCtrl::keyPressEvent(QKeyEvent* event) {
    NMTVKEYDOWN key;
    key.hdr.code = TVN_KEYDOWN;
    key.wVKey = controls::VirtualKeyOf(event->key());
    // The parent hears of the key before the view acts on it, so the selection is still the old
    // one. The answer is not used, and the view gets the key in any case.
    Notify(key.hdr);
    QTreeView::keyPressEvent(event);
}

void CTreeCtrl::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    NMHDR hdr;
    hdr.code = NM_SETFOCUS;
    Notify(hdr);
}

void CTreeCtrl::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    NMHDR hdr;
    hdr.code = NM_KILLFOCUS;
    Notify(hdr);
}

void CTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // Menus follow NM_RCLICK (or the control's own right-click message); the event stops here.
    event->accept();
}

// Replaces Qt's own drag, so no QDrag is started here. The item is looked up where the button went
// down, since the mouse has moved by now; the current item stands in if no row was there.
void CTreeCtrl::startDrag(Qt::DropActions) {
    QModelIndex index = indexAt(m_pressPoint);
    if (!index.isValid()) index = currentIndex();
    if (index.isValid()) BeginDrag(m_model->ItemOf(index), m_pressPoint);
}

void CTreeCtrl::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    // Only the label of a selected item is highlighted, never its branch.
    painter->fillRect(rect, palette().color(QPalette::Base));
    QTreeView::drawBranches(painter, rect, index);
}
