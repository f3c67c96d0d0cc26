#include "devtree/DevCtrlMgr.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "controls/ListCtrl.h"
#include "controls/MergeSort.h"
#include "controls/SortedRuns.h"
#include "controls/TreeCtrl.h"
#include "devtree/DevListCtrl.h"
#include "devtree/DevTreeFill.h"
#include "devtree/DevTreeCtrl.h"
#include "devtree/DevTreeServices.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LogWriter.h"
#include "foundation/VersionsMgr.h"
#include "model/DevGroup.h"
#include "model/DevTreeImages.h"
#include "model/ModelEnv.h"
#include "model/ModelText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "services/LocalRecord.h"

using devtree::ItemKind;

namespace {

constexpr uint32_t kTreeTypeMask = 0x1111;  // device types 1 to 4
constexpr UINT kCheckedState = 3 << 12;     // the ticked check box
// Vehicles put into the tree in one insertion while it is filled in parts, and their keys taken between two looks at
// the clock: the parts a slice is made of, whose time the slice bounds.
constexpr size_t kInsertPart = 256;
constexpr size_t kKeyPart = 256;
// Vehicles placed under their companies between two looks at the clock (a look-up and a reference each).
constexpr size_t kPlacePart = 1024;

// What the sort compares of one item, taken once per sort.
struct SortKey {
    int rank = 1;  // 0 group, 1 anything else, 2 vehicle: groups first, vehicles last
    bool online = false;
    int devType = 0;
    QString name;
};

int CompareKeys(const SortKey& a, const SortKey& b) {
    if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
    if (a.rank == 2) {
        if (a.online != b.online) return a.online ? -1 : 1;
        if (a.devType != b.devType) return a.devType < b.devType ? -1 : 1;
    }
    const int order = QString::compare(a.name, b.name, Qt::CaseSensitive);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

SortKey VehicleKey(const CVehicleBase& vehicle) {
    return {2, vehicle.IsOnline(), vehicle.GetDevType(), vehicle.GetDisplayName()};
}

SortKey GroupKey(const QString& name) {
    return {0, false, 0, name};
}

// The key of an existing item: vehicles and groups from the model by the id the item holds.
SortKey KeyOfItem(const CTreeItemModel::Node& node) {
    switch (devtree::KindOfImages(node.image, node.selectedImage)) {
        case ItemKind::Vehicle:
            if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(static_cast<int32_t>(node.data)))
                return VehicleKey(*vehicle);
            return {2, false, 0, node.text};
        case ItemKind::Group:
            return GroupKey(node.text);
        default:
            return {1, false, 0, node.text};
    }
}

TVITEM MakeItem(const QString& text, int image, int id, UINT state) {
    TVITEM item;
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    item.text = text;
    item.iImage = image;
    item.iSelectedImage = image;
    item.lParam = static_cast<LPARAM>(static_cast<uint32_t>(id));
    item.state = state;
    item.stateMask = TVIS_STATEIMAGEMASK;
    return item;
}

// The vehicle items and group items of a tree by id. Kept per tree and rebuilt by one walk after the tree's
// rows changed, so a lookup costs a hash probe instead of a walk of the whole tree.
class CTreeItemIndex : public QObject {
public:
    explicit CTreeItemIndex(CTreeCtrl* tree) : QObject(tree), m_tree(tree) {
        setObjectName(kName);
        CTreeItemModel* model = tree->Model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex& parent, int first, int last) { Inserted(parent, first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_dirty = true; });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_dirty = true; });
    }

    static CTreeItemIndex& Of(CTreeCtrl* tree) {
        auto* found = tree->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly);
        if (auto* index = dynamic_cast<CTreeItemIndex*>(found)) return *index;
        return *new CTreeItemIndex(tree);
    }

    HTREEITEM Vehicle(int id) {
        Refresh();
        auto it = m_vehicles.find(id);
        return it == m_vehicles.end() ? nullptr : it->second;
    }
    HTREEITEM Group(int id) {
        Refresh();
        auto it = m_groups.find(id);
        return it == m_groups.end() ? nullptr : it->second;
    }
    // Made again by a walk of the tree if its rows changed otherwise than by the insertions it follows.
    void Refresh() {
        if (!m_dirty) return;
        m_vehicles.clear();
        m_groups.clear();
        // Depth first from the root's children; the first item of an id wins, as a walk would find it.
        if (HTREEITEM root = m_tree->GetRootItem()) Walk(m_tree->GetChildItem(root));
        m_dirty = false;
    }

