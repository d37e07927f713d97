// The game's lines of the configuration file, read once at start-up.
#pragma once

// Game lines 5 to 17 of the configuration file (left open by DoorOpen at
// line 5): fills GameSession.ScoreFilePath and Topics, then closes the file.
// A file that ends early is code 62, a path with a NUL byte code 52.
void ReadGameLines();
