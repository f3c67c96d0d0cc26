/*
 * Carries out text changes on a video cell, either directly or from a heap payload that another
 * thread posted to the cell's window. Each posted payload must reach exactly one of the two
 * handlers taking an LPARAM, since both free it.
 */
#include "video/player/PVPlayerCell.h"

#include <memory>

void ApplyCellText(IPVPlayerCell& cell, PVCellTextKind kind, const QString& text) {
    switch (kind) {
        case PVCellTextKind::Title:
            cell.SetCellTitle(text);
            break;
        case PVCellTextKind::Surface:
            cell.SetSurfaceText(text);
            break;
        case PVCellTextKind::ClearSurface:
            if (!cell.GetSurfaceText().isEmpty()) cell.SetSurfaceText(QString());
            break;
        case PVCellTextKind::None:
            break;
    }
}

void ApplyPostedCellText(IPVPlayerCell& cell, WPARAM, LPARAM lParam) {
    // Owned from here on, so the payload is freed on return, even for kind None.
    std::unique_ptr<PVCellText> change(reinterpret_cast<PVCellText*>(lParam));
    if (change) ApplyCellText(cell, change->kind, change->text);
}

void DiscardPostedCellText(WPARAM, LPARAM lParam) {
    delete reinterpret_cast<PVCellText*>(lParam);
}
