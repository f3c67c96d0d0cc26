/*
 * Sends the ticked map areas to the ticked vehicles in two stages: one upload to the server, then
 * one delivery per vehicle of the file stored there. Save writes the file and starts the upload,
 * and OnUploadDone starts the deliveries. Their callbacks record results in their rows;
 * ProgressTick, which must be called repeatedly, adds the rows up and calls Finish once all have
 * ended. StopQuestion breaks a run off at either stage. Delivery callbacks find their row by
 * index, so rows must keep their places while jobs exist.
 */
#include "command/transfer/WifiAreaRun.h"

#include "command/transfer/WifiAreaFile.h"
#include "model/ModelEnv.h"
#include "model/ModelRecords.h"
#include "model/ModelText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

constexpr uint32_t kWifiOnlineOrOffline = 0x11;
constexpr uint32_t kEveryType = 0x1111;
constexpr int kTextNotWritten = 40223;

}  // namespace

CWifiAreaRun::CWifiAreaRun(View view) : m_view(std::move(view)) {
    m_fill.OnSlice = [this] { Changed(); };
    // A folder of this run alone: no other local user can place or read the list on its way to the server.
    if (m_fileDir.isValid()) m_filePath = m_fileDir.filePath(kDeviceFileName);
    m_upload.OnProgress = [this](CTransferJob*, int nPercent) {
        m_nProgressPos = nPercent;
        Changed();
    };
    m_upload.OnDone = [this](CTransferJob*) { OnUploadDone(); };
    // The handle is already closed when this runs and no delivery has started, so going idle is
    // all the cleanup needed.
    m_upload.OnFailed = [this](CTransferJob*, QString text) {
        SetIdle();
        Changed();
        if (m_view.tip) m_view.tip(text);
    };
    m_upload.OnStopped = [this](CTransferJob*) { SetIdle(); };
}

CWifiAreaRun::~CWifiAreaRun() {
    m_upload.OnStopped = nullptr;
    m_upload.OnFailed = nullptr;
    m_upload.Stop(false);
    // The deliveries' callbacks reach into this object and its rows, so the jobs go while both are
    // still whole.
    for (VehicleRow& row : m_vehicles) row.job.reset();
}

void CWifiAreaRun::Load() {
    namespace mo = model::mapobj;
    m_areas.clear();
    std::vector<model::UserMapObject> records;
    g_VMgrMyMapInfomation.GetShapeObjects(records);
    for (const model::UserMapObject& record : records) {
        AreaRow row;
        row.record = record;
        row.name = model::AnsiText(model::ReadText(record, mo::kName, mo::kNameSize));
        row.text = model::AnsiText(model::ReadText(record, mo::kRemark, mo::kRemarkSize));
        m_areas.push_back(std::move(row));
    }
    // The fill job appends to m_vehicles slice by slice, so it is stopped before the rows are
    // cleared and a new one is added.
    m_fill.Stop();
    m_vehicles.clear();
    Changed();
    const QString waiting = model::LangText(40045);
    m_fill.Add(targetvehicles::VehicleRowsJob(
        targetvehicles::CChooser(targetvehicles::kEveryVehicle, 0, kWifiOnlineOrOffline, kEveryType), m_vehicles,
        [](const VehicleRow& row) { return row.vehicleId; },
        [this, waiting](const CVehicleBase& vehicle) {
            VehicleRow row;
            row.vehicleId = vehicle.GetId();
            row.vehicleName = vehicle.GetDisplayName();
            row.stateText = waiting;
            m_vehicles.push_back(std::move(row));
        }));
}

CDevUploadJob& CWifiAreaRun::JobOf(size_t index) {
    // A row's delivery is made when it first starts: a fleet's rows carry none until then.
    std::unique_ptr<CDevUploadJob>& job = m_vehicles[index].job;
    if (job) return *job;
    job = std::make_unique<CDevUploadJob>();
    // The callbacks hold the index and not the row's address, because push_back can move the rows
    // while the list is still filling.
    job->OnDone = [this, index](CTransferJob*) {
        VehicleRow& r = m_vehicles[index];
        r.stateText = model::LangText(40217);
        r.ended = 1;
        r.percent = 100;
        r.state = kDelivered;
        Changed();
    };
    job->OnFailed = [this, index](CTransferJob*, QString text) {
        VehicleRow& r = m_vehicles[index];
        r.stateText = text;
        r.ended = 1;
        r.state = kFailed;
        Changed();
    };
    // Only stored, without Changed(): the next ProgressTick shows it, so many deliveries do not
    // each trigger an update.
    job->OnProgress = [this, index](CTransferJob*, int nPercent) { m_vehicles[index].percent = nPercent; };
    job->OnStopped = [this](CTransferJob*) { SetIdle(); };
    return *job;
}

