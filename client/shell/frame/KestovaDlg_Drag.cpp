// The four drag formats, registered on first use; the payloads are in services/DragPayloads.h.

#include "frame/KestovaDlg.h"
#include "platform/ui/RegisteredNames.h"

// In each of these four methods the function-local static registers the name on the first call and
// returns the kept number after that, so code comparing formats should call the method and not
// store a copy.
UINT CKestovaDlg::GetDevChnDragFormat() {
    static const UINT format = RegisterClipboardFormat(QStringLiteral("V_DEV_CHN_DRAG"));
    return format;
}

UINT CKestovaDlg::GetDevNodeDragFormat() {
    static const UINT format = RegisterClipboardFormat(QStringLiteral("V_DEV_NODE_DRAG"));
    return format;
}

UINT CKestovaDlg::GetVideoDragFormat() {
    static const UINT format = RegisterClipboardFormat(QStringLiteral("V_VIDEO_DRAG"));
    return format;
}

UINT CKestovaDlg::GetChnGroupDragFormat() {
    static const UINT format = RegisterClipboardFormat(QStringLiteral("V_CHN_GROUP_DRAG"));
    return format;
}
