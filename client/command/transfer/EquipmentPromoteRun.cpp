#include "command/transfer/EquipmentPromoteRun.h"

#include <QFile>

#include <cstring>
#include <unordered_set>

#include "command/messaging/EraseRows.h"
#include "command/messaging/TargetVehicles.h"
#include "command/transfer/TransferCalls.h"
#include "command/transfer/TransferJob.h"
#include "command/transfer/UpgradeFile.h"
#include "foundation/StringUtil.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/ModelEnv.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

constexpr int kTextUpgrade = 39908;
constexpr int kTextStop = 39919;
constexpr uint32_t kOnlineOrOffline = 0x11;
constexpr uint32_t kTypes1And3 = 0x11;

std::shared_ptr<CDevBase> DeviceOf(int32_t devId) {
    return g_VMgrDevice.FindDeviceById(devId);
}

}  // namespace

CEquipmentPromoteRun::CEquipmentPromoteRun(View view)
    : m_view(std::move(view)),
      m_uploadNotifier(std::make_unique<CTransferNotifier>([this](int c, int v) { OnUploadNotice(c, v); })),
      m_upgradeNotifier(std::make_unique<CTransferNotifier>([this](int c, int v) { OnUpgradeNotice(c, v); })) {}

CEquipmentPromoteRun::~CEquipmentPromoteRun() {
    StopUpload();
    StopUpgrade();
}

void CEquipmentPromoteRun::AddTargets(int kind, int value) {
    // The fleet's devices are gathered first and listed at once: one refresh, whatever their number.
    std::vector<int32_t> devices;
    const auto take = [&](const CVehicleBase& vehicle) {
        if (!m_path.isEmpty() && vehicle.GetDevType() != m_nFileDevType) return;
        if (const auto device = vehicle.FindDeviceNotOfKind6()) devices.push_back(device->GetId());
    };
    if (kind == 1) {
        const auto found = g_VMgrDevice.CollectDeviceList(kOnlineOrOffline, kTypes1And3, kOnlineOrOffline);
        devices.reserve(found.size());
        // A vehicle of two such devices names its one device once.
        std::unordered_set<const CVehicleBase*> taken;
        taken.reserve(found.size());
        for (const auto& device : found) {
            const auto vehicle = device->FindVehicle();
            if (vehicle && taken.insert(vehicle.get()).second) take(*vehicle);
        }
    } else if (kind == targetvehicles::kGroup) {
        // A group's online vehicles of device types 1 and 3; with a file chosen only those of its type.
        for (const int32_t id :
             targetvehicles::Collect(kind, value, targetvehicles::kOnline, targetvehicles::kTypes1And3))
            if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id)) take(*vehicle);
    } else if (kind == 3) {
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleById(value)) take(*vehicle);
    }
    AddDevices(devices);
}

bool CEquipmentPromoteRun::AddDevice(int32_t devId) {
    return AddDevices({devId}) == 1;
}

int CEquipmentPromoteRun::AddDevices(const std::vector<int32_t>& devIds) {
    auto listed = targetvehicles::Listed(m_rows, devIds.size(), [](const Row& row) { return row.devId; });
    const QString waiting = model::LangText(39906);
    int added = 0;
    for (const int32_t devId : devIds) {
        if (listed.count(devId) != 0) continue;
        const auto device = DeviceOf(devId);
        if (!device || device->IsOnline() == 0 || device->IsGpsProtocol()) continue;
        if (!m_path.isEmpty() && device->GetDevType() != m_nFileDevType) continue;
        listed.insert(devId);
        Row row;
        row.devId = devId;
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(device->GetIdno()))
            row.vehicleName = vehicle->GetDisplayName();
        row.status = waiting;
        m_rows.push_back(std::move(row));
        ++added;
    }
    if (added > 0) Changed();
    return added;
}

bool CEquipmentPromoteRun::RefuseOtherDevType(int vehicleId) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (m_path.isEmpty() || !vehicle || vehicle->GetDevType() == m_nFileDevType) return false;
    if (m_view.box) m_view.box(model::LangText(39915), model::LangText(39914));
    return true;
}

