/*
 * Gives a tree its background colour and image lists, and owns those lists. Release must run
 * before this object is destroyed, while the tree still exists.
 */
#include "devtree/pickers/PickerTreeLook.h"

#include "controls/Drawing.h"
#include "controls/ImageList.h"
#include "controls/TreeCtrl.h"
#include "devtree/DevTreeImageList.h"
#include "foundation/UIManager.h"

namespace devtree {

// Defined here because unique_ptr needs the full CImageList type, which the header only declares.
CPickerTreeLook::CPickerTreeLook() = default;
CPickerTreeLook::~CPickerTreeLook() = default;

void CPickerTreeLook::Apply(CTreeCtrl* tree, bool checkBoxes) {
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, ToQColor(g_UIManager.GetTreeCtrlBkColor()));
    tree->setPalette(palette);
    m_images = CreateTreeImages();
    tree->SetImageList(m_images.get(), TVSIL_NORMAL);
    // Without check boxes the pointer is null, which clears the tree's state list.
    m_checkImages = checkBoxes ? CreateCheckImages() : nullptr;
    tree->SetImageList(m_checkImages.get(), TVSIL_STATE);
}

void CPickerTreeLook::Release(CTreeCtrl* tree) {
    tree->SetImageList(nullptr, TVSIL_NORMAL);
    tree->SetImageList(nullptr, TVSIL_STATE);
}

}  // namespace devtree
