/*
 * Uploads one file to the server through the library's transfer calls and keeps the number and
 * name the server gave it. Start opens the transfer and hands it to the notifier; OnNotice then
 * turns the notices into progress, done or failure reports.
 */
#include "command/transfer/SvrUploadJob.h"

#include <QFile>

#include "model/ModelEnv.h"
#include "foundation/StringUtil.h"
#include "model/GpsText.h"
#include "command/transfer/TransferCalls.h"

namespace {

constexpr int kResultNotOnServer = 2;

}  // namespace

CSvrUploadJob::~CSvrUploadJob() {
    Stop(false);
}

// Returns true even when the open is refused; that failure is reported through Fail before Start
// returns.
bool CSvrUploadJob::Start(const QString& path) {
    m_failureText.clear();
    m_nFailureCode = 0;
    m_serverFileName.clear();
    m_nServerFileNumber = 0;
    const TransferCalls& calls = GetTransferCalls();
    // The library opens the path as it stands, so it gets the file system's encoding.
    calls.ulOpenDevParamFile(&m_hHandle, QFile::encodeName(path).constData());
    if (m_hHandle == nullptr) {
        Fail(kTransferRequestFailed, model::LangText(40052) + model::GetResultCodeText(kTransferRequestFailed));
        return true;
    }
    StartOpenedUpload(m_hHandle, *m_notifier);
    return true;
}

void CSvrUploadJob::CloseHandle() {
    StopAndCloseUpload(m_hHandle);
}

void CSvrUploadJob::OnNotice(int nCode, int nValue) {
    switch (nCode) {
        case CTransferNotifier::kFailed:
            Fail(nValue,
                 model::LangText(nValue == kResultNotOnServer ? 40055 : 40052) + model::GetResultCodeText(nValue));
            break;
        case CTransferNotifier::kCompleted: {
            char name[kServerFileNameBytes] = {};
            int number = 0;
            GetTransferCalls().ulGetDestFileName(m_hHandle, &number, name);
            // The last byte is forced to zero so that the conversion below finds an end even if
            // the name fills the buffer.
            name[kServerFileNameBytes - 1] = '\0';
            m_nServerFileNumber = number;
            m_serverFileName = AnsiToQString(name);
            // Number and name are stored before ReportDone, because CSendFileRun reads both in its
            // done handler.
            ReportProgress(100);
            ReportDone();
            break;
        }
        case CTransferNotifier::kProgress:
            ReportProgress(nValue);
            break;
        default:
            break;
    }
}
