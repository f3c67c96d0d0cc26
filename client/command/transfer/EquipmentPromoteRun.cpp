/*
 * Upgrades a list of devices with one file: the file is uploaded once, then the devices are
 * upgraded from the uploaded copy one at a time. ChooseFile judges the file by the first row's
 * device and fixes the device type for later targets. PressUpgrade starts the upload, whose
 * completion notice calls NextDevice; each row's completion, or failure other than a stop, calls
 * it again until the list ends. A non-null m_hUpload or m_hUpgrade marks the running stage, while
 * m_bPaused and m_bUploadStopped tell the next press where to go on.
 */
#include "command/transfer/EquipmentPromoteRun.h"

#include <QFile>

#include <cstring>
#include <unordered_set>

#include "command/messaging/EraseRows.h"
#include "command/messaging/TargetFill.h"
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

// These ids also serve as state: PressUpgrade compares m_nButtonTextId with kTextStop, so changing
// the button's text can change what a press does.
constexpr int kTextUpgrade = 39908;
constexpr int kTextStop = 39919;
constexpr uint32_t kOnlineOrOffline = 0x11;
constexpr uint32_t kTypes1And3 = 0x11;
// Means that no device type is required, because no file has been chosen.
constexpr int kNoFile = -1;

// Rows keep only the device id, so the device is looked up again at each use. It may be gone by
// then, and callers have to handle null.
std::shared_ptr<CDevBase> DeviceOf(int32_t devId) {
    return g_VMgrDevice.FindDeviceById(devId);
}

}  // namespace

// Each stage has its own notifier because both use the same codes; a shared one could not tell
// upload progress from upgrade progress.
CEquipmentPromoteRun::CEquipmentPromoteRun(View view)
    : m_view(std::move(view)),
      m_uploadNotifier(std::make_unique<CTransferNotifier>([this](int c, int v) { OnUploadNotice(c, v); })),
      m_upgradeNotifier(std::make_unique<CTransferNotifier>([this](int c, int v) { OnUpgradeNotice(c, v); })) {
    m_fill.OnSlice = [this] { Changed(); };
}

// StartRow gives the transfer library the address of m_upgradeNotifier, so an open transfer has to
// be closed before the members are destroyed.
CEquipmentPromoteRun::~CEquipmentPromoteRun() {
    StopUpload();
    StopUpgrade();
}

// Only queues a job, so the rows appear later as the fill calls visit for each index. A visit
// returns true when it added a row. The file's device type is checked twice, against the vehicle
// in deviceOf and against the device itself in TakeDevice.
void CEquipmentPromoteRun::AddTargets(int kind, int value) {
    // Judged as the targets are given: a file chosen while they are being listed does not change which come.
    const int fileDevType = m_path.isEmpty() ? kNoFile : m_nFileDevType;
    const QString waiting = model::LangText(39906);
    // Each target stands for its vehicle's first device not of kind 6.
    const auto deviceOf = [fileDevType](const CVehicleBase& vehicle) -> DevicePtr {
        if (fileDevType != kNoFile && vehicle.GetDevType() != fileDevType) return nullptr;
        return vehicle.FindDeviceNotOfKind6();
    };
    CTargetFill::Job job;
    if (kind == 1) {
        // Every device of types 1 and 3 in the registry's order stands for its vehicle, once a vehicle. The
        // registry's own list is walked, judged device by device in the fill's slices as the online state is.
        const SharedDeviceList devices = g_VMgrDevice.ShareDeviceList();
        // Shared so that copies of the visitor work on one set, and so that the visitor can insert
        // into it although its own captures are const.
        auto taken = std::make_shared<targetvehicles::TakenIds>();
        job.count = devices->size();
        job.visit = [this, devices, taken, deviceOf, fileDevType, waiting](size_t index) {
            const CDevBase& listed = *(*devices)[index];
            if (!CVMgrDevice::MatchesFilter(listed, kOnlineOrOffline, kTypes1And3, kOnlineOrOffline)) return false;
            const auto vehicle = listed.FindVehicle();
            // The vehicle's id is noted before its device is judged. A vehicle with three listed
            // devices is thus tried at the first one and skipped at the other two, even if the
            // first try added no row.
            if (!vehicle || !taken->ids.insert(vehicle->GetId()).second) return false;
            const DevicePtr device = deviceOf(*vehicle);
            return device && TakeDevice(device->GetId(), fileDevType, waiting);
        };
    } else {
        // A group's online vehicles of types 1 and 3, or the one vehicle.
        auto chooser = std::make_shared<targetvehicles::CChooser>(kind, value, targetvehicles::kOnline,
                                                                  targetvehicles::kTypes1And3);
        // For a kind that is neither a group nor a vehicle the count is 0, so the job has nothing
        // to visit.
        job.count = kind == targetvehicles::kGroup || kind == targetvehicles::kVehicle ? chooser->Count() : 0;
        job.visit = [this, chooser, deviceOf, fileDevType, waiting](size_t index) {
            const auto vehicle = chooser->Chosen(index);
            const DevicePtr device = vehicle ? deviceOf(*vehicle) : nullptr;
            return device && TakeDevice(device->GetId(), fileDevType, waiting);
        };
    }
    // The devices listed before the job's turn are noted then.
    job.begin = [this] { m_listed = targetvehicles::Listed(m_rows, 0, [](const Row& row) { return row.devId; }); };
    m_fill.Add(std::move(job));
}