void CEquipmentPromoteRun::Reset() {
    StopUpload();
    StopUpgrade();
    m_rows.clear();
    m_path.clear();
    m_description1.clear();
    m_description2.clear();
    m_uploadStatus.clear();
    m_nFileDevType = -1;
    m_bPaused = false;
    m_bUploadStopped = false;
    m_nCurrentRow = -1;
    m_nButtonTextId = kTextUpgrade;
    m_bBrowseEnabled = true;
    Changed();
}

void CEquipmentPromoteRun::DeleteRows(std::vector<int> rows) {
    EraseRows(m_rows, rows);
    Changed();
}

void CEquipmentPromoteRun::DeleteAllRows() {
    m_rows.clear();
    Changed();
}

std::optional<QString> CEquipmentPromoteRun::BeginBrowse() {
    // Without a first device there is nothing to judge the file by.
    const auto device = m_rows.empty() ? nullptr : DeviceOf(m_rows.front().devId);
    if (!device) {
        if (m_view.tip) m_view.tip(model::LangText(39917));
        return std::nullopt;
    }
    std::memset(&m_info, 0, sizeof m_info);
    return CUpgradeFile::GetFilter(device->GetKind(), device->GetSubType());
}

bool CEquipmentPromoteRun::ChooseFile(const QString& path) {
    const auto device = m_rows.empty() ? nullptr : DeviceOf(m_rows.front().devId);
    if (!device) return false;
    m_path = path;
    m_description1.clear();
    m_description2.clear();
    QString textA;
    QString textB;
    const int kind = device->GetKind();
    const int subType = device->GetSubType();
    if (CUpgradeFile::Instance().Parse(kind, subType, path, textA, textB, m_info) == 0) {
        m_path.clear();
        Changed();
        if (m_view.box) m_view.box(model::LangText(39905), model::LangText(39914));
        return false;
    }
    if (CUpgradeFile::FamilyOf(kind, subType) == CUpgradeFile::Family::kPromote) {
        // The file is for the device type of the device that judged it: without it every vehicle added
        // afterwards would be of "another" type.
        m_nFileDevType = device->GetDevType();
        m_description1 = textB;
        m_description2 = textA;
        Changed();
        return true;
    }
    m_version = textB;
    const int devType = device->GetDevType();
    if (devType != 1 && devType != 3) {
        m_description1 = model::LangText(39904) + u':' + model::LangText(31001);
        m_rows.clear();
        m_version.clear();
        m_previousVersion.clear();
        m_nFileDevType = -1;
        Changed();
        if (m_view.box) m_view.box(model::LangText(39933), model::LangText(39932));
        return false;
    }
    m_typeName = devType == 1 ? QStringLiteral("DAVU") : QStringLiteral("DVR");
    m_nFileDevType = devType;
    m_description1 = model::LangText(39903) + m_version + u',' + model::LangText(39904) + u':' + m_typeName;
    if (m_typeName == m_previousTypeName && m_version == m_previousVersion) {
        for (Row& row : m_rows) {
            if (row.done == kSuccess) continue;
            row.progress.clear();
            row.status.clear();
        }
    } else if (m_typeName == m_previousTypeName) {
        m_previousVersion = m_version;
        for (Row& row : m_rows) {
            row.progress.clear();
            row.status = model::LangText(39906);
            row.done = model::LangText(39906);
        }
    } else {
        m_previousVersion = m_version;
        m_previousTypeName = m_typeName;
    }
    Changed();
    return true;
}

