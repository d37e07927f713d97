// The modem lines, the output queue and the settings of the caller's tty,
// read and changed on the device, or taken from a state file.
//
// A pseudo-terminal has no modem lines. For trying and testing the carrier
// handling on one, the setting LFALL_MODEM_LINES in the door's environment
// names a state file that stands in for the lines of every tty the serial
// driver takes as a caller's line:
//
//   "<dcd> <transitions> <outq>\n"
//
// DCD (0 or 1), how many times it has changed (the driver's interrupt
// count) and the bytes the line's output queue holds (a real UART sends
// them at the line's speed; here whoever writes the file decides when they
// are gone; the third number may be left out: none). The file is replaced
// whole (written beside it and renamed over it). DSR and CTS are always on;
// DTR and RTS keep what the door set. The wait for a change sleeps on
// inotify until the count moves, as it would in the driver on a real port,
// and a signal ends it the same way; as it begins to sleep it creates
// "<state file>.waiting", so that whoever drives the file can change the
// lines once somebody watches them. What the door does to the line's output
// and settings is appended to "<state file>.events", one a line: "outq <n>"
// for each look at the output queue, "flush-output" when it throws the
// output away, "tcsetattr" for each change of the settings.
//
// Without the setting every call goes to the device. The setting comes from
// the environment only: the BBS or the sysop sets it, no caller can.
#pragma once

#include <termios.h>

struct serial_icounter_struct;

// Each returns 0 or -1 with errno set, as the ioctl it stands for.
int ReadModemLines(int fd, int& lines);               // TIOCMGET
int RaiseModemLines(int fd, int lines);               // TIOCMBIS: DTR, RTS
int LowerModemLines(int fd, int lines);               // TIOCMBIC: DTR, RTS
int WaitModemChange(int fd, int lines);               // TIOCMIWAIT: blocks
int ReadModemCounts(int fd, serial_icounter_struct& counts);  // TIOCGICOUNT
int ReadOutputQueue(int fd, int& bytes);              // TIOCOUTQ
int DropLineOutput(int fd);                           // tcflush(TCOFLUSH)
int SetLineSettings(int fd, const termios& settings);  // tcsetattr(TCSANOW)

// DTR and RTS of a line whose lines come from the file raised again, as at
// program start.
void ResetModemLines();
