/*
 * Draws the current picture of a video surface with OpenGL. The Y, U and V planes go into three
 * textures, a shader turns them into RGB with a single matrix, and QPainter replays the recorded
 * overlay on top. paintGL takes what it needs from the shared state under its lock and uploads
 * planes only when the generation has changed. Textures and program belong to the GL context:
 * initializeGL makes them and FreeResources deletes them before the context goes.
 */
#include "VideoGLView.h"

#include <QGuiApplication>
#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QPainter>
#include <QPicture>

namespace platform::ui {

namespace {

// GLSL that desktop GL (compatibility profiles) and OpenGL ES 2 both take; Qt adds the precision defines.
const char* const kVertexShader = R"(
attribute vec2 position;
attribute vec2 texcoord;
varying vec2 sample;
void main() {
    sample = texcoord;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// Each plane is a one-channel luminance texture, so its sample is read from red. The 1.0 in the
// fourth place lets the matrix add constant offsets.
const char* const kFragmentShader = R"(
uniform sampler2D planeY;
uniform sampler2D planeU;
uniform sampler2D planeV;
uniform mat4 colour;
varying highp vec2 sample;
void main() {
    vec4 yuv = vec4(texture2D(planeY, sample).r, texture2D(planeU, sample).r, texture2D(planeV, sample).r, 1.0);
    gl_FragColor = vec4(clamp((colour * yuv).rgb, 0.0, 1.0), 1.0);
}
)";

// The whole widget, top row of the picture at the top.
const GLfloat kPositions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
// The first uploaded row, the top of the picture, lies at texture coordinate 0, so the two bottom
// corners take 1.
const GLfloat kTexcoords[] = {0, 1, 1, 1, 0, 0, 1, 0};

// BT.601 coefficients for video-range chroma (swscale's default table, 16.16 there).
constexpr double kVr = 104597 / 65536.0;
constexpr double kUb = 132201 / 65536.0;
constexpr double kUg = 25675 / 65536.0;
constexpr double kVg = 53279 / 65536.0;

}  // namespace

CVideoGLView::CVideoGLView(QWidget* parent, std::shared_ptr<VideoSurfaceState> state)
    : QOpenGLWidget(parent), m_state(std::move(state)) {
    // Clicks and the cursor belong to the surface's widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

CVideoGLView::~CVideoGLView() {
    // QOpenGLWidget's destructor destroys the context, whose signal must not reach this half-gone object.
    if (context() != nullptr) disconnect(context(), nullptr, this, nullptr);
    FreeResources();
}

// Runs both when the context is about to go and from the destructor. Deleting GL objects needs
// their context current, and the zeroed names and null pointer make a second call harmless.
void CVideoGLView::FreeResources() {
    if (context() == nullptr) return;
    makeCurrent();
    if (m_textures[0] != 0) glDeleteTextures(3, m_textures);
    m_textures[0] = m_textures[1] = m_textures[2] = 0;
    delete m_program;
    m_program = nullptr;
    doneCurrent();
}

// Tries once whether a context can be created and made current, and keeps the answer for the whole
// run. Needs the application object to exist.
bool CVideoGLView::Available() {
    static const bool available = [] {
        // These platforms cannot show a GL widget even where a context can be made.
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
        QOpenGLContext context;
        if (!context.create()) return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        const bool current = context.makeCurrent(&surface);
        if (current) context.doneCurrent();
        return current;
    }();
    return available;
}

// Fills the matrix row by row. In video range with contrast 1 and brightness 0, Y = 235 gives (235
// - 16) / 219 = 1 and Y = 16 gives 0.
void CVideoGLView::ColourMatrix(const platform::SurfacePlanes& form, float matrix[16]) {
    const double luma = (form.fullRange ? 1.0 : 255.0 / 219.0) * form.contrast;
    // The coefficients are for chroma spanning 224 levels; full range spans 255, so they shrink:
    // 1.596 * 224 / 255 is about 1.402.
    const double chroma = (form.fullRange ? 224.0 / 255.0 : 1.0) * form.contrast * form.saturation;
    const double vr = kVr * chroma, ub = kUb * chroma, ug = kUg * chroma, vg = kVg * chroma;
    // Samples are 0-1: an offset of k levels is k / 255, chroma is centred on 128 / 255.
    const double lumaOffset = luma * (form.brightness - (form.fullRange ? 0 : 16)) / 255.0;
    // Centring is folded into the constant column: vr * (V - centre) is vr * V - vr * centre, so U
    // = V = 128 adds no colour.
    const double centre = 128.0 / 255.0;
    const double rows[16] = {luma, 0,   vr,  lumaOffset - vr * centre,         //
                             luma, -ug, -vg, lumaOffset + (ug + vg) * centre,  //
                             luma, ub,  0,   lumaOffset - ub * centre,         //
                             0,    0,   0,   1};
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(rows[i]);
}

void CVideoGLView::initializeGL() {
    initializeOpenGLFunctions();
    // A context goes when the widget moves to another window; a new one comes with a new initializeGL.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &CVideoGLView::FreeResources, Qt::UniqueConnection);
    auto* program = new QOpenGLShaderProgram();
    const bool built = program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) &&
                       program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) && program->link();
    if (!built) {
        delete program;
        // Pictures come converted from now on; this view paints them as images.
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->takesPlanes = false;
        return;
    }
    m_program = program;
    glGenTextures(3, m_textures);
    for (GLuint texture : m_textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // Linear filtering does the scaling to the widget's size. OpenGL ES 2 needs clamping and a
        // filter without mipmaps for sizes that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // The new textures have no storage yet. Resetting both values makes the next paint allocate
    // them and upload the current picture again.
    m_textureSize = QSize();
    m_uploaded = 0;
}

// Called by paintGL with the context current and the state's lock held, as it reads the planes in
// place.
void CVideoGLView::Upload(const PlanePicture& picture) {
    const int width = picture.form.width;
    const int height = picture.form.height;
    // Chroma has half the size each way, rounded up: a 5 x 3 picture has 3 x 2 chroma samples.
    const int sizes[3][2] = {{width, height}, {(width + 1) / 2, (height + 1) / 2}, {(width + 1) / 2, (height + 1) / 2}};
    const uint8_t* data[3] = {picture.y.data(), picture.u.data(), picture.v.data()};
    const bool resized = m_textureSize != QSize(width, height);
    // The rows are packed without padding. With the default alignment of 4, GL would skip bytes
    // after each row whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        if (resized) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, sizes[i][0], sizes[i][1], 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                         data[i]);
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, sizes[i][0], sizes[i][1], GL_LUMINANCE, GL_UNSIGNED_BYTE, data[i]);
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m_textureSize = QSize(width, height);
    // Kept for repaints without a new upload, and so that DrawPlanes needs no lock.
    m_form = picture.form;
}

