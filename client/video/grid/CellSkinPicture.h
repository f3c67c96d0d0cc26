#pragma once

// The skin pictures every preview cell paints alike (the empty cell's background and logo): each file is
// decoded once while any cell uses it and shared by all of them. A skin picture larger than kMaxSide on either
// side is refused (logged; it draws nothing): a cell is never that large, and a huge file would otherwise cost
// its decoded size for every cell. UI thread only.

#include <QString>

#include <memory>

class CImgBase;

namespace video {

class CCellSkinPicture {
public:
    static constexpr int kMaxSide = 4096;

    // The shared holder of the file; an empty holder for a missing, broken or refused file.
    static std::shared_ptr<CImgBase> Get(const QString& path);
};

}  // namespace video
