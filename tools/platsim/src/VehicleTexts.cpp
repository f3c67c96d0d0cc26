/*
 * Makes up the registration texts of a vehicle from its index and lays them out in fixed fields of
 * the vehicle record. No random source or stored state is involved, so the same fleet and index
 * give the same texts each time. The company is the one text looked up in the fleet.
 */
#include "VehicleTexts.h"

#include "netcommon/Wire.h"

namespace platsim {

using namespace netcommon;

namespace {

// Byte offsets into the record. The 16-byte fields run from 684 in steps of 16, with 732 left
// alone; the 60-byte continuation at 796 ends exactly at 856, the record's size.
constexpr size_t kShortText = 68;
constexpr size_t kTextA = 684;
constexpr size_t kTextB = 700;
constexpr size_t kTextC = 716;
constexpr size_t kTextE = 748;
constexpr size_t kTextF = 764;
constexpr size_t kTextG = 780;
constexpr size_t kTextECont = 796;
constexpr size_t kField = 16;
constexpr size_t kECont = 60;

template <size_t N>
const char* Pick(const char* const (&list)[N], size_t i) {
    // The lists differ in length, so their combinations repeat late: index 11 gives driver 1,
    // brand 3 and plate type 2.
    return list[i % N];
}

}  // namespace

VehicleTexts MakeVehicleTexts(const CFleet& fleet, size_t i) {
    static const char* const kDrivers[] = {"Li Wei",   "Zhang Min", "Wang Fang", "Chen Jie", "Liu Yang",
                                           "Zhao Lei", "Sun Hao",   "Zhou Yan",  "Wu Qiang", "Xu Ling"};
    static const char* const kBrands[] = {"Kestrel", "Norhaul", "Verona", "Altamar"};
    static const char* const kPlateTypes[] = {"Large", "Small", "Trailer"};
    static const char* const kUsages[] = {"Freight", "Passenger", "Service"};
    VehicleTexts t;
    // "Courier 23" of the showcase has no SIM card.
    const bool noSim = i < fleet.vehicles.size() && fleet.vehicles[i].idno == "Courier 23";
    t.sim = noSim ? std::string() : std::to_string(13800138000ULL + i * 7919);
    t.plateBrand = Pick(kBrands, i);
    t.plateType = Pick(kPlateTypes, i);
    t.usage = Pick(kUsages, i);
    t.driver = Pick(kDrivers, i);
    t.driverPhone = std::to_string(13900139000ULL + i * 104729);
    if (i < fleet.vehicles.size()) {
        for (const Company& c : fleet.companies) {
            // An unknown company id leaves the text empty; with duplicate ids the last match wins.
            if (c.id == fleet.vehicles[i].company) t.company = c.name;
        }
    }
    return t;
}

void WriteVehicleTexts(uint8_t* r, const VehicleTexts& t) {
    WriteText(r + kShortText, kField, t.sim, kField - 1);
    WriteText(r + kTextA, kField, t.plateBrand, kField - 1);
    WriteText(r + kTextB, kField, t.plateType, kField - 1);
    WriteText(r + kTextC, kField, t.usage, kField - 1);
    WriteText(r + kTextF, kField, t.driver, kField - 1);
    WriteText(r + kTextG, kField, t.driverPhone, kField - 1);
    // The company's first 15 bytes, then the rest in the continuation (the reader joins them only after a
    // base that fills its 15 bytes).
    WriteText(r + kTextE, kField, t.company, kField - 1);
    // The cut counts bytes, so a UTF-8 character may straddle both fields. A 20-byte name puts 15
    // bytes in the base and 5 here.
    if (t.company.size() > kField - 1)
        WriteText(r + kTextECont, kECont, std::string_view(t.company).substr(kField - 1), kECont - 1);
}

}  // namespace platsim
