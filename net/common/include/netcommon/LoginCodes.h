#pragma once

// The directory-server login on the wire (main type 1, UDP; the one-shot checks over TCP): its sub types, the
// results of the login reply and the server's pushes on the login socket. The login messages that linkara
// reports for them are LINKARA_LOGIN_* in linkara.h.

#include <cstdint>

namespace netcommon {

constexpr uint8_t kMainLogin = 1;
constexpr uint16_t kSubLogin = 1;
constexpr uint16_t kSubLoginReply = 2;
constexpr uint16_t kSubLogout = 3;
constexpr uint16_t kSubHeartbeat = 5;    // the client's heartbeat and the server's answer
constexpr uint16_t kSubCheckLogin = 19;  // one-shot login check (TCP), answered with sub + 1
constexpr uint16_t kSubCheckOnline = 21;

// Results of the login reply (1/2); the one-shot login check answers with the same.
constexpr uint8_t kLoginAccepted = 0;
constexpr uint8_t kLoginRefusedUser = 1;      // unknown user
constexpr uint8_t kLoginRefusedPassword = 2;  // wrong password
constexpr uint8_t kLoginRefusedFinal = 4;     // no further attempts
constexpr uint8_t kLoginRefusedNotAllowed = 6;
constexpr uint8_t kLoginRedirect = 8;  // log in at the user server the reply names
constexpr uint8_t kLoginRefusedRightsChanged = 9;

// Pushes of the server (sub types); the client acknowledges a push with sub + 1 where it does.
constexpr uint16_t kPushLoggedOut = 6;
constexpr uint16_t kPushElsewhere = 7;
constexpr uint16_t kPushDisabled = 11;
constexpr uint16_t kPushDeviceChange = 13;
constexpr uint16_t kPushLicence = 15;
constexpr uint16_t kPushMaintenance = 17;

}  // namespace netcommon