void CEquipmentPromoteRun::PressUpgrade() {
    for (Row& row : m_rows) {
        if (row.done == kSuccess) continue;
        row.progress.clear();
        row.status = model::LangText(39906);
    }
    if (m_hUpgrade != nullptr) {
        if (!m_view.confirm || m_view.confirm(model::LangText(39918))) {
            StopUpgrade();
            m_nButtonTextId = kTextUpgrade;
            m_bBrowseEnabled = true;
            m_bPaused = true;
            if (m_nCurrentRow >= 0 && m_nCurrentRow < static_cast<int>(m_rows.size()))
                m_rows[static_cast<size_t>(m_nCurrentRow)].status = model::LangText(39919);
        }
    } else if (m_hUpload != nullptr) {
        StopUpload();
        m_nButtonTextId = kTextUpgrade;
        m_bBrowseEnabled = true;
        m_uploadStatus = model::LangText(39920) + model::LangText(39924);
        m_bUploadStopped = true;
    } else if (m_bPaused) {
        m_nCurrentRow = -1;
        m_nButtonTextId = kTextStop;
        NextDevice(true);
    } else if (m_bUploadStopped) {
        m_nButtonTextId = kTextStop;
        m_bBrowseEnabled = false;
        m_uploadStatus.clear();
        StartUpload();
    } else if (m_path.isEmpty()) {
        Changed();
        if (m_view.tip) m_view.tip(model::LangText(39916));
        return;
    } else if (!m_rows.empty()) {
        if (m_nButtonTextId == kTextStop) {
            m_nButtonTextId = kTextUpgrade;
            m_bBrowseEnabled = true;
        } else {
            StartUpload();
            m_nButtonTextId = kTextStop;
            m_bBrowseEnabled = false;
        }
    } else {
        Changed();
        if (m_view.tip) m_view.tip(model::LangText(39917));
        return;
    }
    Changed();
}

bool CEquipmentPromoteRun::Close() {
    if (m_hUpload != nullptr) {
        if (m_view.confirm && !m_view.confirm(model::LangText(39922))) return false;
        StopUpload();
    }
    if (m_hUpgrade != nullptr) {
        if (m_view.confirm && !m_view.confirm(model::LangText(39918))) return false;
        StopUpgrade();
    }
    m_bPaused = false;
    m_bUploadStopped = false;
    m_nButtonTextId = kTextUpgrade;
    m_bBrowseEnabled = true;
    Changed();
    return true;
}

void CEquipmentPromoteRun::StartUpload() {
    const TransferCalls& calls = GetTransferCalls();
    calls.ulOpenDevUpgradeFile(&m_hUpload, &m_info, QFile::encodeName(m_path).constData());
    if (m_hUpload == nullptr) return;
    StartOpenedUpload(m_hUpload, *m_uploadNotifier);
}

void CEquipmentPromoteRun::StopUpload() {
    if (m_hUpload == nullptr) return;
    StopAndCloseUpload(m_hUpload);
    m_hUpload = nullptr;
    m_uploadNotifier->Discard();
}

void CEquipmentPromoteRun::StopUpgrade() {
    if (m_hUpgrade == nullptr) return;
    const TransferCalls& calls = GetTransferCalls();
    calls.duStopDevUpgrade(m_hUpgrade);
    calls.duCloseDevUpgrade(m_hUpgrade);
    m_hUpgrade = nullptr;
    m_upgradeNotifier->Discard();
}

void CEquipmentPromoteRun::OnUploadNotice(int nCode, int nValue) {
    if (m_hUpload == nullptr) return;
    switch (nCode) {
        case CTransferNotifier::kFailed:
            StopUpload();
            m_nButtonTextId = kTextUpgrade;
            // Browse comes back in both cases, so another file can be chosen after a refusal.
            m_bBrowseEnabled = true;
            if (nValue == kTransferStopped) {
                Changed();
                if (m_view.tip) m_view.tip(model::LangText(39923) + model::GetResultCodeText(nValue));
                return;
            }
            m_uploadStatus = model::LangText(39920) + model::GetResultCodeText(nValue);
            break;
        case CTransferNotifier::kCompleted: {
            m_uploadStatus = model::LangText(39920) + TransferPercent(100);
            m_nButtonTextId = kTextStop;
            m_bUploadStopped = false;
            char name[kServerFileNameBytes] = {};
            GetTransferCalls().ulGetDestFileName(m_hUpload, &m_nServerFileNumber, name);
            name[kServerFileNameBytes - 1] = '\0';
            m_serverFileName = AnsiToQString(name).left(kServerFileNameBytes - 1);
            StopUpload();
            m_nCurrentRow = -1;
            NextDevice(false);
            break;
        }
        case CTransferNotifier::kProgress:
            m_uploadStatus = model::LangText(39920) + TransferPercent(nValue);
            break;
        default:
            return;
    }
    Changed();
}

