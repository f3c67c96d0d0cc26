/*
 * Paints the empty video cells of the preview: a dark ground, a stretched background picture in
 * each cell and a centred logo. The pictures are loaded once in the constructor, and the screen
 * limit decides the arrangement; changing it triggers a repaint.
 */
#include "panes/DlgPanePreview.h"

#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/ImgBase.h"
#include "foundation/UIManager.h"

CDlgPanePreview::CDlgPanePreview(QWidget* parent)
    : CShellPane(kDialogId, "IDD_DLG_PANE_PREVIEW", parent),
      m_pVideoBk(CreateImageObject(1)),
      m_pVideoBkLogo(CreateImageObject(1)) {
    m_pVideoBk->Load(controls::SkinFile(QStringLiteral("video_bk.jpg")));
    m_pVideoBkLogo->Load(controls::SkinFile(QStringLiteral("video_bk_logo.png")));
}

CDlgPanePreview::~CDlgPanePreview() = default;

void CDlgPanePreview::SetScreenLimit(int nLimit) {
    if (m_nScreenLimit == nLimit) return;
    m_nScreenLimit = nLimit;
    update();
}

void CDlgPanePreview::PaintBackground(QPainter& painter) {
    // The gap between cells shows the grid colour.
    painter.fillRect(rect(), QColor(0x20, 0x20, 0x20));
    // A quarter of the video interval, but at least one pixel, so that the cells never touch.
    const int gap = std::max(1, g_UIManager.GetVideoInterval() / 4);
    const int columns = m_nScreenLimit == 1 ? 1 : 2;
    const int rows = m_nScreenLimit == 1 ? 4 : 2;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // With a width of 802 and a gap of 2, two columns span 2 to 400 and 402 to 800, which
            // leaves the same gap at both borders and between them.
            const int left = gap + column * (width() - gap) / columns;
            const int right = (column + 1) * (width() - gap) / columns;
            const int top = gap + row * (height() - gap) / rows;
            const int bottom = (row + 1) * (height() - gap) / rows;
            // A pane hardly wider or higher than the gap gives empty or reversed cells, which are
            // skipped.
            if (right <= left || bottom <= top) continue;
            m_pVideoBk->DrawStretch(&painter, RECT{left, top, right, bottom}, 0);
            const int logoW = static_cast<int>(m_pVideoBkLogo->GetWidth());
            const int logoH = static_cast<int>(m_pVideoBkLogo->GetHeight());
            // The logo is drawn unscaled, so it is left out where it would not fit inside the
            // cell, and also when it has no size.
            if (logoW > 0 && logoH > 0 && logoW < right - left && logoH < bottom - top)
                m_pVideoBkLogo->Draw(&painter, (left + right - logoW) / 2, (top + bottom - logoH) / 2, -1, -1, 0);
        }
    }
}
