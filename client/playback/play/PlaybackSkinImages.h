/*
 * Maps each look of a bar button to the file names of its normal and hovered picture, and lists
 * those names in one flat sequence. The names are spelled once, in the lookup; the list is built
 * by running the looks through it, so the two cannot disagree on a spelling. Nothing here loads an
 * image or checks that it exists.
 */
#pragma once

// Every skin image the playback control bar asks for by name. The skin painter draws each of them for every
// skin folder.

#include <QString>
#include <QStringList>

#include <utility>

namespace playback {

// The looks of the bar's buttons, each a normal and an over image.
enum class BarLook { Play, Pause, Stop, IFrame, IFrameSmall, Capture, CaptureSmall, SoundOn, SoundOff };

inline std::pair<QString, QString> BarLookImages(BarLook look) {
    switch (look) {
        case BarLook::Play:
            return {QStringLiteral("playback_play.jpg"), QStringLiteral("playback_play_over.jpg")};
        case BarLook::Pause:
            return {QStringLiteral("playback_pause.jpg"), QStringLiteral("playback_pause_over.jpg")};
        case BarLook::Stop:
            return {QStringLiteral("playback_stop.jpg"), QStringLiteral("playback_stop_over.jpg")};
        case BarLook::IFrame:
            return {QStringLiteral("playback_i_fram.jpg"), QStringLiteral("playback_i_fram_over.jpg")};
        // In the small variants "over" stands before "small", so an over name cannot be made by
        // appending a suffix to the normal one.
        case BarLook::IFrameSmall:
            return {QStringLiteral("playback_i_fram_small.jpg"), QStringLiteral("playback_i_fram_over_small.jpg")};
        case BarLook::Capture:
            return {QStringLiteral("playback_cap.jpg"), QStringLiteral("playback_cap_over.jpg")};
        case BarLook::CaptureSmall:
            return {QStringLiteral("playback_cap_small.jpg"), QStringLiteral("playback_cap_over_small.jpg")};
        case BarLook::SoundOn:
            return {QStringLiteral("playback_sound_open.jpg"), QStringLiteral("playback_sound_open_over.jpg")};
        case BarLook::SoundOff:
            return {QStringLiteral("playback_sound_close.jpg"), QStringLiteral("playback_sound_close_over.jpg")};
    }
    return {};
}

inline QStringList PlaybackSkinImageNames() {
    QStringList names;
    // The enum cannot be iterated, so a new look has to be added here as well as in the switch, or
    // its images are missing from the list. Nine looks give 18 names, normal before over.
    for (const BarLook look : {BarLook::Play, BarLook::Pause, BarLook::Stop, BarLook::IFrame, BarLook::IFrameSmall,
                               BarLook::Capture, BarLook::CaptureSmall, BarLook::SoundOn, BarLook::SoundOff}) {
        const auto [normal, over] = BarLookImages(look);
        names << normal << over;
    }
    return names;
}

}  // namespace playback
