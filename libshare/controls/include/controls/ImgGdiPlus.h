#pragma once

// The image holder over QImage.

#include <QImage>

#include <optional>

#include "controls/ImgBase.h"

class CImgGdiPlus : public CImgBase {
public:
    CImgGdiPlus() = default;
    ~CImgGdiPlus() override = default;

    int Load(const QString& path) override;
    int LoadFromMemory(const void* bytes, size_t count, int reserved) override;
    UINT GetWidth() const override;
    UINT GetHeight() const override;
    int GetType() const override;
    int DrawStretch(QPainter* dc, const RECT& rect, int reserved) override;
    int Draw(QPainter* dc, int x, int y, int width, int height, int reserved) override;
    bool IsValid() const override;
    int SaveAsJpeg(const QString& path) override;
    int GetEncoderClsid(const QString& mime, QByteArray* format) override;
    void SetLimits(const platform::ui::PictureLimits& limits) override { m_limits = limits; }
    bool IsRefused() const override { return m_bRefused; }
    bool IsBroken() const override { return m_bBroken; }

    // The held picture (null image when nothing usable is held), for widgets that paint it themselves.
    const QImage* Image() const { return m_image ? &*m_image : nullptr; }

private:
    void Free();
    void Hold(QImage image, platform::ui::PictureRead read);

    platform::ui::PictureLimits m_limits = platform::ui::kBackgroundPicture;
    // Empty: nothing held. A held null QImage is a picture that failed to load (0 x 0).
    std::optional<QImage> m_image;
    bool m_bRefused = false;
    bool m_bBroken = false;
};
