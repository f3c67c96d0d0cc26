#include "panes/ReportPage.h"

#include <set>
#include <string>

#include "model/ConvertVehicleRecord.h"
#include "panes/DlgOtherSet.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/Paths.h"

namespace report {

namespace {
constexpr uint32_t kOnlineAndOffline = 0x11;
constexpr uint32_t kFourDeviceTypes = 0x1111;
constexpr qsizetype kShownSessionChars = 4;
}  // namespace

Address MakeAddress(const AddressInput& input) {
    if (input.bWebGis) return {input.webGis + QStringLiteral("/login.html?uesrSession=") + input.session, 1};
    QString page = CDlgOtherSet::WebClientPage(input.webUrl, input.bVersion2);
    if (!input.language.isEmpty()) page.insert(page.indexOf(u'?') + 1, QStringLiteral("lang=%1&").arg(input.language));
    return {page + input.session, 0};
}

QString MaskSession(const QString& text, const QString& session) {
    if (session.isEmpty()) return text;
    QString masked = text;
    return masked.replace(session, session.left(kShownSessionChars) + QChar(0x2026));
}

QString MakeLangPath(const QString& appDir, const QString& pluginName, const QString& languageFile) {
    return appDir + QStringLiteral("plugin/") + pluginName + u'/' + languageFile;
}

bool IsSafePluginFile(const QString& fileName) {
    if (fileName.isEmpty()) return false;
    const std::string bytes = fileName.toStdString();
    return platform::SafeNameComponent(bytes) == bytes;
}

std::vector<uint8_t> BuildDevList(const CVehicleBaseMgr& vehicles, bool bRawRecords) {
    std::set<std::string> idnos;
    vehicles.CollectVehicles(idnos, kOnlineAndOffline, kFourDeviceTypes);
    std::vector<uint8_t> list;
    list.reserve(idnos.size() * model::kDevListVehicleSize);
    for (const std::string& idno : idnos) {
        const auto vehicle = vehicles.FindVehicleByIdno(idno);
        if (!vehicle) continue;
        const model::DevListVehicle info = vehicle->GetInfo();
        const model::DevListVehicle record = bRawRecords ? info : model::ConvertVehicleRecordToAnsi(info);
        list.insert(list.end(), record.bytes.begin(), record.bytes.end());
    }
    return list;
}

}  // namespace report
