#pragma once

// The report of a player's stream failure (WM_PV_PLAYER_MSG): "%s(%s):%s" of the device name, the channel
// name and the reason (text 16004 for -2, else 16033), for the source of the player that posted it, whichever
// of the cell's players that is. The source's vehicle id is resolved through the vehicle registry.

#include <QString>

#include <optional>

class CPVPlay;

// Null when the player reports no source or its vehicle is not registered.
std::optional<QString> MakePlayerFailureText(CPVPlay& player, int nCode);
