/*
 * Makes the picture object for kind 1, owned by the caller.
 */
#include "controls/ImgBase.h"

#include "controls/ImgGdiPlus.h"

CImgBase* CreateImageObject(int kind) {
    return kind == 1 ? new CImgGdiPlus : nullptr;
}

int InitGdiPlus() {
    return 0;
}

void ShutdownGdiPlus() {}
