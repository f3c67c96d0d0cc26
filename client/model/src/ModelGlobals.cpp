// The model's global objects, defined in one translation unit so that they are built in this order and
// destroyed in the reverse one (the registries go before the factories they use).

#include "foundation/LayoutMgr.h"
#include "foundation/ServerWebUrl.h"
#include "model/DevTreeImages.h"
#include "model/FactoryDevice.h"
#include "model/FactoryVehicle.h"
#include "model/FleetStatusCounter.h"
#include "model/LoginSvrInfo.h"
#include "model/RecordStore.h"
#include "model/SvrVersion.h"
#include "model/UserMapConfig.h"
#include "model/UserPrivilegeManger.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"

CFactoryVehicle g_FactoryVehicle;
CFactoryDevice g_FactoryDevice;
// Before the registries: their devices note their changes in it until they go.
CFleetStatusCounter g_FleetStatusCounter;
CSvrVersion g_SvrVersion;
CLoginSvrInfo g_LoginSvrInfo;
CVMgrDevice g_VMgrDevice;
CVehicleBaseMgr g_VehicleBaseMgr;
CUserPrivilegeManger g_UserPrivilegeManger;
CDevTreeImages g_DevTreeImages;
CRecordStore g_RecordStore;
CUserMapConfig g_UserMapConfig;

namespace {
// The foundation asks the model for the server's web address; the source is installed while the globals
// are built (the foundation's holder is constant-initialised, so it is ready by then).
QString CurrentWebUrl() {
    return g_LoginSvrInfo.GetWebUrl();
}
const bool g_webUrlSourceInstalled = (SetServerWebUrlSource(&CurrentWebUrl), true);
// The layout's module gates ask the user's privileges (granted by the login's user information).
bool HasUserPrivilege(int nPrivilege) {
    return g_UserPrivilegeManger.HasPrivilege(nPrivilege) != 0;
}
const bool g_privilegeTestInstalled = (CLayoutMgr::SetPrivilegeTest(&HasUserPrivilege), true);
}  // namespace
