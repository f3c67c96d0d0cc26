/*
 * Caches decoded skin pictures by path through weak pointers, so a picture lives only while some
 * caller holds it.
 */
#include "video/grid/CellSkinPicture.h"

#include <map>

#include "controls/ImgBase.h"

namespace video {

std::shared_ptr<CImgBase> CCellSkinPicture::Get(const QString& path) {
    static std::map<QString, std::weak_ptr<CImgBase>> shared;
    if (std::shared_ptr<CImgBase> held = shared[path].lock()) return held;
    std::shared_ptr<CImgBase> picture(CreateImageObject(1));
    picture->Load(path);
    shared[path] = picture;
    return picture;
}

}  // namespace video