private:
    static constexpr const char* kName = "devtreeItemIndex";

    // Items put under a company (a fill's vehicles, slice after slice) join the index as they come, so a look-up
    // meanwhile costs no walk of the whole tree; anything else, or an id held twice, has the index made again.
    void Inserted(const QModelIndex& parent, int first, int last) {
        if (m_dirty) return;
        const CTreeItemModel::Node* node = parent.isValid() ? CTreeItemModel::NodeOf(parent) : nullptr;
        const ItemKind parentKind =
            node != nullptr ? devtree::KindOfImages(node->image, node->selectedImage) : ItemKind::Other;
        if (parentKind == ItemKind::Vehicle || parentKind == ItemKind::Channel) return;  // channels are not indexed
        if (node == nullptr || (parentKind != ItemKind::Group && parentKind != ItemKind::Root) || first < 0 ||
            static_cast<size_t>(last) >= node->children.size()) {
            m_dirty = true;
            return;
        }
        for (int row = first; row <= last && !m_dirty; ++row) {
            const CTreeItemModel::Node* child = node->children[static_cast<size_t>(row)];
            const int id = static_cast<int>(static_cast<uint32_t>(child->data));
            const HTREEITEM item = CTreeItemModel::HandleOf(child);
            switch (devtree::KindOfImages(child->image, child->selectedImage)) {
                case ItemKind::Vehicle:
                    m_dirty = !m_vehicles.emplace(id, item).second;
                    break;
                case ItemKind::Group:
                    m_dirty = !m_groups.emplace(id, item).second || !child->children.empty();
                    break;
                default:
                    m_dirty = true;
                    break;
            }
        }
    }

    void Walk(HTREEITEM item) {
        for (; item != nullptr; item = m_tree->GetNextSiblingItem(item)) {
            const ItemKind kind = CDevCtrlMgr::KindOf(m_tree, item);
            const int id = CDevCtrlMgr::ItemId(m_tree, item);
            if (kind == ItemKind::Vehicle) {
                m_vehicles.emplace(id, item);
                continue;
            }
            if (kind == ItemKind::Group) m_groups.emplace(id, item);
            if (kind != ItemKind::Channel) Walk(m_tree->GetChildItem(item));
        }
    }

    CTreeCtrl* m_tree;
    bool m_dirty = true;
    std::unordered_map<int, HTREEITEM> m_vehicles;
    std::unordered_map<int, HTREEITEM> m_groups;
};

}  // namespace

// The companies of a fill by parent, each in ascending id order.
struct CDevCtrlMgr::Level {
    std::map<int, std::vector<std::shared_ptr<CDevGroup>>> groupsByParent;
};

struct CDevCtrlMgr::TreeFill {
    CTreeCtrl* tree = nullptr;
    int showChannels = 0;
    int dragStream = 0;
    // Each company item (the root for the vehicles of no company) with the vehicles that go under it, in tree order.
    struct Company {
        HTREEITEM item = nullptr;
        std::vector<std::shared_ptr<CVehicleBase>> vehicles;
    };
    std::vector<Company> companies;
    size_t company = 0;
    // The fleet as the fill began (the registry's list, IDNO order, never changed) until each of its vehicles is placed
    // under its company, a part at a time, and the next one to place.
    SharedVehicleList fleet;
    size_t placed = 0;
    // Where each vehicle goes by its company: the company's place in companies, or kNotShown for a company that the
    // model holds but the tree does not place; a company missing here is unknown.
    static constexpr size_t kNotShown = SIZE_MAX;
    std::unordered_map<int, size_t> companyOf;
    // The unknown companies met, with their vehicles' count and the first of them, logged once all are placed.
    struct Unknown {
        size_t vehicles = 0;
        std::shared_ptr<CVehicleBase> first;
    };
    std::map<int, Unknown> unknown;
    uint64_t generation = 0;  // the registry's, when the fill began (what was logged of which fleet)
    // The company under way: its vehicles' keys as they are taken, sorted once all are, and the next one to insert.
    struct Entry {
        SortKey key;
        std::shared_ptr<CVehicleBase> vehicle;
    };
    std::vector<Entry> entries;
    // The keys taken in each slice are sorted as a run and merged with the runs before (a large company's sort is
    // spread over its slices).
    controls::CSortedRuns<Entry> runs;
    bool sorted = false;
    size_t next = 0;
    // The vehicles last put in (their entries from channelsFrom, their items) whose channels are still to come.
    size_t channelsFrom = 0;
    std::vector<HTREEITEM> channelsOf;
    size_t channelsNext = 0;
    // A vehicle of the company under way changed its place in the order after its key was taken, or the level was to
    // be sorted meanwhile: the level is sorted once its last vehicle is in.
    bool resort = false;
    size_t total = 0;     // the vehicles that go into the tree
    size_t inserted = 0;  // of them, in the tree so far

