#pragma once

// The one manager of every device tree and vehicle list of the program. Windows register their control when
// they make it and unregister it before it goes; the manager fills trees from the fleet model by one
// algorithm and pushes every later change of a vehicle (online and alarm state, channel recording and
// preview state, city text) to every registered control, so all of them stay in step. UI thread only.
//
// Fill: groups first at every level, then the level's vehicles; each level is built and sorted once, its groups
// inserted in one insertion, its vehicles in one or (a large level) a few; every group is expanded, vehicles are
// not. Sort: groups before vehicles, groups
// by name; vehicles online first, then the lower device type, then the name (UTF-16 code units, exact).
// Items and their data: devtree/DevTreeItems.h.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/CommCtrl.h"
#include "devtree/DevTreeItems.h"
#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"

class CDevCtrl;
class CDevGroup;
class CDevTreeCtrl;
class CListCtrl;
class CTreeCtrl;
class CVehicleBase;
class QWidget;

class CDevCtrlMgr : public CStaticObject<CDevCtrlMgr> {
public:
    CDevCtrlMgr();
    ~CDevCtrlMgr() override;

    // ---- registration. Registering does not fill: the caller fills (RebuildAll or FillTree). A tree keeps its
    // check boxes through every rebuild; rebuilt runs after each rebuild of it, whoever asked for it: with false
    // when the rebuild starts (its vehicles come in slices), with true once the tree is whole again.
    void RegisterTreeCtrl(CTreeCtrl* tree, const QString& rootText, int showChannels, int followFlagged, QWidget* owner,
                          int addRemoveMode, std::function<void(bool whole)> rebuilt = {});
    void RegisterListCtrl(CListCtrl* list, QWidget* owner);
    // Drops the first adapter of the control; nothing for a control never registered.
    void UnregisterCtrl(QWidget* control);
    int GetCtrlCount() const { return static_cast<int>(m_adapters.size()); }

    // ---- pushes to every registered control, in registration order
    void UpdateVehicleAll(const CVehicleBase& vehicle, int changeFlag, int keepOrder);
    // The same for several vehicles changed together (a status batch): trees re-sort each level once.
    void UpdateVehiclesAll(const std::vector<int>& vehicleIds);
    // UpdateVehiclesAll in parts, for a change of a large fleet without holding the UI thread: each
    // ContinueUpdateVehicles refreshes the vehicles' items (images, a list's rows), asking sliceUp every
    // kVehiclesPerSliceAsk vehicles, then re-sorts the tree levels whose online order changed, asking it after each
    // level; true once through. A vehicle gone meanwhile is skipped, and so is a control unregistered meanwhile; one
    // registered meanwhile was filled from the model and needs nothing.
    struct VehiclesUpdate;
    // A vehicle's part of a follow of many costs a few microseconds: the clock is asked after a few of them.
    static constexpr size_t kVehiclesPerSliceAsk = 4;
    std::shared_ptr<VehiclesUpdate> BeginUpdateVehicles(std::vector<int> vehicleIds);
    bool ContinueUpdateVehicles(VehiclesUpdate& update, const std::function<bool()>& sliceUp);
    // Every registered control refilled from the model; trees in slices (FillInSlices).
    void RebuildAll();

    // ---- trees
    // Empties the tree and fills it from the model (see the class comment). insertVehicles matters only in the
    // bit-15 build, whose top level is group -1. A fill in slices of the tree under way is replaced by it.
    void FillTree(CTreeCtrl* tree, const QString& rootText, int showChannels, int followFlagged, int addRemoveMode,
                  int insertVehicles);
    // The same fill a slice of the event loop at a time (CSlicedWork), so that a fleet's tree never holds the UI
    // thread: the root and the companies at once, the vehicles as the slices come (a company at a time, a large one in
    // parts), each with its image as it is when it goes in, and a level whose order changed meanwhile sorted again once
    // its last vehicle is in; a vehicle that comes under a company ticked meanwhile comes ticked. The tree's fill and
    // what waits for it belong to its CDevTreeFill (see there); done runs once every vehicle is in, never after the
    // tree is gone; a small fleet's tree is whole, and done has run, before the call returns.
    void FillInSlices(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles,
                      std::function<void()> done);
    // Asks the tree's CDevTreeFill.
    bool IsFilling(const CTreeCtrl* tree) const;
    struct FillProgress {
        size_t inserted = 0;  // vehicles in the tree so far
        size_t total = 0;     // vehicles the fill puts in
    };
    // Nothing while the tree is not being filled in slices.
    FillProgress GetFillProgress(const CTreeCtrl* tree) const;
    // What a fill has done and has still to do (the tree's CDevTreeFill holds it).
    struct TreeFill;
    // Re-sorts the parent's direct children; the selection stays on the same item. The level whose vehicles a fill in
    // slices puts in now is sorted when they are all in instead.
    void SortChildren(CTreeCtrl* tree, HTREEITEM parent);
    HTREEITEM FindVehicleItem(CTreeCtrl* tree, int vehicleId);
    HTREEITEM FindGroupItem(CTreeCtrl* tree, int groupId);
    // New images for the vehicle's item and its channel items; true when the item went from an online to an
    // offline image or back. dragStream: the DRAGMAINSTREAM setting, read once by a caller that refreshes many
    // vehicles (each read of a setting checks its file).
    bool RefreshVehicleImages(const CVehicleBase& vehicle, CTreeCtrl* tree, HTREEITEM item, int dragStream);
    // The same for the vehicle's item of the tree, if any; the item's level goes into levels when its online order
    // changed.
    void RefreshVehicleImages(const CVehicleBase& vehicle, CTreeCtrl* tree, std::set<HTREEITEM>& levels,
                              int dragStream);
    // Images, then (unless keepOrder) the item's level re-sorted when its online state changed. 0 when the
    // tree has no item of the vehicle, else 1.
    int RefreshVehicleItem(const CVehicleBase& vehicle, CTreeCtrl* tree, int keepOrder);
    // Refreshes several vehicles of one tree: images of each, then every level whose online order changed
    // re-sorted once. The vehicles (ids) without an item are skipped.
    void RefreshVehicleItems(const std::vector<int>& vehicleIds, CTreeCtrl* tree);
    // The vehicle item's text with the city suffix while showCity (the SHOW_CITY setting, read once by the caller
    // for all its vehicles; see the definition).
    void UpdateVehicleText(const CVehicleBase& vehicle, CTreeCtrl* tree, bool showCity);
    // Flagged updates of add/remove trees: the vehicle's item follows its user mark.
    void AddOrRemoveVehicleItem(const CVehicleBase& vehicle, CDevTreeCtrl& adapter);

