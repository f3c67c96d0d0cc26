/*
 * Runs one delivery of a server-held file to a vehicle's device on top of CTransferJob. Both
 * public starts only differ in how they name the device, then share StartTo, which opens a library
 * handle, hooks the notifier and starts it. The library's notices come back through OnNotice,
 * which turns them into progress, done or failure reports.
 */
#include "command/transfer/DevUploadJob.h"

#include "foundation/StringUtil.h"
#include "model/GpsText.h"
#include "command/transfer/TransferCalls.h"

CDevUploadJob::~CDevUploadJob() {
    // Stopping here, while the object is still a CDevUploadJob, lets virtual calls reach this
    // class's CloseHandle; in the base destructor they no longer would.
    Stop(false);
}

bool CDevUploadJob::Start(const VehiclePtr& vehicle, int nServerFileNumber, const QString& serverFileName,
                          int nFileKind, const QString& deviceFileName) {
    return StartTo(vehicle, vehicle ? QStringToAnsi(vehicle->GetDeviceText()) : std::string(), nServerFileNumber,
                   serverFileName, nFileKind, deviceFileName);
}

bool CDevUploadJob::StartToMainDevice(const VehiclePtr& vehicle, int nServerFileNumber, const QString& serverFileName,
                                      int nFileKind, const QString& deviceFileName) {
    return StartTo(vehicle, vehicle ? vehicle->GetMainDevIdno() : std::string(), nServerFileNumber, serverFileName,
                   nFileKind, deviceFileName);
}

bool CDevUploadJob::StartTo(const VehiclePtr& vehicle, const std::string& deviceText, int nServerFileNumber,
                            const QString& serverFileName, int nFileKind, const QString& deviceFileName) {
    Stop(false);
    m_vehicle = vehicle;
    m_failureText.clear();
    m_nFailureCode = 0;
    const TransferCalls& calls = GetTransferCalls();
    const std::string serverName = QStringToAnsi(serverFileName);
    const std::string deviceName = QStringToAnsi(deviceFileName);
    // Without a vehicle the open call is skipped, so m_hHandle must be null by now for the check
    // below to report the failure.
    if (vehicle)
        calls.duOpenDevUploadFile(&m_hHandle, deviceText.c_str(), nFileKind, deviceName.c_str(), nServerFileNumber,
                                  serverName.c_str());
    if (m_hHandle == nullptr) {
        Fail(kTransferRequestFailed, model::GetResultCodeText(kTransferRequestFailed));
        return true;
    }
    // The callback is set before the start so that an early notice finds its receiver.
    calls.duSetDevUploadFileMsgCB(m_hHandle, m_notifier.get(), &CTransferNotifier::LibraryCallback);
    calls.duStartDevUploadFile(m_hHandle);
    return true;
}

void CDevUploadJob::CloseHandle() {
    const TransferCalls& calls = GetTransferCalls();
    calls.duStopDevUploadFile(m_hHandle);
    calls.duCloseDevUploadFile(m_hHandle);
}

// nValue depends on the code: a result code for kFailed, a percentage for kProgress, and unused
// for kCompleted, which reports 100 itself before done.
void CDevUploadJob::OnNotice(int nCode, int nValue) {
    switch (nCode) {
        case CTransferNotifier::kFailed:
            Fail(nValue, model::GetResultCodeText(nValue));
            break;
        case CTransferNotifier::kCompleted:
            ReportProgress(100);
            ReportDone();
            break;
        case CTransferNotifier::kProgress:
            ReportProgress(nValue);
            break;
        default:
            break;
    }
}
