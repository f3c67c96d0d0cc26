#pragma once

// The image lists every device tree shows: the tree's pictures (18 x 16, grown as they load) and the
// check-box state images of bitmap 139 (13 pixels wide), masked with the tree's background colour.

#include <memory>

class CImageList;

namespace devtree {

// The tree's pictures in image-index order; a file that does not load keeps its place blank.
std::unique_ptr<CImageList> CreateTreeImages();
// State images 1 unchecked, 2 partly, 3 checked.
std::unique_ptr<CImageList> CreateCheckImages();

}  // namespace devtree
