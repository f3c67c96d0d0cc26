/*
 * Runs ParamPluginKey over a table of kinds, sub-types and encodings; for kind 1 with sub-type 6
 * the encoding decides the key, 0 giving 0 and 1 giving 6.
 */
#include <gtest/gtest.h>

#include "command/parameters/ParamKey.h"

namespace {

struct KeyCase {
    int8_t kind;
    int8_t subType;
    int encoding;
    int key;
};

TEST(ParamKeyTest, KindAndSubTypeChooseThePluginKey) {
    const KeyCase cases[] = {
        {1, 6, 0, 0},   {1, 6, 1, 6},   {1, 19, 0, 6},  {1, 16, 0, 16}, {2, 8, 0, 10},  {2, 9, 0, 10},
        {2, 10, 1, 10}, {2, 11, 0, 11}, {6, 3, 0, 106}, {-1, 0, 0, 99}, {1, -3, 0, -3},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(ParamPluginKey(c.kind, c.subType, c.encoding), c.key)
            << "kind " << int(c.kind) << " sub-type " << int(c.subType) << " encoding " << c.encoding;
}

}  // namespace
