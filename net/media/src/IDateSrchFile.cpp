/*
 * Fills the request record for a search by date, starts the receiving worker and turns data frames
 * into reported files. Both start methods refuse while a worker runs, write the record from zero,
 * keep the requested date and end in Begin. OnData later uses that date for files whose names
 * carry none. The start touches the request, the date and the set of reported names only when no
 * worker runs, which is why they need no lock.
 */
#include "IDateSrchFile.h"

#include <cstring>

#include "FileRecord.h"
#include "MediaConfig.h"
#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"

namespace streamora {

using netcommon::WriteU16;
using netcommon::WriteU32;

CIDateSrchFile::CIDateSrchFile() : m_bKiB(ConfigRecSearchMBSize()) {}

CIDateSrchFile::~CIDateSrchFile() {
    StopWorker();  // before the hooks go
}

void CIDateSrchFile::SetSearchMsgCB(void* pUser, TransMsgCallback pfnCallback) {
    SetMsgCallback(pUser, pfnCallback);
}

int CIDateSrchFile::GetSearchMsg(int* pMsg, int* pParam) {
    return GetLastMessage(pMsg, pParam);
}

int CIDateSrchFile::StopSearch() {
    return StopWorker();
}

int CIDateSrchFile::Begin() {
    if (Thread().HasThread() && IsWorkerRunning()) return 0;
    StopWorker();  // an ended worker is joined before the new search
    // Cleared after the join, since OnData fills the set on the worker thread.
    m_reported.clear();
    return StartWorker();
}

int CIDateSrchFile::StartSearch(const int (&v)[8]) {
    if (IsWorkerRunning()) return 0;
    uint8_t* p = Request();
    std::memset(p, 0, kRecvRequestSize);
    WriteU32(p, 2);
    netcommon::WriteText(p + 4, 32, m_devIdno, 31);
    WriteU32(p + 36, static_cast<uint32_t>(v[4]));
    WriteU32(p + 40, static_cast<uint32_t>(v[0]));
    WriteU32(p + 44, static_cast<uint32_t>(v[1]));
    WriteU32(p + 48, static_cast<uint32_t>(v[2]));
    // Two 16-bit values share the word at 52; larger values lose their upper bits.
    WriteU16(p + 52, static_cast<uint16_t>(v[3]));
    WriteU16(p + 54, static_cast<uint16_t>(m_nSearchParam));
    WriteU32(p + 56, static_cast<uint32_t>(v[5]));
    WriteU32(p + 60, static_cast<uint32_t>(v[6]));
    m_nYear = v[0];
    m_nMonth = v[1];
    m_nDay = v[2];
    return Begin();
}

int CIDateSrchFile::StartSearchEx(const int (&v)[11]) {
    if (IsWorkerRunning()) return 0;
    uint8_t* p = Request();
    std::memset(p, 0, kRecvRequestSize);
    // Type 7 carries more values: v[3] to v[7] fill whole words from 52 on, and the 16-bit pair
    // moves to 72.
    WriteU32(p, 7);
    netcommon::WriteText(p + 4, 32, m_devIdno, 31);
    WriteU32(p + 36, static_cast<uint32_t>(v[9]));
    WriteU32(p + 40, static_cast<uint32_t>(v[0]));
    WriteU32(p + 44, static_cast<uint32_t>(v[1]));
    WriteU32(p + 48, static_cast<uint32_t>(v[2]));
    WriteU32(p + 52, static_cast<uint32_t>(v[3]));
    WriteU32(p + 56, static_cast<uint32_t>(v[4]));
    WriteU32(p + 60, static_cast<uint32_t>(v[5]));
    WriteU32(p + 64, static_cast<uint32_t>(v[6]));
    WriteU32(p + 68, static_cast<uint32_t>(v[7]));
    WriteU16(p + 72, static_cast<uint16_t>(v[8]));
    WriteU16(p + 74, static_cast<uint16_t>(m_nSearchParam));
    m_nYear = v[0];
    m_nMonth = v[1];
    m_nDay = v[2];
    return Begin();
}

void CIDateSrchFile::OnData(const uint8_t* pPayload, const uint8_t* pData, int nLength) {
    if (netcommon::ReadU32(pPayload + 4) != 1) return;
    // A negative length becomes an empty span, which Parse rejects, instead of a huge unsigned
    // size.
    const auto file = FoundFile::Parse(std::span<const uint8_t>(pData, nLength > 0 ? static_cast<size_t>(nLength) : 0));
    if (!file) return;  // a record cut short is not read
    if (!m_reported.insert(file->name).second) return;
    // The request's date stands unless the name carries one; a failed lookup leaves all three
    // unchanged.
    int nYear = m_nYear, nMonth = m_nMonth, nDay = m_nDay;
    DateFromMdvxName(file->name, &nYear, &nMonth, &nDay);
    netcommon::DebugTrace("CIDateSrchFile::CBSearchFile %u,%s time:%u,%u", file->sizeBytes, file->name.c_str(),
                          file->begSeconds, file->endSeconds);
    ReportFile(MakeSearchFileRecord(*file, m_devIdno, nYear, nMonth, nDay, m_bKiB, 1));
}

}  // namespace streamora
