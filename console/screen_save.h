// The text screen saved to a file and loaded back, around the sysop's shell.
#pragma once

// Saves the text screen to GW40.BSV in the current directory (header 0xFD,
// the windows' video segment, offset 0, length 4000, then the 4000 bytes)
// and loads it back, deleting the file. Failures throw std::system_error.
void SaveScreen();
void RestoreScreen();
