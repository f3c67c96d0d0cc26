/*
 * Sends one picture to a list of vehicles in two stages: the file goes up to the server once, then
 * NextRow starts one delivery at a time that names the server's copy. Control moves on through the
 * callbacks of the two jobs: the end of the upload starts the first delivery, and the end of a
 * delivery leads to the next row. PressStart picks start, stop or resume from which job is running
 * and from the flags m_bPaused and m_bUploadStopped. m_nCurrentRow ties the notices of a delivery
 * to the row they update.
 */
#include "command/transfer/SendFileRun.h"

#include <QImage>

#include <string>

#include "command/messaging/TargetFill.h"
#include "command/messaging/TargetVehicles.h"
#include "command/transfer/TransferJob.h"
#include "model/GpsText.h"
#include "model/ModelEnv.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/PictureFile.h"

namespace {

// Longest server file name passed on to a delivery, in QString characters; a name of 300 loses its
// last 41.
constexpr qsizetype kServerNameChars = 259;

}  // namespace

int CSendFileRun::CheckPicture(const QString& path) {
    QImage image;
    // Any picture file a device's picture may be, so that a large one is told by its size.
    const platform::ui::PictureLimits limits{QSize(kMaxWidth, kMaxHeight), platform::ui::kDevicePicture.nMaxFileBytes};
    switch (platform::ui::ReadPictureFile(path, &image, limits)) {
        case platform::ui::PictureRead::kRead:
            return 0;
        case platform::ui::PictureRead::kPictureTooLarge:
            return 40061;
        default:
            return 40060;
    }
}

// The callbacks capture this, so the run must stay at one address for as long as a job or the fill
// can call back.
CSendFileRun::CSendFileRun(View view) : m_view(std::move(view)) {
    m_fill.OnSlice = [this] { Changed(); };
    m_upload.OnProgress = [this](CTransferJob*, int nPercent) {
        m_progressText = model::LangText(40052) + TransferPercent(nPercent);
        Changed();
    };
    m_upload.OnDone = [this](CTransferJob*) { OnUploadDone(); };
    m_upload.OnFailed = [this](CTransferJob*, QString) { OnUploadFailed(); };
    m_delivery.OnProgress = [this](CTransferJob*, int nPercent) { OnDeliveryProgress(nPercent); };
    m_delivery.OnDone = [this](CTransferJob*) { OnDeliveryDone(); };
    m_delivery.OnFailed = [this](CTransferJob*, QString) { OnDeliveryFailed(); };
}

CSendFileRun::~CSendFileRun() {
    // The jobs close their transfers without calling back into a half-destroyed run.
    m_upload.OnFailed = nullptr;
    m_delivery.OnFailed = nullptr;
    m_upload.Stop(false);
    m_delivery.Stop(false);
}

void CSendFileRun::AddTargets(int kind, int value) {
    // Every vehicle online or offline, a group's online vehicles; both of device types 1 and 3.
    const uint32_t online =
        kind == targetvehicles::kGroup ? targetvehicles::kOnline : targetvehicles::kOnlineAndOffline;
    // Fetched once and captured by value, because rows are still being added after this method has
    // returned.
    const QString waiting = model::LangText(40045);
    m_fill.Add(targetvehicles::VehicleRowsJob(
        targetvehicles::CChooser(kind, value, online, targetvehicles::kTypes1And3), m_rows,
        [](const Row& row) { return row.vehicleId; },
        [this, waiting](const CVehicleBase& vehicle) {
            Row row;
            row.vehicleId = vehicle.GetId();
            row.vehicleName = vehicle.GetDisplayName();
            row.status = waiting;
            m_rows.push_back(std::move(row));
        }));
}

void CSendFileRun::ChooseFile(const QString& path) {
    m_path = path;
    for (Row& row : m_rows) {
        row.progress.clear();
        // The done text only has to differ from kSuccess: NextRow and PressStart compare with that
        // value alone, so a row already served is sent the new file.
        row.status = row.done = model::LangText(40045);
    }
    Changed();
}

void CSendFileRun::Reset() {
    // The listing ends before the rows are cleared, since its callback pushes into m_rows.
    // Transfers and the paused flags are left as they are; Cancel is what ends those.
    m_fill.Stop();
    m_path.clear();
    m_progressText.clear();
    m_rows.clear();
    m_nButtonTextId = kTextReady;
    m_bBrowseEnabled = true;
    Changed();
}

