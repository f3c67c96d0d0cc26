/*
 * Plays one live channel in a cell and keeps its source apart from whether it plays, so that it
 * can be opened again later. StartPreview stops the old channel, opens the new one through
 * OpenPreview and writes the source file; StopPreview closes the channel but leaves the source,
 * from which RestartPreview opens it again. LoadSource brings the source back from the file
 * without playing it, so a start has to follow. These calls share the vehicle and channel read
 * through GetSourceVehicle and GetSourceChannel, and m_nMainStream, which SaveSource writes as
 * they stand.
 */
#include "video/player/PVRealPlay.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QSaveFile>

#include <cstdint>
#include <string>

#include "devtree/DevTreeMessages.h"
#include "foundation/Language.h"
#include "model/DevBase.h"
#include "model/MgrConfig.h"
#include "model/RecordFileLog.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/RegularFile.h"
#include "platform/Time.h"
#include "services/MenuManager.h"
#include "video/player/CellSourceRecord.h"
#include "video/stream/VideoDataRecv.h"

namespace {
// The wait cursor while a channel opens (only where a GUI application runs).
class WaitCursor {
public:
    // The cast gives null without an application object or with a plain QCoreApplication; the
    // cursor is then left alone.
    WaitCursor() : m_bActive(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (m_bActive) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy of
        // this object would restore twice.
        if (m_bActive) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_bActive;
};
}  // namespace

CPVRealPlay::~CPVRealPlay() = default;

int CPVRealPlay::Stop() {
    StopPreview();
    return 1;
}

int CPVRealPlay::StartPreview(int nVehicleId, int nChannel, int nMainStreamFlag) {
    // The flag is not compared, so changing the stream of a channel that is already playing takes
    // a StopPreview first.
    if (m_nPlaying != 0 && nVehicleId == GetSourceVehicle() && nChannel == GetSourceChannel()) return 1;
    StopPreview();
    WaitCursor cursor;
    m_nPlaying = OpenPreview(nVehicleId, nChannel, StreamTypeOfFlag(nMainStreamFlag));
    // Set before SaveSource, which writes this flag. The source is saved even when the open
    // failed, so the cell still remembers the channel it was asked for.
    m_nMainStream = nMainStreamFlag;
    SetSource(nVehicleId, nChannel);
    SaveSource();
    MarkStartTick();
    return m_nPlaying;
}

int CPVRealPlay::RestartPreview() {
    WaitCursor cursor;
    // Source and flag are the ones already held, so nothing needs saving here.
    m_nPlaying = OpenPreview(GetSourceVehicle(), GetSourceChannel(), StreamTypeOfFlag(m_nMainStream));
    MarkStartTick();
    return m_nPlaying;
}

int CPVRealPlay::StopPreview() {
    if (m_nPlaying == 0) return 0;
    ClosePreview();
    m_nPlaying = 0;
    m_nSoundOn = 0;
    return 1;
}

int CPVRealPlay::OpenPreview(int nVehicleId, int nChannel, int nStreamType) {
    // The source is known before the subscription, so a newcomer message names the right vehicle.
    SetSource(nVehicleId, nChannel);
    return Open(nVehicleId, nChannel, nStreamType);
}

void CPVRealPlay::ClosePreview() {
    if (!CloseDecoderHandle()) return;
    // Uses the ids of the open channel, not the source, because SetSourceOnly and ClearSource can
    // change the source without a stop.
    g_VideoDataRecv.Unsubscribe(m_nOpenVehicle, m_nOpenChannel, GetStreamType(), this);
    PostStreamState();
}

// ---------------------------------------------------------------------------------------------------------------
// The source file

QString CPVRealPlay::SourceFilePath() {
    // Only pane mode 0 has source files; the empty path makes SaveSource and LoadSource return
    // without doing anything.
    if (m_pCell == nullptr || m_pCell->GetPaneMode() != 0) return {};
    const QString folder = g_MgrConfig.GetPreviewDir();
    if (folder.isEmpty()) return {};
    // The name is formed from view number and cell index, which tie the file to a place in a grid
    // and not to a channel. The member keeps the path for GetSourcePath.
    m_sourcePath = QDir(folder).filePath(CellSourceRecord::FileName(m_pCell->GetViewNumber(), m_pCell->GetCellIndex()));
    return m_sourcePath;
}

void CPVRealPlay::SaveSource() {
    const QString path = SourceFilePath();
    if (path.isEmpty()) return;
    // Written aside and renamed over the old file: opening a FIFO in its place for writing would block the caller
    // until a reader came.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    CellSourceRecord record;
    record.nVehicleId = GetSourceVehicle();
    record.nChannel = GetSourceChannel();
    record.nMainStream = m_nMainStream;
    const auto bytes = record.ToBytes();
    if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        // A short write is dropped: without the commit the old file stays as it was.
        file.cancelWriting();
        return;
    }
    file.commit();
}

