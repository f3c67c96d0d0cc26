#include "services/ExportFailure.h"

#include <cerrno>

ExportFailure ExportFailureOfErrno(int error) {
    switch (error) {
        case 0:
            return ExportFailure::None;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ExportFailure::NoRoom;
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
            return ExportFailure::CannotWrite;
        case ENAMETOOLONG:
            return ExportFailure::NameTooLong;
        default:
            return ExportFailure::Other;
    }
}
