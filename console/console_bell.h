// The console bell: the sysop's terminal's bell, and whoever else listens
// for it.
#pragma once

// The terminal's bell `times` times, with a short pause between two bells
// so the terminal does not run them together.
void ConsoleBell(int times);
// Told of every bell of ConsoleBell, also when the door runs headless (a
// watcher rings it on its own terminal). nullptr: nobody.
void SetBellListener(void (*listener)());