void CPVRealPlay::LoadSource() {
    const QString path = SourceFilePath();
    if (path.isEmpty()) return;
    // Only a regular file of a record's size or a little more: a FIFO in its place would block the caller in
    // open() for good. The file holds nothing but the cell's source, which the next change replaces whole.
    constexpr uint64_t kMaxSourceFileBytes = 4096;
    std::string bytes;
    const platform::FileRead read =
        platform::ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxSourceFileBytes, &bytes);
    std::string problem = model::DescribeFileRead(read, kMaxSourceFileBytes);
    // This only words the log entry for a short file; the load still goes on to Parse, and ends
    // there if no record comes back.
    if (read == platform::FileRead::kRead && bytes.size() < CellSourceRecord::kSize)
        problem = "cut: " + std::to_string(bytes.size()) + " bytes, less than a record";
    if (!problem.empty()) model::LogRecordFileProblem(path, problem, model::RecordFileFate::kIgnored);
    if (read != platform::FileRead::kRead) return;
    const auto record =
        CellSourceRecord::Parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (!record) return;
    // The file holds a vehicle id: it is looked up as one (not in the device registry).
    if (!g_VehicleBaseMgr.FindVehicleById(record->nVehicleId)) return;
    SetSourceOnly(record->nVehicleId, record->nChannel, record->nMainStream);
}

void CPVRealPlay::SetSourceOnly(int nVehicleId, int nChannel, int nMainStreamFlag) {
    SetSource(nVehicleId, nChannel);
    m_nMainStream = nMainStreamFlag;
}

void CPVRealPlay::ClearSource() {
    SetSource(0, 0);
    // Writes the zeros over the old record, so that the next load does not bring the old source
    // back.
    SaveSource();
    UpdateTitle();
}

void CPVRealPlay::ClearSourceIf(int nVehicleId, int nChannel, int nMainStreamFlag) {
    // All three must match: a cell holding vehicle 5, channel 2, flag 0 keeps its source when
    // called with flag 1.
    if (nVehicleId == GetSourceVehicle() && nChannel == GetSourceChannel() && nMainStreamFlag == m_nMainStream)
        ClearSource();
}

// ---------------------------------------------------------------------------------------------------------------
// Queries, snapshots, menu

int CPVRealPlay::GetSource(int* pVehicleId, int* pChannel) {
    if (pVehicleId != nullptr) *pVehicleId = GetSourceVehicle();
    if (pChannel != nullptr) *pChannel = GetSourceChannel();
    return 1;
}

int CPVRealPlay::GetFlowRate(int* pRate, int* pSecond) {
    if (pSecond != nullptr) *pSecond = 0;
    return g_VideoDataRecv.GetFlowRate(GetSourceVehicle(), GetSourceChannel(), StreamTypeOfFlag(m_nMainStream), pRate);
}

void CPVRealPlay::MarkStartTick() {
    m_nStartTick = GetTickCount();
}

int CPVRealPlay::CaptureBMP(const QString& path) {
    return Capture(path, false);
}

int CPVRealPlay::CaptureJPEG(const QString& path) {
    return Capture(path, true);
}

void CPVRealPlay::AddCaptureItem(QMenu* pMenu, int* pPosition) {
    if (pMenu == nullptr || pPosition == nullptr) return;
    CMenuManager::InsertItem(pMenu, *pPosition, 32820, CLanguage::Text(16045));
    CMenuManager::InsertSeparatorAlways(pMenu, *pPosition);
}

void CPVRealPlay::BuildMenu(QMenu* pMenu, int* pPosition) {
    if (pMenu == nullptr || pPosition == nullptr || m_nPlaying == 0) return;
    // An alias, so the calls given pos and those given pPosition work on the same insert position.
    int& pos = *pPosition;
    CMenuManager::InsertItem(pMenu, pos, 32818, CLanguage::Text(16008));
    const std::shared_ptr<CVehicleBase> vehicle = g_VehicleBaseMgr.FindVehicleById(GetSourceVehicle());
    // Null when the vehicle is unknown. The conditions below test device first, so vehicle is not
    // dereferenced in that case.
    const DevicePtr device = vehicle ? vehicle->GetMainDevice() : nullptr;
    if (device && vehicle->HasFeatureBit0()) g_MenuManager.AddChannelSubmenu(pMenu, pos, *device, GetSourceChannel());
    AddSoundItem(pMenu, pPosition);
    if (device && vehicle->HasFeatureBit4()) g_MenuManager.AddTalkbackItem(pMenu, pos, *device);
    if (device && vehicle->HasFeatureBit6()) g_MenuManager.AddMonitorItem(pMenu, pos, GetSourceChannel(), *device);
    if (device && vehicle->HasFeatureBit0())
        g_MenuManager.AddRecordItem(pMenu, pos, GetSourceVehicle(), GetSourceChannel(), m_nMainStream, *device);
    CMenuManager::InsertSeparatorAlways(pMenu, pos);
    AddCaptureItem(pMenu, pPosition);
}
