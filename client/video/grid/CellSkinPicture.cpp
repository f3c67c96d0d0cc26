#include "video/grid/CellSkinPicture.h"

#include <QImageReader>

#include <map>

#include "controls/ImgBase.h"
#include "foundation/LogWriter.h"

namespace video {

std::shared_ptr<CImgBase> CCellSkinPicture::Get(const QString& path) {
    static std::map<QString, std::weak_ptr<CImgBase>> shared;
    if (std::shared_ptr<CImgBase> held = shared[path].lock()) return held;
    std::shared_ptr<CImgBase> picture(CreateImageObject(1));
    // The size from the file's header, before anything is decoded.
    const QSize size = QImageReader(path).size();
    if (size.width() > kMaxSide || size.height() > kMaxSide) {
        if (CLogWriter* log = CLogWriter::GetInstance())
            log->Print(1, "skin picture %s refused: %d x %d", qPrintable(path), size.width(), size.height());
    } else {
        picture->Load(path);
    }
    shared[path] = picture;
    return picture;
}

}  // namespace video