    // The item whose vehicles go in now; null before the first and after the last.
    HTREEITEM LevelUnderWay() const {
        return company < companies.size() && (sorted || !entries.empty()) ? companies[company].item : nullptr;
    }
};

CDevCtrlMgr::CDevCtrlMgr() = default;
CDevCtrlMgr::~CDevCtrlMgr() = default;

void CDevCtrlMgr::RegisterTreeCtrl(CTreeCtrl* tree, const QString& rootText, int showChannels, int followFlagged,
                                   QWidget* owner, int addRemoveMode, std::function<void(bool)> rebuilt) {
    m_adapters.push_back(std::make_unique<CDevTreeCtrl>(tree, owner, rootText, showChannels, followFlagged,
                                                        addRemoveMode, std::move(rebuilt)));
}

void CDevCtrlMgr::RegisterListCtrl(CListCtrl* list, QWidget* owner) {
    m_adapters.push_back(std::make_unique<CDevListCtrl>(list, owner));
}

void CDevCtrlMgr::UnregisterCtrl(QWidget* control) {
    auto it = std::find_if(m_adapters.begin(), m_adapters.end(),
                           [control](const std::unique_ptr<CDevCtrl>& a) { return a->Control() == control; });
    if (it != m_adapters.end()) m_adapters.erase(it);
}

void CDevCtrlMgr::UpdateVehicleAll(const CVehicleBase& vehicle, int changeFlag, int keepOrder) {
    for (const auto& adapter : m_adapters) adapter->UpdateVehicle(*this, vehicle, changeFlag, keepOrder);
}

void CDevCtrlMgr::UpdateVehiclesAll(const std::vector<int>& vehicleIds) {
    ContinueUpdateVehicles(*BeginUpdateVehicles(vehicleIds), [] { return false; });
}

struct CDevCtrlMgr::VehiclesUpdate {
    std::vector<int> vehicleIds;
    size_t next = 0;
    // By control: the tree levels to re-sort once every vehicle's item is refreshed.
    std::map<const QWidget*, std::set<HTREEITEM>> levels;
};

std::shared_ptr<CDevCtrlMgr::VehiclesUpdate> CDevCtrlMgr::BeginUpdateVehicles(std::vector<int> vehicleIds) {
    auto update = std::make_shared<VehiclesUpdate>();
    update->vehicleIds = std::move(vehicleIds);
    return update;
}

bool CDevCtrlMgr::ContinueUpdateVehicles(VehiclesUpdate& update, const std::function<bool()>& sliceUp) {
    // Read once a part, not once a vehicle and tree: a change of the setting shows from the next part on.
    const int dragStream = update.next < update.vehicleIds.size() ? g_ConfigLumivoINI.GetDragMainStream() : 0;
    while (update.next < update.vehicleIds.size()) {
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(update.vehicleIds[update.next])) {
            for (const auto& adapter : m_adapters)
                adapter->UpdateVehicleOfMany(*this, *vehicle, update.levels[adapter->Control()], dragStream);
        }
        if (++update.next % kVehiclesPerSliceAsk == 0 && sliceUp()) return false;
    }
    update.vehicleIds = {};
    while (!update.levels.empty()) {
        const auto levels = update.levels.begin();
        // Only a tree still registered: a control that went may have left its address to another.
        const auto adapter = std::find_if(m_adapters.begin(), m_adapters.end(),
                                          [&levels](const auto& a) { return a->Control() == levels->first; });
        auto* tree = adapter != m_adapters.end() ? dynamic_cast<CDevTreeCtrl*>(adapter->get()) : nullptr;
        while (!levels->second.empty()) {
            const HTREEITEM level = *levels->second.begin();
            levels->second.erase(levels->second.begin());
            if (tree != nullptr && tree->IsLive()) SortChildren(tree->Tree(), level);
            if (sliceUp()) return false;
        }
        update.levels.erase(levels);
    }
    return true;
}

void CDevCtrlMgr::RebuildAll() {
    for (const auto& adapter : m_adapters) adapter->Rebuild(*this);
}

// ---------------------------------------------------------------------------------------------------------------
// Fill