bool CEquipmentPromoteRun::AddDevice(int32_t devId) {
    return AddDevices({devId}) == 1;
}

// Adds the rows at once, unlike AddTargets, and returns how many were added. Duplicates count
// once: with {7, 7} the first 7 is noted in m_listed, the second is refused and the result is 1,
// provided 7 passes the other tests.
int CEquipmentPromoteRun::AddDevices(const std::vector<int32_t>& devIds) {
    m_listed = targetvehicles::Listed(m_rows, devIds.size(), [](const Row& row) { return row.devId; });
    const int fileDevType = m_path.isEmpty() ? kNoFile : m_nFileDevType;
    const QString waiting = model::LangText(39906);
    int added = 0;
    for (const int32_t devId : devIds) added += TakeDevice(devId, fileDevType, waiting) ? 1 : 0;
    if (added > 0) Changed();
    return added;
}

// Relies on m_listed matching the rows, so the caller has to rebuild it beforehand. Devices that
// are already listed, unknown, offline, on the GPS protocol or of another type than the file's are
// refused. The id is noted only after these tests, so a device refused for being offline can be
// taken later in the same batch.
bool CEquipmentPromoteRun::TakeDevice(int32_t devId, int fileDevType, const QString& waiting) {
    if (m_listed.count(devId) != 0) return false;
    const auto device = DeviceOf(devId);
    if (!device || device->IsOnline() == 0 || device->IsGpsProtocol()) return false;
    if (fileDevType != kNoFile && device->GetDevType() != fileDevType) return false;
    m_listed.insert(devId);
    Row row;
    row.devId = devId;
    // A device without a known vehicle is still listed, with an empty name.
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(device->GetIdno()))
        row.vehicleName = vehicle->GetDisplayName();
    row.status = waiting;
    m_rows.push_back(std::move(row));
    return true;
}

// Returns true when the vehicle is refused. Without a chosen file, or with an unknown vehicle, it
// returns false and shows nothing.
bool CEquipmentPromoteRun::RefuseOtherDevType(int vehicleId) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (m_path.isEmpty() || !vehicle || vehicle->GetDevType() == m_nFileDevType) return false;
    if (m_view.box) m_view.box(model::LangText(39915), model::LangText(39914));
    return true;
}

// The fill and both transfers are stopped before the rows are cleared, so no late row or notice
// can arrive in the emptied list.
void CEquipmentPromoteRun::Reset() {
    m_fill.Stop();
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
    // The targets still to come were given before: they go too.
    m_fill.Stop();
    m_rows.clear();
    Changed();
}