void CEquipmentPromoteRun::OnUpgradeNotice(int nCode, int nValue) {
    if (m_hUpgrade == nullptr || m_nCurrentRow < 0 || m_nCurrentRow >= static_cast<int>(m_rows.size())) return;
    Row& row = m_rows[static_cast<size_t>(m_nCurrentRow)];
    switch (nCode) {
        case CTransferNotifier::kFailed:
            StopUpgrade();
            if (nValue == kTransferStopped) {
                m_bBrowseEnabled = true;
                m_nButtonTextId = kTextUpgrade;
                Changed();
                if (m_view.tip) m_view.tip(model::LangText(39923) + model::GetResultCodeText(nValue));
                return;
            }
            row.status = model::GetResultCodeText(nValue);
            NextDevice(false);
            break;
        case CTransferNotifier::kCompleted:
            row.progress = TransferPercent(100);
            row.status = model::LangText(FirstRowIsBinFamily() ? 39942 : 39935);
            row.done = kSuccess;
            NextDevice(m_bPaused);
            break;
        case CTransferNotifier::kProgress:
            row.progress = TransferPercent(nValue);
            row.status = model::LangText(39934);
            break;
        default:
            return;
    }
    Changed();
}

void CEquipmentPromoteRun::NextDevice(bool resuming) {
    for (;;) {
        ++m_nCurrentRow;
        if (m_nCurrentRow >= static_cast<int>(m_rows.size())) {
            StopUpgrade();
            m_nButtonTextId = kTextUpgrade;
            m_bBrowseEnabled = true;
            if (resuming) m_bPaused = false;
            if (m_view.finished) m_view.finished();
            Changed();
            if (m_view.tip) m_view.tip(model::LangText(39901));
            return;
        }
        Row& row = m_rows[static_cast<size_t>(m_nCurrentRow)];
        if (row.done == kSuccess) continue;
        const auto device = DeviceOf(row.devId);
        if (!device || device->IsOnline() == 0) {
            row.status = model::LangText(10544);
            continue;
        }
        if (StartRow()) return;
    }
}

bool CEquipmentPromoteRun::StartRow() {
    // The finished row's transfer is closed before the next one opens, so no handle is left behind.
    StopUpgrade();
    Row& row = m_rows[static_cast<size_t>(m_nCurrentRow)];
    m_bBrowseEnabled = false;
    row.status = model::LangText(39936);
    const auto device = DeviceOf(row.devId);
    const std::string idno = device ? device->GetIdnoText().toUtf8().left(259).toStdString() : std::string();
    const std::string serverName = QStringToAnsi(m_serverFileName);
    const TransferCalls& calls = GetTransferCalls();
    calls.duOpenDevUpgrade(&m_hUpgrade, idno.c_str(), &m_info, m_nServerFileNumber, serverName.c_str());
    if (m_hUpgrade == nullptr) {
        // Reported like a failed upgrade of this row; the caller goes on with the next one.
        row.status = model::GetResultCodeText(kTransferRequestFailed);
        return false;
    }
    calls.duSetDevUpMsgCB(m_hUpgrade, m_upgradeNotifier.get(), &CTransferNotifier::LibraryCallback);
    calls.duStartDevUpgrade(m_hUpgrade);
    return true;
}

bool CEquipmentPromoteRun::FirstRowIsBinFamily() const {
    const auto device = m_rows.empty() ? nullptr : DeviceOf(m_rows.front().devId);
    return device && CUpgradeFile::FamilyOf(device->GetKind(), device->GetSubType()) == CUpgradeFile::Family::kBin;
}

void CEquipmentPromoteRun::Changed() {
    if (OnChanged) OnChanged();
}
