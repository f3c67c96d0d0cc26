#pragma once

// The video surface of a preview cell: the decoder draws into it; while it has no picture it paints the
// empty-cell picture, the status text (wrapped, under the centred restart button) and the restart button.
// Clicks become focus, maximise, menu, snapshot and cell drags.

#include <QWidget>

#include <memory>

class CPVFrameWnd;
class CCxButton;
class CImgBase;

class CPVVideoWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 200;
    static constexpr int kRestartButtonId = 2002;
    // The press that starts a cell drag must last this long.
    static constexpr int kDragDelayMs = 250;

    explicit CPVVideoWnd(QWidget* parent);
    ~CPVVideoWnd() override;

    void SetCell(CPVFrameWnd* cell) { m_pCell = cell; }
    void SetArea(int area) { m_nArea = area; }
    // Stores the text; the restart button shows on an empty cell with a text, else hides; repaints.
    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    void ShowRestartButton(bool show);
    bool IsRestartButtonShown() const;
    void CentreRestartButton();
    void SetVideoFlag(bool on);
    bool GetVideoFlag() const { return m_bVideo; }
    // Starts dragging the cell ("V_VIDEO_DRAG").
    void DragCell();
    CCxButton* RestartButton() const { return m_pRestart; }
    // The child the decoder presents pictures on: shown only while the cell shows video, so a hidden or
    // empty cell converts nothing.
    QWidget* PictureWidget() const { return m_pPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void OnRestart();

    int m_nArea = -1;
    CPVFrameWnd* m_pCell = nullptr;
    QString m_text;
    bool m_bVideo = false;
    CCxButton* m_pRestart = nullptr;
    std::shared_ptr<CImgBase> m_pEmptyPicture;  // shared by every cell
    std::shared_ptr<CImgBase> m_pEmptyIcon;
    QWidget* m_pPicture = nullptr;
    int m_nDragTimer = 0;
};