// Returns the chooser's file filter for the first row's device, or nullopt when the chooser should
// not open. It also zeroes m_info, which ChooseFile then has filled by Parse, so it belongs before
// ChooseFile.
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

// Returns true when the file is accepted. The new path replaces the old one before parsing and is
// cleared if Parse returns 0, so a file that fails to parse also drops the one chosen earlier.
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
    // Files of this family show both parsed texts as they are and return here, so the version
    // comparison further down does not apply to them.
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
        m_fill.Stop();
        m_rows.clear();
        m_version.clear();
        m_previousVersion.clear();
        m_nFileDevType = -1;
        Changed();
        if (m_view.box) m_view.box(model::LangText(39933), model::LangText(39932));
        return false;
    }
    // Only types 1 and 3 get this far, so the second name stands for type 3.
    m_typeName = devType == 1 ? QStringLiteral("DAVU") : QStringLiteral("DVR");
    m_nFileDevType = devType;
    m_description1 = model::LangText(39903) + m_version + u',' + model::LangText(39904) + u':' + m_typeName;
    // Decides which rows must run again. If 1.0 is chosen again for the same type, finished rows
    // keep kSuccess and stay skipped. If 1.1 follows 1.0, each row's done text is overwritten, so
    // finished devices are upgraded again as well.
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

