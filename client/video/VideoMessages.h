#pragma once

// Private messages of the live-video windows (absolute values; WM_USER is 0x400). WM_STREAM_STATE and
// WM_RECORD_ERROR belong to the device tree pane (devtree/DevTreeMessages.h).

#include "platform/WinTypes.h"

// To a cell, from its players: the player (CPVPlay*) / the stream's failure code (-2 or -9). The player
// lives as long as the cell, so the pointer needs no freeing; the cell checks that it is one of its own.
constexpr UINT WM_PV_PLAYER_MSG = 0x1400;
// To a cell, from a player on a stream or polling thread: kind (PVCellTextKind) / PVCellText* (owned;
// freed by ApplyPostedCellText or the discard that InstallPlayerCellHandlers registers).
constexpr UINT WM_PV_CELL_TEXT = 0x1411;
// To a cell, from its picture worker or the cell picture loader: a new picture is to be shown (wParam: the
// PVPictureSource that posted it; lParam unused). The cell repaints and sets the title on the UI thread, so
// the workers never wait for it.
constexpr UINT WM_PV_PICTURE = 0x1412;
enum PVPictureSource : WPARAM { kPictureFromPlay = 1, kPictureFromLoader = 2 };
