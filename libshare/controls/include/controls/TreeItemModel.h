#pragma once

// The items of a tree control, in the tree-control vocabulary, as the item model its view shows: insertion
// by parent and place, handles that are ids (never addresses; a deleted item's handle names nothing),
// text, images, state bits (the state-image index in bits 12-15) and a data word per item, walks, and
// sorting with a compare function. It is a plain model: the check-box rules run on it without a view.

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <vector>

#include "controls/CommCtrl.h"
#include "controls/ItemTable.h"
#include "foundation/CallsInOrder.h"

class CTreeItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct Node {
        quintptr id = 0;
        Node* parent = nullptr;
        std::vector<Node*> children;
        int row = 0;  // place among the parent's children
        QString text;
        int image = -1;
        int selectedImage = -1;
        UINT state = 0;
        quintptr data = 0;
    };

    explicit CTreeItemModel(QObject* parent = nullptr);
    ~CTreeItemModel() override;

    static HTREEITEM HandleOf(const Node* node) { return node ? reinterpret_cast<HTREEITEM>(node->id) : nullptr; }

    // Inserts under parent (TVI_ROOT or null: top level) after the item after (TVI_FIRST, TVI_LAST, TVI_SORT by
    // text, or a child of parent; another item counts as TVI_LAST). The fields of item named in its mask are
    // taken. Null when parent names no item.
    HTREEITEM InsertItem(const TVITEM& item, HTREEITEM parent, HTREEITEM after);
    // Appends the items under parent in their order, in one insertion (one row-insert notice for the whole
    // batch, however long). The handles in order; empty when parent names no item.
    std::vector<HTREEITEM> InsertItems(const std::vector<TVITEM>& items, HTREEITEM parent);
    // Deletes the item and everything under it; TVI_ROOT (or null) deletes all (the items of a large tree are freed
    // on a thread of their own). FALSE for a stale handle.
    BOOL DeleteItem(HTREEITEM item);
    UINT GetCount() const { return static_cast<UINT>(m_nodes.Size()); }

    Node* Find(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    // The first child; of the invisible root for TVI_ROOT or null.
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const;

    // Reads the fields named in item->mask of item->hItem; FALSE for a stale handle.
    BOOL GetItem(TVITEM* item) const;
    BOOL SetItem(const TVITEM& item);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    // The same on a node found already (a walk over the nodes needs no look-up per item).
    void SetNodeState(Node* node, UINT state, UINT mask);

    // Orders the children of parent (recursing through their children too when asked); compare gets two
    // nodes and answers negative, 0 or positive. Equal items keep their order.
    BOOL SortChildren(HTREEITEM parent, const std::function<int(const Node&, const Node&)>& compare, bool recurse);

    QModelIndex IndexOf(HTREEITEM item) const;
    HTREEITEM ItemOf(const QModelIndex& index) const;
    static Node* NodeOf(const QModelIndex& index) { return static_cast<Node*>(index.internalPointer()); }

    // Changes made while a quiet scope is open tell no view; the caller repaints once at the end.
    class QuietScope {
    public:
        explicit QuietScope(CTreeItemModel* model) : m_model(model) { ++m_model->m_quiet; }
        ~QuietScope() { --m_model->m_quiet; }
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;

    private:
        CTreeItemModel* m_model;
    };

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;

private:
    Node* ParentNode(HTREEITEM parent) const;
    std::unique_ptr<Node> MakeNode(const TVITEM& item, Node* parent);
    void Renumber(Node* parent, size_t from);
    void ForgetSubtree(Node* node);
    void Changed(Node* node);
    void SortLevel(Node* parent, const std::function<int(const Node&, const Node&)>& compare, bool recurse);

    Node m_root;
    CItemTable<Node> m_nodes;  // by id, which is the item's handle
    quintptr m_nextId = 1;
    int m_quiet = 0;
    static constexpr size_t kFreeBesideItems = 10000;
    CCallsInOrder m_freeing;  // last: the items freed beside go before the rest of the model
};
