// Feeds server records of any length and content to the model's readers: the device-list intake (vehicles,
// groups, devices, status), the change-record merge, the privilege list and the ANSI conversion, then reads
// every text back and merges the result into the registries.
//
// Input: byte 0 selects the server version (bit 0: version 2) and the UTF-8 flag (bit 1); then chunks of
// { kind byte, 16-bit little-endian length, bytes }.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/ConvertVehicleRecord.h"
#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/FleetDownload.h"
#include "model/LoginSvrInfo.h"
#include "model/ModelRecords.h"
#include "model/SvrVersion.h"
#include "model/UserPrivilegeManger.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

using namespace model;

namespace {

// Adds up the lengths of the texts the getters build; the total only matters as a value the caller
// can carry into its return.
size_t ReadAll(const CVehicleBase& v) {
    size_t n = v.GetDisplayName().size() + v.GetDeviceText().size() + v.GetSecondName().size() + v.GetTextE().size() +
               v.GetShortText().size() + v.GetAddress().size();
    // Indexes run -1, 6, 13 up to 258, so the getters meet a negative index and large ones
    // whatever the record's own counts say.
    for (int i = -1; i < 260; i += 7)
        n += v.GetChannelName(i).size() + v.GetIoName(i).size() + v.GetSensorName(i).size();
    return n;
}

size_t ReadAll(const CDevBase& d) {
    size_t n = d.GetVehicleName().size() + d.GetIdnoText().size() + d.GetLongText().size() + d.GetTextE().size() +
               d.GetTerminalTextD().size() + d.GetAddress().size();
    // Here the indexes run -1, 2, 5 up to 38.
    for (int i = -1; i < 40; i += 3)
        n += d.GetChannelName(i).size() + d.GetOwnIoName(i).size() + d.GetSensorName(i).size();
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Version and UTF-8 flag are globals, so both are set for each input before a record is read;
    // otherwise the previous input's choice would carry over.
    g_SvrVersion.Set((data[0] & 1) ? 2 : 1);
    SvrAppInfo app;
    app.SetU8(app::kUtf8Flag, (data[0] & 2) ? 1 : 0);
    g_LoginSvrInfo.SetAppInfo(app);

    CFleetDownload download;
    CUserPrivilegeManger privileges;
    std::span<const uint8_t> in(data + 1, size - 1);
    size_t sink = 0;
    // A chunk needs its three header bytes; one or two left over at the end are ignored.
    while (in.size() >= 3) {
        const uint8_t kind = in[0];
        // A length beyond the input is cut to what is left: bytes 10 27 (hex) announce 10000, but
        // with 53 bytes remaining the record gets 50.
        const size_t length = std::min<size_t>(in[1] | (in[2] << 8), in.size() - 3);
        const std::span<const uint8_t> record = in.subspan(3, length);
        in = in.subspan(3 + length);
        // Kind bytes wrap, so 6 is a vehicle again and 5 or 11 a privilege list.
        switch (kind % 6) {
            case 0:
                download.AddVehicleRecord(record);
                if (auto v = ParseRecord<DevListVehicle>(record)) sink += ConvertVehicleRecordToAnsi(*v).bytes[0];
                break;
            case 1:
                download.AddGroupRecord(record);
                break;
            case 2:
                download.AddDeviceRecord(record);
                break;
            case 3:
                download.ApplyStatusRecord(record);
                break;
            case 4:
                if (auto change = ParseRecord<DevChangeVehicle>(record)) {
                    // The change goes to the first vehicle in the map, whatever vehicle it names;
                    // before a vehicle has arrived there is none to take it.
                    if (!download.Vehicles().empty()) download.Vehicles().begin()->second->MergeNetInfo(*change);
                }
                break;
            default:
                if (auto p = ParseRecord<PrivilegeRecord>(record)) {
                    privileges.SetPrivileges(*p);
                    sink += static_cast<size_t>(privileges.HasPrivilege(611));
                }
                break;
        }
    }
    // Merging comes before the read-back because GetGroupTree below asks the global registry, not
    // the download.
    download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
    for (const auto& [idno, v] : download.Vehicles()) sink += ReadAll(*v);
    for (const auto& [id, d] : download.Devices()) sink += ReadAll(*d);
    for (const auto& [id, g] : download.Groups()) {
        sink += g->GetDisplayName().size();
        DevListGroup group;
        GroupRecordMap ancestors, subTree;
        g_VehicleBaseMgr.GetGroupTree(id, group, ancestors, subTree);
        sink += ancestors.size() + subTree.size();
    }
    // The registries outlive this call; emptying them keeps one input's records out of the next
    // run.
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    // Returning something that depends on sink keeps the reads above from being optimised away.
    return sink == static_cast<size_t>(-1) ? 1 : 0;
}
