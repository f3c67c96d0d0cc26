/*
 * Stores the tree's items and presents them to Qt views as a one-column model. m_nodes owns the
 * nodes, while each parent's children vector holds plain pointers in display order and each node
 * keeps its own row, so an index can be built without a search. Changes to the structure run
 * between Qt's begin and end calls, and the rows must be renumbered before the end call lets views
 * read them. Handles are looked up in m_nodes when used, so an unknown one leads to a null or
 * FALSE result rather than a bad pointer.
 */
#include "controls/TreeItemModel.h"

#include <algorithm>
#include <utility>

#include "controls/MergeSort.h"

CTreeItemModel::CTreeItemModel(QObject* parent) : QAbstractItemModel(parent) {}

CTreeItemModel::~CTreeItemModel() = default;

CTreeItemModel::Node* CTreeItemModel::Find(HTREEITEM item) const {
    // A handle is the node's id cast to a pointer type, not an address, so it must not be
    // dereferenced.
    return m_nodes.Find(reinterpret_cast<quintptr>(item));
}

// Null and TVI_ROOT both mean the hidden root, which is a member and has no entry in m_nodes. An
// unknown handle gives null, which callers must check.
CTreeItemModel::Node* CTreeItemModel::ParentNode(HTREEITEM parent) const {
    if (parent == nullptr || parent == TVI_ROOT) return const_cast<Node*>(&m_root);
    return Find(parent);
}

// Restores the rule that children[i]->row equals i, from the first changed place on. After an
// insert at 2 among five children, rows 2 to 5 are rewritten.
void CTreeItemModel::Renumber(Node* parent, size_t from) {
    for (size_t i = from; i < parent->children.size(); ++i) parent->children[i]->row = static_cast<int>(i);
}

// Fields not named in the mask keep the defaults of Node. The node's row is not set here; the
// caller must do that.
std::unique_ptr<CTreeItemModel::Node> CTreeItemModel::MakeNode(const TVITEM& item, Node* parent) {
    auto node = std::make_unique<Node>();
    node->id = m_nextId++;
    node->parent = parent;
    if (item.mask & TVIF_TEXT) node->text = item.text;
    if (item.mask & TVIF_IMAGE) node->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_STATE) node->state = item.state & item.stateMask;
    if (item.mask & TVIF_PARAM) node->data = static_cast<quintptr>(item.lParam);
    return node;
}

HTREEITEM CTreeItemModel::InsertItem(const TVITEM& item, HTREEITEM parent, HTREEITEM after) {
    Node* above = ParentNode(parent);
    if (above == nullptr) return nullptr;
    std::unique_ptr<Node> node = MakeNode(item, above);

    // Appending is the default, and also what happens when after is unknown or belongs to another
    // parent.
    size_t place = above->children.size();
    if (after == TVI_FIRST) {
        place = 0;
    } else if (after == TVI_SORT) {
        // Stops at the first sibling that sorts later, which relies on the siblings being in order
        // already. Equal texts are passed over, so inserting "BETA" among "alpha", "beta" and
        // "gamma" gives place 2.
        place = 0;
        while (place < above->children.size() &&
               QString::compare(above->children[place]->text, node->text, Qt::CaseInsensitive) <= 0) {
            ++place;
        }
    } else if (Node* sibling = Find(after); sibling != nullptr && sibling->parent == above) {
        place = static_cast<size_t>(sibling->row) + 1;
    }
    // Kept because node is empty once it has been moved into the table.
    Node* raw = node.get();
    const QModelIndex parentIndex = above == &m_root ? QModelIndex() : createIndex(above->row, 0, above);
    beginInsertRows(parentIndex, static_cast<int>(place), static_cast<int>(place));
    above->children.insert(above->children.begin() + static_cast<std::ptrdiff_t>(place), raw);
    Renumber(above, place);
    m_nodes.Add(raw->id, std::move(node));
    endInsertRows();
    return HandleOf(raw);
}

