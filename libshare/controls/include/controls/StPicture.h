#pragma once

// A static picture: one image file (a device's picture: a snapshot, a capture, an alarm's) stretched over the
// control, with a hook for derived controls to paint over it before it reaches the screen. Without a picture it
// shows a plain light blue, with a word for the operator when the picture was refused for its size or the file
// holds no picture. UI thread only.

#include <QWidget>

#include <memory>

#include "platform/WinTypes.h"

class CImgBase;

class CStPicture : public QWidget {
    Q_OBJECT
public:
    explicit CStPicture(QWidget* parent = nullptr);
    ~CStPicture() override;

    // The image holder's result, unchanged; the control repaints when it is nonzero.
    BOOL LoadImage(const QString& path);
    UINT GetImageWidth() const;
    UINT GetImageHeight() const;
    bool HasImage() const;

    static constexpr COLORREF kEmptyColour = 0xFFDBBF;  // red 191, green 219, blue 255

protected:
    // Paints over the picture (client rectangle), after it was drawn and before it reaches the screen.
    virtual void DrawOverlay(QPainter* dc, const QRect& rect);
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<CImgBase> m_image;
};
