#pragma once

// The live-video preview (template 186). An empty slot until the live-video module fills it: it paints its
// empty cells ("video_bk.jpg" with "video_bk_logo.png" centred) in the cell arrangement of its layout limit
// (0: four cells in a square, 1: four in a column) and keeps the entry points the frame calls.

#include <memory>

#include "panes/ShellPane.h"

#include <array>

class CImgBase;

class CDlgPanePreview : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 186;

    explicit CDlgPanePreview(QWidget* parent);
    ~CDlgPanePreview() override;

    // The largest layout option the pane may offer: 0 on the video pages, 1 in the side column.
    void SetScreenLimit(int nLimit);
    int GetScreenLimit() const { return m_nScreenLimit; }
    // After login: hides the cell tools the user lacks privileges for; shows the allowed layout buttons.
    void ApplyPrivileges() {}
    void UpdateLayoutButtons() {}
    void UpdateFullScreenButtons() { update(); }
    // Closes, in all four grids, the cells that show that channel of that id in that stream.
    void ClosePreviewOfVehicle(int nId, int nChannel, int nStream) {
        (void)nId;
        (void)nChannel;
        (void)nStream;
    }
    // Closes every cell of the four grids.
    void CloseAllVideo() { ++m_nCloseAllCount; }
    int CloseAllCount() const { return m_nCloseAllCount; }
    // The device list changed: cells of vanished channels close, titles follow.
    void RefreshCells() { ++m_nRefreshCount; }
    int RefreshCount() const { return m_nRefreshCount; }
    // Non-zero when a cell of the active grid shows the stream (its number + 1 in *cell).
    int FindPreviewWindow(int nVehicleId, int nChannel, int nStream, int* cell) const {
        (void)nVehicleId;
        (void)nChannel;
        (void)nStream;
        if (cell != nullptr) *cell = 0;
        return 0;
    }
    // Opens the stream in the next free cell; 0 when none is free. The live-video module opens it; until
    // then the request is kept.
    int PreviewInNextWindow(int nVehicleId, int nChannel, int nStream) {
        m_lastPreview = {nVehicleId, nChannel, nStream};
        ++m_nPreviewRequests;
        return 1;
    }
    // Replaces the focused cell's video.
    void PreviewInFocusWindow(int nVehicleId, int nChannel, int nStream) {
        m_lastPreview = {nVehicleId, nChannel, nStream};
    }
    int PreviewRequests() const { return m_nPreviewRequests; }
    std::array<int, 3> LastPreview() const { return m_lastPreview; }
    void StopAllSound() {}
    void ApplyStreamMode() {}
    void ApplyBufferTime() {}
    void ApplyAspect() {}

protected:
    void PaintBackground(QPainter& painter) override;

private:
    std::unique_ptr<CImgBase> m_pVideoBk;
    std::unique_ptr<CImgBase> m_pVideoBkLogo;
    int m_nScreenLimit = 0;
    int m_nCloseAllCount = 0;
    int m_nRefreshCount = 0;
    int m_nPreviewRequests = 0;
    std::array<int, 3> m_lastPreview{-1, -1, -1};
};
