/*
 * Builds the list of alarm types, each with its display name, that linkage can be set for on a
 * vehicle. FactsOf first copies what matters out of the vehicle, and the list functions work on
 * those facts alone. The fixed types and the inputs are built separately, then joined in the order
 * each window needs.
 */
#include "alarm/link/LinkageTypes.h"

#include "foundation/Language.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"

namespace alarmlink {

namespace {

constexpr int kMaxInputs = 12;

LinkageType Named(int textId, int type) {
    return {CLanguage::Text(textId), type};
}

}  // namespace

LinkageVehicleFacts FactsOf(const CVehicleBase& vehicle) {
    LinkageVehicleFacts facts;
    facts.nKind = vehicle.GetKind();
    facts.bMainDevDvs = vehicle.IsMainDevDvs();
    facts.bMainDevType1 = vehicle.IsMainDevType1();
    // Without a main device its input list stays empty and bMainDevListsInputs stays false, so the
    // dialog shows fixed types only.
    if (const auto device = vehicle.GetMainDevice()) {
        facts.bMainDevListsInputs = device->IsType1() || device->IsVideoProtocol() || device->IsDvs();
        for (int i = 0; i < device->GetIoCount() && i < kMaxInputs; ++i)
            facts.mainDevInputs.push_back(device->GetIoName(i));
    }
    for (int i = 0; i < vehicle.GetIoCount() && i < kMaxInputs; ++i)
        facts.vehicleInputs.push_back(vehicle.GetIoName(i));
    return facts;
}

std::vector<LinkageType> FixedLinkageTypes(const LinkageVehicleFacts& facts) {
    std::vector<LinkageType> types;
    // Kind 8 gets two collision entries, grade 1 as type 2 and grade 5 as type 48; other kinds get
    // type 2 alone.
    if (facts.nKind == 8) {
        const QString collision = CLanguage::Text(31004);
        const QString grade = CLanguage::Text(64008);
        types.push_back({QStringLiteral("%1(%2)%3").arg(collision).arg(1).arg(grade), 2});
        types.push_back({QStringLiteral("%1(%2)%3").arg(collision).arg(5).arg(grade), 48});
    } else {
        types.push_back(Named(31004, 2));
    }
    for (auto [text, type] : {std::pair{31005, 3}, {31006, 4}, {31012, 10}, {31024, 15}})
        types.push_back(Named(text, type));
    // A DVS stops here, with the collision entries and types 3, 4, 10 and 15.
    if (facts.bMainDevDvs) return types;
    types.push_back(Named(31025, 18));
    if (facts.bMainDevType1) {
        static constexpr std::pair<int, int> kType1[] = {
            {31008, 6},  {31013, 11},  {31023, 14},  {31011, 9},   {31068, 46},  {31069, 47},
            {31072, 49}, {30048, 151}, {30049, 153}, {31029, 29},  {31031, 31},  {31033, 33},
            {31030, 30}, {31032, 32},  {31034, 34},  {31142, 155}, {31143, 157}, {31144, 159}};
        for (auto [text, type] : kType1) types.push_back(Named(text, type));
    }
    types.push_back(Named(31027, 27));
    types.push_back(Named(31028, 28));
    return types;
}

std::vector<LinkageType> InputLinkageTypes(const std::vector<QString>& names) {
    std::vector<LinkageType> types;
    for (size_t i = 0; i < names.size() && i < kMaxInputs; ++i) {
        const int n = static_cast<int>(i);
        // The type numbers have a gap: index 7 gives 26, index 8 jumps to 41 and index 11 gives
        // 44.
        types.push_back({names[i], n < 8 ? 19 + n : 41 + (n - 8)});
    }
    return types;
}

std::vector<LinkageType> DialogLinkageTypes(const LinkageVehicleFacts& facts, int* fixedCount) {
    std::vector<LinkageType> types = FixedLinkageTypes(facts);
    // Taken before the inputs are added, so it is also the index of the first input in the list.
    if (fixedCount != nullptr) *fixedCount = static_cast<int>(types.size());
    if (facts.bMainDevListsInputs) {
        const auto inputs = InputLinkageTypes(facts.mainDevInputs);
        types.insert(types.end(), inputs.begin(), inputs.end());
    }
    return types;
}

// Uses the vehicle's own inputs, not those of the main device, and does not look at
// bMainDevListsInputs.
std::vector<LinkageType> PageLinkageTypes(const LinkageVehicleFacts& facts) {
    std::vector<LinkageType> types = InputLinkageTypes(facts.vehicleInputs);
    const auto fixed = FixedLinkageTypes(facts);
    types.insert(types.end(), fixed.begin(), fixed.end());
    return types;
}

}  // namespace alarmlink
