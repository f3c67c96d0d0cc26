#pragma once

// Every skin image the preview grid's tool row and the cells ask for by name. The skin painter draws each of
// them for every skin folder, and a test checks that none is missing.

#include <QStringList>

namespace video {

inline QStringList GridSkinImageNames() {
    QStringList names;
    for (const char* cells : {"1", "4", "6", "8", "9", "16", "36", "64", "100"}) {
        names << QStringLiteral("dlg_pane_view_%1.jpg").arg(QLatin1String(cells))
              << QStringLiteral("dlg_pane_view_light_%1.jpg").arg(QLatin1String(cells))
              << QStringLiteral("dlg_pane_view_over_%1.jpg").arg(QLatin1String(cells));
    }
    for (const char* stem : {"dlg_pane_view_page_up", "dlg_pane_view_page_down", "dlg_pane_view_size",
                             "dlg_pane_view_mode", "dlg_pane_view_drop", "dlg_pane_view_sound_close",
                             "dlg_pane_view_start", "dlg_pane_view_stop", "dlg_pane_full_screen"}) {
        names << QStringLiteral("%1.jpg").arg(QLatin1String(stem))
              << QStringLiteral("%1_light.jpg").arg(QLatin1String(stem))
              << QStringLiteral("%1_over.jpg").arg(QLatin1String(stem));
    }
    names << QStringLiteral("dlg_pane_capture.jpg") << QStringLiteral("dlg_pane_capture_light.jpg")
          << QStringLiteral("dlg_pane_view_capture_over.jpg") << QStringLiteral("dlg_pane_view_sound_open_light.jpg")
          << QStringLiteral("dlg_pane_view_sound_open_over.jpg") << QStringLiteral("dlg_pane_exit_full_screen.jpg")
          << QStringLiteral("dlg_pane_exit_full_screen_over.jpg") << QStringLiteral("video_restart.png")
          << QStringLiteral("video_restart_over.png");
    return names;
}

}  // namespace video
