#pragma once

// The adapter of a registered device tree: root text, whether flagged updates reach it (and whether they add
// or remove the vehicle's item instead of refreshing it), and whether channel items are filled. A rebuild,
// whoever asks for it, is a fill in slices of the tree's CDevTreeFill (which keeps the boxes) and tells the
// owner's rebuilt handler when the fill starts and when it is through (the texts the owner adds to the fill, e.g.
// the group counts).

#include <QString>

#include <functional>

#include "devtree/DevCtrl.h"

class CTreeCtrl;

class CDevTreeCtrl : public CDevCtrl {
public:
    CDevTreeCtrl(CTreeCtrl* tree, QWidget* owner, const QString& rootText, int showChannels, int followFlagged,
                 int addRemoveMode, std::function<void(bool whole)> rebuilt = {});

    void UpdateVehicle(CDevCtrlMgr& manager, const CVehicleBase& vehicle, int changeFlag, int keepOrder) override;
    void UpdateVehicleOfMany(CDevCtrlMgr& manager, const CVehicleBase& vehicle, std::set<HTREEITEM>& levels,
                             int dragStream) override;
    void Rebuild(CDevCtrlMgr& manager) override;

    CTreeCtrl* Tree() const;
    const QString& RootText() const { return m_rootText; }
    int ShowChannels() const { return m_showChannels; }
    int FollowFlagged() const { return m_followFlagged; }
    int AddRemoveMode() const { return m_addRemoveMode; }

private:
    QString m_rootText;
    int m_followFlagged;
    int m_addRemoveMode;
    int m_showChannels;
    std::function<void(bool whole)> m_rebuilt;
};
