/*
 * Fetches one picture from a device through a replaceable table of streamora calls and hooks such
 * jobs into the main program. Start opens the file and the channel; from then on the base class's
 * callbacks write the pieces and report the end, until StopJob closes the channel and then the
 * file.
 */
#include "video/snapshot/DownSnapshot.h"

#include "common/ShellHelpers.h"
#include "foundation/Language.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "services/KestovaServices.h"
#include "services/ShellFrame.h"
#include "video/snapshot/DlgSnapshot.h"

namespace {

SnapshotCalls& InstalledSnapshotCalls() {
    static SnapshotCalls calls;
    return calls;
}

}  // namespace

void SetSnapshotCalls(const SnapshotCalls& calls) {
    InstalledSnapshotCalls() = calls;
}

const SnapshotCalls& GetSnapshotCalls() {
    return InstalledSnapshotCalls();
}

// Stopped here because the base destructor only closes the file; the channel would stay open with
// callbacks into a destroyed job.
CDownSnapshot::~CDownSnapshot() {
    StopJob();
}

int CDownSnapshot::Start() {
    // The handle doubles as the running mark and stays set after the picture is complete, until
    // StopJob clears it.
    if (m_hMedia != nullptr) return 0;
    // Comes before the checks because it also resets the ended flag: on a job that had ended
    // before, Fail would otherwise return without notifying.
    OpenFile();
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    const auto device = vehicle ? vehicle->FindDeviceOfChannel(m_nChannel) : nullptr;
    if (!device) {
        Fail();
        return 0;
    }
    const SnapshotCalls& calls = InstalledSnapshotCalls();
    calls.open(&m_hMedia, device->GetIdno().c_str(), m_nChannel);
    if (m_hMedia == nullptr) {
        Fail();
        return 0;
    }
    // Both callbacks are registered before the start, so no early piece or message is missed.
    calls.setMsgCB(m_hMedia, this, &CDownObject::MsgCallback);
    calls.setDataCB(m_hMedia, this, &CDownObject::DataCallback);
    calls.start(m_hMedia);
    return 1;
}

int CDownSnapshot::StopJob() {
    if (m_hMedia == nullptr) return 0;
    const SnapshotCalls& calls = InstalledSnapshotCalls();
    calls.stop(m_hMedia);
    // Closing the channel ends its callbacks before the file goes.
    calls.close(m_hMedia);
    m_hMedia = nullptr;
    CloseFile();
    return 1;
}

QString CDownSnapshot::GetTitle() const {
    return CLanguage::Text(24002);
}

void CDownSnapshot::InstallSnapshotJobs() {
    CDownObject::SetPictureConverter(&CaptureIFrameToPicture);
    // A copy is changed and put back whole, so the other services keep their values.
    KestovaServices services = GetKestovaServices();
    services.makeSnapshotJob = [](const QString& file, int nVehicleId, int nChannel) -> std::unique_ptr<CDownJob> {
        auto job = std::make_unique<CDownSnapshot>();
        job->SetOutputPath(file);
        job->SetSource(nVehicleId, nChannel);
        return job;
    };
    services.showSnapshot = [](int nVehicleId, int nChannel, CDownJob* job) {
        CDlgSnapshot viewer(shell::FrameOwner());
        viewer.SetSource(nVehicleId, nChannel);
        viewer.SetSnapshotJob(dynamic_cast<CDownObject*>(job));
        viewer.DoModal();
    };
    SetKestovaServices(std::move(services));
}