void CDevCtrlMgr::FillTree(CTreeCtrl* tree, const QString& rootText, int showChannels, int, int, int insertVehicles) {
    if (tree != nullptr) CDevTreeFill::Of(tree).FillAtOnce(rootText, showChannels, insertVehicles);
}

void CDevCtrlMgr::FillWhole(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles) {
    CAutoLock guard(&m_lock);
    const auto fill = BeginFill(tree, rootText, showChannels, insertVehicles);
    ContinueFill(*fill, [] { return false; });
}

void CDevCtrlMgr::FillInSlices(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
                               std::function<void()> done) {
    if (tree != nullptr) {
        CDevTreeFill::Of(tree).Start(rootText, showChannels, insertVehicles, std::move(done));
    } else if (done) {
        done();
    }
}

bool CDevCtrlMgr::IsFilling(const CTreeCtrl* tree) const {
    return CDevTreeFill::IsFilling(tree);
}

CDevCtrlMgr::FillProgress CDevCtrlMgr::GetFillProgress(const CTreeCtrl* tree) const {
    const CDevTreeFill* fill = CDevTreeFill::Find(tree);
    return fill != nullptr ? fill->GetProgress() : FillProgress{};
}

CDevCtrlMgr::FillProgress CDevCtrlMgr::ProgressOf(const TreeFill& fill) {
    return {fill.inserted, fill.total};
}

std::shared_ptr<CDevCtrlMgr::TreeFill> CDevCtrlMgr::BeginFill(CTreeCtrl* tree, const QString& rootText,
                                                              int showChannels, int insertVehicles) {
    auto fill = std::make_shared<TreeFill>();
    fill->tree = tree;
    fill->showChannels = showChannels;
    if (tree == nullptr) return fill;
    CAutoLock guard(&m_lock);
    CDevTreeFill::Of(tree).m_current = fill;
    tree->DeleteAllItems();
    const HTREEITEM root =
        tree->InsertItems({MakeItem(rootText, devtree::kRootImage, 0, devtree::kUncheckedState)}, TVI_ROOT).front();

    const bool bit15 = g_VersionsMgr.IsClientBit15() != 0;
    const int topParent = bit15 ? -1 : 0;
    const bool withVehicles = !bit15 || insertVehicles != 0;

    // The model is read once: groups by parent (ascending id); the vehicles are placed under their companies by the
    // slices (a fleet's would hold the UI thread here).
    Level level;
    GroupMap groups;
    g_VehicleBaseMgr.GetGroups(groups);
    fill->generation = g_VehicleBaseMgr.GetGeneration();
    if (fill->generation != m_loggedFleet) {
        m_loggedFleet = fill->generation;
        m_loggedGroups.clear();
        m_loggedCompanies.clear();
    }
    const std::map<int, int> parents = ParentsWithoutLoops(groups, topParent);
    for (const auto& [id, group] : groups) {
        if (group) level.groupsByParent[parents.at(id)].push_back(group);
    }
    fill->dragStream = showChannels != 0 ? g_ConfigLumivoINI.GetDragMainStream() : 0;

    std::set<int> placedGroups;
    InsertCompanies(*fill, root, topParent, level, placedGroups);
    if (withVehicles) {
        for (const auto& entry : groups) fill->companyOf.emplace(entry.first, TreeFill::kNotShown);
        fill->fleet = g_VehicleBaseMgr.ShareVehicleList();
    } else {
        fill->companies.clear();
        fill->companyOf.clear();
    }
    tree->Expand(root, TVE_EXPAND);
    tree->Select(root, TVGN_CARET);
    // The item index is made while the tree holds its companies alone and follows the vehicles as they go in: the
    // first look-up after the fill walks no whole fleet's tree.
    CTreeItemIndex::Of(tree).Refresh();
    return fill;
}

