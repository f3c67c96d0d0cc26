#pragma once

// Every skin image the main window's frame and its pane slots ask for by name. The skin painter draws each
// of them for every skin folder, and a test checks that none is missing.

#include <QStringList>

namespace shell {

inline QStringList FrameSkinImageNames() {
    QStringList names = {
        QStringLiteral("video_bk.jpg"),    QStringLiteral("video_bk_logo.png"),    QStringLiteral("about_logo.png"),
        QStringLiteral("toast_close.png"), QStringLiteral("toast_close_over.png"),
    };
    for (const char* look : {"hide_down", "show_down", "hide_right", "show_right"}) {
        for (const char* state : {"normal", "over"})
            names << QStringLiteral("btn_%1_%2.jpg").arg(QLatin1String(look), QLatin1String(state));
    }
    for (const char* button : {"map", "video", "record", "track_back", "other", "system", "reboot", "min",
                               "reposition_normal", "reposition_max", "exit", "menu", "report"}) {
        names << QStringLiteral("top_tag_btn_%1.jpg").arg(QLatin1String(button))
              << QStringLiteral("top_tag_btn_%1_over.jpg").arg(QLatin1String(button));
    }
    // The other button of the build with feature bit 10, the exit button and the header of the skin variant.
    names << QStringLiteral("top_tag_btn_other-1.jpg") << QStringLiteral("top_tag_btn_other_over-1.jpg")
          << QStringLiteral("top_tag_vur_btn_exit.jpg") << QStringLiteral("top_tag_vur_btn_exit_over.jpg")
          << QStringLiteral("logo.jpg") << QStringLiteral("top_tag_static_login.jpg");
    // The page buttons of the settings strip.
    names << QStringLiteral("playback_tab.jpg") << QStringLiteral("playback_tab_over.jpg");
    // The record search results' view tabs of the build with Client bit 18.
    for (const char* tab : {"playback_time_tab", "playback_file_tab", "playback_load_tab"})
        names << QStringLiteral("%1.jpg").arg(QLatin1String(tab))
              << QStringLiteral("%1_over.jpg").arg(QLatin1String(tab));
    // Their time tab in the build with Client bit 12 (one image for both states).
    names << QStringLiteral("tab5_on.jpg");
    return names;
}

}  // namespace shell
