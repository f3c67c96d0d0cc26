/*
 * Keeps one program-wide call table, holding the library's functions until replaced.
 */
#include "command/messaging/MessagingCalls.h"

namespace {
MessagingCalls g_calls;
}

void SetMessagingCalls(const MessagingCalls& calls) {
    g_calls = calls;
}

const MessagingCalls& GetMessagingCalls() {
    return g_calls;
}
