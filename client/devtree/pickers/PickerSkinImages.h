#pragma once

// Every skin image the pickers and the navigation pane's tabs ask for by name. The skin painter draws each
// of them for every skin folder, and a test checks that none is missing.

#include <QStringList>

namespace devtree {

inline QStringList PickerSkinImageNames() {
    return {
        QStringLiteral("search.png"),                          // the selector combo's search icon
        QStringLiteral("uinbut_terminal_monitor_normal.jpg"),  // navigation tabs, default build
        QStringLiteral("uinbut_terminal_monitor_over.jpg"),
        QStringLiteral("dev_tree_btn_normal.jpg"),  // navigation tabs, client bit 18
        QStringLiteral("dev_tree_btn_normal_over.jpg"),
        QStringLiteral("tab2_on.jpg"),  // navigation tabs, client bit 12
        QStringLiteral("tab2_click.jpg"),
        QStringLiteral("tab3_on.jpg"),
        QStringLiteral("tab3_click.jpg"),
        QStringLiteral("page_left_top1-2.jpg"),  // the navigation pane's corner, client bit 12
        QStringLiteral("my_map_btn.jpg"),        // the my-map page's tabs
        QStringLiteral("my_map_btn_over.jpg"),
    };
}

}  // namespace devtree
