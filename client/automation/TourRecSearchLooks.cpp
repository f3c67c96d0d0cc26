// The screenshot tour's entries for the record search module of two customer builds: the rounded look of
// Client bit 12 and the map-object list of Client bit 20, each a module of its own for the vehicle the record
// search page has chosen.

#include "automation/Tour.h"

#include <QComboBox>
#include <QRadioButton>

#include <memory>

#include "foundation/VersionsMgr.h"
#include "frame/KestovaDlg.h"
#include "map/objects/MapObjectRecord.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "playback/ui/DlgRecSearch.h"
#include "playback/ui/DlgRecSearchCondition.h"

namespace shell {

namespace {

// Far above the demo platform's object ids.
constexpr int32_t kTourMarkerId = 990001;

int ChosenVehicle() {
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgRecSearch* page = main != nullptr ? main->GetRecSearch() : nullptr;
    return page != nullptr ? page->GetVehicle() : 0;
}

// A module of its own, made while the build's bits hold; the bits go with it.
CTour::Entry LookEntry(const QString& name, uint32_t bit, std::function<void(CDlgRecSearch*)> prepare) {
    auto scope = std::make_shared<std::unique_ptr<ScopedClientBits>>();
    CTour::Entry entry;
    entry.name = name;
    entry.open = [scope, bit, prepare]() -> QWidget* {
        const int vehicle = ChosenVehicle();
        if (vehicle == 0) return nullptr;
        *scope = std::make_unique<ScopedClientBits>(
            ClientVersionBits{g_VersionsMgr.GetBits().nMain | (1u << bit), g_VersionsMgr.GetBits().nSub});
        auto* module = new CDlgRecSearch(nullptr);
        module->setObjectName(QStringLiteral("IDD_DLG_REC_SEARCH_TOUR"));
        module->resize(1200, 700);
        module->SelectVehicle(vehicle, -1);
        if (prepare) prepare(module);
        module->show();
        return module;
    };
    entry.waitMs = 200;
    entry.close = [scope](QWidget* module) {
        delete module;
        scope->reset();
    };
    return entry;
}

}  // namespace

std::vector<CTour::Entry> RecSearchLooksTourEntries(CTarnvikApp*) {
    std::vector<CTour::Entry> entries;
    entries.push_back(LookEntry(QStringLiteral("recsearch_bit12"), 12, {}));
    entries.push_back(LookEntry(QStringLiteral("recsearch_bit20"), 20, [](CDlgRecSearch* module) {
        // A marker whose remark lists the vehicle's device, as the map objects window keeps them.
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(module->GetVehicle());
        mapobjects::MapObjectFields marker;
        marker.id = kTourMarkerId;
        marker.type = mapobjects::kTypePoint;
        marker.category = 9;
        marker.name = QStringLiteral("Depot gate");
        marker.longitudes = QStringLiteral("113.975000");
        marker.latitudes = QStringLiteral("22.570000");
        marker.colour = QStringLiteral("0000FF");
        marker.description = vehicle ? QString::fromStdString(vehicle->GetMainDevIdno()) : QString();
        g_VMgrMyMapInfomation.PutTypeOneObject(mapobjects::WriteMapObject(marker));
        CDlgRecSearchCondition* conditions = module->Conditions();
        conditions->Radio(CDlgRecSearchCondition::kIdAlarm)->click();
        conditions->SetVehicleChannel(module->GetVehicle(), -1);
    }));
    entries.back().close = [close = entries.back().close](QWidget* module) {
        close(module);
        g_VMgrMyMapInfomation.RemoveTypeOneObject(kTourMarkerId);
    };
    return entries;
}

namespace {
const CTour::Registration kRecSearchLooksTourEntries(2800, &RecSearchLooksTourEntries);
}  // namespace

}  // namespace shell
