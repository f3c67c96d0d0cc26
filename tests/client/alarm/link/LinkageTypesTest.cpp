/*
 * Checks which linkage types a vehicle offers, and in which order, from the facts set for it and
 * its main device. Two builders take the same facts: the dialog's list puts the fixed types first
 * and reports how many there are, and the page's list starts with the vehicle's inputs. The order
 * is part of what is tested, so whole lists are compared by type number.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "alarm/link/LinkageTypes.h"

using namespace alarmlink;

namespace {

std::vector<int> Types(const std::vector<LinkageType>& list) {
    std::vector<int> types;
    for (const LinkageType& t : list) types.push_back(t.nType);
    return types;
}

}  // namespace

TEST(LinkageTypesTest, ListsFollowTheMainDevice) {
    shelltest::PrepareEnvironment();
    struct Case {
        const char* name;
        LinkageVehicleFacts facts;
        std::vector<int> types;
        int fixed;
    };
    LinkageVehicleFacts dvs;
    dvs.bMainDevDvs = true;
    dvs.bMainDevListsInputs = true;
    dvs.mainDevInputs = {QStringLiteral("Door")};
    LinkageVehicleFacts plain;
    LinkageVehicleFacts grades;
    grades.nKind = 8;
    LinkageVehicleFacts type1;
    type1.bMainDevType1 = true;
    type1.bMainDevListsInputs = true;
    // Thirteen names meet twelve input types (19 to 26, then 41 to 44), so the last name gets no
    // entry: 26 fixed types plus 12 inputs.
    for (int i = 0; i < 13; ++i) type1.mainDevInputs.push_back(QStringLiteral("IN%1").arg(i + 1));
    const Case cases[] = {
        {"DVS", dvs, {2, 3, 4, 10, 15, 19}, 5},
        {"plain", plain, {2, 3, 4, 10, 15, 18, 27, 28}, 8},
        {"kind 8", grades, {2, 48, 3, 4, 10, 15, 18, 27, 28}, 9},
        {"type 1",
         type1,
         {2,  3,  4,   10,  15,  18, 6,  11, 14, 9,  46, 47, 49, 151, 153, 29, 31, 33, 30,
          32, 34, 155, 157, 159, 27, 28, 19, 20, 21, 22, 23, 24, 25,  26,  41, 42, 43, 44},
         26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fixed = 0;
        const auto list = DialogLinkageTypes(c.facts, &fixed);
        EXPECT_EQ(Types(list), c.types);
        EXPECT_EQ(fixed, c.fixed);
    }
    const auto kind8 = FixedLinkageTypes(grades);
    EXPECT_EQ(kind8[0].name, QStringLiteral("Collision alarm(1)-grade"));
    EXPECT_EQ(kind8[1].name, QStringLiteral("Collision alarm(5)-grade"));
}

TEST(LinkageTypesTest, PageWalksTheVehicleInputsFirst) {
    shelltest::PrepareEnvironment();
    LinkageVehicleFacts facts;
    facts.vehicleInputs = {QStringLiteral("Front door"), QStringLiteral("Rear door")};
    // Set as well to show that the page takes its inputs from the vehicle: two entries, 19 and 20,
    // and not this one.
    facts.mainDevInputs = {QStringLiteral("ignored")};
    const auto list = PageLinkageTypes(facts);
    EXPECT_EQ(Types(list), (std::vector<int>{19, 20, 2, 3, 4, 10, 15, 18, 27, 28}));
    EXPECT_EQ(list[1].name, QStringLiteral("Rear door"));
}
