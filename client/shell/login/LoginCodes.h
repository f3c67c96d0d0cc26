#pragma once

// The login window's answer to a login code of linkara: the language text of the failure, or 0 for the codes
// that are no failure (0 logged in, 2 connection lost: linkara logs in again by itself).

#include "foundation/Language.h"
#include "platform/WinTypes.h"

namespace shell {

constexpr UINT LoginFailureText(int code) {
    switch (code) {
        case 0:
        case 2:
            return 0;
        case 3:
        case 6:
            return LangId(10118);
        case 4:
            return LangId(10119);
        case 5:
            return LangId(10122);
        case 8:
            return LangId(10131);
        case 9:
            return LangId(10132);
        case 10:
            return LangId(50008);
        default:
            return LangId(10120);  // 1, 7 and the server's later pushes (11, 12, ...)
    }
}

}  // namespace shell
