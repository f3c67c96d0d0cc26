#pragma once

// The single-picture mode of a preview cell: one picture file handed in by the playback pane, drawn into the
// cell's video surface. The lock lets a draw and a load meet safely.

#include <QString>

#include <memory>
#include <mutex>

class CImgBase;
class QPainter;
class QRect;

class CPicturePlayback {
public:
    CPicturePlayback();
    virtual ~CPicturePlayback();

    // Loads the file (a missing file leaves no picture).
    void LoadFile(const QString& path);
    // Draws the picture scaled into the rectangle when one is loaded, or says why it cannot be shown (refused for
    // its size, or no picture).
    void Draw(QPainter* painter, const QRect& rect);
    bool HasPicture() const;
    // Drops the picture (the cell leaves single-picture mode or goes).
    void Reset();

private:
    mutable std::mutex m_lock;  // guards the members below
    std::unique_ptr<CImgBase> m_pImage;
};
