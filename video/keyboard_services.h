// The runtime library's keyboard calls, each one keyboard BIOS (int 16h)
// function reached through the DOS extender (platform/dos_extender.h).
#pragma once

int key_read_extended();  // function 10h: waits; character, or 256 + scan code if it is 0 or E0h
int key_status();         // function 01h: 0 if none waits, else scan * 256 + char (-1 if that is 0)
int key_read();           // function 00h: removes the key, scan * 256 + char
