#pragma once

// The live-video preview (template 186). An empty slot until the live-video module fills it: it paints its
// empty cells ("video_bk.jpg" with "video_bk_logo.png" centred) in the cell arrangement of its layout limit
// (0: four cells in a square, 1: four in a column) and keeps the entry points the frame calls.

#include <memory>

#include "panes/ShellPane.h"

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
};
