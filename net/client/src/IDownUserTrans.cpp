/*
 * Hands the whole reply to one callback, whose kind 3 already tells of success.
 */
#include "IDownUserTrans.h"

namespace linkara {

CIDownUserTrans::CIDownUserTrans() : CIDownRequest(6, 68) {
    m_reportSuccess = false;
}

void CIDownUserTrans::SAnalyDownRet(const uint8_t* reply, size_t length) {
    DeliverUserTrans(3, reply, static_cast<int>(length), true);
}

}  // namespace linkara