void CWifiAreaRun::SetAreaTicked(int row, bool ticked) {
    if (row < 0 || row >= static_cast<int>(m_areas.size())) return;
    m_areas[static_cast<size_t>(row)].ticked = ticked;
}

void CWifiAreaRun::SetVehicleTicked(int row, bool ticked) {
    if (row < 0 || row >= static_cast<int>(m_vehicles.size())) return;
    m_vehicles[static_cast<size_t>(row)].ticked = ticked;
}

void CWifiAreaRun::InvertAreas() {
    for (AreaRow& row : m_areas) row.ticked = !row.ticked;
    Changed();
}

void CWifiAreaRun::InvertVehicles() {
    // The rows still to come would stay unticked.
    if (IsFilling()) return;
    for (VehicleRow& row : m_vehicles) row.ticked = !row.ticked;
    Changed();
}

// A job counts as running while its handle is open. The upload keeps its handle after completion,
// so the whole run counts as running until Finish or a stop closes it, even if no delivery is
// open.
bool CWifiAreaRun::IsRunning() const {
    if (m_upload.IsRunning()) return true;
    for (const VehicleRow& row : m_vehicles)
        if (row.job && row.job->IsRunning()) return true;
    return false;
}

// Starts a run or, during one, offers to stop it. The run's state is touched only after the
// selection has been checked and the file written, so an early return leaves the last run's
// display as it was.
void CWifiAreaRun::Save() {
    if (IsRunning()) {
        StopQuestion();
        return;
    }
    // A start waits for the vehicle rows.
    if (IsFilling()) return;
    std::vector<model::UserMapObject> areas;
    for (const AreaRow& row : m_areas)
        if (row.ticked) areas.push_back(row.record);
    if (areas.empty()) {
        if (m_view.tip) m_view.tip(model::LangText(40214));
        return;
    }
    int vehicles = 0;
    for (const VehicleRow& row : m_vehicles) vehicles += row.ticked ? 1 : 0;
    if (vehicles == 0) {
        if (m_view.tip) m_view.tip(model::LangText(40215));
        return;
    }
    // Also fails when no valid folder was available and m_filePath was never set.
    if (!transfer::WriteWifiAreaFile(m_filePath, areas)) {
        // A list cut short (a full disk) would reach the devices as if it were whole: nothing is sent.
        if (m_view.tip) m_view.tip(model::LangText(kTextNotWritten));
        return;
    }
    // One share of 100 for the upload and one for each vehicle: 3 vehicles make 400.
    m_nProgressMax = 100 * (vehicles + 1);
    m_nProgressPos = 0;
    m_bUploaded = false;
    m_nServerFileNumber = 0;
    m_serverFileName.clear();
    // Marks which rows belong to this run, independent of ticks changed later; a mark left from an
    // earlier run would enter the sum in ProgressTick.
    for (VehicleRow& row : m_vehicles) row.started = false;
    // Set before Start: a start that fails at once goes idle through OnFailed, and setting this
    // afterwards would leave the window busy.
    m_bBusy = true;
    MoveStep(kStepUpload, true);
    Changed();
    // A start the library refuses fails at once (40052 + the text of 101) and leaves the window idle.
    m_upload.Start(m_filePath);
}

