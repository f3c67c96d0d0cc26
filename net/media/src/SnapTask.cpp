/*
 * Decides when a device channel's next picture is due, takes it through a fresh snapshot channel
 * and gathers the pieces in one reused buffer. Run only starts a shot: pieces and messages come
 * back through OnPiece and OnMessage, and EndShot closes the picture by clearing m_bTaking. The
 * finished channel stays in m_pShot until the next shot or the destructor stops it, because a
 * callback cannot wait for its own end.
 */
#include "SnapTask.h"

#include <algorithm>
#include <cstring>

#include "IOSnapshot.h"
#include "SnapTimer.h"
#include "netcommon/NetUtil.h"
#include "platform/Time.h"
#include "streamora/streamora.h"

namespace streamora {

using netcommon::CNetAutoLock;

namespace {
std::atomic<DWORD> g_nMsPerSecond{1000};
}  // namespace

void CSnapTask::SetMsPerSecond(DWORD nMs) {
    g_nMsPerSecond = nMs == 0 ? 1 : nMs;
}

CSnapTask::CSnapTask(CSnapTimer* pTimer, const std::string& devIdno, int nChannel, int nTimedSec, int nBurstSec,
                     int nBurstCount)
    : m_pTimer(pTimer),
      m_devIdno(devIdno.substr(0, 39)),
      m_nChannel(nChannel),
      m_nTimedTick(GetTickCount()),
      m_nTimedSec(nTimedSec),
      m_nBurstSec(nBurstSec),
      m_nBurstCount(nBurstCount),
      m_picture(kPictureBytes, 0) {}

CSnapTask::~CSnapTask() {
    StopShot();
}

void CSnapTask::SetTimes(int nTimedSec, int nBurstSec, int nBurstCount) {
    m_nTimedSec = nTimedSec;
    m_nBurstSec = nBurstSec;
    m_nBurstCount = nBurstCount;
}

void CSnapTask::Run() {
    if (m_bTaking.load()) return;
    const DWORD nNow = GetTickCount();
    const DWORD nMsPerSecond = g_nMsPerSecond.load();
    auto elapsed = [&](DWORD nSince, int nSeconds) {
        return netcommon::HasTickElapsed(nSince, static_cast<DWORD>(std::max(nSeconds, 0)) * nMsPerSecond);
    };
    // With 60 s timed, 5 s burst and a count of 3, pictures start at about 0, 5 and 10 s, then at
    // 60, 65 and 70 s. The first needs no wait; the picture that opens a later round resets
    // m_nTaken and is itself the first of that round.
    if (m_nTaken.load() < m_nBurstCount.load()) {
        if (!m_bFirstBurst && !elapsed(m_nBurstTick, m_nBurstSec.load())) return;
        m_bFirstBurst = false;
        m_nBurstTick = nNow;
    } else {
        if (!elapsed(m_nTimedTick, m_nTimedSec.load())) return;
        m_nTaken = 0;
        m_nTimedTick = m_nBurstTick = nNow;
    }
    StopShot();
    std::unique_ptr<CIOSnapshot> pShot(NewOrNull<CIOSnapshot>());
    if (pShot == nullptr) return;  // out of memory on a pool thread: the next period tries again
    pShot->SetOpenParams(m_devIdno.c_str(), m_nChannel, 0, 0);
    pShot->SetMsgCallback(this, &CSnapTask::OnMessage);
    pShot->SetSnapDataCallback(this, &CSnapTask::OnPiece);
    // Set before Start, because a callback may reach EndShot before Start returns; setting it
    // afterwards could undo that and block every later Run.
    m_bTaking = true;
    if (pShot->Start(CIOSnapshot::kRecvBufferBytes) != 0) {
        EndShot(false);  // the library is not running: counted as a failed picture
    }
    m_pShot = std::move(pShot);
}

void CSnapTask::StopShot() {
    if (m_pShot == nullptr) return;
    m_pShot->Stop();
    m_pShot->WaitStopped();
    m_pShot.reset();
    m_bTaking = false;
}

void CSnapTask::StorePiece(const void* pData, int nLength, int nOffset) {
    if (pData == nullptr || nLength <= 0 || nOffset < 0) return;
    const uint64_t nEnd = static_cast<uint64_t>(nOffset) + static_cast<uint64_t>(nLength);
    // Offset 5119000 with 1000 bytes ends at 5120000 and fits; with 1001 bytes the piece is
    // dropped.
    if (nEnd > kPictureBytes) return;
    CNetAutoLock lock(&m_pictureLock);
    std::memcpy(m_picture.data() + nOffset, pData, static_cast<size_t>(nLength));
    // The furthest end rather than a sum, so pieces may come in any order.
    m_nPictureEnd = std::max(m_nPictureEnd, nEnd);
}

void CSnapTask::EndShot(bool bDeliver) {
    {
        CNetAutoLock lock(&m_pictureLock);
        if (bDeliver) m_pTimer->Deliver(*this, m_picture.data(), static_cast<size_t>(m_nPictureEnd));
        // Zeroing the used part is enough, and a gap in the next picture then holds zeros instead
        // of old data.
        std::fill(m_picture.begin(), m_picture.begin() + static_cast<std::ptrdiff_t>(m_nPictureEnd), 0);
        m_nPictureEnd = 0;
    }
    // Failures count too, so a device that does not answer still uses up its burst.
    ++m_nTaken;
    m_bTaking = false;
}

void CSnapTask::OnMessage(int nCode, void* pUser) {
    auto* self = static_cast<CSnapTask*>(pUser);
    switch (nCode) {
        case STREAMORA_MSG_OK:
        case STREAMORA_MSG_CONNECTED:
        case -7:
            return;
        case STREAMORA_REAL_MSG_FINISHED:
            self->EndShot(true);
            return;
        default:
            self->EndShot(false);
            return;
    }
}

void CSnapTask::OnPiece(const void* pPiece, int nLength, int nOffset, void* pUser) {
    static_cast<CSnapTask*>(pUser)->StorePiece(pPiece, nLength, nOffset);
}

}  // namespace streamora
