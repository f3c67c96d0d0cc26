#include "command/transfer/TransferJob.h"

CTransferJob::CTransferJob()
    : m_notifier(std::make_unique<CTransferNotifier>([this](int nCode, int nValue) {
          // A notice queued before a Stop is dropped there; one that still arrives for a closed handle is stale.
          if (m_hHandle != nullptr) OnNotice(nCode, nValue);
      })) {}

void CTransferJob::Stop(bool notify) {
    if (m_hHandle != nullptr) {
        CloseHandle();
        m_hHandle = nullptr;
    }
    m_notifier->Discard();
    if (notify && OnStopped) OnStopped(this);
}

void CTransferJob::Fail(int nCode, const QString& text) {
    Stop(false);
    m_nFailureCode = nCode;
    m_failureText = text;
    if (OnFailed) OnFailed(this, text);
}

void CTransferJob::ReportProgress(int nPercent) {
    if (OnProgress) OnProgress(this, nPercent);
}

void CTransferJob::ReportDone() {
    if (OnDone) OnDone(this);
}
