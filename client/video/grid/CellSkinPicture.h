#pragma once

// The skin pictures every preview cell paints alike (the empty cell's background and logo): each file is
// decoded once while any cell uses it and shared by all of them. They are read as every picture is
// (platform/ui/PictureFile.h), as large as a background may be: a FIFO in their place or a larger picture gives
// an empty holder. UI thread only.

#include <QString>

#include <memory>

class CImgBase;

namespace video {

class CCellSkinPicture {
public:
    // The shared holder of the file; an empty holder for a missing, broken or refused file.
    static std::shared_ptr<CImgBase> Get(const QString& path);
};

}  // namespace video