void CDevCtrlMgr::InsertCompanies(TreeFill& fill, HTREEITEM parentItem, int parentGroupId, Level& level,
                                  std::set<int>& placedGroups) {
    CTreeCtrl* tree = fill.tree;
    struct Entry {
        SortKey key;
        TVITEM item;
        int groupId = 0;
    };
    std::vector<Entry> entries;
    if (auto it = level.groupsByParent.find(parentGroupId); it != level.groupsByParent.end()) {
        for (const auto& group : it->second) {
            // Server data may name a group its own ancestor: each group is placed once.
            if (!placedGroups.insert(group->GetId()).second) continue;
            const QString name = group->GetDisplayName();
            entries.push_back({GroupKey(name),
                               MakeItem(name, devtree::kGroupImage, group->GetId(), devtree::kUncheckedState),
                               group->GetId()});
        }
    }
    // The level's vehicles come after its companies (the sort puts companies first), when their turn comes; the first
    // item of a company id takes its vehicles.
    if (fill.companyOf.emplace(parentGroupId, fill.companies.size()).second) fill.companies.push_back({parentItem, {}});
    if (!entries.empty()) {
        controls::StableMergeSort(entries, [](const Entry& a, const Entry& b) { return CompareKeys(a.key, b.key); });
        std::vector<TVITEM> items;
        items.reserve(entries.size());
        for (const Entry& e : entries) items.push_back(e.item);
        const std::vector<HTREEITEM> handles = tree->InsertItems(items, parentItem);
        for (size_t i = 0; i < handles.size(); ++i)
            InsertCompanies(fill, handles[i], entries[i].groupId, level, placedGroups);
    }
    tree->Expand(parentItem, TVE_EXPAND);
}

bool CDevCtrlMgr::ContinueFill(TreeFill& fill, const std::function<bool()>& sliceUp) {
    CAutoLock guard(&m_lock);
    CTreeCtrl* tree = fill.tree;
    if (fill.fleet && !PlaceVehicles(fill, sliceUp)) return false;
    const auto compare = [](const TreeFill::Entry& a, const TreeFill::Entry& b) { return CompareKeys(a.key, b.key); };
    while (fill.company < fill.companies.size()) {
        const TreeFill::Company& company = fill.companies[fill.company];
        // The tree was emptied or filled again meanwhile (a reload of the fleet): it holds what it needs.
        if (tree->Model()->Find(company.item) == nullptr) {
            fill.companies.clear();
            fill.company = 0;
            return true;
        }
        if (!fill.sorted) {
            while (fill.entries.size() < company.vehicles.size()) {
                const std::shared_ptr<CVehicleBase>& vehicle = company.vehicles[fill.entries.size()];
                fill.entries.push_back({VehicleKey(*vehicle), vehicle});
                if (fill.entries.size() % kKeyPart == 0 && sliceUp()) {
                    fill.runs.EndRun(fill.entries, compare, false);
                    return false;
                }
            }
            fill.runs.EndRun(fill.entries, compare, true);
            fill.sorted = true;
            fill.next = 0;
        }
        // Vehicles that come under a company ticked meanwhile come ticked.
        const UINT state = tree->GetItemState(company.item, TVIS_STATEIMAGEMASK) == kCheckedState
                               ? kCheckedState
                               : static_cast<UINT>(devtree::kUncheckedState);
        while (fill.next < fill.entries.size() || fill.channelsNext < fill.channelsOf.size()) {
            // The channels of the vehicles put in last, one vehicle at a time.
            if (fill.channelsNext < fill.channelsOf.size()) {
                const CVehicleBase& vehicle = *fill.entries[fill.channelsFrom + fill.channelsNext].vehicle;
                const int count = vehicle.GetChannelCount();
                std::vector<TVITEM> channels;
                channels.reserve(static_cast<size_t>(std::max(count, 0)));
                for (int c = 0; c < count; ++c) {
                    const int image = ChannelImage(vehicle.GetId(), c, fill.dragStream);
                    channels.push_back(MakeItem(vehicle.GetChannelName(c), image, c, 0));
                }
                if (!channels.empty()) tree->InsertItems(channels, fill.channelsOf[fill.channelsNext]);
                ++fill.channelsNext;
            } else {
                const size_t end = std::min(fill.entries.size(), fill.next + kInsertPart);
                std::vector<TVITEM> items;
                items.reserve(end - fill.next);
                for (size_t i = fill.next; i < end; ++i) {
                    // The image as the vehicle is now: its status may have moved since its key was taken, and the
                    // trees' follow of it found no item then.
                    const TreeFill::Entry& entry = fill.entries[i];
                    const CVehicleBase& vehicle = *entry.vehicle;
                    if (vehicle.IsOnline() != entry.key.online || vehicle.GetDevType() != entry.key.devType)
                        fill.resort = true;
                    items.push_back(MakeItem(entry.key.name, g_DevTreeImages.GetVehicleImageIndex(vehicle),
                                             vehicle.GetId(), state));
                }
                std::vector<HTREEITEM> handles = tree->InsertItems(items, company.item);
                fill.channelsFrom = fill.next;
                fill.channelsOf = fill.showChannels != 0 ? std::move(handles) : std::vector<HTREEITEM>{};
                fill.channelsNext = 0;
                fill.inserted += end - fill.next;
                fill.next = end;
            }
            if ((fill.next < fill.entries.size() || fill.channelsNext < fill.channelsOf.size()) && sliceUp())
                return false;
        }
        fill.entries.clear();
        fill.channelsOf.clear();
        fill.channelsNext = 0;
        fill.sorted = false;
        fill.next = 0;
        ++fill.company;
        if (std::exchange(fill.resort, false)) SortChildren(tree, company.item);
        if (fill.company < fill.companies.size() && sliceUp()) return false;
    }
    return true;
}

