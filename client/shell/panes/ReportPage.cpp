/*
 * Works out the texts and bytes the report pane needs, in free functions that keep no state, so
 * each result depends on the arguments and the helpers called.
 */
#include "panes/ReportPage.h"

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
    // Relies on a "?" in the page address: the text goes in right after the first one, so "p?s="
    // with "chinese" becomes "p?lang=chinese&s=", and the session appended below still completes
    // the last parameter.
    if (!input.language.isEmpty()) page.insert(page.indexOf(u'?') + 1, QStringLiteral("lang=%1&").arg(input.language));
    return {page + input.session, 0};
}

QString MaskSession(const QString& text, const QString& session) {
    // An empty search text would match at every position and scatter the replacement through the
    // whole line.
    if (session.isEmpty()) return text;
    QString masked = text;
    return masked.replace(session, session.left(kShownSessionChars) + QChar(0x2026));
}

QString MakeLangPath(const QString& appDir, const QString& pluginName, const QString& languageFile) {
    return appDir + QStringLiteral("plugin/") + pluginName + u'/' + languageFile;
}

bool IsSafePluginFile(const QString& fileName) {
    if (fileName.isEmpty()) return false;
    // A name that SafeNameComponent would alter is refused, not repaired.
    const std::string bytes = fileName.toStdString();
    return platform::SafeNameComponent(bytes) == bytes;
}

void AppendDevListRecord(const CVehicleBase& vehicle, bool bRawRecords, std::vector<uint8_t>& list) {
    if (!CVehicleBaseMgr::MatchesFilter(vehicle, kOnlineAndOffline, kFourDeviceTypes)) return;
    const model::DevListVehicle info = vehicle.GetInfo();
    // Both choices have the same record type, so the list grows by the same size either way.
    const model::DevListVehicle record = bRawRecords ? info : model::ConvertVehicleRecordToAnsi(info);
    list.insert(list.end(), record.bytes.begin(), record.bytes.end());
}

}  // namespace report
