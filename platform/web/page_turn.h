// The page's turns. The program runs on the page's one thread and gives the
// page its turn (Asyncify unwinds and resumes the program's stack) once per
// frame and in every wait.
#pragma once

// Gives the page one turn (its events, its drawing, its sound), then runs
// IRQ 0 if one is due and tops up the sound output from the card's buffer.
void page_turn();
// As page_turn, the turn taking up to `milliseconds` unless a key comes.
void page_wait(int milliseconds);
