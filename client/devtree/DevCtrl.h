#pragma once

// An adapter between one registered tree or list control and the fleet model: the manager (CDevCtrlMgr)
// pushes every vehicle change and every rebuild through it. An adapter whose control or owner is gone does
// nothing.

#include <QPointer>
#include <QWidget>

#include <set>

#include "controls/CommCtrl.h"

class CDevCtrlMgr;
class CVehicleBase;

class CDevCtrl {
public:
    CDevCtrl(QWidget* control, QWidget* owner) : m_control(control), m_owner(owner) {}
    virtual ~CDevCtrl() = default;
    CDevCtrl(const CDevCtrl&) = delete;
    CDevCtrl& operator=(const CDevCtrl&) = delete;

    // Refreshes what the control shows of one vehicle.
    virtual void UpdateVehicle(CDevCtrlMgr& manager, const CVehicleBase& vehicle, int changeFlag, int keepOrder) = 0;
    // One of several vehicles changed together (a status batch), not flagged: a tree refreshes the item's images and
    // leaves its level's re-sort to the caller (the parent item goes into levels), which sorts each level once.
    // dragStream: the DRAGMAINSTREAM setting as the caller read it for all of them.
    virtual void UpdateVehicleOfMany(CDevCtrlMgr& manager, const CVehicleBase& vehicle, std::set<HTREEITEM>& levels,
                                     int dragStream);
    // Brings the whole control up to date with the model.
    virtual void Rebuild(CDevCtrlMgr& manager) = 0;

    QWidget* Control() const { return m_control; }
    QWidget* Owner() const { return m_owner; }
    bool IsLive() const { return m_control != nullptr && m_owner != nullptr; }

private:
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_owner;
};