bool CSendFileRun::CheckFile(int nFileKind) {
    if (nFileKind < 0) {
        if (m_view.tip) m_view.tip(model::LangText(40059));
        return false;
    }
    // Other kinds are refused without a tip, and m_nFileKind keeps its former value.
    if (nFileKind != kFileKindPicture) return false;
    m_nFileKind = nFileKind;
    if (const int text = CheckPicture(m_path); text != 0) {
        if (m_view.tip) m_view.tip(model::LangText(text));
        return false;
    }
    return true;
}

void CSendFileRun::PressStart(int nFileKind) {
    // A start waits for the rows: the targets given are not all listed yet.
    if (!IsStartEnabled()) return;
    // Runs on a stop as well as on a start, so when a delivery is paused the current row gets its
    // stop text afterwards, further down.
    for (Row& row : m_rows) {
        if (row.done == kSuccess) continue;
        row.progress.clear();
        row.status = model::LangText(40045);
    }
    // Stopping never depends on the file: one removed during the run must not keep the run going.
    if (m_delivery.IsRunning()) {
        // Without a confirm callback the stop goes ahead, as it does in Cancel.
        if (!m_view.confirm || m_view.confirm(model::LangText(40049))) {
            m_delivery.Stop(false);
            m_nButtonTextId = kTextReady;
            m_bBrowseEnabled = true;
            m_bPaused = true;
            if (Row* row = CurrentRow()) row->status = model::LangText(kTextStop);
        }
    } else if (m_upload.IsRunning()) {
        m_upload.Stop(false);
        m_nButtonTextId = kTextReady;
        m_bBrowseEnabled = true;
        m_progressText = model::LangText(40052) + model::LangText(40054);
        m_bUploadStopped = true;
    } else if (m_path.isEmpty()) {
        Changed();
        if (m_view.tip) m_view.tip(model::LangText(40047));
        return;
    } else if (!CheckFile(nFileKind)) {
        Changed();
        return;
    } else if (m_bPaused) {
        // NextRow increments before it looks, so -1 makes it begin at row 0. Rows already done are
        // passed over, and the others get the server copy from the earlier upload.
        m_nCurrentRow = -1;
        m_nButtonTextId = kTextStop;
        NextRow(true);
    } else if (m_bUploadStopped) {
        // The flag stays set until OnUploadDone, so if this upload fails the next press comes
        // through here again.
        m_nButtonTextId = kTextStop;
        m_bBrowseEnabled = false;
        m_progressText.clear();
        StartUpload();
    } else if (m_rows.empty()) {
        Changed();
        if (m_view.tip) m_view.tip(model::LangText(40048));
        return;
    } else if (m_nButtonTextId == kTextStop) {
        m_nButtonTextId = kTextReady;
        m_bBrowseEnabled = true;
    } else {
        m_nButtonTextId = kTextStop;
        m_bBrowseEnabled = false;
        StartUpload();
    }
    Changed();
}

bool CSendFileRun::Cancel() {
    if (m_upload.IsRunning()) {
        // Refusing returns before any flag or button state is touched, so the transfer carries on
        // as if Cancel had not been pressed.
        if (m_view.confirm && !m_view.confirm(model::LangText(40049))) return false;
        m_upload.Stop(false);
    }
    if (m_delivery.IsRunning()) {
        if (m_view.confirm && !m_view.confirm(model::LangText(40049))) return false;
        m_delivery.Stop(false);
    }
    m_bPaused = false;
    m_bUploadStopped = false;
    m_nButtonTextId = kTextReady;
    m_bBrowseEnabled = true;
    Changed();
    return true;
}

void CSendFileRun::StartUpload() {
    m_upload.Start(m_path);
}

void CSendFileRun::OnUploadDone() {
    m_progressText = model::LangText(40052) + TransferPercent(100);
    m_nButtonTextId = kTextStop;
    m_bUploadStopped = false;
    // The run keeps its own number and name because every delivery names this copy, including
    // those after a pause, when nothing is uploaded.
    m_nServerFileNumber = m_upload.GetServerFileNumber();
    m_serverFileName = m_upload.GetServerFileName().left(kServerNameChars);
    m_upload.Stop(false);
    m_nCurrentRow = -1;
    NextRow(false);
    Changed();
}

