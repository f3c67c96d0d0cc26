#pragma once

// The login window's answer to a login code of linkara: the language text of the failure, or 0 for the codes
// that are no failure (logged in; connection lost: linkara logs in again by itself).

#include "foundation/Language.h"
#include "linkara/linkara.h"
#include "platform/WinTypes.h"

namespace shell {

constexpr UINT LoginFailureText(int code) {
    switch (code) {
        case LINKARA_LOGIN_SUCCESS:
        case LINKARA_LOGIN_DISCONNECT:
            return 0;
        case LINKARA_LOGIN_NO_USER:
        case LINKARA_LOGIN_ENDED:
            return LangId(10118);
        case LINKARA_LOGIN_BAD_PASSWORD:
            return LangId(10119);
        case LINKARA_LOGIN_EXPIRED:
            return LangId(10122);
        case LINKARA_LOGIN_DISABLED:
            return LangId(10131);
        case LINKARA_LOGIN_NOT_ALLOWED:
            return LangId(10132);
        case LINKARA_LOGIN_RIGHTS_CHANGED:
            return LangId(50008);
        default:
            return LangId(10120);  // failed, elsewhere and the server's later pushes (licence, maintenance, ...)
    }
}

}  // namespace shell
