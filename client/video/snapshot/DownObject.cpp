#include "video/snapshot/DownObject.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include "platform/WindowHooks.h"

namespace {

CDownObject::PictureConverter& Converter() {
    static CDownObject::PictureConverter converter;
    return converter;
}

}  // namespace

void CDownObject::SetPictureConverter(PictureConverter converter) {
    Converter() = std::move(converter);
}

CDownObject::~CDownObject() {
    CloseFile();
}

void CDownObject::SetOutputPath(const QString& path) {
    std::lock_guard<std::mutex> guard(m_fileLock);
    m_strOutputPath = path.left(kMaxPathChars);
}

void CDownObject::SetSource(int nVehicleId, int nChannel) {
    m_nVehicleId = nVehicleId;
    m_nChannel = nChannel;
}

QString CDownObject::GetOutputPath() const {
    std::lock_guard<std::mutex> guard(m_fileLock);
    return m_strOutputPath;
}

void CDownObject::SetNotify(HWND window, UINT message) {
    m_hNotifyWnd = window;
    m_nNotifyMsg = message;
}

bool CDownObject::OpenFile() {
    std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = std::fopen(QFile::encodeName(m_strOutputPath).constData(), "wb+e");
    m_bEnded = false;
    return m_pFile != nullptr;
}

void CDownObject::CloseFile() {
    std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = nullptr;
}

void CDownObject::WriteAt(const void* data, int len, int offset) {
    if (data == nullptr || len <= 0) return;
    {
        std::lock_guard<std::mutex> guard(m_fileLock);
        if (m_pFile == nullptr || m_bEnded) return;
        if (offset >= 0 && static_cast<long>(offset) + len <= kMaxPictureBytes) {
            // Pieces come in any order: only the space behind the file's end is zero-filled, so a piece never
            // wipes one that arrived before it.
            if (std::fseek(m_pFile, 0, SEEK_END) == 0) {
                const long end = std::ftell(m_pFile);
                if (end >= 0 && end < offset) {
                    const std::vector<char> zeros(static_cast<size_t>(offset - end), 0);
                    std::fwrite(zeros.data(), 1, zeros.size(), m_pFile);
                } else {
                    std::fseek(m_pFile, offset, SEEK_SET);
                }
                std::fwrite(data, 1, static_cast<size_t>(len), m_pFile);  // write errors are not reported
            }
            return;
        }
    }
    Fail();  // outside the picture's limit
}

void CDownObject::Notify(WPARAM wParam, LPARAM lParam) {
    if (m_hNotifyWnd != nullptr) PostMessage(m_hNotifyWnd, m_nNotifyMsg, wParam, lParam);
}

void CDownObject::Fail() {
    {
        std::lock_guard<std::mutex> guard(m_fileLock);
        if (m_bEnded) return;
        m_bEnded = true;
    }
    Notify(kNotifyFailed, 0);
}

void CDownObject::OnSnapMessage(int nCode) {
    switch (nCode) {
        case STREAMORA_MSG_OK:
        case STREAMORA_MSG_CONNECTED:
        case -7:  // a state of the channel that does not end the picture
            return;
        case STREAMORA_REAL_MSG_FINISHED: {
            {
                std::lock_guard<std::mutex> guard(m_fileLock);
                if (m_bEnded) return;
                m_bEnded = true;
            }
            FinishPicture();
            Notify(kNotifyDone, 0);
            return;
        }
        default:
            Fail();
            return;
    }
}

void CDownObject::FinishPicture() {
    std::lock_guard<std::mutex> guard(m_fileLock);
    if (m_pFile == nullptr) return;
    // Everything written must be on disk before the conversion reads the file, and the writer's stream is
    // closed: the conversion gets a stream of its own.
    std::fflush(m_pFile);
    std::fclose(m_pFile);
    m_pFile = nullptr;
    const PictureConverter& convert = Converter();
    if (!convert) return;
    FILE* file = std::fopen(QFile::encodeName(m_strOutputPath).constData(), "rbe");
    if (file == nullptr) return;
    QString picture;
    const bool converted = convert(file, picture) != 0 && !picture.isEmpty();
    std::fclose(file);
    if (!converted) return;
    // The key frame was only the way to the picture.
    QFile::remove(m_strOutputPath);
    m_strOutputPath = picture.left(kMaxPathChars);
}

void CDownObject::MsgCallback(int nCode, void* pUser) {
    if (pUser != nullptr) static_cast<CDownObject*>(pUser)->OnSnapMessage(nCode);
}

void CDownObject::DataCallback(const void* pPiece, int nLength, int nOffset, void* pUser) {
    if (pUser != nullptr) static_cast<CDownObject*>(pUser)->WriteAt(pPiece, nLength, nOffset);
}
