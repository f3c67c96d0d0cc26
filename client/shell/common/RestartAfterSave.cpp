/*
 * Counts living holds and parks one close callback until the count returns to zero.
 */
#include "common/RestartAfterSave.h"

#include <utility>

namespace {

int g_nRestartHolds = 0;
std::function<void()> g_pendingClose;

}  // namespace

CRestartAfterSave::CRestartAfterSave() {
    ++g_nRestartHolds;
}

CRestartAfterSave::~CRestartAfterSave() {
    if (--g_nRestartHolds > 0 || !g_pendingClose) return;
    // Emptied before the call, so a hold that begins and ends inside close() cannot run it again.
    std::function<void()> close = std::exchange(g_pendingClose, nullptr);
    close();
}

void RunWhenSaveEnded(std::function<void()> close) {
    if (g_nRestartHolds > 0)
        g_pendingClose = std::move(close);
    else
        close();
}
