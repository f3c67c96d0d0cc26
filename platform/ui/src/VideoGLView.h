#pragma once

// The GPU path of a video surface: a child widget over the surface's widget that uploads each picture's planes
// as three textures and converts and scales them in a shader (BT.601, with the picture's range and
// adjustments), then replays what the decoder and its display callback drew over the picture.

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <memory>

#include "VideoSurfaceState.h"

class QOpenGLShaderProgram;

namespace platform::ui {

class CVideoGLView : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    CVideoGLView(QWidget* parent, std::shared_ptr<VideoSurfaceState> state);
    ~CVideoGLView() override;

    // Whether this process can make GL contexts for widgets. Call on the GUI thread.
    static bool Available();

    // The matrix from normalised (y, u, v, 1) samples to (r, g, b, 1), row by row: BT.601 as swscale applies
    // it, with the picture's range, brightness, contrast and saturation.
    static void ColourMatrix(const platform::SurfacePlanes& form, float matrix[16]);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void Upload(const PlanePicture& picture);
    void DrawPlanes();
    void FreeResources();

    std::shared_ptr<VideoSurfaceState> m_state;
    QOpenGLShaderProgram* m_program = nullptr;
    GLuint m_textures[3] = {0, 0, 0};
    QSize m_textureSize;
    uint64_t m_uploaded = 0;  // generation of the planes in the textures
    platform::SurfacePlanes m_form;
};

}  // namespace platform::ui
