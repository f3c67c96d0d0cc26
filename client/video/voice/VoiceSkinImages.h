#pragma once

// Every skin image the voice panel asks for by name. The skin painter draws each of them for every skin
// folder.

#include <QStringList>

namespace video {

inline QStringList VoiceSkinImageNames() {
    return {QStringLiteral("pane_voip.png"), QStringLiteral("vur_btn_bk.jpg"), QStringLiteral("vur_btn_bk_over.jpg"),
            QStringLiteral("vur_btn_bk_unenable.jpg")};
}

}  // namespace video
