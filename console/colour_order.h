// The order of the eight base colours: the PC's (blue 1, red 4) against
// ANSI's (red 1, blue 4). The one table turns either order into the other.
#pragma once

inline constexpr int PcToAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
inline constexpr const int (&AnsiToPcColour)[8] = PcToAnsiColour;
