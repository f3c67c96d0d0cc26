/*
 * Keeps the vehicles a text message is meant for and sends the message to them one after another.
 * AddTargets and AddTarget both build a set of the ids already listed and leave the checks to Add.
 * A row's name and SIM number are copies for display: Send looks up vehicle and device again by
 * id, so a number changed in the meantime is the one used. The outcome of a request goes into the
 * status of its row.
 */
#include "command/messaging/SmsRun.h"

#include <algorithm>

#include "command/messaging/EraseRows.h"
#include "command/messaging/MessagingCalls.h"
#include "command/messaging/TargetVehicles.h"
#include "command/messaging/TextRequest.h"
#include "foundation/Language.h"
#include "foundation/StringUtil.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"

void CSmsRun::AddTargets(int kind, int32_t value) {
    const std::vector<int32_t> ids = targetvehicles::Collect(kind, value);
    auto listed = targetvehicles::Listed(m_rows, ids.size(), [](const Row& row) { return row.vehicleId; });
    for (const int32_t id : ids) Add(id, listed);
}

bool CSmsRun::HasVehicle(int32_t vehicleId) const {
    return std::any_of(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.vehicleId == vehicleId; });
}

bool CSmsRun::AddTarget(int32_t vehicleId) {
    auto listed = targetvehicles::Listed(m_rows, 1, [](const Row& row) { return row.vehicleId; });
    return Add(vehicleId, listed);
}

// The look-up comes first, so an unknown id never enters listed. A vehicle without a main device
// still gets a row, with an empty SIM number.
bool CSmsRun::Add(int32_t vehicleId, std::unordered_set<int32_t>& listed) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle || !listed.insert(vehicleId).second) return false;
    const auto device = vehicle->GetMainDevice();
    m_rows.push_back(
        {vehicleId, vehicle->GetDisplayName(), device ? AnsiToQString(device->GetShortTextRaw()) : QString(), {}});
    return true;
}

void CSmsRun::DeleteRows(std::vector<int> rows) {
    EraseRows(m_rows, rows);
}

bool CSmsRun::Send(const QString& text) {
    if (text.isEmpty() || m_rows.empty()) return false;
    const uint8_t textMode = CurrentTextMode();
    const std::string ansi = QStringToAnsi(text);
    // The string serves as the copy's buffer and then shrinks to the bytes copied: 3000 bytes of
    // text leave at most 1023.
    std::string plain(kPlainRoom, '\0');
    plain.resize(platform::CopyAnsiBounded(plain.data(), kPlainRoom, ansi));
    const MessagingCalls& calls = GetMessagingCalls();
    for (Row& row : m_rows) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(row.vehicleId);
        const auto device = vehicle ? vehicle->GetMainDevice() : nullptr;
        if (!device) continue;
        const std::string sim = device->GetShortTextRaw();
        if (sim.empty()) continue;
        const std::string idno = device->GetIdno();
        // The library keeps 140 bytes of either form; the extended request takes the whole text.
        const int result = textMode != 0 ? calls.sendSmsEx(idno.c_str(), 0, sim.c_str(), ansi.c_str())
                                         : calls.sendSms(idno.c_str(), 0, sim.c_str(), plain.c_str());
        row.status = CLanguage::Text(result == 0 ? kTextQueued : kTextRefused);
    }
    // True even when requests were refused or rows skipped; the outcome is in the rows.
    return true;
}
