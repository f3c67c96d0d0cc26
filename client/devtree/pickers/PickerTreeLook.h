#pragma once

#include <memory>

class CImageList;
class CTreeCtrl;

namespace devtree {

// The look of a picker's tree: the skin's tree background, the tree's pictures, and the check boxes only in
// check mode. Holds the image lists for as long as the tree shows them.
class CPickerTreeLook {
public:
    CPickerTreeLook();
    ~CPickerTreeLook();
    void Apply(CTreeCtrl* tree, bool checkBoxes);
    // Takes the lists off the tree before they go.
    void Release(CTreeCtrl* tree);

private:
    std::unique_ptr<CImageList> m_images;
    std::unique_ptr<CImageList> m_checkImages;
};

}  // namespace devtree
