// The program's wiring leaves no member of a subsystem's host table empty: an entry that reached an empty member
// would do nothing.

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "app/UnwiredHostMembers.h"
#include "app/WireSubsystems.h"
#include "devtree/DevTreeHost.h"

TEST(WireSubsystems, FillsEveryMemberOfEveryHostTable) {
    shelltest::PrepareEnvironment();
    WireSubsystems();
    const std::vector<std::string> unwired = UnwiredHostMembers();
    std::string list;
    for (const std::string& member : unwired) list += member + ' ';
    EXPECT_TRUE(unwired.empty()) << list;

    // A member left empty is named.
    DevTreeHost tree = GetDevTreeHost();
    tree.addLiveTrack = {};
    SetDevTreeHost(tree);
    EXPECT_EQ(UnwiredHostMembers(), std::vector<std::string>{"DevTreeHost::addLiveTrack"});
    WireSubsystems();
}
