/*
 * Keeps the process's one call table in a function-local static, filled with the library's own
 * functions on first use, and runs the start and the end of an upload through it.
 */
#include "command/transfer/TransferCalls.h"

#include "command/transfer/TransferJob.h"
#include "command/transfer/TransferNotifier.h"

namespace {

TransferCalls& InstalledTransferCalls() {
    static TransferCalls calls;
    return calls;
}

}  // namespace

void SetTransferCalls(const TransferCalls& calls) {
    InstalledTransferCalls() = calls;
}

const TransferCalls& GetTransferCalls() {
    return InstalledTransferCalls();
}

void StartOpenedUpload(void* hUpload, CTransferNotifier& notifier) {
    const TransferCalls& calls = GetTransferCalls();
    // The callback goes in before the start, so a notice sent right after the start already has a
    // receiver.
    calls.ulSetUploadMsgCB(hUpload, &notifier, &CTransferNotifier::LibraryCallback);
    if (calls.ulStartUpload(hUpload) != 0) notifier.Post(CTransferNotifier::kFailed, kTransferRequestFailed);
}

void StopAndCloseUpload(void* hUpload) {
    const TransferCalls& calls = GetTransferCalls();
    calls.ulStopUpload(hUpload);
    calls.ulCloseUpload(hUpload);
}
