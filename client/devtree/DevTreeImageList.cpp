/*
 * Builds the two image lists and hands each to the caller to own. For the tree's pictures,
 * g_DevTreeImages drives a sink that appends to the list, so the order of its calls sets the image
 * indices.
 */
#include "devtree/DevTreeImageList.h"

#include <QImage>
#include <QPixmap>

#include "controls/ControlsEnv.h"
#include "controls/ImageList.h"
#include "foundation/PathManager.h"
#include "foundation/VersionsMgr.h"
#include "model/DevTreeImages.h"
#include "platform/ui/PictureFile.h"

namespace devtree {

namespace {

class CTreeImageSink : public IDevTreeImageSink {
public:
    explicit CTreeImageSink(CImageList& list) : m_list(list) {}
    bool AddBitmapFile(const QString& path) override {
        const QImage image = platform::ui::ReadPictureFile(path, platform::ui::kIconPicture);
        // Nothing is appended on failure; without an AddBlank in its place, every later picture
        // would move down one index.
        if (image.isNull()) return false;
        // White is the icons' transparent colour.
        m_list.AddMasked(image, RGB(255, 255, 255));
        return true;
    }
    void AddBlank() override {
        QPixmap blank(m_list.GetImageSize());
        blank.fill(Qt::transparent);
        m_list.Add(blank);
    }

private:
    CImageList& m_list;
};

}  // namespace

std::unique_ptr<CImageList> CreateTreeImages() {
    auto images = std::make_unique<CImageList>();
    images->Create(18, 16);
    CTreeImageSink sink(*images);
    g_DevTreeImages.LoadImageList(g_PathManager.GetCommonFolder(), sink);
    return images;
}

std::unique_ptr<CImageList> CreateCheckImages() {
    auto images = std::make_unique<CImageList>();
    // The colour drawn as transparent: black when client bit 18 is set, else white.
    const COLORREF mask = g_VersionsMgr.IsClientBit18() ? RGB(0, 0, 0) : RGB(255, 255, 255);
    images->CreateFromStrip(controls::SkinFile(QStringLiteral("res_139.png")), 13, mask);
    return images;
}

}  // namespace devtree