std::map<int, int> CDevCtrlMgr::ParentsWithoutLoops(const GroupMap& groups, int topParent) {
    CLogWriter* log = CLogWriter::GetInstance();
    std::map<int, int> parents;
    for (const auto& [id, group] : groups) {
        if (!group) continue;
        const int parent = group->GetParentId();
        parents[id] = parent;
        // A company whose parent the model does not hold would take its whole branch out of the tree. Negative
        // parents are marks, not companies: the bit-15 build keeps a line it does not place at -2.
        if (parent >= 0 && parent != topParent && !groups.count(parent)) {
            parents[id] = topParent;
            if (m_loggedGroups.insert(id).second && log != nullptr)
                log->Print(2, "company %d has no parent company %d: shown under the root", id, parent);
        }
    }
    // A walk up from each company ends at the top, at a company whose walk ended before, or at the first company
    // it meets twice: that one closes a loop, which is broken there by hanging it under the top.
    std::set<int> settled;
    for (const auto& [id, parent] : parents) {
        std::set<int> path;
        int current = id;
        while (current != topParent && parents.count(current) && !settled.count(current)) {
            if (!path.insert(current).second) {
                parents[current] = topParent;
                if (m_loggedGroups.insert(current).second && log != nullptr)
                    log->Print(2, "company %d is its own ancestor (its parent company %d): shown under the root",
                               current, groups.at(current)->GetParentId());
                break;
            }
            current = parents[current];
        }
        settled.insert(path.begin(), path.end());
    }
    return parents;
}

bool CDevCtrlMgr::PlaceVehicles(TreeFill& fill, const std::function<bool()>& sliceUp) {
    const std::vector<std::shared_ptr<CVehicleBase>>& vehicles = *fill.fleet;
    while (fill.placed < vehicles.size()) {
        const std::shared_ptr<CVehicleBase>& vehicle = vehicles[fill.placed++];
        if (vehicle && model::TypeMaskAccepts(vehicle->GetDevType(), kTreeTypeMask)) {
            const int groupId = vehicle->GetGroupId();
            if (const auto it = fill.companyOf.find(groupId); it == fill.companyOf.end()) {
                TreeFill::Unknown& unknown = fill.unknown[groupId];
                if (unknown.vehicles++ == 0) unknown.first = vehicle;
            } else if (it->second != TreeFill::kNotShown) {
                fill.companies[it->second].vehicles.push_back(vehicle);
            }
        }
        if (fill.placed % kPlacePart == 0 && fill.placed < vehicles.size() && sliceUp()) return false;
    }
    fill.fleet.reset();
    fill.companyOf = {};
    std::erase_if(fill.companies, [](const TreeFill::Company& company) { return company.vehicles.empty(); });
    for (const TreeFill::Company& company : fill.companies) fill.total += company.vehicles.size();
    LogVehiclesOfUnknownCompanies(fill);
    return true;
}

