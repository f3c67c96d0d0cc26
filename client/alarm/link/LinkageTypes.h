#pragma once

// The alarm types a vehicle's linkage can be set for, with their names: the fixed types by the vehicle's
// main device, then its inputs (types 19-26 for inputs 1-8, 41-44 for inputs 9-12, at most 12). The modal
// linkage dialog lists the fixed types first and the main device's inputs after them; the settings page
// lists the vehicle's inputs first and shows the whole list bottom-up. UI thread (texts from the language).

#include <QString>

#include <vector>

class CVehicleBase;

namespace alarmlink {

struct LinkageType {
    QString name;
    int nType = 0;
    bool operator==(const LinkageType&) const = default;
};

// What decides the list.
struct LinkageVehicleFacts {
    int nKind = 0;             // kind of the main device (8: two collision levels)
    bool bMainDevDvs = false;  // device type 3
    bool bMainDevType1 = false;
    bool bMainDevListsInputs = false;    // type 1, video protocol or DVS: the dialog lists its inputs
    std::vector<QString> mainDevInputs;  // the main device's input names
    std::vector<QString> vehicleInputs;  // the vehicle's input names
};

LinkageVehicleFacts FactsOf(const CVehicleBase& vehicle);

// The fixed types in the order both windows use.
std::vector<LinkageType> FixedLinkageTypes(const LinkageVehicleFacts& facts);
// Input names as types (19-26, 41-44); at most 12.
std::vector<LinkageType> InputLinkageTypes(const std::vector<QString>& names);

// The modal dialog's alarm-type list: fixed types, then (for devices that list them) the main device's
// inputs. fixedCount receives the number of fixed types.
std::vector<LinkageType> DialogLinkageTypes(const LinkageVehicleFacts& facts, int* fixedCount = nullptr);
// The settings page's pairs in the order it walks them (vehicle inputs, then fixed types); the page inserts
// each at the top, so it shows them reversed.
std::vector<LinkageType> PageLinkageTypes(const LinkageVehicleFacts& facts);

}  // namespace alarmlink
