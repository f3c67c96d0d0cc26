// The build's hooks on the picture cell of a live-video grid and its picture loader.

#include "services/VersionForUndefine.h"

#include "foundation/Language.h"
#include "platform/ui/DlgItem.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/picture/CellPictureLoader.h"

int CVersionForUndefine::StartCellTask(CPVFrameWnd* cell) {
    if (!IsEnabled() || cell == nullptr) return 0;
    // One loader is shared by the cells of this object: it is made on the first request and reused
    // afterwards.
    if (!m_pLoader) {
        // The delete is compiled here, where CCellPictureLoader is a complete type.
        const CellPictureLoaderDeleter deleter{[](CCellPictureLoader* loader) { delete loader; }};
        m_pLoader = {new CCellPictureLoader(cell), deleter};
    }
    // StopPicture leaves the loader without an owner, and the next cell to ask takes it over.
    // While another cell owns it, the request is refused with 0.
    if (m_pLoader->GetOwner() == nullptr) m_pLoader->SetOwner(cell);
    if (m_pLoader->GetOwner() != cell) return 0;
    return m_pLoader->Start();
}

int CVersionForUndefine::IsLoaderCell(const CPVFrameWnd* cell) const {
    // The null test matters: a stopped loader has a null owner, which a null cell would otherwise
    // match.
    return IsEnabled() && m_pLoader && cell != nullptr && m_pLoader->GetOwner() == cell ? 1 : 0;
}

int CVersionForUndefine::GetLoaderState(const CPVFrameWnd* cell) const {
    // The ownership test also keeps a null loader from being dereferenced.
    return IsLoaderCell(cell) ? m_pLoader->GetState() : 0;
}

int CVersionForUndefine::QueueAlarmFile(const SearchFileRecord& record, const CPVFrameWnd* cell) {
    if (!IsLoaderCell(cell)) return 0;
    m_pLoader->QueueFileRecord(record);
    return 1;
}

int CVersionForUndefine::QueueVehicle(int nVehicleId, const CPVFrameWnd* cell) {
    if (!IsLoaderCell(cell)) return 0;
    m_pLoader->QueueId(nVehicleId);
    return 1;
}

int CVersionForUndefine::UpdatePicture(QPainter* painter, const QRect& rect) {
    if (!IsEnabled() || !m_pLoader) return 0;
    m_pLoader->UpdatePicture(painter, rect);
    return 1;
}

int CVersionForUndefine::StopPicture() {
    if (!m_pLoader) return 0;
    // Stopped first, while the loader still has its owner. The queue is emptied last, so the next
    // owner does not inherit entries queued for this one. The loader object itself stays for the
    // next StartCellTask.
    const int result = m_pLoader->Stop();
    m_pLoader->SetOwner(nullptr);
    m_pLoader->ClearQueue();
    return result;
}

int CVersionForUndefine::ApplyLoaderPicture(const CPVFrameWnd* cell) {
    if (!IsLoaderCell(cell)) return 0;
    m_pLoader->ApplyShownTitle();
    return 1;
}

CPVFrameWnd* CVersionForUndefine::CreatePictureCell(CDlgPaneView* grid) {
    if (!IsEnabled() || grid == nullptr) return nullptr;
    auto* cell = new CPVFrameWnd(grid, -1, grid);
    cell->SetKind(CPVFrameWnd::kKindPictureCell);
    platform::ui::SetDlgCtrlID(cell, 201);
    cell->hide();
    cell->SetCentreText(CLanguage::Text(16125));
    cell->StartVariantPicture();
    return cell;
}

int CVersionForUndefine::DestroyPictureCell(CPVFrameWnd* cell) {
    if (!IsEnabled()) return 0;
    // The loader goes before the cell, because it may still hold this cell as its owner and would
    // be left with a dangling pointer. When disabled, neither is deleted and the caller keeps the
    // cell.
    DeleteLoader();
    delete cell;
    return 1;
}

int CVersionForUndefine::SetPictureCellAspect(CPVFrameWnd* cell, int aspect) const {
    if (!IsEnabled()) return 0;
    if (cell != nullptr) cell->SetAspect(aspect);
    // The result tells whether the hook is enabled, not whether a cell was changed: a null cell
    // still gives 1.
    return 1;
}

int CVersionForUndefine::RelayoutPictureCell(CPVFrameWnd* cell) const {
    if (!IsEnabled()) return 0;
    if (cell != nullptr) cell->Relayout();
    return 1;
}

int CVersionForUndefine::DispatchAlarmToPictureCell(const CDevBase& device, std::span<const uint8_t> alarmRecord,
                                                    CPVFrameWnd* cell) {
    if (!IsEnabled()) return 0;
    if (cell != nullptr) cell->OnAlarmRecord(device, alarmRecord);
    return 1;
}

int CVersionForUndefine::StartPictureForVehicle(CPVFrameWnd* cell, int nVehicleId) {
    if (!IsEnabled()) return 0;
    if (cell != nullptr) cell->StartVariantPictureFor(nVehicleId);
    return 1;
}

int CVersionForUndefine::IsPictureCell(const CPVFrameWnd* cell) const {
    if (!IsEnabled()) return 0;
    return cell == nullptr || cell->GetKind() == CPVFrameWnd::kKindPictureCell ? 1 : 0;
}

int CVersionForUndefine::CloseOtherVehicleCells(CDlgPaneView* grid, int nVehicleId) const {
    if (!IsEnabled() || grid == nullptr) return 0;
    // Cells are taken in blocks of four, and integer division finds the block's start: focus 6
    // gives 6 / 4 * 4 = 4, so cells 4 to 7 are visited.
    const int first = grid->GetFocus() / 4 * 4;
    for (int i = first; i < first + 4; ++i) {
        CPVFrameWnd* cell = grid->GetCell(i);
        int vehicle = -1;
        // Cells without a source or a vehicle, and those already on the wanted vehicle, keep what
        // they have.
        if (cell == nullptr || cell->GetSource(&vehicle, nullptr) == 0 || vehicle == -1 || vehicle == nVehicleId)
            continue;
        cell->CloseVideo();
        cell->ClearLiveSource();
    }
    return 1;
}
