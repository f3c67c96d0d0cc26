#include "command/transfer/TransferCalls.h"

namespace {

TransferCalls& Calls() {
    static TransferCalls calls;
    return calls;
}

}  // namespace

void SetTransferCalls(const TransferCalls& calls) {
    Calls() = calls;
}

const TransferCalls& GetTransferCalls() {
    return Calls();
}