// Appends all items under one parent with a single pair of row signals instead of one pair per
// item. Handles come back in the order of the items; an unknown parent or an empty list gives
// none.
std::vector<HTREEITEM> CTreeItemModel::InsertItems(const std::vector<TVITEM>& items, HTREEITEM parent) {
    std::vector<HTREEITEM> handles;
    Node* above = ParentNode(parent);
    if (above == nullptr || items.empty()) return handles;
    handles.reserve(items.size());
    const size_t first = above->children.size();
    const QModelIndex parentIndex = above == &m_root ? QModelIndex() : createIndex(above->row, 0, above);
    // The last row is inclusive: 4 items after 3 existing ones are rows 3 to 6. An empty list
    // would make the range run backwards, hence the early return.
    beginInsertRows(parentIndex, static_cast<int>(first), static_cast<int>(first + items.size() - 1));
    // Room grows by doubling: a fleet's tree inserts many small batches (a vehicle's channels), and room made for
    // each batch alone would move every item already held at each of them.
    if (above->children.capacity() < first + items.size())
        above->children.reserve(std::max(first + items.size(), 2 * above->children.capacity()));
    for (const TVITEM& item : items) {
        std::unique_ptr<Node> node = MakeNode(item, above);
        // The size before the push is the new row, so nothing needs renumbering.
        node->row = static_cast<int>(above->children.size());
        above->children.push_back(node.get());
        handles.push_back(HandleOf(node.get()));
        // Read before the call because the order in which arguments are initialised is not fixed,
        // and node may already have been moved from.
        const quintptr id = node->id;
        m_nodes.Add(id, std::move(node));
    }
    endInsertRows();
    return handles;
}

// Children go first and the node last, since its children vector is being walked until then.
void CTreeItemModel::ForgetSubtree(Node* node) {
    for (Node* child : node->children) ForgetSubtree(child);
    m_nodes.Erase(node->id);
}

// Null and TVI_ROOT delete everything as a model reset; any other handle removes that item with
// all below it.
BOOL CTreeItemModel::DeleteItem(HTREEITEM item) {
    if (item == nullptr || item == TVI_ROOT) {
        beginResetModel();
        m_root.children.clear();
        // The root's pointers were cleared before the nodes leave the table. m_nextId runs on
        // across the reset, so old handles do not come to mean new items. The shared pointer lets
        // a large table be freed when the otherwise empty task is destroyed; a small one is freed
        // on leaving this block.
        auto gone = std::make_shared<CItemTable<Node>>(std::exchange(m_nodes, CItemTable<Node>(m_nextId)));
        endResetModel();
        // A fleet's tree is a million items, each freed on its own: they go beside the UI thread.
        if (gone->Size() >= kFreeBesideItems) m_freeing.Add([gone = std::move(gone)] {});
        return TRUE;
    }
    Node* node = Find(item);
    if (node == nullptr) return FALSE;
    Node* above = node->parent;
    const int row = node->row;
    const QModelIndex parentIndex = above == &m_root ? QModelIndex() : createIndex(above->row, 0, above);
    beginRemoveRows(parentIndex, row, row);
    above->children.erase(above->children.begin() + row);
    Renumber(above, static_cast<size_t>(row));
    // Comes after the node has left its parent's children, so no pointer to a freed node remains
    // there.
    ForgetSubtree(node);
    endRemoveRows();
    return TRUE;
}

// A top-level item gives null, not TVI_ROOT, the same as an unknown handle.
HTREEITEM CTreeItemModel::GetParentItem(HTREEITEM item) const {
    const Node* node = Find(item);
    return node == nullptr || node->parent == &m_root ? nullptr : HandleOf(node->parent);
}

// Null or TVI_ROOT gives the first top-level item.
HTREEITEM CTreeItemModel::GetChildItem(HTREEITEM item) const {
    const Node* node = ParentNode(item);
    return node == nullptr || node->children.empty() ? nullptr : HandleOf(node->children.front());
}

HTREEITEM CTreeItemModel::GetNextSiblingItem(HTREEITEM item) const {
    const Node* node = Find(item);
    if (node == nullptr) return nullptr;
    const auto& siblings = node->parent->children;
    return static_cast<size_t>(node->row) + 1 < siblings.size() ? HandleOf(siblings[node->row + 1]) : nullptr;
}

HTREEITEM CTreeItemModel::GetPrevSiblingItem(HTREEITEM item) const {
    const Node* node = Find(item);
    return node == nullptr || node->row == 0 ? nullptr : HandleOf(node->parent->children[node->row - 1]);
}

BOOL CTreeItemModel::ItemHasChildren(HTREEITEM item) const {
    const Node* node = ParentNode(item);
    return node != nullptr && !node->children.empty() ? TRUE : FALSE;
}

BOOL CTreeItemModel::GetItem(TVITEM* item) const {
    const Node* node = item != nullptr ? Find(item->hItem) : nullptr;
    if (node == nullptr) return FALSE;
    if (item->mask & TVIF_TEXT) item->text = node->text;
    if (item->mask & TVIF_IMAGE) item->iImage = node->image;
    if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node->selectedImage;
    if (item->mask & TVIF_STATE) item->state = node->state & item->stateMask;
    if (item->mask & TVIF_PARAM) item->lParam = static_cast<LPARAM>(node->data);
    return TRUE;
}

