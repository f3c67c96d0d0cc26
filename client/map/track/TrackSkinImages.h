#pragma once

// Every skin image the track replay control asks for by name. The skin painter draws each of them for every
// skin folder.

#include <QStringList>

namespace track {

inline QStringList TrackSkinImageNames() {
    QStringList names;
    for (const char* stem : {"track_control_play", "track_control_pause", "track_control_stop", "Track_control_del",
                             "Track_control_export", "Track_control_save"}) {
        names << QStringLiteral("%1.jpg").arg(QLatin1String(stem))
              << QStringLiteral("%1_over.jpg").arg(QLatin1String(stem));
    }
    names << QStringLiteral("track_control_bk.png");
    // The client bit-12 skin paints the group boxes: a corner picture for the title band, an icon per group.
    names << QStringLiteral("page_left_top1-4.jpg") << QStringLiteral("track_control_static_logo.png");
    // The track-replay / record-playback chooser of the client bit-18 skin (both modules).
    names << QStringLiteral("btn_vur_track_res_normal.jpg") << QStringLiteral("btn_vur_track_res_over.jpg");
    return names;
}

}  // namespace track