void CSendFileRun::OnUploadFailed() {
    m_nButtonTextId = kTextReady;
    m_bBrowseEnabled = true;
    // The job's text: 40055 + result text for result 2 (a tip), 40052 + result text otherwise (the progress line).
    if (m_upload.GetFailureCode() == kTransferStopped) {
        Changed();
        if (m_view.tip) m_view.tip(m_upload.GetFailureText());
        return;
    }
    m_progressText = m_upload.GetFailureText();
    Changed();
}

void CSendFileRun::OnDeliveryProgress(int nPercent) {
    if (Row* row = CurrentRow()) {
        row->progress = TransferPercent(nPercent);
        row->status = model::LangText(39934);
    }
    Changed();
}

void CSendFileRun::OnDeliveryDone() {
    if (Row* row = CurrentRow()) {
        row->progress = TransferPercent(100);
        row->status = model::LangText(40058);
        // Set before NextRow, so a later pass over the list skips this row.
        row->done = kSuccess;
    }
    // During a resumed run the flag is still set; handing it on lets NextRow clear it once the
    // list has been passed.
    NextRow(m_bPaused);
    Changed();
}

void CSendFileRun::OnDeliveryFailed() {
    const int code = m_delivery.GetFailureCode();
    // This code ends the whole run and leaves the later rows untouched, while another code costs
    // only the current row. If it arrives while NextRow is starting a row, m_bRowRefused stays
    // false and that loop returns too.
    if (code == kTransferStopped) {
        m_bBrowseEnabled = true;
        m_nButtonTextId = kTextReady;
        Changed();
        if (m_view.tip) m_view.tip(model::LangText(40055) + model::GetResultCodeText(code));
        return;
    }
    if (Row* row = CurrentRow()) row->status = m_delivery.GetFailureText();
    // A start refused at once fails inside NextRow, which goes on with the next row itself.
    if (m_bStartingRow) {
        m_bRowRefused = true;
        return;
    }
    NextRow(false);
    Changed();
}

// Advances to the next row that can be served and starts it, or finishes the run. With three rows,
// the first done and the second offline, an index of -1 goes to 0 (skipped), 1 (marked 10544) and
// 2 (started); the call after that reaches 3 and ends the run.
void CSendFileRun::NextRow(bool continued) {
    for (;;) {
        ++m_nCurrentRow;
        if (m_nCurrentRow >= static_cast<int>(m_rows.size())) {
            if (m_view.finished) m_view.finished();
            m_delivery.Stop(false);
            m_nButtonTextId = kTextReady;
            m_bBrowseEnabled = true;
            if (continued) m_bPaused = false;
            Changed();
            if (m_view.tip) m_view.tip(model::LangText(40056));
            return;
        }
        Row& row = m_rows[static_cast<size_t>(m_nCurrentRow)];
        if (row.done == kSuccess) continue;
        // A vehicle gone from the model, without a device or offline is left for a later run.
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(row.vehicleId);
        if (!vehicle || !vehicle->GetMainDevice() || !vehicle->IsOnline()) {
            row.status = model::LangText(10544);
            continue;
        }
        m_bBrowseEnabled = false;
        row.status = model::LangText(40051);
        // Tells OnDeliveryFailed that a failure arriving now comes from inside the start call. It
        // then only sets m_bRowRefused, so a run of refused rows is worked off by this loop
        // instead of by nested NextRow calls.
        m_bStartingRow = true;
        m_bRowRefused = false;
        m_delivery.StartToMainDevice(vehicle, m_nServerFileNumber, m_serverFileName, m_nFileKind, QString());
        m_bStartingRow = false;
        if (m_bRowRefused) continue;
        Changed();
        return;
    }
}

// Null before the first row (-1) and once the index has passed the last one. The pointer leads
// into m_rows and is invalid once the vector grows, so it is looked up anew for each notice and
// not stored.
CSendFileRun::Row* CSendFileRun::CurrentRow() {
    if (m_nCurrentRow < 0 || m_nCurrentRow >= static_cast<int>(m_rows.size())) return nullptr;
    return &m_rows[static_cast<size_t>(m_nCurrentRow)];
}

void CSendFileRun::Changed() {
    if (OnChanged) OnChanged();
}