void CDevCtrlMgr::LogVehiclesOfUnknownCompanies(TreeFill& fill) {
    const std::map<int, TreeFill::Unknown> unknown = std::exchange(fill.unknown, {});
    // Another fleet's fill began meanwhile: that one logs what its fleet holds.
    if (fill.generation != m_loggedFleet) return;
    CLogWriter* log = CLogWriter::GetInstance();
    for (const auto& [groupId, vehicles] : unknown) {
        if (!m_loggedCompanies.insert(groupId).second) continue;
        if (log != nullptr)
            log->Print(2, "company %d is unknown: its %zu vehicles (the first %s) are not shown", groupId,
                       vehicles.vehicles, vehicles.first->GetIdno().c_str());
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sorting and lookups

void CDevCtrlMgr::SortChildren(CTreeCtrl* tree, HTREEITEM parent) {
    if (tree == nullptr) return;
    // The level whose vehicles go in now is sorted once they are all in; sorted now, the rest would follow it unsorted.
    const CDevTreeFill* owner = CDevTreeFill::Find(tree);
    if (const auto fill = owner != nullptr ? owner->m_current.lock() : nullptr;
        fill != nullptr && fill->LevelUnderWay() == parent) {
        fill->resort = true;
        return;
    }
    CTreeItemModel* model = tree->Model();
    const CTreeItemModel::Node* node = model->Find(parent);
    if (node == nullptr) return;
    std::unordered_map<quintptr, SortKey> keys;
    keys.reserve(node->children.size());
    for (const CTreeItemModel::Node* child : node->children) keys.emplace(child->id, KeyOfItem(*child));
    // Handles and the view's persistent indexes survive the re-order: the selection stays on its item.
    model->SortChildren(
        parent,
        [&keys](const CTreeItemModel::Node& a, const CTreeItemModel::Node& b) {
            return CompareKeys(keys.at(a.id), keys.at(b.id));
        },
        false);
}

HTREEITEM CDevCtrlMgr::FindVehicleItem(CTreeCtrl* tree, int vehicleId) {
    return tree != nullptr ? CTreeItemIndex::Of(tree).Vehicle(vehicleId) : nullptr;
}

HTREEITEM CDevCtrlMgr::FindGroupItem(CTreeCtrl* tree, int groupId) {
    return tree != nullptr ? CTreeItemIndex::Of(tree).Group(groupId) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Per-vehicle updates

bool CDevCtrlMgr::RefreshVehicleImages(const CVehicleBase& vehicle, CTreeCtrl* tree, HTREEITEM item, int dragStream) {
    if (tree == nullptr || item == nullptr) return false;
    bool onlineChanged = false;
    int oldImage = 0;
    int oldSelected = 0;
    tree->GetItemImage(item, oldImage, oldSelected);
    const int image = g_DevTreeImages.GetVehicleImageIndex(vehicle);
    if (image != oldImage) {
        tree->SetItemImage(item, image, image);
        onlineChanged = IsOfflineImage(oldImage) != IsOfflineImage(image);
    }
    for (HTREEITEM child = tree->GetChildItem(item); child != nullptr; child = tree->GetNextSiblingItem(child)) {
        const int channelImage = ChannelImage(vehicle.GetId(), ItemId(tree, child), dragStream);
        int current = 0;
        int currentSelected = 0;
        tree->GetItemImage(child, current, currentSelected);
        if (current != channelImage || currentSelected != channelImage)
            tree->SetItemImage(child, channelImage, channelImage);
    }
    return onlineChanged;
}

int CDevCtrlMgr::RefreshVehicleItem(const CVehicleBase& vehicle, CTreeCtrl* tree, int keepOrder) {
    const HTREEITEM item = FindVehicleItem(tree, vehicle.GetId());
    if (item == nullptr) return 0;
    if (!RefreshVehicleImages(vehicle, tree, item, g_ConfigLumivoINI.GetDragMainStream())) return 1;
    const HTREEITEM parent = tree->GetParentItem(item);
    if (parent != nullptr && keepOrder == 0) SortChildren(tree, parent);
    return 1;
}

void CDevCtrlMgr::RefreshVehicleItems(const std::vector<int>& vehicleIds, CTreeCtrl* tree) {
    if (tree == nullptr) return;
    std::set<HTREEITEM> levels;
    const int dragStream = g_ConfigLumivoINI.GetDragMainStream();
    for (int id : vehicleIds) {
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id))
            RefreshVehicleImages(*vehicle, tree, levels, dragStream);
    }
    for (HTREEITEM parent : levels) SortChildren(tree, parent);
}

void CDevCtrlMgr::RefreshVehicleImages(const CVehicleBase& vehicle, CTreeCtrl* tree, std::set<HTREEITEM>& levels,
                                       int dragStream) {
    const HTREEITEM item = FindVehicleItem(tree, vehicle.GetId());
    if (item == nullptr || !RefreshVehicleImages(vehicle, tree, item, dragStream)) return;
    if (HTREEITEM parent = tree->GetParentItem(item)) levels.insert(parent);
}

void CDevCtrlMgr::UpdateVehicleText(const CVehicleBase& vehicle, CTreeCtrl* tree, bool showCity) {
    // Every running vehicle passes here each refresh: the item is looked up only when its text changes.
    const int id = vehicle.GetId();
    if (showCity) {
        const QString city = vehicle.GetCity();
        QString previous;
        auto it = m_cityCache.find(id);
        if (it == m_cityCache.end()) {
            m_cityCache.emplace(id, city);
        } else {
            previous = it->second;
        }
        if (city == previous) return;
        const QString name = vehicle.GetDisplayName();
        const QString text =
            city == model::LangText(model::kTextUnknownPosition) ? name : QStringLiteral("%1(%2)").arg(name, city);
        if (const HTREEITEM item = FindVehicleItem(tree, id)) tree->SetItemText(item, text);
        m_cityCache[id] = city;
    } else if (!m_cityCache.empty()) {
        if (const HTREEITEM item = FindVehicleItem(tree, id)) tree->SetItemText(item, vehicle.GetDisplayName());
        m_cityCache.erase(id);
    }
}

void CDevCtrlMgr::AddOrRemoveVehicleItem(const CVehicleBase& vehicle, CDevTreeCtrl& adapter) {
    CTreeCtrl* tree = adapter.Tree();
    const HTREEITEM item = FindVehicleItem(tree, vehicle.GetId());
    const int mark = vehicle.GetUserMark();
    if (item != nullptr && mark == 0) {
        tree->DeleteItem(item);
        return;
    }
    if (item != nullptr || mark == 0) return;
    HTREEITEM parent = FindGroupItem(tree, vehicle.GetGroupId());
    if (parent == nullptr) parent = tree->GetRootItem();
    const int image = g_DevTreeImages.GetVehicleImageIndex(vehicle);
    tree->InsertItems({MakeItem(vehicle.GetDisplayName(), image, vehicle.GetId(), devtree::kUncheckedState)}, parent);
    SortChildren(tree, parent);
}

// ---------------------------------------------------------------------------------------------------------------
// Kinds and images

ItemKind CDevCtrlMgr::KindOf(const CTreeCtrl* tree, HTREEITEM item) {
    if (tree == nullptr || item == nullptr) return ItemKind::Other;
    int image = -1;
    int selected = -1;
    if (!tree->GetItemImage(item, image, selected)) return ItemKind::Other;
    return devtree::KindOfImages(image, selected);
}

bool CDevCtrlMgr::IsRootItem(const CTreeCtrl* tree, HTREEITEM item) {
    return KindOf(tree, item) == ItemKind::Root;
}
bool CDevCtrlMgr::IsGroupItem(const CTreeCtrl* tree, HTREEITEM item) {
    return KindOf(tree, item) == ItemKind::Group;
}
bool CDevCtrlMgr::IsVehicleItem(const CTreeCtrl* tree, HTREEITEM item) {
    return KindOf(tree, item) == ItemKind::Vehicle;
}
bool CDevCtrlMgr::IsChannelItem(const CTreeCtrl* tree, HTREEITEM item) {
    return KindOf(tree, item) == ItemKind::Channel;
}

int CDevCtrlMgr::ItemId(const CTreeCtrl* tree, HTREEITEM item) {
    return tree != nullptr ? static_cast<int>(static_cast<uint32_t>(tree->GetItemData(item))) : 0;
}

std::shared_ptr<CVehicleBase> CDevCtrlMgr::VehicleOfItem(const CTreeCtrl* tree, HTREEITEM item) {
    switch (KindOf(tree, item)) {
        case ItemKind::Vehicle:
            return g_VehicleBaseMgr.FindVehicleById(ItemId(tree, item));
        case ItemKind::Channel: {
            const HTREEITEM parent = tree->GetParentItem(item);
            return IsVehicleItem(tree, parent) ? g_VehicleBaseMgr.FindVehicleById(ItemId(tree, parent)) : nullptr;
        }
        default:
            return nullptr;
    }
}

int CDevCtrlMgr::GetChannelImage(const CVehicleBase& vehicle, int channel) {
    return ChannelImage(vehicle.GetId(), channel, g_ConfigLumivoINI.GetDragMainStream());
}

int CDevCtrlMgr::ChannelImage(int vehicleId, int channel, int dragStream) {
    const LocalRecordKey key{vehicleId, channel, dragStream};
    const LocalRecordState record = LocalRecordStateOf(key);
    if (record == LocalRecordState::Recording) return devtree::kChannelRecordingImage;
    if (record == LocalRecordState::Waiting) return devtree::kChannelWaitingImage;
    const DevTreeServices& services = GetDevTreeServices();
    if (services.isPreviewShown && services.isPreviewShown(key)) return devtree::kChannelPreviewImage;
    return devtree::kChannelIdleImage;
}

void CDevCtrlMgr::SetListRowImage(CListCtrl* list, int row, int image) {
    if (list == nullptr) return;
    if (CListItemModel::Row* r = list->Model()->GetRow(row); r != nullptr && r->image != image) {
        r->image = image;
        list->Model()->RowChanged(row);
    }
}