    // ---- item kinds and images
    static devtree::ItemKind KindOf(const CTreeCtrl* tree, HTREEITEM item);
    static bool IsRootItem(const CTreeCtrl* tree, HTREEITEM item);
    static bool IsGroupItem(const CTreeCtrl* tree, HTREEITEM item);
    static bool IsVehicleItem(const CTreeCtrl* tree, HTREEITEM item);
    static bool IsChannelItem(const CTreeCtrl* tree, HTREEITEM item);
    // The id an item carries (group id, vehicle id, channel index; 0 for the root).
    static int ItemId(const CTreeCtrl* tree, HTREEITEM item);
    // The vehicle of a vehicle item or of a channel item's parent; null for other items and vanished vehicles.
    static std::shared_ptr<CVehicleBase> VehicleOfItem(const CTreeCtrl* tree, HTREEITEM item);
    // For the channel's local recording (MakeLocalRecordKey): running 7, entry not started 9; else shown in a
    // preview cell in the drag stream 8; else 5.
    static int GetChannelImage(const CVehicleBase& vehicle, int channel);
    static bool IsOfflineImage(int image) { return devtree::IsOfflineImage(image); }
    static void SetListRowImage(CListCtrl* list, int row, int image);

    // The city texts last shown (vehicle id -> city), for SHOW_CITY.
    const std::map<int, QString>& CityCache() const { return m_cityCache; }

private:
    friend class CDevTreeFill;  // the one that drives a tree's fill
    // The fill in parts: BeginFill empties the tree and puts in its root and every company; each ContinueFill places
    // the fleet's vehicles under their companies, then takes the companies' vehicles (and their channels), until
    // sliceUp says so, each company's vehicles sorted as FillTree sorts them; it answers true once every vehicle is
    // in, or when the tree was emptied or filled again meanwhile.
    std::shared_ptr<TreeFill> BeginFill(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles);
    bool ContinueFill(TreeFill& fill, const std::function<bool()>& sliceUp);
    // BeginFill and ContinueFill in one go.
    void FillWhole(CTreeCtrl* tree, const QString& rootText, int showChannels, int insertVehicles);
    static FillProgress ProgressOf(const TreeFill& fill);
    // The fill's first part: each vehicle of the fleet it began with to its company; true once all are placed.
    bool PlaceVehicles(TreeFill& fill, const std::function<bool()>& sliceUp);
    struct Level;
    // The parent of each company for the tree: the model's, except that a company whose parent company the model
    // does not hold, or that closes a loop of parents (its own parent, or a ring of companies), hangs under
    // topParent, so it and what hangs below it stay in the tree (a negative parent is a mark, kept). A company is
    // logged the first time it is moved.
    std::map<int, int> ParentsWithoutLoops(const std::map<int32_t, std::shared_ptr<CDevGroup>>& groups, int topParent);
    // Vehicles of a company the model does not hold stay out of the tree; each such company is logged once.
    void LogVehiclesOfUnknownCompanies(TreeFill& fill);
    // The companies of a level (sorted, each once) and, depth first, theirs; each level's vehicles left to the fill.
    void InsertCompanies(TreeFill& fill, HTREEITEM parentItem, int parentGroupId, Level& level,
                         std::set<int>& placedGroups);
    // The channel image with the preview stream given (the setting is read once per walk).
    static int ChannelImage(int vehicleId, int channel, int dragStream);

    CMutexLock m_lock;  // held for a whole fill
    std::vector<std::unique_ptr<CDevCtrl>> m_adapters;
    std::map<int, QString> m_cityCache;
    // What was logged of the fleet whose generation (CVehicleBaseMgr::GetGeneration) is m_loggedFleet (m_lock): a new
    // fleet is logged afresh.
    uint64_t m_loggedFleet = 0;
    std::set<int> m_loggedGroups;     // companies logged for a missing parent or closing a loop
    std::set<int> m_loggedCompanies;  // unknown companies logged for their vehicles
};

extern CDevCtrlMgr g_DevCtrlMgr;