void CVideoGLView::DrawPlanes() {
    m_program->bind();
    const char* const samplers[3] = {"planeY", "planeU", "planeV"};
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        m_program->setUniformValue(samplers[i], i);
    }
    float matrix[16];
    ColourMatrix(m_form, matrix);
    // QMatrix4x4 takes its values row by row, as ColourMatrix writes them.
    m_program->setUniformValue("colour", QMatrix4x4(matrix));
    const int position = m_program->attributeLocation("position");
    const int texcoord = m_program->attributeLocation("texcoord");
    m_program->enableAttributeArray(position);
    m_program->enableAttributeArray(texcoord);
    m_program->setAttributeArray(position, kPositions, 2);
    m_program->setAttributeArray(texcoord, kTexcoords, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_program->disableAttributeArray(position);
    m_program->disableAttributeArray(texcoord);
    m_program->release();
    glActiveTexture(GL_TEXTURE0);  // where QPainter expects it
}

void CVideoGLView::paintGL() {
    bool planes = false;
    QImage image;
    QPicture overlay;
    QSize overlaySize;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        // Without a program or a first picture no planes are drawn, and the widget stays black.
        planes = m_state->shownIsPlanes && m_program != nullptr && m_state->generation > 0;
        if (planes && m_state->generation != m_uploaded) {
            Upload(m_state->planes);
            m_uploaded = m_state->generation;
        }
        if (!m_state->shownIsPlanes) image = m_state->shown;
        overlay = m_state->overlay;
        overlaySize = m_state->overlaySize;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (planes) DrawPlanes();
    // The overlay is replayed over planes only; a converted image is painted by itself.
    const bool drawOver = planes && !overlay.isNull() && !overlaySize.isEmpty();
    if (!image.isNull() || drawOver) {
        QPainter painter(this);
        if (!image.isNull()) painter.drawImage(rect(), image);
        if (drawOver) {
            // The overlay was recorded in pixels of overlaySize: one 640 wide is stretched by 2 on
            // a widget 1280 wide.
            painter.scale(static_cast<double>(width()) / overlaySize.width(),
                          static_cast<double>(height()) / overlaySize.height());
            painter.drawPicture(0, 0, overlay);
        }
    }
    std::lock_guard<std::mutex> guard(m_state->lock);
    image = QImage();  // released under the lock (see the state)
}

}  // namespace platform::ui
