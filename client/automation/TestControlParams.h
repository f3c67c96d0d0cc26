#pragma once

// The test control's "params" commands, on the parameter windows that are open:
//   params check <vehicle>[,<vehicle>...]   checks the vehicles (by IDNO) in the vehicle selection's tree (216): "ok"
//   params rows      the multi-device application's rows (215): "ok <vehicle>:<progress>:<state>:<done>|..."
//                    (done: "SUCCESS" once applied)
// The verbs register themselves (the .cpp); other files of the library use what is declared here.

#include <vector>

class CDlgPrarmerConfDevSel;

namespace shell {

// Checks the vehicles in the selection's tree as the operator's clicks do; false when one has no item there.
bool CheckParamTargets(CDlgPrarmerConfDevSel& selection, const std::vector<int>& vehicleIds);

}  // namespace shell