// Changes only the fields named in the mask, and signals the change even if the values are the
// same as before.
BOOL CTreeItemModel::SetItem(const TVITEM& item) {
    Node* node = Find(item.hItem);
    if (node == nullptr) return FALSE;
    if (item.mask & TVIF_TEXT) node->text = item.text;
    if (item.mask & TVIF_IMAGE) node->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
    // Bits outside stateMask survive: state 0x1010 with mask 0xF000 and new state 0x2000 becomes
    // 0x2010.
    if (item.mask & TVIF_STATE) node->state = (node->state & ~item.stateMask) | (item.state & item.stateMask);
    if (item.mask & TVIF_PARAM) node->data = static_cast<quintptr>(item.lParam);
    Changed(node);
    return TRUE;
}

UINT CTreeItemModel::GetItemState(HTREEITEM item, UINT mask) const {
    const Node* node = Find(item);
    return node == nullptr ? 0 : node->state & mask;
}

BOOL CTreeItemModel::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    Node* node = Find(item);
    if (node == nullptr) return FALSE;
    SetNodeState(node, state, mask);
    return TRUE;
}

void CTreeItemModel::SetNodeState(Node* node, UINT state, UINT mask) {
    const UINT next = (node->state & ~mask) | (state & mask);
    // Skips the signal, and so the repaint, when no bit differs.
    if (next == node->state) return;
    node->state = next;
    Changed(node);
}

void CTreeItemModel::Changed(Node* node) {
    // While m_quiet is not zero, changes are stored but views are not told of them.
    if (m_quiet != 0) return;
    const QModelIndex at = createIndex(node->row, 0, node);
    emit dataChanged(at, at);
}

// Sends no signals itself and must run inside the layout change that SortChildren() announces. The
// sort is stable, so items that compare equal keep their order.
void CTreeItemModel::SortLevel(Node* parent, const std::function<int(const Node&, const Node&)>& compare,
                               bool recurse) {
    controls::StableMergeSort(parent->children, [&](const Node* a, const Node* b) { return compare(*a, *b); });
    Renumber(parent, 0);
    if (recurse) {
        for (Node* child : parent->children) SortLevel(child, compare, true);
    }
}

BOOL CTreeItemModel::SortChildren(HTREEITEM parent, const std::function<int(const Node&, const Node&)>& compare,
                                  bool recurse) {
    Node* node = ParentNode(parent);
    if (node == nullptr) return FALSE;
    emit layoutAboutToBeChanged();
    // Views hold on to items through persistent indexes, which contain a row and a node pointer.
    // The nodes stay where they are in memory, so they are noted before the sort and each index is
    // rebuilt from its node's new row: a node moving from row 0 to 2 keeps its pointer. Without
    // this, expansion and selection would stick to rows instead of items.
    const QModelIndexList before = persistentIndexList();
    std::vector<Node*> nodes;
    nodes.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before) nodes.push_back(NodeOf(index));
    SortLevel(node, compare, recurse);
    QModelIndexList after;
    after.reserve(before.size());
    for (Node* n : nodes) after.push_back(createIndex(n->row, 0, n));
    changePersistentIndexList(before, after);
    emit layoutChanged();
    return TRUE;
}

QModelIndex CTreeItemModel::IndexOf(HTREEITEM item) const {
    Node* node = Find(item);
    return node == nullptr ? QModelIndex() : createIndex(node->row, 0, node);
}

// An invalid index, or one from another model, gives null, so its internal pointer is not read as
// a Node.
HTREEITEM CTreeItemModel::ItemOf(const QModelIndex& index) const {
    return index.isValid() && index.model() == this ? HandleOf(NodeOf(index)) : nullptr;
}

QModelIndex CTreeItemModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* above = parent.isValid() ? NodeOf(parent) : &m_root;
    if (column != 0 || row < 0 || static_cast<size_t>(row) >= above->children.size()) return QModelIndex();
    return createIndex(row, 0, above->children[static_cast<size_t>(row)]);
}

// Top-level items report an invalid parent, as Qt expects; the hidden root is not given an index.
QModelIndex CTreeItemModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return QModelIndex();
    Node* above = NodeOf(child)->parent;
    return above == &m_root || above == nullptr ? QModelIndex() : createIndex(above->row, 0, above);
}

int CTreeItemModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    const Node* above = parent.isValid() ? NodeOf(parent) : &m_root;
    return static_cast<int>(above->children.size());
}

int CTreeItemModel::columnCount(const QModelIndex&) const {
    return 1;
}

// Only the text is offered here. Images, bold and state images are read from the node by the
// delegate.
QVariant CTreeItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return QVariant();
    return NodeOf(index)->text;
}

// The drag flag is needed for the view to start a drag at all.
Qt::ItemFlags CTreeItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

bool CTreeItemModel::hasChildren(const QModelIndex& parent) const {
    const Node* above = parent.isValid() ? NodeOf(parent) : &m_root;
    return !above->children.empty();
}