// One button covers starting, stopping and resuming. The open handles are tested before the flags,
// so a press during a transfer stops it; only with nothing running do a paused upgrade, a stopped
// upload, a missing file and a fresh start get their turn, in that order.
void CEquipmentPromoteRun::PressUpgrade() {
    // A start waits for the rows: the targets given are not all listed yet.
    if (!IsUpgradeEnabled()) return;
    for (Row& row : m_rows) {
        if (row.done == kSuccess) continue;
        row.progress.clear();
        row.status = model::LangText(39906);
    }
    if (m_hUpgrade != nullptr) {
        // Without a confirm callback the stop goes ahead as if the operator had agreed.
        if (!m_view.confirm || m_view.confirm(model::LangText(39918))) {
            StopUpgrade();
            m_nButtonTextId = kTextUpgrade;
            m_bBrowseEnabled = true;
            // Makes the next press resume the upgrades without a new upload, as the uploaded
            // file's name and number are kept.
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
        // NextDevice adds one before it looks, so -1 starts at row 0. With rows 0 and 1 finished
        // and row 2 stopped, the walk passes over the first two and takes up row 2 again if its
        // device is online.
        m_nCurrentRow = -1;
        m_nButtonTextId = kTextStop;
        NextDevice(true);
    } else if (m_bUploadStopped) {
        m_nButtonTextId = kTextStop;
        m_bBrowseEnabled = false;
        m_uploadStatus.clear();
        StartUpload();
    } else if (m_path.isEmpty()) {
        // The window is refreshed before the message, so the rows reset above are already up to
        // date while the message is shown.
        Changed();
        if (m_view.tip) m_view.tip(model::LangText(39916));
        return;
    } else if (!m_rows.empty()) {
        // An upload that could not be opened leaves the button on Stop with both handles null. The
        // next press then only puts the button back.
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

// Returns false when the operator refuses to stop a running transfer, and the window should then
// stay open. Clearing both flags makes the next press begin with a fresh upload; the rows and the
// path are kept.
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

// Uses the m_info that Parse filled in. If the library gives no handle, nothing is started and no
// notice will follow.
void CEquipmentPromoteRun::StartUpload() {
    const TransferCalls& calls = GetTransferCalls();
    calls.ulOpenDevUpgradeFile(&m_hUpload, &m_info, QFile::encodeName(m_path).constData());
    if (m_hUpload == nullptr) return;
    StartOpenedUpload(m_hUpload, *m_uploadNotifier);
}

// Does nothing without an open upload, so it can be called at any time. The handle is set to null
// because OnUploadNotice ignores notices while it is null, so a late one from the closed upload
// has no effect.
void CEquipmentPromoteRun::StopUpload() {
    if (m_hUpload == nullptr) return;
    StopAndCloseUpload(m_hUpload);
    m_hUpload = nullptr;
    m_uploadNotifier->Discard();
}

void CEquipmentPromoteRun::StopUpgrade() {
    if (m_hUpgrade == nullptr) return;
    const TransferCalls& calls = GetTransferCalls();
    // The upgrade is stopped before its handle is closed, and the handle is not used again after
    // that.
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
            // A stopped upload is reported by a message and leaves the status text alone; other
            // failures are written into the status text.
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
            // The name and number have to be read while the handle is open, so this comes before
            // StopUpload. Zero-filling the buffer and forcing its last byte to zero keep the name
            // terminated even if the library fills it completely.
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

// Notices without an open upgrade or with a current row outside the list are dropped before the
// row is used.
void CEquipmentPromoteRun::OnUpgradeNotice(int nCode, int nValue) {
    if (m_hUpgrade == nullptr || m_nCurrentRow < 0 || m_nCurrentRow >= static_cast<int>(m_rows.size())) return;
    Row& row = m_rows[static_cast<size_t>(m_nCurrentRow)];
    switch (nCode) {
        case CTransferNotifier::kFailed:
            StopUpgrade();
            // A stop ends the walk here, with no call to NextDevice. Any other failure is noted in
            // this row and the next device gets its turn.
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
            // This value marks the row as finished: NextDevice passes over it, and PressUpgrade
            // leaves its texts alone.
            row.done = kSuccess;
            // m_bPaused stays true during a resumed run, so passing it lets the end of the list
            // clear it.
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

// Moves on to the next row that can be started, or finishes the run. From -1, with row 0 finished,
// row 1 offline and row 2 online, it skips row 0, marks row 1, starts row 2 and returns. The
// following notice for row 2 brings the index to 3, which is past the end.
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
        // An offline device gets a status but not kSuccess, so a later run tries it again.
        if (!device || device->IsOnline() == 0) {
            row.status = model::LangText(10544);
            continue;
        }
        if (StartRow()) return;
    }
}

// Needs m_nCurrentRow to be a valid row. Returning true means that a notice will carry the run on;
// false means that the caller must try the next row itself.
bool CEquipmentPromoteRun::StartRow() {
    // The finished row's transfer is closed before the next one opens, so no handle is left behind.
    StopUpgrade();
    Row& row = m_rows[static_cast<size_t>(m_nCurrentRow)];
    m_bBrowseEnabled = false;
    row.status = model::LangText(39936);
    const auto device = DeviceOf(row.devId);
    // The limit of 259 counts UTF-8 bytes, not characters. The string is a named local so that the
    // pointer passed to the library below stays valid during the call.
    const std::string idno = device ? device->GetIdnoText().toUtf8().left(259).toStdString() : std::string();
    const std::string serverName = QStringToAnsi(m_serverFileName);
    const TransferCalls& calls = GetTransferCalls();
    calls.duOpenDevUpgrade(&m_hUpgrade, idno.c_str(), &m_info, m_nServerFileNumber, serverName.c_str());
    if (m_hUpgrade == nullptr) {
        // Reported like a failed upgrade of this row; the caller goes on with the next one.
        row.status = model::GetResultCodeText(kTransferRequestFailed);
        return false;
    }
    // The callback is set before the start, so that early notices are not lost.
    calls.duSetDevUpMsgCB(m_hUpgrade, m_upgradeNotifier.get(), &CTransferNotifier::LibraryCallback);
    calls.duStartDevUpgrade(m_hUpgrade);
    return true;
}

// An empty list or an unknown first device counts as not being of this family, which gives the
// other completion text.
bool CEquipmentPromoteRun::FirstRowIsBinFamily() const {
    const auto device = m_rows.empty() ? nullptr : DeviceOf(m_rows.front().devId);
    return device && CUpgradeFile::FamilyOf(device->GetKind(), device->GetSubType()) == CUpgradeFile::Family::kBin;
}

void CEquipmentPromoteRun::Changed() {
    // OnChanged may be unset; the state then changes without anyone being told.
    if (OnChanged) OnChanged();
}
