#pragma once

// The rows of the vehicle state statistics (storage media, offline status, lost, costs), built from the fleet
// model alone: each page walks the vehicle set in map order and gives, per vehicle that belongs on it, the
// visible cells and the row's status word (the list's hidden key and status columns are the window's).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

#include "model/VehicleBaseMgr.h"

namespace statestat {

enum Page { kPageStorage = 0, kPageOffline = 1, kPageLost = 2, kPageCosts = 3, kPageCount = 4 };

// Status words of CXListCtrl::SetItemStatus.
constexpr int kStatusNormal = 0;
constexpr int kStatusOffline = 2;
constexpr int kStatusWarning = 3;

struct Row {
    QStringList cells;
    int status = kStatusNormal;
};

// Visible columns of a page (the list adds two hidden ones).
int VisibleColumns(Page page);

// Time without GPS data: empty under a second; "hh:mm:ss" under a day; else days, text 68029, " hh:mm:ss".
QString LostAgeText(int64_t seconds);
// The fee state: 256 (text 10082, status 3) and 16 (text 10085, status 0), each with the absolute value and
// text 68029; no row for any other state.
std::optional<Row> CostCell(int32_t state, int32_t value);
// The vehicle's extra text when there is one, else its group's name, else text 11003.
QString GroupText(const QString& extraText, const CVehicleBase& vehicle, const CVehicleBaseMgr& registry);

// A vehicle's row on a page, none when it does not belong there; groups are looked up in the registry.
std::optional<Row> PageRow(Page page, const CVehicleBase& vehicle, const CVehicleBaseMgr& registry);
// The rows of one page, in the vehicle set's order.
std::vector<Row> FillPage(Page page, const VehicleMap& vehicles, const CVehicleBaseMgr& registry);

}  // namespace statestat