void CWifiAreaRun::OnUploadDone() {
    m_nServerFileNumber = m_upload.GetServerFileNumber();
    m_serverFileName = m_upload.GetServerFileName();
    m_bUploaded = true;
    MoveStep(kStepDevice, true);
    int started = 0;
    // The ticks are read again here, so a vehicle ticked or unticked during the upload is still
    // taken in or left out.
    for (size_t index = 0; index < m_vehicles.size(); ++index) {
        VehicleRow& row = m_vehicles[index];
        if (!row.ticked) continue;
        row.started = true;
        row.ended = 0;
        row.percent = 0;
        // Counted before the vehicle is looked up: a row that fails right away still has its share
        // of 100 in the maximum.
        ++started;
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(row.vehicleId);
        if (!vehicle || !vehicle->GetMainDevice()) {
            // Gone from the model since the list was filled: marked, counted as failed.
            row.stateText = model::LangText(10544);
            row.ended = 1;
            row.state = kFailed;
            continue;
        }
        // State and text are set before Start, so a failure reported during it is not overwritten.
        row.state = kDelivering;
        row.stateText = model::LangText(40218);
        JobOf(index).Start(vehicle, m_nServerFileNumber, m_serverFileName, kFileKind, kDeviceFileName);
    }
    if (started == 0) {
        // Every vehicle was unticked during the upload: nothing to deliver.
        m_upload.Stop(false);
        MoveStep(kStepStart, false);
        SetIdle();
        Changed();
        if (m_view.tip) m_view.tip(model::LangText(40215));
        return;
    }
    // Worked out again, as the ticks may have changed since Save: 2 vehicles now give 300, with
    // the upload's 100 already reached.
    m_nProgressMax = 100 * (started + 1);
    m_nProgressPos = 100;
    // From here the tick ends the run, also when every row has failed already.
    m_bTicking = true;
    Changed();
}

// Adds 100 for the upload, 100 for each ended row and the percentage of the others: one delivered
// and one at 40 make 240 of 300. A failed row counts in full too, so the bar reaches its maximum.
void CWifiAreaRun::ProgressTick() {
    if (!m_bTicking) return;
    int total = m_bUploaded ? 100 : 0;
    bool allEnded = true;
    bool failed = false;
    for (VehicleRow& row : m_vehicles) {
        if (!row.started) continue;
        row.percentText = QString::number(row.percent) + QStringLiteral(" %");
        if (row.state == kDelivered || row.state == kFailed) {
            total += 100;
            failed = failed || row.state == kFailed;
        } else {
            total += row.percent;
            allEnded = false;
        }
    }
    m_nProgressPos = total;
    if (allEnded) {
        Finish(failed);
        return;
    }
    Changed();
}

void CWifiAreaRun::Finish(bool failed) {
    // Cleared first, so that further ticks return at once and the run is finished only once.
    m_bTicking = false;
    MoveStep(kStepFinished, false);
    SetIdle();
    // The upload kept its server handle until every delivery ended.
    m_upload.Stop(false);
    // A completed delivery still holds its handle, which this closes. OnStopped then runs for each
    // job and merely sets idle again.
    for (VehicleRow& row : m_vehicles)
        if (row.job) row.job->Stop(true);
    Changed();
    // The message comes last, when the state is settled and the handles are closed.
    if (m_view.tip) m_view.tip(model::LangText(failed ? 40221 : 40220));
}

// True only if nothing was running at the call. A run stopped here still gives false; the next
// call then returns true.
bool CWifiAreaRun::Cancel() {
    if (!IsRunning()) return true;
    StopQuestion();
    return false;
}

void CWifiAreaRun::StopQuestion() {
    if (!IsRunning()) return;
    // With no confirm callback set, the run is stopped without asking.
    if (m_view.confirm && !m_view.confirm(model::LangText(40213))) return;
    m_upload.Stop(true);
    for (VehicleRow& row : m_vehicles) {
        if (!row.job || !row.job->IsRunning()) continue;
        row.state = kStopped;
        row.stateText = model::LangText(40219);
    }
    for (VehicleRow& row : m_vehicles)
        if (row.job) row.job->Stop(true);
    m_bTicking = false;
    MoveStep(kStepStart, false);
    SetIdle();
    Changed();
}

void CWifiAreaRun::MoveStep(int step, bool blink) {
    m_nStep = step;
    m_bBlinking = blink;
}

// Leaves the step and m_bTicking alone; whoever ends a run has to set those itself.
void CWifiAreaRun::SetIdle() {
    m_bBusy = false;
    m_bBlinking = false;
}

void CWifiAreaRun::Changed() {
    if (OnChanged) OnChanged();
}
